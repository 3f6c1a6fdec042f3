/*
 * Tests the JSON reader and writer and the float formatter. parse returns a Value with a kind;
 * numbers keep their source text with a lexical kind, and objects keep every member in order,
 * duplicates included. Errors and type mismatches name a line and column. The converters check
 * both kind and range. record_fields maps an object or array onto fixed field slots, and to_tagged
 * reads enum-style values. write_pretty emits indented text and fails on invalid UTF-8.
 * float32_text writes short text that reads back to the same float.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "support/float_text.hpp"
#include "support/json.hpp"

namespace json = fg::json;

namespace {

// Records a failure with the parse error, but still returns a default Value so the calling test
// can go on.
json::Value parsed(std::string_view text) {
    auto v = json::parse(text);
    EXPECT_TRUE(v.has_value()) << text << ": " << (v ? "" : v.error());
    return v ? *v : json::Value();
}

}  // namespace

// Space, tab, carriage return and line feed are allowed around the value.
TEST(JsonParse, AcceptsStandardForms) {
    struct Case {
        const char* text;
        json::Kind kind;
    };
    const Case cases[] = {
        {"null", json::Kind::Null},
        {" \t\r\n true \n", json::Kind::Bool},
        {"0", json::Kind::Number},
        {"-0.5e+3", json::Kind::Number},
        {"\"\"", json::Kind::String},
        {"[]", json::Kind::Array},
        {"[1, [2, {}]]", json::Kind::Array},
        {"{\"a\": {\"b\": []}}", json::Kind::Object},
    };
    for (const Case& c : cases) EXPECT_EQ(parsed(c.text).kind(), c.kind) << c.text;
}

// Parsing is strict JSON only: no trailing commas, no leading zeros, no comments, no byte order
// mark, no NaN or Infinity, and no form feed as whitespace.
TEST(JsonParse, RejectsMalformedText) {
    const char* cases[] = {
        "",              // empty
        "   ",           // only whitespace
        "[] x",          // trailing text
        "[]]",           // trailing bracket
        "[1,]",          // trailing comma in array
        "{\"a\": 1,}",   // trailing comma in object
        "01",            // leading zero
        "-",             // sign alone
        "1.",            // no fraction digits
        ".5",            // no integer part
        "1e",            // no exponent digits
        "+1",            // plus sign
        "NaN",           // not JSON
        "Infinity",      //
        "[1 2]",         // missing comma
        "{\"a\" 1}",     // missing colon
        "{a: 1}",        // bare key
        "{1: 1}",        // number key
        "'a'",           // single quotes
        "\"a",           // unterminated string
        "\"a\tb\"",      // raw control character
        "\"\\x\"",       // unknown escape
        "\"\\u12\"",     // short escape
        "\"\\ud800\"",   // lone leading surrogate
        "\"\\udc00\"",   // lone trailing surrogate
        "\"\xff\"",      // not UTF-8
        "\"\xc3\"",      // cut UTF-8 sequence
        "\xef\xbb\xbf[]",  // byte order mark
        "[] // c",       // comment
        "nul",           // cut literal
        "\f[]",          // form feed is not whitespace
    };
    for (const char* c : cases) EXPECT_FALSE(json::parse(c).has_value()) << "accepted: " << c;
}

TEST(JsonParse, ErrorsNameLineAndColumn) {
    auto v = json::parse("[\n  1,\n  x\n]");
    ASSERT_FALSE(v.has_value());
    EXPECT_EQ(v.error(), "expected value at line 3 column 3");
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"{}\n\n  z", "trailing characters at line 3 column 3"},
        {"", "EOF while parsing a value at line 1 column 0"},
        {"[1,", "EOF while parsing a value at line 1 column 3"},
        {"{\"a\": 1", "EOF while parsing an object at line 1 column 7"},
        {"\"ab", "EOF while parsing a string at line 1 column 3"},
        {"nux", "expected ident at line 1 column 3"},
        {"[1,]", "trailing comma at line 1 column 4"},
        {"{\"a\" 1}", "expected `:` at line 1 column 6"},
        {"{\"a\": 1 2}", "expected `,` or `}` at line 1 column 9"},
        {"{1: 2}", "key must be a string at line 1 column 2"},
        {"\"\\ud800x\"", "unexpected end of hex escape at line 1 column 8"},
        {"\"\\ud800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 14"},
    };
    for (const Case& c : cases) {
        auto r = json::parse(c.text);
        ASSERT_FALSE(r.has_value()) << c.text;
        EXPECT_EQ(r.error(), c.error) << c.text;
    }
}

// 100000 unclosed brackets must return an error, not exhaust the stack, while 100 nested arrays
// still parse.
TEST(JsonParse, DeepNestingIsAnErrorNotACrash) {
    std::string deep(100000, '[');
    EXPECT_FALSE(json::parse(deep).has_value());
    std::string ok = std::string(100, '[') + std::string(100, ']');
    EXPECT_TRUE(json::parse(ok).has_value());
}

TEST(JsonParse, StringsDecodeEscapes) {
    auto v = parsed(R"("a\"b\\c\/d\b\f\n\r\t\u00e9\u3042\ud83d\ude00\u0000")");
    ASSERT_NE(v.as_string(), nullptr);
    EXPECT_EQ(*v.as_string(), std::string("a\"b\\c/d\b\f\n\r\t\xc3\xa9\xe3\x81\x82\xf0\x9f\x98\x80\0", 22));
    EXPECT_EQ(*parsed("\"第2話\"").as_string(), "第2話");
}

// last_wins keeps the position where a key first appears but the last value given for it, so "b"
// stays first with value 3.
TEST(JsonParse, ObjectsKeepEveryMemberInOrder) {
    auto v = parsed(R"({"b": 1, "a": 2, "b": 3})");
    const json::Object& o = *v.as_object();
    ASSERT_EQ(o.size(), 3u);
    EXPECT_EQ(o[0].key, "b");
    EXPECT_EQ(o[1].key, "a");
    EXPECT_EQ(o[2].key, "b");
    EXPECT_EQ(o[2].value.as_number()->text, "3");

    auto last = json::last_wins(o);
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[0]->key, "b");
    EXPECT_EQ(last[0]->value.as_number()->text, "3");
    EXPECT_EQ(last[1]->key, "a");
}

// Numbers keep their exact text. An exponent alone makes a Fraction, and a 30-digit integer is
// still Unsigned because the text is never converted here.
TEST(JsonParse, NumbersKeepTheirLexicalKind) {
    struct Case {
        const char* text;
        json::NumberKind kind;
    };
    const Case cases[] = {
        {"12", json::NumberKind::Unsigned},  {"0", json::NumberKind::Unsigned},
        {"-3", json::NumberKind::Negative},  {"1.0", json::NumberKind::Fraction},
        {"1e5", json::NumberKind::Fraction}, {"-2E-1", json::NumberKind::Fraction},
        {"123456789012345678901234567890", json::NumberKind::Unsigned},
    };
    for (const Case& c : cases) {
        auto v = parsed(c.text);
        ASSERT_NE(v.as_number(), nullptr) << c.text;
        EXPECT_EQ(v.as_number()->kind, c.kind) << c.text;
        EXPECT_EQ(v.as_number()->text, c.text);
    }
}

// to_u64 accepts only Unsigned text within range, so 2^64 is rejected. "1e2" is also rejected,
// even though its value is a whole number. to_u8 likewise stops at 255.
TEST(JsonConvert, UnsignedIntegersOnly) {
    EXPECT_EQ(json::to_u64(parsed("0")).value(), 0u);
    EXPECT_EQ(json::to_u64(parsed("18446744073709551615")).value(), 18446744073709551615ull);
    const char* rejected[] = {"18446744073709551616", "-1", "1.0", "1e2", "\"5\"", "null", "true", "[]"};
    for (const char* r : rejected) EXPECT_FALSE(json::to_u64(parsed(r)).has_value()) << r;

    EXPECT_EQ(json::to_u8(parsed("255")).value(), 255);
    for (const char* r : {"256", "-1", "1.5", "255.0"}) EXPECT_FALSE(json::to_u8(parsed(r)).has_value()) << r;
}

// Errors name the kind and text that were found and the position where the value began in the
// source.
TEST(JsonConvert, TypeErrorsSayWhatWasFound) {
    auto e = json::to_u64(parsed("\n  1.5"));
    ASSERT_FALSE(e.has_value());
    EXPECT_EQ(e.error(), "invalid type: floating point `1.5`, expected u64 at line 2 column 3");
    EXPECT_EQ(json::to_bool(parsed("null")).error(), "invalid type: null, expected a boolean at line 1 column 1");
}

TEST(JsonConvert, Float32AcceptsAnyFiniteNumber) {
    struct Case {
        const char* text;
        float value;
    };
    // The last decimal lies just above 1 + 2^-24, the midpoint between 1 and the next float. Its
    // nearest double is that midpoint, which would round to even 1.0, whereas the direct rounding
    // gives 1 + 2^-23.
    const Case cases[] = {
        {"2", 2.0f},           {"-3", -3.0f},          {"0.1", 0.1f},
        {"1.25", 1.25f},       {"1e-50", 0.0f},        {"3.4028235e38", std::numeric_limits<float>::max()},
        // Nearest float to the decimal, not to its double (double rounding would differ).
        {"1.00000005960464477539062500001", 1.00000011920928955078125f},
    };
    for (const Case& c : cases) {
        auto f = json::to_f32(parsed(c.text));
        ASSERT_TRUE(f.has_value()) << c.text << ": " << f.error();
        EXPECT_EQ(*f, c.value) << c.text;
    }
    // Values beyond float max are rejected. Underflow becomes zero and keeps its sign, as the
    // -1e-60 check shows.
    for (const char* r : {"1e39", "-1e39", "3.5e38", "1e400", "null", "\"1\"", "[]"})
        EXPECT_FALSE(json::to_f32(parsed(r)).has_value()) << r;
    EXPECT_TRUE(std::signbit(json::to_f32(parsed("-1e-60")).value()));
}

// With 1 as the third argument, only field "a" must be present. In object form, unknown keys such
// as "zz" are ignored, an absent field gives a null pointer, and an explicit null gives a pointer
// to a null value. In array form, fields are positional, so two elements fill a and b. Zero
// elements, or more than three, are errors. A duplicate key fails even when the field is unknown.
TEST(JsonRecord, ObjectAndArrayForms) {
    static constexpr std::array<std::string_view, 3> fields{"a", "b", "c"};
    json::Value obj = parsed(R"({"c": null, "zz": {"x": [1]}, "a": 1})");
    auto slots = json::record_fields(obj, fields, 1, "struct T");
    ASSERT_TRUE(slots.has_value()) << slots.error();
    EXPECT_NE((*slots)[0], nullptr);
    EXPECT_EQ((*slots)[1], nullptr);  // missing
    ASSERT_NE((*slots)[2], nullptr);  // present as null
    EXPECT_TRUE((*slots)[2]->is_null());

    json::Value two = parsed("[1, 2]");
    auto arr = json::record_fields(two, fields, 1, "struct T");
    ASSERT_TRUE(arr.has_value());
    EXPECT_NE((*arr)[1], nullptr);
    EXPECT_EQ((*arr)[2], nullptr);

    struct Bad {
        const char* text;
        const char* error;
    };
    const Bad bad[] = {
        {R"({"b": 1})", "missing field `a` at line 1 column 1"},
        {R"({"a": 1, "a": 2})", "duplicate field `a` at line 1 column 15"},
        {R"({"a": 1, "q": 2, "q": 3})", "duplicate field `q` at line 1 column 23"},
        {"[]", "invalid length 0, expected struct T with 3 elements at line 1 column 1"},
        {"[1, 2, 3, 4]", "invalid length 4, expected struct T with 3 elements at line 1 column 1"},
        {"\"a\"", "invalid type: string \"a\", expected struct T at line 1 column 1"},
    };
    for (const Bad& b : bad) {
        auto r = json::record_fields(parsed(b.text), fields, 1, "struct T");
        ASSERT_FALSE(r.has_value()) << b.text;
        EXPECT_EQ(r.error(), b.error);
    }
}

// A bare string is a variant with no payload. An object with exactly one member is a variant whose
// payload is that member's value. An empty object, two members, a number, null or an array is
// rejected.
TEST(JsonRecord, TaggedVariants) {
    json::Value folder = parsed("\"Folder\"");
    auto bare = json::to_tagged(folder, "enum");
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ(bare->name, "Folder");
    EXPECT_EQ(bare->payload, nullptr);
    json::Value pdf = parsed(R"({"Pdf": "/a.pdf"})");
    auto wrapped = json::to_tagged(pdf, "enum");
    ASSERT_TRUE(wrapped.has_value());
    EXPECT_EQ(wrapped->name, "Pdf");
    EXPECT_EQ(*wrapped->payload->as_string(), "/a.pdf");
    for (const char* r : {"{}", R"({"A": 1, "B": 2})", "1", "null", "[\"A\"]"})
        EXPECT_FALSE(json::to_tagged(parsed(r), "enum").has_value()) << r;
}

// Output uses two-space indents and ": " after keys. Empty containers are written as [] and {},
// 1.25 goes through the float formatter, and there is no trailing line feed.
TEST(JsonWrite, PrettyFormExactBytes) {
    json::Object chapter;
    chapter.push_back({"name", json::string("(root)")});
    chapter.push_back({"pages", json::array()});
    chapter.push_back({"zoom", json::float32(1.25f)});
    chapter.push_back({"empty", json::object()});
    chapter.push_back({"list", json::array({json::uint(1), json::sint(-2), json::null(), json::boolean(true)})});
    json::Value top = json::array({json::object(std::move(chapter))});
    EXPECT_EQ(json::write_pretty(top).value(),
              "[\n"
              "  {\n"
              "    \"name\": \"(root)\",\n"
              "    \"pages\": [],\n"
              "    \"zoom\": 1.25,\n"
              "    \"empty\": {},\n"
              "    \"list\": [\n"
              "      1,\n"
              "      -2,\n"
              "      null,\n"
              "      true\n"
              "    ]\n"
              "  }\n"
              "]");
    EXPECT_EQ(json::write_pretty(json::array()).value(), "[]");
}

TEST(JsonWrite, StringEscapes) {
    std::string s = std::string("q\" b\\ \b\t\n\f\r \x01\x1f\x7f / é 漫画 ") + std::string(1, '\0');
    EXPECT_EQ(json::write_pretty(json::string(s)).value(),
              "\"q\\\" b\\\\ \\b\\t\\n\\f\\r \\u0001\\u001f\x7f / é 漫画 \\u0000\"");
    // What is written reads back unchanged.
    EXPECT_EQ(*parsed(json::write_pretty(json::string(s)).value()).as_string(), s);
}

// One invalid string anywhere, whether a value or a key, fails the whole write instead of
// producing partial output.
TEST(JsonWrite, InvalidUtf8FailsTheWholeWrite) {
    EXPECT_FALSE(json::write_pretty(json::array({json::string("ok"), json::string("\xff")})).has_value());
    json::Object o;
    o.push_back({"\xc3", json::null()});
    EXPECT_FALSE(json::write_pretty(json::object(std::move(o))).has_value());
}

// float32 turns infinity and NaN into null.
TEST(JsonWrite, NonFiniteFloatIsNull) {
    EXPECT_TRUE(json::float32(std::numeric_limits<float>::infinity()).is_null());
    EXPECT_TRUE(json::float32(std::nanf("")).is_null());
}

// Magnitudes from 1e-5 up to 1e12 print in plain decimal, with ".0" added to whole numbers; the
// rest use an exponent without '+'. 3.0517578125f shortens to "3.0517578", which still reads back
// to the same float.
TEST(FloatText, ShortestFormWithFractionOrExponent) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {1.0f, "1.0"},
        {1.25f, "1.25"},
        {1.0f / 1.25f, "0.8"},
        {0.35f, "0.35"},
        {12.0f, "12.0"},
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {-2.5f, "-2.5"},
        {0.1f, "0.1"},
        {1e-5f, "0.00001"},
        {1.5e-5f, "0.000015"},
        {9.9e-6f, "9.9e-6"},
        {1e-7f, "1e-7"},
        {1.234e-10f, "1.234e-10"},
        {9999999999999.0f, "1e13"},  // the nearest float's shortest digits are "1e13"
        {1.2345678e12f, "1234567800000.0"},
        {9.999999e12f, "9999999000000.0"},
        {1e12f, "1000000000000.0"},
        {1e13f, "1e13"},
        {1.5e13f, "1.5e13"},
        {3.4028235e38f, "3.4028235e38"},
        {1e-45f, "1e-45"},  // smallest subnormal
        {16777216.0f, "16777216.0"},
        {3.0517578125f, "3.0517578"},
    };
    for (const Case& c : cases) EXPECT_EQ(fg::float32_text(c.value), c.text);
}

TEST(FloatText, EveryTextReadsBackToTheSameFloat) {
    // A spread of bit patterns across the whole finite range, plus the smallest
    // subnormals and the largest finite values.
    std::vector<std::uint32_t> patterns;
    // Bit patterns below 0x7f800000 are the positive finite floats. Stepping by 0x12345 samples
    // across that range; the next two loops add the first 2047 subnormals and the last 255 finite
    // values below infinity.
    for (std::uint32_t bits = 0; bits < 0x7f800000u; bits += 0x00012345u) patterns.push_back(bits);
    for (std::uint32_t bits = 1; bits < 2048; ++bits) patterns.push_back(bits);
    for (std::uint32_t bits = 0x7f7fff00u; bits < 0x7f800000u; ++bits) patterns.push_back(bits);
    // Every text must parse back to the identical float, contain '.' or 'e', have no '+', and be
    // accepted by the JSON parser.
    for (std::uint32_t bits : patterns) {
        float f;
        std::memcpy(&f, &bits, sizeof f);
        std::string text = fg::float32_text(f);
        auto back = fg::parse_float32(text);
        ASSERT_TRUE(back.has_value()) << text;
        ASSERT_EQ(*back, f) << text;
        ASSERT_NE(text.find_first_of(".e"), std::string::npos) << text;
        ASSERT_EQ(text.find('+'), std::string::npos) << text;
        ASSERT_TRUE(json::parse(text).has_value()) << text;
    }
}
