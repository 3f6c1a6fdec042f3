/*
 * Helpers shared by the application tests. fresh_app and manga build a booted state and records.
 * run and run_one drive a ui::Task through a ui::ManualRuntime with no window, turning each
 * published ui::Message back into an fg::Message. write_file seeds files on disk before a task
 * reads them.
 */
#pragma once
// Shared helpers of the application tests: a booted state, records, and
// running tasks without a window.

#include <any>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/test_env.hpp"
#include "app/app.hpp"
#include "app/boot.hpp"
#include "app/message.hpp"
#include "app/ui_message.hpp"
#include "ui/runtime/manual.hpp"

namespace apptest {

inline fg::App fresh_app() { return fg::boot().first; }

inline fg::Manga manga(std::string id, bool with_chapters = false) {
    fg::Manga m;
    m.id = std::move(id);
    m.title = "Title " + m.id;
    m.source = fg::MangaSource::folder("/nowhere/" + m.id);
    m.total_pages = 3;
    if (with_chapters) {
        fg::Chapter c;
        c.name = "Ch 1";
        c.pages = {"/nowhere/" + m.id + "/1.png"};
        m.chapters = std::vector<fg::Chapter>{c};
    }
    return m;
}

// Throws instead of returning a default, so a test fails loudly when a task publishes a message
// that fg::from_ui does not recognise.
inline fg::Message unwrap(const ui::Message& m) {
    const fg::Message* inner = fg::from_ui(m);
    if (!inner) throw std::runtime_error("not an application message");
    return *inner;
}

inline std::vector<fg::Message> run(const ui::Task& task, ui::ManualRuntime::Options options = {}) {
    ui::ManualRuntime runtime(std::move(options));
    std::vector<fg::Message> out;
    for (const ui::Message& m : runtime.run(task)) out.push_back(unwrap(m));
    return out;
}

// The single message a task answers.
inline fg::Message run_one(const ui::Task& task, ui::ManualRuntime::Options options = {}) {
    std::vector<fg::Message> all = run(task, std::move(options));
    // Both zero answers and several answers throw, and the message names the count.
    if (all.size() != 1) throw std::runtime_error("expected one answer, got " + std::to_string(all.size()));
    return all.front();
}

inline void write_file(const std::filesystem::path& p, const std::string& bytes) {
    // Parent folders are made first, so a test can write a deep path such as a settings file under
    // the test home.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

}  // namespace apptest
