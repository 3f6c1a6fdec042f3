// The program's window under a real X server, in process: it opens titled,
// sized and coloured as it should, imports through the picker, and quits.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <functional>

#include "app/run.hpp"
#include "app_test_support.hpp"
#include "library/library_file.hpp"
#include "ui/runtime/dialog.hpp"

namespace {

QWidget* program_window() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == "farrowglint") return w;
    return nullptr;
}

// Calls `check` once the window is shown (or after a few seconds), then closes it.
void when_shown(std::function<void(QWidget*)> check) {
    auto* timer = new QTimer(qApp);
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, check] {
        QWidget* w = program_window();
        if ((!w || !w->isVisible()) && ++*waited < 100) return;
        timer->stop();
        check(w);
        QApplication::closeAllWindows();
    });
    timer->start(50);
}

ui::Application application(std::shared_ptr<fg::App> state) {
    auto icon = fg::window_icon();
    EXPECT_TRUE(icon.has_value());
    return fg::make_application(fg::window_settings(icon ? std::move(*icon) : ui::WindowIcon{}),
                                std::move(state));
}

bool has_display() { return std::getenv("DISPLAY") && *std::getenv("DISPLAY"); }

TEST(Smoke, WindowOpensAndQuitsCleanly) {
    if (!has_display()) GTEST_SKIP() << "needs an X display";
    ui::Application app = application(std::make_shared<fg::App>());
    auto boot = app.boot;
    QString title;
    QSize size, minimum;
    QColor corner;
    bool seen = false;
    app.boot = [&, boot] {
        when_shown([&](QWidget* w) {
            ASSERT_TRUE(w);
            seen = true;
            title = w->windowTitle();
            size = w->size();
            minimum = w->minimumSize();
            QImage shot = w->grab().toImage();
            corner = shot.pixelColor(shot.width() - 3, shot.height() - 3);
        });
        return boot();
    };
    const int code = ui::run_window(std::move(app));
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(seen);
    EXPECT_EQ(title, "farrowglint");
    EXPECT_EQ(size, QSize(1280, 800));
    EXPECT_EQ(minimum, QSize(760, 520));
    EXPECT_EQ(corner.name(), "#0a0a0a");
}

TEST(Smoke, ImportThroughThePickerWritesTheLibrary) {
    if (!has_display()) GTEST_SKIP() << "needs an X display";
    const auto dir = fgtest::temp_dir("series");
    apptest::write_file(dir / "01.png", "page");
    const auto file = fgtest::home() / ".local/share/farrowglint/library.json";

    ui::set_dialog_seam([dir](const ui::DialogRequest& request, ui::DialogAnswerFn answer) {
        EXPECT_EQ(request.title, "Pick manga folder");
        answer(dir);
    });
    auto state = std::make_shared<fg::App>();
    ui::Application app = application(state);
    auto boot = app.boot;
    auto update = app.update;
    app.boot = [boot] {
        // The user presses "Add folder" as soon as the window is up.
        return ui::Task::batch({boot(), ui::Task::done(fg::to_ui(fg::msg::PickFolder{}))});
    };
    app.update = [update](ui::Message m) {
        const fg::Message* inner = fg::from_ui(m);
        const bool saved = inner && std::holds_alternative<fg::msg::LibrarySaved>(*inner);
        ui::Task task = update(std::move(m));
        if (saved) QTimer::singleShot(0, [] { QApplication::closeAllWindows(); });
        return task;
    };
    // Never hang if the import does not come back.
    QTimer* guard = nullptr;
    auto booted = app.boot;
    app.boot = [&guard, booted] {
        guard = new QTimer(qApp);
        guard->setSingleShot(true);
        QObject::connect(guard, &QTimer::timeout, [] { QApplication::closeAllWindows(); });
        guard->start(20000);
        return booted();
    };
    EXPECT_EQ(ui::run_window(std::move(app)), 0);
    ui::set_dialog_seam({});

    EXPECT_FALSE(state->scanning);
    ASSERT_EQ(state->library.entries.size(), 1u);
    auto loaded = fg::load_library(file);
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    ASSERT_EQ(loaded->size(), 1u);
    EXPECT_EQ((*loaded)[0].source, fg::MangaSource::folder(dir));
}

}  // namespace
