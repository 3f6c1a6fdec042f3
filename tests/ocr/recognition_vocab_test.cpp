/*
 * Tests the vocabulary helpers. parse_vocab splits text into one token per line, and read_vocab
 * loads a file and reports failures as text. decode_tokens joins the tokens for a list of ids, and
 * trim_unicode_space strips spacing from both ends of the result.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "common/test_env.hpp"
#include "ocr/vocab.hpp"

namespace {

using Vocab = std::vector<std::string>;

TEST(OcrVocab, LinesWithOrWithoutCarriageReturnsGiveTheSameTokens) {
    // An empty line stays as an empty token, so every token keeps its line position as its id.
    Vocab expected{"[PAD]", "", "##ア", "x"};
    EXPECT_EQ(fg::parse_vocab("[PAD]\n\n##ア\nx\n"), expected);
    EXPECT_EQ(fg::parse_vocab("[PAD]\r\n\r\n##ア\r\nx\r\n"), expected);
    EXPECT_EQ(fg::parse_vocab("[PAD]\n\n##ア\nx"), expected);  // no final break
    // Empty text has no lines, while a lone line break yields one empty token.
    EXPECT_EQ(fg::parse_vocab(""), Vocab{});
    EXPECT_EQ(fg::parse_vocab("\n"), Vocab{""});
    EXPECT_EQ(fg::parse_vocab("a\r\rb\n"), Vocab{"a\r\rb"});  // only the \r before \n goes
}

TEST(OcrVocab, ReadingFailuresAreTheSystemsText) {
    auto dir = fgtest::temp_dir("vocab");
    auto missing = fg::read_vocab(dir / "vocab.txt");
    ASSERT_FALSE(missing);
    // The message is the system's description of the open failure.
    EXPECT_EQ(missing.error(), "No such file or directory");

    // The second line is not valid UTF-8, so the whole read fails even though the first line is
    // fine.
    std::ofstream(dir / "bad.txt", std::ios::binary) << "ok\n\xff\xfe\n";
    auto bad = fg::read_vocab(dir / "bad.txt");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), "stream did not contain valid UTF-8");

    std::ofstream(dir / "good.txt", std::ios::binary) << "a\r\nテ\r\n";
    auto good = fg::read_vocab(dir / "good.txt");
    ASSERT_TRUE(good) << good.error();
    EXPECT_EQ(*good, (Vocab{"a", "テ"}));
}

TEST(OcrDecodeTokens, SkipsMarkersUnusedEmptyAndUnknownIds) {
    // Ids 0 to 3 are bracketed markers, 4 an unused slot, 5 prefixed, 6 empty, 7 a single sign, 8
    // a character, 9 and 10 half brackets, and 11 the bare prefix.
    Vocab vocab{"[PAD]", "[UNK]", "[CLS]", "[SEP]", "<unused7>", "##ア", "", "#", "テ", "[", "]x", "##"};
    struct Case {
        std::vector<std::int64_t> ids;
        std::string text;
    };
    const Case cases[] = {
        {{5}, "ア"},                      // "##" prefix dropped
        {{0, 1, 4, 6, 99, -1}, ""},       // marker, unused, empty line, beyond the vocabulary
        {{7}, "#"},                       // a single number sign stays
        {{8, 5, 8}, "テアテ"},            // joined without spaces
        {{9, 10}, "[]x"},                 // not bracketed on both ends
        {{11}, ""},                       // "##" alone leaves nothing
    };
    for (const auto& c : cases) EXPECT_EQ(fg::decode_tokens(c.ids, vocab), c.text) << c.text;
}

TEST(OcrTrim, TrimsAsciiAndIdeographicSpaceAtBothEnds) {
    EXPECT_EQ(fg::trim_unicode_space("  \u3000テスト\u3000 \n"), "テスト");
    EXPECT_EQ(fg::trim_unicode_space("\u3000 \u3000"), "");
    EXPECT_EQ(fg::trim_unicode_space("ア イ"), "ア イ");
    // No-break space and em space are trimmed as well, so trimming is not limited to ASCII and
    // U+3000.
    EXPECT_EQ(fg::trim_unicode_space("\u00a0x\u2003"), "x");
    EXPECT_EQ(fg::trim_unicode_space(""), "");
}

}  // namespace
