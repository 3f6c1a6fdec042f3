/*
 * Tests the per-task OCR results store. ocr_results_path maps a 16-character lowercase hex id and
 * an optional chapter to a JSON file in the user's data folder. write_ocr_results and
 * parse_ocr_results convert a page-to-boxes map to and from exact pretty-printed JSON, and the
 * task functions load and save through them. Each save carries an order number from
 * next_save_order; prepare_ocr_results_save builds a job, write_ocr_results_job applies it, and a
 * job older than one already written leaves the file alone. Loading reports no errors: a missing,
 * damaged or unreachable file gives an empty map, and the next save moves a damaged file aside
 * under a .bad- name.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "common/test_env.hpp"
#include "ocr/results_file.hpp"
#include "support/atomic_file.hpp"

namespace fs = std::filesystem;
using fg::Bubble;
using fg::OcrBox;
using fg::OcrResults;
using fg::Rgb;

namespace {

// Sixteen lowercase hex digits, the only id form ocr_results_path accepts.
constexpr const char* kId = "0123456789abcdef";

// Every results file is placed directly in this folder.
fs::path ocr_folder() { return fgtest::home() / ".local/share/farrowglint/ocr"; }

void write_text(const fs::path& p, std::string_view text) {
    fs::create_directories(p.parent_path());
    // Truncates, so a shorter damaged text fully replaces an earlier file.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// Values exercise number output: 10 keeps its .0, 0.35 prints in shortest form and 1e-7 switches
// to exponent form. The text needs its newline and quotes escaped.
OcrBox plain_box() {
    OcrBox b;
    b.x = 10.0f;
    b.y = 20.5f;
    b.w = 0.35f;
    b.h = 1e-7f;
    b.text = "あ\n\"b\"";
    return b;
}

// Sets every optional field, including a two-span bubble, so the writer's nested array layout is
// covered.
OcrBox full_box() {
    OcrBox b;
    b.x = 1.0f;
    b.y = 2.0f;
    b.w = 3.0f;
    b.h = 4.0f;
    b.text = "吹き出し";
    b.bubble = Bubble{0.5f, 1.5f, 100.0f, 200.0f, {{0.25f, 0.75f}, {0.0f, 1.0f}}, Rgb{255, 254, 253}};
    b.paper = Rgb{250, 251, 252};
    b.ink = Rgb{0, 1, 2};
    b.hidden = true;
    return b;
}

// Fields come in a fixed order with two-space indentation and no final newline; empty optionals
// are written as null rather than left out.
const char* const kPlainBoxText =
    "{\n"
    "  \"0\": [\n"
    "    {\n"
    "      \"x\": 10.0,\n"
    "      \"y\": 20.5,\n"
    "      \"w\": 0.35,\n"
    "      \"h\": 1e-7,\n"
    "      \"text\": \"あ\\n\\\"b\\\"\",\n"
    "      \"bubble\": null,\n"
    "      \"paper\": null,\n"
    "      \"ink\": null,\n"
    "      \"hidden\": false\n"
    "    }\n"
    "  ]\n"
    "}";

// Sorted because directory order is unspecified; a .bad- copy sorts after the live file, whose
// name is its prefix.
std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(OcrResultsPath, FileNamesAndFolder) {
    struct Case {
        std::optional<std::size_t> chapter;
        const char* name;
    };
    // The chapter number follows a double underscore; no chapter gives __flat.
    const Case cases[] = {{0, "0123456789abcdef__0.json"},
                          {std::nullopt, "0123456789abcdef__flat.json"},
                          {9, "0123456789abcdef__9.json"},
                          {120, "0123456789abcdef__120.json"}};
    for (const Case& c : cases) {
        auto p = fg::ocr_results_path(kId, c.chapter);
        ASSERT_TRUE(p.has_value()) << p.error();
        EXPECT_EQ(*p, ocr_folder() / c.name);
    }
    EXPECT_TRUE(fs::is_directory(ocr_folder()));  // made when the path is built, before anything is written
}

TEST(OcrResultsPath, OnlyGenuineIdsMakeAPath) {
    // Rejected ids: too short, too long, uppercase, non-hex, path separators, dot segments and a
    // trailing newline.
    const char* bad[] = {"", "0123456789abcde", "0123456789abcdef0", "0123456789ABCDEF", "0123456789abcdeg",
                         "../../../../tmp/x", "0123456789abcd/f", "..", "0123456789abcde\n"};
    for (const char* id : bad) {
        EXPECT_FALSE(fg::ocr_results_path(id, 0).has_value()) << id;
        // Saving with a bad id must do nothing either, which the missing folder below confirms.
        fg::save_ocr_results_for_task(id, 0, {}, fg::next_save_order());
    }
    // Every path attempt failed before any directory was made, so the folder never came into
    // being.
    EXPECT_FALSE(fs::exists(ocr_folder()));
    EXPECT_TRUE(fg::load_ocr_results_for_task("../x", std::nullopt).empty());
}

TEST(OcrResultsFile, WritesExactBytes) {
    // An empty map is {} on one line, and an empty page list stays [] on its key's line.
    EXPECT_EQ(fg::write_ocr_results({}).value(), "{}");
    EXPECT_EQ(fg::write_ocr_results({{3, {}}}).value(), "{\n  \"3\": []\n}");
    EXPECT_EQ(fg::write_ocr_results({{0, {plain_box()}}}).value(), kPlainBoxText);
    EXPECT_EQ(fg::write_ocr_results({{2, {full_box()}}}).value(),
              "{\n"
              "  \"2\": [\n"
              "    {\n"
              "      \"x\": 1.0,\n"
              "      \"y\": 2.0,\n"
              "      \"w\": 3.0,\n"
              "      \"h\": 4.0,\n"
              "      \"text\": \"吹き出し\",\n"
              "      \"bubble\": {\n"
              "        \"x\": 0.5,\n"
              "        \"y\": 1.5,\n"
              "        \"w\": 100.0,\n"
              "        \"h\": 200.0,\n"
              "        \"spans\": [\n"
              "          [\n"
              "            0.25,\n"
              "            0.75\n"
              "          ],\n"
              "          [\n"
              "            0.0,\n"
              "            1.0\n"
              "          ]\n"
              "        ],\n"
              "        \"fill\": [\n"
              "          255,\n"
              "          254,\n"
              "          253\n"
              "        ]\n"
              "      },\n"
              "      \"paper\": [\n"
              "        250,\n"
              "        251,\n"
              "        252\n"
              "      ],\n"
              "      \"ink\": [\n"
              "        0,\n"
              "        1,\n"
              "        2\n"
              "      ],\n"
              "      \"hidden\": true\n"
              "    }\n"
              "  ]\n"
              "}");
}

TEST(OcrResultsFile, RoundTripsEveryField) {
    OcrBox odd = plain_box();
    // Sixteen bytes holding a tab, a control byte and a backslash, each of which must be escaped
    // and then restored.
    odd.text = std::string("tab\there \x01 \\ end", 16);
    // -0.0 must keep its sign, and the largest float must survive without becoming infinity.
    odd.x = -0.0f;
    odd.y = 3.4028235e38f;
    OcrResults results{{0, {plain_box(), full_box(), odd}}, {7, {}}, {12, {full_box()}}};
    auto text = fg::write_ocr_results(results);
    ASSERT_TRUE(text.has_value());
    auto back = fg::parse_ocr_results(*text);
    ASSERT_TRUE(back.has_value()) << back.error();
    EXPECT_EQ(*back, results);
    // Writing the parsed value again gives the same bytes, so a load-save cycle leaves the file
    // unchanged.
    EXPECT_EQ(fg::write_ocr_results(*back).value(), *text);
}

TEST(OcrResultsFile, AcceptedForms) {
    OcrBox minimal;
    minimal.x = 1;
    minimal.y = 2;
    minimal.w = 3;
    minimal.h = 4;
    minimal.text = "t";
    OcrBox with_ink = minimal;
    with_ink.ink = Rgb{0, 128, 255};
    struct Case {
        const char* text;
        OcrResults want;
    };
    // Accepted: surrounding whitespace; fields in any order; a five-element array whose last four
    // fields default; a nine-element array; integral values written as 2.0 or 3e0; unknown keys
    // with nested content; a repeated page key; and the largest 64-bit page number.
    const Case cases[] = {
        {" {} \n", {}},
        {R"({"0": []})", {{0, {}}}},
        {R"({"4": [{"text": "t", "h": 4, "w": 3, "y": 2, "x": 1}]})", {{4, {minimal}}}},
        {R"({"4": [[1, 2, 3, 4, "t"]]})", {{4, {minimal}}}},
        {R"({"4": [[1, 2.0, 3e0, 4, "t", null, null, [0, 128, 255], false]]})", {{4, {with_ink}}}},
        {R"({"4": [{"x": 1, "y": 2, "w": 3, "h": 4, "text": "t", "bubble": null, "paper": null,
                    "extra": {"nested": [1, {"deep": null}]}, "ink": [0, 128, 255]}]})",
         {{4, {with_ink}}}},
        // A repeated page key: the later value replaces the earlier one.
        {R"({"4": [[9, 9, 9, 9, "old"]], "1": [], "4": [[1, 2, 3, 4, "t"]]})", {{1, {}}, {4, {minimal}}}},
        {R"({"18446744073709551615": []})", {{18446744073709551615ull, {}}}},
    };
    for (const Case& c : cases) {
        auto got = fg::parse_ocr_results(c.text);
        ASSERT_TRUE(got.has_value()) << c.text << ": " << got.error();
        EXPECT_EQ(*got, c.want) << c.text;
    }
    // A bubble in its array form.
    auto arr = fg::parse_ocr_results(
        R"({"0": [[1, 2, 3, 4, "t", [0.5, 1.5, 100, 200, [[0.25, 0.75]], [1, 2, 3]], null, null, true]]})");
    ASSERT_TRUE(arr.has_value()) << arr.error();
    const OcrBox& b = arr->at(0).at(0);
    ASSERT_TRUE(b.bubble.has_value());
    EXPECT_EQ(*b.bubble, (Bubble{0.5f, 1.5f, 100.0f, 200.0f, {{0.25f, 0.75f}}, Rgb{1, 2, 3}}));
    EXPECT_TRUE(b.hidden);
}

TEST(OcrResultsFile, RejectedForms) {
    const char* box = R"("x": 1, "y": 2, "w": 3, "h": 4, "text": "t")";
    auto with = [&](std::string extra) { return "{\"0\": [{" + std::string(box) + extra + "}]}"; };
    auto bubble = [&](std::string b) { return with(", \"bubble\": " + b); };
    // Rejected: a wrong top level; page keys that are not plain unsigned decimal numbers within 64
    // bits; a page that is not an array, even when a later repeat of the key is valid; trailing
    // commas or text; box arrays of 4 or 10 elements; missing or repeated box fields, unknown ones
    // included; colours that are not three integers from 0 to 255; floats outside float range;
    // wrong types; raw control characters or invalid UTF-8 inside strings; and bubbles with a
    // wrong length, missing or null fields, repeated keys, or spans that are not number pairs.
    const std::string cases[] = {
        "",
        "[]",
        R"({"a": []})",
        R"({"01": []})",
        R"({"-1": []})",
        R"({" 1": []})",
        R"({"+1": []})",
        R"({"1.0": []})",
        R"({"18446744073709551616": []})",
        R"({"0": {}})",
        R"({"0": 5, "0": []})",
        R"({"0": [[1, 2, 3, 4]], "0": []})",
        R"({"0": [],})",
        R"({"0": []} x)",
        R"({"0": [[1, 2, 3, 4]]})",
        R"({"0": [[1, 2, 3, 4, "t", null, null, null, false, 1]]})",
        R"({"0": [{"x": 1, "y": 2, "w": 3, "h": 4}]})",
        with(R"(, "hidden": null)"),
        with(R"(, "hidden": "true")"),
        with(R"(, "x": 5)"),
        with(R"(, "other": 1, "other": 2)"),
        with(R"(, "paper": [1, 2, 3, 4])"),
        with(R"(, "paper": [1, 2])"),
        with(R"(, "ink": [1, 2, 256])"),
        with(R"(, "ink": [1, 2, -1])"),
        with(R"(, "ink": [1, 2, 3.0])"),
        with(R"(, "ink": "white")"),
        R"({"0": [{"x": 1e39, "y": 2, "w": 3, "h": 4, "text": "t"}]})",
        R"({"0": [{"x": null, "y": 2, "w": 3, "h": 4, "text": "t"}]})",
        R"({"0": [{"x": "1", "y": 2, "w": 3, "h": 4, "text": "t"}]})",
        R"({"0": [{"x": 1, "y": 2, "w": 3, "h": 4, "text": 5}]})",
        "{\"0\": [{\"x\": 1, \"y\": 2, \"w\": 3, \"h\": 4, \"text\": \"a\nb\"}]}",
        "{\"0\": [{\"x\": 1, \"y\": 2, \"w\": 3, \"h\": 4, \"text\": \"\xff\"}]}",
        bubble(R"([0, 0, 1, 1, []])"),
        bubble(R"([0, 0, 1, 1, [], [1, 2, 3], 7])"),
        bubble(R"({"x": 0, "y": 0, "w": 1, "h": 1, "spans": []})"),
        bubble(R"({"x": 0, "y": 0, "w": 1, "h": 1, "spans": [], "fill": [1, 2, 3], "x": 0})"),
        bubble(R"({"x": 0, "y": 0, "w": 1, "h": 1, "spans": [[0.1, 0.2, 0.3]], "fill": [1, 2, 3]})"),
        bubble(R"({"x": 0, "y": 0, "w": 1, "h": 1, "spans": [[0.1]], "fill": [1, 2, 3]})"),
        bubble(R"({"x": 0, "y": 0, "w": 1, "h": 1, "spans": [[0.1, null]], "fill": [1, 2, 3]})"),
        bubble(R"({"x": 0, "y": 0, "w": 1, "h": 1, "spans": null, "fill": [1, 2, 3]})"),
        bubble(R"({"x": 0, "y": 0, "w": 1, "h": 1, "spans": [], "fill": null})"),
        bubble("true"),
    };
    for (const std::string& c : cases) EXPECT_FALSE(fg::parse_ocr_results(c).has_value()) << "accepted: " << c;
}

TEST(OcrResultsFile, ErrorTextsNameTheRecords) {
    auto short_array = fg::parse_ocr_results(R"({"0": [[1, 2]]})");
    ASSERT_FALSE(short_array.has_value());
    // The message names the record and its full count, 9 here even though five elements are also
    // accepted; the bubble case below names 6 in the same way.
    EXPECT_NE(short_array.error().find("expected struct OcrBox with 9 elements"), std::string::npos)
        << short_array.error();
    auto bubble = fg::parse_ocr_results(R"({"0": [[1, 2, 3, 4, "t", [1]]]})");
    ASSERT_FALSE(bubble.has_value());
    EXPECT_NE(bubble.error().find("expected struct Bubble with 6 elements"), std::string::npos) << bubble.error();
}

TEST(OcrResultsTasks, SaveLoadAndSetAside) {
    // No file yet: empty map, and leaving at once writes an empty object.
    EXPECT_TRUE(fg::load_ocr_results_for_task(kId, 0).empty());
    fg::save_ocr_results_for_task(kId, 0, {}, fg::next_save_order());
    fs::path file = ocr_folder() / "0123456789abcdef__0.json";
    // A save of nothing still creates the file, holding {}.
    EXPECT_EQ(fg::read_file_bytes(file).value(), "{}");

    OcrResults results{{0, {plain_box()}}, {5, {}}};
    fg::save_ocr_results_for_task(kId, 0, results, fg::next_save_order());
    EXPECT_EQ(fg::load_ocr_results_for_task(kId, 0), results);
    // nullopt maps to the __flat file, which was never written.
    EXPECT_TRUE(fg::load_ocr_results_for_task(kId, std::nullopt).empty());  // another file

    // A damaged file reads as empty, and is kept aside before the next save replaces it.
    write_text(file, std::string(kPlainBoxText).substr(0, 60));
    EXPECT_TRUE(fg::load_ocr_results_for_task(kId, 0).empty());
    EXPECT_EQ(fg::read_file_bytes(file).value(), std::string(kPlainBoxText).substr(0, 60));  // untouched by loading
    // The damaged file cannot be merged, so the new file holds only page 1, and the old bytes are
    // renamed rather than deleted.
    fg::save_ocr_results_for_task(kId, 0, {{1, {}}}, fg::next_save_order());
    EXPECT_EQ(fg::read_file_bytes(file).value(), "{\n  \"1\": []\n}");
    auto names = names_in(ocr_folder());
    // Exactly two entries means the write left no temporary file behind.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[1].rfind("0123456789abcdef__0.json.bad-", 0), 0u) << names[1];
    EXPECT_EQ(fg::read_file_bytes(ocr_folder() / names[1]).value(), std::string(kPlainBoxText).substr(0, 60));
}

TEST(OcrResultsTasks, TheMostRecentlyRequestedSaveStays) {
    // Order numbers increase with each call, so second outranks first.
    std::uint64_t first = fg::next_save_order();
    std::uint64_t second = fg::next_save_order();
    auto later = fg::prepare_ocr_results_save(kId, std::nullopt, {{1, {full_box()}}}, second);
    auto earlier = fg::prepare_ocr_results_save(kId, std::nullopt, {{0, {}}}, first);
    ASSERT_TRUE(later && earlier);
    // Applied in reverse order of request. The earlier job changes nothing, since any write from
    // it would have merged an empty page 0 into the file.
    fg::write_ocr_results_job(*later);
    fg::write_ocr_results_job(*earlier);
    EXPECT_EQ(fg::load_ocr_results_for_task(kId, std::nullopt), (OcrResults{{1, {full_box()}}}));
}

TEST(OcrResultsTasks, ASaveKeepsStoredPagesTheSnapshotLacks) {
    // A reader left before the chapter's file was read saves fewer pages than
    // the file holds: those pages stay; pages in the snapshot replace theirs.
    OcrBox old_text = plain_box();
    old_text.text = "old";
    // The empty snapshot merges into the stored file, so both pages remain.
    fg::save_ocr_results_for_task(kId, 0, {{0, {plain_box()}}, {2, {old_text}}}, fg::next_save_order());
    fg::save_ocr_results_for_task(kId, 0, {}, fg::next_save_order());
    EXPECT_EQ(fg::load_ocr_results_for_task(kId, 0), (OcrResults{{0, {plain_box()}}, {2, {old_text}}}));
    // Page 2 is in the snapshot as empty and replaces the stored text; page 0 is absent from it
    // and stays; page 3 is new.
    fg::save_ocr_results_for_task(kId, 0, {{2, {}}, {3, {full_box()}}}, fg::next_save_order());
    EXPECT_EQ(fg::load_ocr_results_for_task(kId, 0),
              (OcrResults{{0, {plain_box()}}, {2, {}}, {3, {full_box()}}}));
}

TEST(OcrResultsTasks, NoProgramFolderIsSilent) {
    fs::path blocker = fgtest::home() / "a-file";
    write_text(blocker, "x");
    // HOME now points under a regular file, so the data folder can never be created.
    setenv("HOME", (blocker / "home").c_str(), 1);
    EXPECT_FALSE(fg::ocr_results_path(kId, 0).has_value());
    EXPECT_TRUE(fg::load_ocr_results_for_task(kId, 0).empty());
    // No job is returned, and no error either, so a caller has nothing to report.
    EXPECT_FALSE(fg::prepare_ocr_results_save(kId, 0, {}, 1).has_value());
}

TEST(OcrResultsFile, TextThatIsNotUtf8IsStoredReadably) {
    OcrBox b = plain_box();
    b.text = "ok\xff";
    auto text = fg::write_ocr_results({{0, {b}}});
    ASSERT_TRUE(text.has_value());
    auto back = fg::parse_ocr_results(*text);
    ASSERT_TRUE(back.has_value()) << back.error();
    // The writer stores the bad byte as a replacement sequence, so the file still parses and "ok"
    // survives.
    EXPECT_EQ(back->at(0).at(0).text, "ok\xef\xbf\xbd");
}
