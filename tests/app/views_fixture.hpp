/*
 * Builds library data (chapters, manga, covers) and drives the real view through ViewHost, which
 * owns an App that the view closure reads on every rebuild. Tests change fields of `app` directly,
 * and each input helper refreshes before dispatching, so hit-testing always follows the latest
 * state. Only messages that fg::from_ui can convert are returned, and of_kind then narrows them to
 * one alternative.
 */
#pragma once
// A window-less host for the application's view: lays it out at a size, sends
// pointer input and collects the messages the widgets publish.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/ui_message.hpp"
#include "app/view.hpp"
#include "ui/event.hpp"
#include "ui/offscreen.hpp"
#include "ui/user_interface.hpp"

namespace fgtest {

// Page paths are made-up strings of the form "/lib/p0.jpg", "/lib/p1.jpg", and so on, with no
// files behind them. last_read is stored as given and is not checked against the page count.
inline fg::Chapter make_chapter(std::string name, std::size_t pages, std::uint64_t last_read) {
    fg::Chapter c;
    c.name = std::move(name);
    for (std::size_t i = 0; i < pages; ++i) c.pages.push_back("/lib/p" + std::to_string(i) + ".jpg");
    c.last_read_page = last_read;
    return c;
}

// A 16-hex-digit id made from a number.
inline std::string manga_id(int n) {
    // Left-pads with '0' to 16 characters, e.g. 7 → "0000000000000007".
    std::string s = std::to_string(n);
    return std::string(16 - s.size(), '0') + s;
}

inline fg::Manga make_manga(int n, std::string title, std::vector<fg::Chapter> chapters) {
    fg::Manga m;
    m.id = manga_id(n);
    m.title = std::move(title);
    m.source = fg::MangaSource::folder("/lib/" + m.title);
    // The page total is summed before the chapters are moved into the manga, because after the
    // move `chapters` may be empty.
    for (const auto& c : chapters) m.total_pages += c.pages.size();
    m.chapters = std::move(chapters);
    return m;
}

// A cover of two colours in diagonal bands.
inline ui::ImageHandle make_cover(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // The image is 150×200 RGBA. The band index (x+y)/25 switches every 25 px along the diagonal.
    // For example, pixel (10,20) gives 30/25 = 1, which is odd, so it gets the half-strength
    // colour. Alpha is always opaque.
    const std::uint32_t w = 150, h = 200;
    std::vector<std::uint8_t> px(w * h * 4);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            const bool band = ((x + y) / 25) % 2 == 0;
            std::uint8_t* p = &px[(y * w + x) * 4];
            p[0] = band ? r : static_cast<std::uint8_t>(r / 2);
            p[1] = band ? g : static_cast<std::uint8_t>(g / 2);
            p[2] = band ? b : static_cast<std::uint8_t>(b / 2);
            p[3] = 255;
        }
    return ui::ImageHandle::from_rgba(w, h, std::move(px));
}

class ViewHost {
public:
    fg::App app;

    // The window size is set on both the app and the interface so the view and the layout agree.
    // The closure holds `this`, so each rebuild reads this host's app.
    explicit ViewHost(ui::Size size = {1280, 800}) : ui_(ui::text_engine(), size) {
        app.window_size = size;
        ui_.set_view([this] { return fg::view(app); });
    }

    void resize(ui::Size size) {
        app.window_size = size;
        ui_.resize(size);
    }

    // Rebuilds from the current state and lays it out.
    void refresh() {
        ui_.rebuild();
        ui_.layout();
    }

    // Does not refresh and hits the last layout. Each call uses a fresh Shell stamped with the
    // wall clock, not `app.now`, so messages never carry over between calls.
    std::vector<fg::Message> send(const ui::Event& e) {
        ui::Shell shell(ui::Clock::now());
        ui_.dispatch(e, shell);
        std::vector<fg::Message> out;
        for (const auto& m : shell.messages())
            if (const fg::Message* fm = fg::from_ui(m)) out.push_back(*fm);
        return out;
    }

    std::vector<fg::Message> move(ui::Point p) {
        refresh();
        return send(ui::CursorMoved{p});
    }

    // A press and release at p; the messages of both.
    std::vector<fg::Message> click(ui::Point p, ui::MouseButton button = ui::MouseButton::Left) {
        // Each of the three events gets its own send. The result lists the move's messages, then
        // the press's, then the release's.
        refresh();
        std::vector<fg::Message> out = send(ui::CursorMoved{p});
        for (auto& m : send(ui::ButtonPressed{button})) out.push_back(std::move(m));
        for (auto& m : send(ui::ButtonReleased{button})) out.push_back(std::move(m));
        return out;
    }

    ui::ImageHandle render() {
        refresh();
        // Draws at `app.now`, so animations are evaluated at the app's clock rather than at real
        // time.
        return ui::render_to_image(ui_, 1, app.now);
    }

    std::filesystem::path shot(const std::string& name) {
        // FG_SHOT_DIR is supplied at build time. The directory is created if missing, and the file
        // is named after `name` plus ".png".
        const std::filesystem::path dir = FG_SHOT_DIR;
        std::filesystem::create_directories(dir);
        const auto path = dir / (name + ".png");
        ui::save_png(render(), path);
        return path;
    }

    ui::UserInterface& ui() { return ui_; }

private:
    ui::UserInterface ui_;
};

// The messages of one alternative.
template <class T>
std::vector<T> of_kind(const std::vector<fg::Message>& messages) {
    // Matches are copied in their original order, and other alternatives are skipped.
    std::vector<T> out;
    for (const auto& m : messages)
        if (const T* t = std::get_if<T>(&m)) out.push_back(*t);
    return out;
}

}  // namespace fgtest
