// The page recognition task and its answer.

#include <gtest/gtest.h>

#include "app/tasks_ocr.hpp"
#include "manga/decode.hpp"
#include "recognition_fixture.hpp"

namespace {

using namespace rectest;

// Each pass feeds ocr_page_task a file that is not an image, first with chapter 2 and then with no
// chapter. It compares the answer with what load_page_image returns for the same entry, so the
// error text must match the loader's exactly.
TEST(RecognitionTasks, TheAnswerCarriesTheKeyAndTheErrorUnchanged) {
    const auto folder = fgtest::temp_dir("ocr-task");
    apptest::write_file(folder / "bad.png", "not an image");
    for (const auto& chapter : {std::optional<std::uint64_t>{2}, std::optional<std::uint64_t>{}}) {
        fg::PageEntry entry{fg::FileLocation{folder / "bad.png"}, 5};
        auto expected = fg::load_page_image(entry);
        ASSERT_FALSE(expected.has_value());
        fg::Message m = apptest::run_one(fg::ocr_page_task(kId, chapter, 5, entry));
        const auto& answer = std::get<fg::msg::OcrPageFinished>(m);
        EXPECT_EQ(answer.id, kId);
        EXPECT_EQ(answer.chapter, chapter);
        EXPECT_EQ(answer.page, 5u);
        ASSERT_FALSE(answer.result.has_value());
        EXPECT_EQ(answer.result.error(), expected.error());
    }

    // A job that failed: the runtime's text is the error.
    ui::Joined<std::expected<std::vector<fg::OcrBox>, std::string>> panicked(
        std::unexpect, "task 3 panicked with message \"boom\"");
    // ocr_page_answer turns a joined job result into the message. A failed join, built here with
    // std::unexpect, must pass the runtime's text through as the error, and a success must carry
    // its boxes unchanged.
    fg::Message m = apptest::unwrap(fg::ocr_page_answer(kId, 1, 4, panicked));
    const auto& answer = std::get<fg::msg::OcrPageFinished>(m);
    EXPECT_EQ(answer.result.error(), "task 3 panicked with message \"boom\"");
    EXPECT_EQ(answer.page, 4u);

    std::vector<fg::OcrBox> boxes{box("t")};
    fg::Message ok = apptest::unwrap(fg::ocr_page_answer(kId, 1, 4, boxes));
    EXPECT_EQ(std::get<fg::msg::OcrPageFinished>(ok).result.value(), boxes);
}

}  // namespace
