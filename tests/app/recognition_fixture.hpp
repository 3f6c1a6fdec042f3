#pragma once
// An app with an open reader over missing page files, and ways to look into
// the tasks `update` returns.

#include <string>
#include <vector>

#include "app/update.hpp"
#include "app_test_support.hpp"
#include "ocr/results_file.hpp"

namespace rectest {

inline constexpr const char* kId = "0123456789abcdef";

inline fg::OcrBox box(std::string text, bool hidden = false) {
    fg::OcrBox b;
    b.x = 2;
    b.y = 2;
    b.w = 6;
    b.h = 6;
    b.text = std::move(text);
    b.hidden = hidden;
    return b;
}

inline fg::App app_with_reader(std::uint64_t pages, std::optional<std::uint64_t> chapter = 0) {
    fg::App app = apptest::fresh_app();
    fg::ReaderState r;
    r.manga_id = kId;
    r.chapter = chapter;
    const auto folder = fgtest::temp_dir("pages");
    for (std::uint64_t i = 0; i < pages; ++i) {
        r.pages.push_back({fg::FileLocation{folder / ("p" + std::to_string(i) + ".png")}, i});
    }
    r.page_count = pages;
    app.reader = std::move(r);
    return app;
}

// Every task of a (nested) batch that is not itself a batch.
inline void flatten(const ui::Task& task, std::vector<const ui::Task*>& out) {
    if (task.kind() == ui::Task::Kind::Batch) {
        for (const ui::Task& t : task.tasks()) flatten(t, out);
    } else if (task.kind() != ui::Task::Kind::None) {
        out.push_back(&task);
    }
}

// The widget ids the task focuses.
inline std::vector<std::string> focuses(const ui::Task& task) {
    std::vector<const ui::Task*> all;
    flatten(task, all);
    std::vector<std::string> ids;
    for (const ui::Task* t : all) {
        if (const ui::Operation* op = t->operation()) {
            if (const auto* f = std::get_if<ui::Focus>(op)) ids.push_back(f->id);
        }
    }
    return ids;
}

// What running the task answers, summed up.
struct Answers {
    int saves = 0;                       // OcrResultsSaved
    std::vector<std::uint64_t> pages;    // OcrPageFinished, by page
    std::vector<fg::Message> all;
};

inline Answers answers(const ui::Task& task) {
    Answers a;
    a.all = apptest::run(task);
    for (const fg::Message& m : a.all) {
        if (std::holds_alternative<fg::msg::OcrResultsSaved>(m)) ++a.saves;
        if (auto* f = std::get_if<fg::msg::OcrPageFinished>(&m)) a.pages.push_back(f->page);
    }
    return a;
}

inline fg::OcrResults stored(std::optional<std::uint64_t> chapter = 0) {
    return fg::load_ocr_results_for_task(kId, chapter);
}

inline fg::msg::OcrPageFinished finished(std::uint64_t page, std::vector<fg::OcrBox> boxes,
                                         std::optional<std::uint64_t> chapter = 0, std::string id = kId) {
    return {chapter, std::move(boxes), std::move(id), page};
}

}  // namespace rectest
