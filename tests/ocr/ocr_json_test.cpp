/*
 * Tests the translation between per-page OCR results and an editable JSON document. build_ocr_json
 * writes only pages that have boxes, keyed by one-based page and box numbers. apply_ocr_json
 * parses an edited document, checks every page and box key against the results, and only then
 * replaces texts, leaving geometry, flags, colours and bubbles untouched. Errors carry line and
 * column positions. On any error the results stay exactly as they were, which every failure case
 * compares against a fresh copy.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ocr/ocr_json.hpp"

namespace {

using fg::OcrBox;
using fg::OcrResults;

// Geometry is fixed, so comparing whole results depends only on texts and the fields a test sets
// itself.
OcrBox box(std::string text) {
    OcrBox b;
    b.x = 10;
    b.y = 20;
    b.w = 30;
    b.h = 40;
    b.text = std::move(text);
    return b;
}

// Page index -> texts; pages 0, 1 (recognised without text), 3 and 9.
OcrResults chapter() {
    OcrResults r;
    r[0] = {box("一"), box("b \"q\" \\ \n\t\x01")};
    // This page was recognised but holds no boxes, so it is absent from the document.
    r[1] = {};
    r[3] = {box("x")};
    // The hidden flag, paper colour and bubble give apply_ocr_json something it must leave alone.
    r[3][0].hidden = true;
    r[3][0].paper = fg::Rgb{1, 2, 3};
    r[3][0].bubble = fg::Bubble{1, 2, 3, 4, {{0.1f, 0.9f}}, {5, 6, 7}};
    r[9] = {box("p10a"), box("p10b"), box("p10c")};
    return r;
}

TEST(OcrJson, DocumentListsPagesWithTextInNumberOrder) {
    // Indices 0, 3 and 9 become keys "1", "4" and "10", ordered by number so "10" follows "4".
    // Each level indents by two spaces, and there is no final newline.
    EXPECT_EQ(fg::build_ocr_json(chapter()),
              "{\n"
              "  \"1\": {\n"
              "    \"1\": \"一\",\n"
              "    \"2\": \"b \\\"q\\\" \\\\ \\n\\t\\u0001\"\n"
              "  },\n"
              "  \"4\": {\n"
              "    \"1\": \"x\"\n"
              "  },\n"
              "  \"10\": {\n"
              "    \"1\": \"p10a\",\n"
              "    \"2\": \"p10b\",\n"
              "    \"3\": \"p10c\"\n"
              "  }\n"
              "}");
    // Index 1 has no boxes, so three of the four pages count.
    EXPECT_EQ(fg::count_pages_with_text(chapter()), 3u);
}

TEST(OcrJson, NoTextIsAnEmptyObject) {
    OcrResults r;
    EXPECT_EQ(fg::build_ocr_json(r), "{}");
    // Pages with empty box lists count as no text, just like an empty map.
    r[0] = {};
    r[5] = {};
    EXPECT_EQ(fg::build_ocr_json(r), "{}");
    EXPECT_EQ(fg::count_pages_with_text(r), 0u);
}

TEST(OcrJson, UnchangedDocumentAndEmptyObjectChangeNothing) {
    const OcrResults original = chapter();
    // The generated document rewrites every text with itself. "{}" and an empty object with
    // surrounding white space name no keys at all.
    for (std::string doc : {fg::build_ocr_json(original), std::string("{}"), std::string(" \n{ }\r\n")}) {
        OcrResults r = original;
        ASSERT_TRUE(fg::apply_ocr_json(r, doc).has_value()) << doc;
        EXPECT_EQ(r, original) << doc;
    }
}

TEST(OcrJson, AppliedTextReplacesOnlyTheText) {
    OcrResults r = chapter();
    OcrResults expected = chapter();
    // Texts are stored exactly as given, inner and outer white space included; an empty string is
    // allowed.
    auto ok = fg::apply_ocr_json(r, R"({"4": {"1": "  新しい\n文  "}, "10": {"2": ""}})");
    ASSERT_TRUE(ok.has_value()) << ok.error();
    // Only the two named texts change in the expected copy; everything else stays as chapter()
    // built it.
    expected[3][0].text = "  新しい\n文  ";
    expected[9][1].text = "";
    EXPECT_EQ(r, expected);  // hidden, bubble and colours kept
}

TEST(OcrJson, KeyFormsAndRepeats) {
    struct Case {
        const char* doc;
        std::size_t page, box;
        const char* text;
    } cases[] = {
        {"{4: {1: \"bare\"}}", 3, 0, "bare"},
        {"{\n  4 \t:\n { 1\r\n: \"bare, spaced\"}}", 3, 0, "bare, spaced"},
        {"{\" 4 \": {\"+1\": \"padded\"}}", 3, 0, "padded"},
        {"{\"\u30004\": {\"01\": \"ideographic space, leading zero\"}}", 3, 0,
         "ideographic space, leading zero"},
        {"{\"10\": {\"3\": \"first\", \"3\": \"second\"}}", 9, 2, "second"},
        // "01" sorts before "1", so the plain key is visited last and wins.
        {"{\"10\": {\"1\": \"plain\", \"01\": \"zero\"}}", 9, 0, "plain"},
        {"{\"10\": {\"1\": \"lost\"}, \"10\": {\"2\": \"kept\"}}", 9, 1, "kept"},
        // Digits inside strings are text, not keys.
        {"{\"1\": {\"1\": \"{2: 3}, 4: x\"}}", 0, 0, "{2: 3}, 4: x"},
        {"{\"1\": {\"1\": \"a\\\"{2: \\\\\"}}", 0, 0, "a\"{2: \\"},
        {"{\"1\": {\"1\": \"\\ud83d\\ude00\\u00e9\\/\"}}", 0, 0, "😀é/"},
    };
    // Each case starts from a fresh chapter(), so edits cannot carry over between cases.
    for (const Case& c : cases) {
        OcrResults r = chapter();
        auto ok = fg::apply_ocr_json(r, c.doc);
        ASSERT_TRUE(ok.has_value()) << c.doc << ": " << ok.error();
        EXPECT_EQ(r[c.page][c.box].text, c.text) << c.doc;
    }
    // A repeated page key drops the earlier page's edits.
    OcrResults r = chapter();
    // The second "10" object replaces the first as a whole, so the edit to box 1 is never applied.
    ASSERT_TRUE(fg::apply_ocr_json(r, "{\"10\": {\"1\": \"lost\"}, \"10\": {\"2\": \"kept\"}}").has_value());
    EXPECT_EQ(r[9][0].text, "p10a");
}

// A four-page chapter whose page 2 has three boxes and page 3 none.
OcrResults four_pages() {
    OcrResults r;
    r[0] = {box("a")};
    r[1] = {box("b1"), box("b2"), box("b3")};
    r[2] = {};
    r[3] = {box("d")};
    return r;
}

// Page numbers must be decimal integers from 1 up to what 64 bits hold, with at most one leading
// plus and trimmed white space. 18446744073709551616 is one past that and is not a number.
// 18446744073709551615 parses but names no page. Box numbers follow the same rules against the
// page's box count.
TEST(OcrJson, RefusedKeys) {
    struct Case {
        const char* doc;
        const char* message;
    } cases[] = {
        {R"({"a": {}})", R"("a" is not a page number)"},
        {R"({"0": {}})", R"("0" is not a page number)"},
        {R"({"-1": {}})", R"("-1" is not a page number)"},
        {R"({"1.5": {}})", R"("1.5" is not a page number)"},
        {R"({"": {}})", R"("" is not a page number)"},
        {R"({"+": {}})", R"("+" is not a page number)"},
        {R"({"++2": {}})", R"("++2" is not a page number)"},
        {R"({" x ": {}})", R"(" x " is not a page number)"},
        {R"({"18446744073709551616": {}})", R"("18446744073709551616" is not a page number)"},
        {R"({"18446744073709551615": {}})", "Page 18446744073709551615 has no detected text"},
        {R"({"5": {}})", "Page 5 has no detected text"},
        {R"({"3": {}})", "Page 3 has no detected text"},
        {R"({"+03": {}})", "Page 3 has no detected text"},
        {R"({"2": {"4": "x"}})", "There is no bubble 4 on page 2; it has 3"},
        {R"({"2": {"0": "x"}})", R"("0" is not a bubble number)"},
        {R"({"2": {" one ": "x"}})", R"(" one " is not a bubble number)"},
        // Keys are visited in byte order: "10" before "2".
        {R"({"2": {"9": "x"}, "10": {}})", "Page 10 has no detected text"},
        {R"({"2": {"9": "x", "10": "y"}})", "There is no bubble 10 on page 2; it has 3"},
        // Nothing is written when any key fails, even after good edits.
        {R"({"1": {"1": "new"}, "2": {"1": "new", "x": "y"}})", R"("x" is not a bubble number)"},
    };
    const OcrResults original = four_pages();
    // Each refusal must leave the copy equal to the original, including the last case, whose page
    // 1 edit was valid.
    for (const Case& c : cases) {
        OcrResults r = original;
        auto res = fg::apply_ocr_json(r, c.doc);
        ASSERT_FALSE(res.has_value()) << c.doc;
        EXPECT_EQ(res.error(), c.message) << c.doc;
        EXPECT_EQ(r, original) << c.doc;
    }
}

// Lines count from 1. Columns count the characters read on the current line, so the offending
// character's own position is reported and an empty line gives 0. For example, in {"1" {}} the
// sixth character, '{', stands where ':' was expected. Type errors are reported after the whole
// value is read. The bare-key case {2: {1: 5}} becomes {"2": {"1": 5}} and so reports column 13,
// the same as the quoted form.
TEST(OcrJson, SyntaxAndTypeErrorsWithTheirPositions) {
    struct Case {
        std::string doc;
        const char* message;
    } cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"  \n  ", "EOF while parsing a value at line 2 column 2"},
        {"{", "EOF while parsing an object at line 1 column 1"},
        {R"({"1": {"1": "a"})", "EOF while parsing an object at line 1 column 16"},
        {R"({"1": {"1": "a"},)", "EOF while parsing a value at line 1 column 17"},
        {R"({"1": {"1": "a)", "EOF while parsing a string at line 1 column 14"},
        {R"({"1" {}})", "expected `:` at line 1 column 6"},
        {R"({"1": {"1": "a" "2": "b"}})", "expected `,` or `}` at line 1 column 17"},
        {R"({"1": {"1": "a",}})", "trailing comma at line 1 column 17"},
        {R"({"1": {,}})", "key must be a string at line 1 column 8"},
        {R"({1.5: {}})", "key must be a string at line 1 column 2"},
        {R"({"1": {}} x)", "trailing characters at line 1 column 11"},
        {R"({"1": {"1": x}})", "expected value at line 1 column 13"},
        {R"({"1": {"1": nul)", "EOF while parsing a value at line 1 column 15"},
        {R"({"1": {"1": nulx}})", "expected ident at line 1 column 16"},
        {R"({"1": {"1": -}})", "invalid number at line 1 column 14"},
        {R"({"1": {"1": 01}})", "invalid number at line 1 column 14"},
        {R"({"1": {"1": 1.}})", "invalid number at line 1 column 15"},
        {R"({"1": {"1": 1e999}})", "number out of range at line 1 column 17"},
        {R"({"1": {"1": "a\qb"}})", "invalid escape at line 1 column 16"},
        {R"({"1": {"1": "\u12"}})", "invalid escape at line 1 column 19"},
        {R"({"1": {"1": "\u12)", "EOF while parsing a string at line 1 column 17"},
        {R"({"1": {"1": "\ud800"}})", "unexpected end of hex escape at line 1 column 20"},
        {R"({"1": {"1": "\udc00"}})", "lone leading surrogate in hex escape at line 1 column 19"},
        {R"({"1": {"1": "\ud800\u0041"}})", "lone leading surrogate in hex escape at line 1 column 25"},
        {"{\"1\": {\"1\": \"a\tb\"}}", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 15"},
        // A line break typed inside a text is reported where the new line begins.
        {"{\"1\": {\"1\": \"a\nb\"}}", "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
        {"{\"1\": {\"1\": \"\xff\"}}", "invalid unicode code point at line 1 column 15"},
        {"[]", "invalid type: sequence, expected a map at line 1 column 0"},
        {"\"x\"", "invalid type: string \"x\", expected a map at line 1 column 3"},
        {R"({"1": "a\"b"})", R"(invalid type: string "a\"b", expected a map at line 1 column 12)"},
        {R"({"1": -3})", "invalid type: integer `-3`, expected a map at line 1 column 8"},
        {R"({"1": -0})", "invalid type: floating point `-0.0`, expected a map at line 1 column 8"},
        {R"({"1": 1e5})", "invalid type: floating point `100000.0`, expected a map at line 1 column 9"},
        {R"({"1": 18446744073709551616})",
         "invalid type: floating point `18446744073709552000.0`, expected a map at line 1 column 26"},
        {R"({"1": [1, 2]})", "invalid type: sequence, expected a map at line 1 column 6"},
        {R"({"1": {"1": 5}})", "invalid type: integer `5`, expected a string at line 1 column 13"},
        {R"({"1": {"1": 0.25}})", "invalid type: floating point `0.25`, expected a string at line 1 column 16"},
        {R"({"1": {"1": null}})", "invalid type: null, expected a string at line 1 column 16"},
        {R"({"1": {"1": false}})", "invalid type: boolean `false`, expected a string at line 1 column 17"},
        {R"({"1": {"1": {}}})", "invalid type: map, expected a string at line 1 column 12"},
        // The first fault in the text wins, a type fault included.
        {R"({"1": {"1": 5}, oops)", "invalid type: integer `5`, expected a string at line 1 column 13"},
        // Positions count in the text with bare keys quoted; the quoting
        // looks past any white space, the reader only past JSON's own.
        {"{1\u3000: {}}", "expected `:` at line 1 column 5"},
        {"{2: {1: 5}}", "invalid type: integer `5`, expected a string at line 1 column 13"},
        {"{\n  \"1\": {\n    \"1\": \"a\"\n    \"2\": \"b\"\n  }\n}", "expected `,` or `}` at line 4 column 5"},
    };
    const OcrResults original = four_pages();
    // Every syntax and type error is raised before any text is written.
    for (const Case& c : cases) {
        OcrResults r = original;
        auto res = fg::apply_ocr_json(r, c.doc);
        ASSERT_FALSE(res.has_value()) << c.doc;
        EXPECT_EQ(res.error(), c.message) << c.doc;
        EXPECT_EQ(r, original) << c.doc;
    }
}

}  // namespace
