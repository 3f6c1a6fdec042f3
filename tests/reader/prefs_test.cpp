/*
 * Tests reading and writing the reader preferences. parse_reader_prefs takes either an object with
 * named keys or a positional array, leaves missing values at their defaults, and rejects any text
 * it cannot read completely. write_reader_prefs gives fixed bytes that parse back to the same
 * values. The task helpers keep a file under the home directory: a bad file loads as all defaults,
 * saves are ordered by tokens from next_save_order, and an unreadable file is renamed aside before
 * a save.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "common/test_env.hpp"
#include "reader/prefs.hpp"
#include "support/atomic_file.hpp"

namespace fs = std::filesystem;
using fg::Direction;
using fg::FitMode;
using fg::ReaderPrefs;
using fg::ReadingMode;
using fg::Spacing;

namespace {

// Arguments go in this order into ReaderPrefs's brace initializer, so they must follow its field
// order.
ReaderPrefs prefs(FitMode f, ReadingMode r, Direction d, Spacing s, float zoom) {
    return ReaderPrefs{f, r, d, s, zoom};
}

// Value-initialized, so it holds the defaults that other expectations compare against.
const ReaderPrefs kDefaults{};

// Where the task helpers are expected to keep the file, relative to the test home directory.
fs::path prefs_file() { return fgtest::home() / ".local/share/farrowglint/prefs.json"; }

// Creates missing folders and writes the text byte for byte, replacing earlier content.
void write_text(const fs::path& p, std::string_view text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace

TEST(ReaderPrefs, DefaultsAreTheDocumentedOnes) {
    EXPECT_EQ(kDefaults, prefs(FitMode::FitHeight, ReadingMode::SinglePage, Direction::LeftToRight,
                               Spacing::WithSpace, 1.0f));
    // Pins the numeric values of these enumerators, so a reordered enumeration shows up here.
    EXPECT_EQ(static_cast<int>(FitMode::OriginalSize), 3);
    EXPECT_EQ(static_cast<int>(ReadingMode::VerticalScroll), 2);
    EXPECT_EQ(static_cast<int>(Spacing::WithoutSpace), 1);
}

// Unknown keys are skipped whatever they nest, surrounding whitespace is allowed, and a shorter
// array fills only its leading fields. An integer is taken as a zoom, and a variant may be a
// string or an object whose single key maps to null.
TEST(ReaderPrefs, AcceptedForms) {
    struct Case {
        const char* text;
        ReaderPrefs want;
    };
    const Case cases[] = {
        {"{}", kDefaults},
        {" \n{\"zoom\": 2}\r\n\t", prefs(FitMode::FitHeight, ReadingMode::SinglePage, Direction::LeftToRight,
                                         Spacing::WithSpace, 2.0f)},
        {R"({"fit_mode": "FitWidth", "other": [1, {"a": null}], "zoom": 1.5})",
         prefs(FitMode::FitWidth, ReadingMode::SinglePage, Direction::LeftToRight, Spacing::WithSpace, 1.5f)},
        {R"(["FitWidth", "DoublePage"])",
         prefs(FitMode::FitWidth, ReadingMode::DoublePage, Direction::LeftToRight, Spacing::WithSpace, 1.0f)},
        {"[]", kDefaults},
        {R"(["OriginalSize", "VerticalScroll", "RightToLeft", "WithoutSpace", 0.25])",
         prefs(FitMode::OriginalSize, ReadingMode::VerticalScroll, Direction::RightToLeft,
               Spacing::WithoutSpace, 0.25f)},
        {R"({"direction": {"RightToLeft": null}})",
         prefs(FitMode::FitHeight, ReadingMode::SinglePage, Direction::RightToLeft, Spacing::WithSpace, 1.0f)},
        {R"({"zoom": 10, "spacing": "WithoutSpace", "fit_mode": {"FitBothSides": null}})",
         prefs(FitMode::FitBothSides, ReadingMode::SinglePage, Direction::LeftToRight, Spacing::WithoutSpace,
               10.0f)},
        // Used as read, without clamping.
        {R"({"zoom": -0.5e1})",
         prefs(FitMode::FitHeight, ReadingMode::SinglePage, Direction::LeftToRight, Spacing::WithSpace, -5.0f)},
    };
    for (const Case& c : cases) {
        auto got = fg::parse_reader_prefs(c.text);
        // Stops at the first rejected text and prints the parser's error for it.
        ASSERT_TRUE(got.has_value()) << c.text << ": " << got.error();
        EXPECT_EQ(*got, c.want) << c.text;
    }
}

TEST(ReaderPrefs, RejectedForms) {
    const char* cases[] = {
        "",                                            // empty file
        "   ",                                         //
        R"({"fit_mode": "fitwidth"})",                 // letter case
        R"({"fit_mode": "SinglePage"})",               // another enumeration's variant
        R"({"fit_mode": 1})",                          // number
        R"({"fit_mode": null})",                       //
        R"({"direction": {"RightToLeft": 1}})",        // payload not null
        R"({"direction": {"RightToLeft": null, "LeftToRight": null}})",
        R"({"direction": {}})",                        //
        R"({"zoom": null})",                           //
        R"({"zoom": "1.0"})",                          //
        R"({"zoom": true})",                           //
        R"({"zoom": 1e39})",                           // not finite as a 32-bit float
        R"({"zoom": 1, "zoom": 2})",                   // repeated key
        R"({"x": 1, "x": 2})",                         // repeated unknown key
        R"(["FitWidth", "SinglePage", "LeftToRight", "WithSpace", 1.0, 1])",  // sixth element
        R"({"zoom": 1} x)",                            // text after the value
        R"({"zoom": 1}{})",                            //
        R"("FitWidth")",                               // other top-level values
        "1",                                           //
        "null",                                        //
        R"({"zoom": 1,})",                             // trailing comma
    };
    for (const char* c : cases) EXPECT_FALSE(fg::parse_reader_prefs(c).has_value()) << "accepted: " << c;
}

TEST(ReaderPrefs, WritesExactBytes) {
    ReaderPrefs zoomed;
    zoomed.zoom = 1.0f * 1.25f;
    EXPECT_EQ(fg::write_reader_prefs(zoomed),
              "{\n"
              "  \"fit_mode\": \"FitHeight\",\n"
              "  \"reading_mode\": \"SinglePage\",\n"
              "  \"direction\": \"LeftToRight\",\n"
              "  \"spacing\": \"WithSpace\",\n"
              "  \"zoom\": 1.25\n"
              "}");
    ReaderPrefs other = prefs(FitMode::OriginalSize, ReadingMode::VerticalScroll, Direction::RightToLeft,
                              Spacing::WithoutSpace, 1.0f / 1.25f);
    EXPECT_EQ(fg::write_reader_prefs(other),
              "{\n"
              "  \"fit_mode\": \"OriginalSize\",\n"
              "  \"reading_mode\": \"VerticalScroll\",\n"
              "  \"direction\": \"RightToLeft\",\n"
              "  \"spacing\": \"WithoutSpace\",\n"
              "  \"zoom\": 0.8\n"
              "}");
    ReaderPrefs odd;
    // A non-finite zoom has no JSON number, so it is written as null.
    odd.zoom = std::numeric_limits<float>::infinity();
    EXPECT_NE(fg::write_reader_prefs(odd).find("\"zoom\": null\n}"), std::string::npos);
    EXPECT_EQ(fg::parse_reader_prefs(fg::write_reader_prefs(other)).value(), other);
}

// One bad field discards the whole file: FitWidth is not kept while zoom is null, and is read once
// the file is valid.
TEST(ReaderPrefsTasks, MissingOrBadFileGivesDefaults) {
    EXPECT_EQ(fg::load_prefs_for_task(), kDefaults);
    EXPECT_EQ(fg::prefs_path().value(), prefs_file());
    write_text(prefs_file(), R"({"fit_mode": "FitWidth", "zoom": null})");
    EXPECT_EQ(fg::load_prefs_for_task(), kDefaults);
    write_text(prefs_file(), R"({"fit_mode": "FitWidth"})");
    EXPECT_EQ(fg::load_prefs_for_task().fit_mode, FitMode::FitWidth);
}

TEST(ReaderPrefsTasks, SaveRoundTripsAndNewestRequestWins) {
    ReaderPrefs a = prefs(FitMode::FitWidth, ReadingMode::DoublePage, Direction::RightToLeft,
                          Spacing::WithoutSpace, 1.5625f);
    ReaderPrefs b = kDefaults;
    // Tokens are taken in request order; a save whose token is older than the last one written is
    // dropped.
    std::uint64_t first = fg::next_save_order();
    std::uint64_t second = fg::next_save_order();
    fg::save_prefs_for_task(b, second);
    fg::save_prefs_for_task(a, first);  // requested earlier, finished later: skipped
    EXPECT_EQ(fg::load_prefs_for_task(), b);
    fg::save_prefs_for_task(a, fg::next_save_order());
    EXPECT_EQ(fg::load_prefs_for_task(), a);
    // The saved file holds exactly the bytes write_reader_prefs produces.
    EXPECT_EQ(fg::read_file_bytes(prefs_file()).value(), fg::write_reader_prefs(a));
}

// The truncated text cannot be read, so before the save it is moved to a single file named with
// the prefs.json.bad- prefix, its bytes unchanged.
TEST(ReaderPrefsTasks, UnreadableFileIsSetAsideBeforeASave) {
    write_text(prefs_file(), "{\"zoom\": 2,");
    fg::save_prefs_for_task(kDefaults, fg::next_save_order());
    EXPECT_EQ(fg::load_prefs_for_task(), kDefaults);
    std::vector<fs::path> kept;
    for (const auto& e : fs::directory_iterator(prefs_file().parent_path()))
        if (e.path().filename().string().starts_with("prefs.json.bad-")) kept.push_back(e.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(fg::read_file_bytes(kept[0]).value(), "{\"zoom\": 2,");
}

TEST(ReaderPrefsTasks, NoProgramFolderReadsDefaultsAndWritesNothing) {
    fs::path blocker = fgtest::home() / "a-file";
    write_text(blocker, "x");
    // HOME now lies beneath a regular file, so no folder can be created there and prefs_path gives
    // nothing.
    setenv("HOME", (blocker / "home").c_str(), 1);
    EXPECT_FALSE(fg::prefs_path().has_value());
    EXPECT_EQ(fg::load_prefs_for_task(), kDefaults);
    fg::save_prefs_for_task(kDefaults, fg::next_save_order());  // silently nothing
    // The blocking file is untouched, so the save wrote nothing along that path.
    EXPECT_EQ(fg::read_file_bytes(blocker).value(), "x");
}
