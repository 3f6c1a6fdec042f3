/*
 * Checks the text a task produces when its job throws: how quoted_text escapes strings, the "task
 * N panicked" form with an optional quoted message, and task numbers drawn from one rising
 * counter. Jobs run through ManualRuntime both with and without threads, and through run_task.
 */
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <stdexcept>
#include <string>

#include "ui/runtime/manual.hpp"
#include "ui/runtime/panic.hpp"
#include "ui/runtime/task.hpp"

namespace {

TEST(PanicText, QuotesWithEscapes) {
  struct Case {
    std::string text, quoted;
  };
  const Case cases[] = {
      {"plain", R"("plain")"},
      {"", R"("")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"C:\\dir", R"("C:\\dir")"},
      {"a\nb\rc\td", R"("a\nb\rc\td")"},
      {std::string("nul\0end", 7), R"("nul\0end")"},
      {"\x01\x1b\x1f", R"("\u{1}\u{1b}\u{1f}")"},
      {"del\x7f", R"("del\u{7f}")"},
      {"c1\xc2\x85", R"("c1\u{85}")"},
      {"'single' stays", R"("'single' stays")"},
      {"日本語 ok", R"("日本語 ok")"},
      {"bad\xff", "\"bad\xef\xbf\xbd\""},
      {"\xf8\x80\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::quoted_text(c.text), c.quoted) << c.quoted;
}

// Only std::exception, std::string and const char* yield a " with message" suffix. Any other
// thrown value gives the bare text.
TEST(PanicText, ThrownTextOrNot) {
  struct Case {
    const char* name;
    std::function<void()> thrower;
    std::string suffix;  // after "task N panicked"
  };
  const Case cases[] = {
      {"std::exception", [] { throw std::runtime_error("disk \"gone\""); },
       R"( with message "disk \"gone\"")"},
      {"std::string", [] { throw std::string("line\nbreak"); }, R"( with message "line\nbreak")"},
      {"const char*", [] { throw "boom"; }, R"( with message "boom")"},
      {"int", [] { throw 42; }, ""},
      {"other object", [] { throw std::make_pair(1, 2); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Task t = ui::Task::job(
        [&c]() -> int {
          c.thrower();
          return 0;
        },
        [](ui::Joined<int> r) -> ui::Message { return r ? std::string("value") : r.error(); });
    for (bool threads : {false, true}) {
      auto got = ui::ManualRuntime({.threads = threads}).run(t);
      ASSERT_EQ(got.size(), 1u);
      const std::string text = std::any_cast<std::string>(got[0]);
      std::smatch m;
      // Group 1 is the task number, 1 or more with no leading zero. Group 2 is whatever follows
      // "panicked".
      ASSERT_TRUE(std::regex_match(text, m, std::regex(R"(task ([1-9][0-9]*) panicked(.*))"))) << text;
      EXPECT_EQ(m[2].str(), c.suffix);
    }
  }
}

TEST(PanicText, NumbersComeFromOneRisingCounter) {
  auto number_of = [] {
    ui::Task t = ui::Task::job([]() -> int { throw "x"; },
                               [](ui::Joined<int> r) -> ui::Message { return r.error(); });
    std::string text = std::any_cast<std::string>(ui::run_task(t).at(0));
    // substr(5) skips "task ", and stoull stops at the following space.
    return std::stoull(text.substr(5));
  };
  const auto first = number_of();
  const auto direct = ui::next_task_number();
  const auto second = number_of();
  EXPECT_GE(first, 1u);
  // next_task_number takes a number from the same counter the panics use, so the three values
  // strictly rise.
  EXPECT_GT(direct, first);
  EXPECT_GT(second, direct);
}

}  // namespace
