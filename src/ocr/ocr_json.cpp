/*
 * Turns a chapter's recognised boxes into a JSON object mapping page numbers to bubble numbers to
 * texts, and reads an edited copy back. Reading has three stages. First, bare numeric keys get
 * quotation marks. Then DocumentReader parses exactly the two-level shape and reports the first
 * syntax or type fault with a line and column. Last, apply_ocr_json checks every key against the
 * existing pages and boxes and writes the texts only once all keys have passed. Document numbers
 * count from 1, while page indices and box positions count from 0.
 */
#include "ocr/ocr_json.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "support/json.hpp"
#include "support/utf8.hpp"

namespace fg {

// ---- writing ----------------------------------------------------------------

std::string build_ocr_json(const OcrResults& results) {
    // Only pages with at least one box get a key; the indices are sorted so pages come out
    // ascending whatever order iterating results yields.
    std::vector<std::size_t> pages;
    for (const auto& [page, boxes] : results)
        if (!boxes.empty()) pages.push_back(page);
    if (pages.empty()) return "{}";
    std::sort(pages.begin(), pages.end());

    std::string out = "{";
    for (std::size_t p = 0; p < pages.size(); ++p) {
        // For one page at index 0 holding one box with text hi, the result is {\n  "1": {\n
        // "1": "hi"\n  }\n}; later members are preceded by a comma before the newline.
        out += p ? ",\n  \"" : "\n  \"";
        out += std::to_string(pages[p] + 1);
        out += "\": {";
        const std::vector<OcrBox>& boxes = results.at(pages[p]);
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            out += b ? ",\n    \"" : "\n    \"";
            out += std::to_string(b + 1);
            out += "\": ";
            // Only the box text goes into the document; its position and other fields stay out.
            json::append_string(out, boxes[b].text);
        }
        out += "\n  }";
    }
    out += "\n}";
    return out;
}

std::size_t count_pages_with_text(const OcrResults& results) {
    return static_cast<std::size_t>(std::count_if(
        results.begin(), results.end(), [](const auto& entry) { return !entry.second.empty(); }));
}

// ---- reading ----------------------------------------------------------------

namespace {

bool is_unicode_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// The end of the run of Unicode white space starting at `pos`.
std::size_t skip_unicode_space(std::string_view s, std::size_t pos) {
    while (pos < s.size()) {
        std::size_t next = pos;
        // utf8_next moves next past one code point; pos advances only over white space, so it
        // stops at the first byte of a non-space code point or at the end.
        if (!is_unicode_space(utf8_next(s, next))) break;
        pos = next;
    }
    return pos;
}

std::string_view trim_unicode_space(std::string_view s) {
    std::size_t begin = skip_unicode_space(s, 0);
    std::size_t end = s.size();
    // Walk back over trailing spaces by scanning forward from each candidate.
    std::size_t last_non_space = begin;
    for (std::size_t pos = begin; pos < end;) {
        std::size_t next = pos;
        if (!is_unicode_space(utf8_next(s, next))) last_non_space = next;
        pos = next;
    }
    return s.substr(begin, last_non_space - begin);
}

// Lets people write page and bubble keys as bare numbers: outside strings,
// a run of digits between "{" or "," and ":" (white space allowed around it)
// gets quotation marks.
std::string quote_bare_number_keys(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    bool in_string = false, escaped = false;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i++];
        out += c;
        if (escaped) {
            escaped = false;
        } else if (c == '\\') {
            escaped = true;
        } else if (c == '"') {
            in_string = !in_string;
        } else if (!in_string && (c == '{' || c == ',')) {
            // After a "{" or "," outside strings, looks past white space for ASCII digits
            // followed, after more white space, by ":"; without both, the byte stays as copied and
            // scanning goes on at i.
            std::size_t digits = skip_unicode_space(text, i);
            std::size_t digits_end = digits;
            while (digits_end < text.size() && text[digits_end] >= '0' && text[digits_end] <= '9')
                ++digits_end;
            if (digits_end == digits) continue;
            std::size_t colon = skip_unicode_space(text, digits_end);
            if (colon >= text.size() || text[colon] != ':') continue;
            // Copies the leading white space, the quoted digits and the white space before the
            // colon, so {1 : "x"} becomes {"1" : "x"}; i moves to the colon, which the next turn
            // copies. A key such as +1 or 1.5 stays unquoted and the reader rejects it.
            out.append(text.substr(i, digits - i));
            out += '"';
            out.append(text.substr(digits, digits_end - digits));
            out += '"';
            out.append(text.substr(digits_end, colon - digits_end));
            i = colon;
        }
    }
    return out;
}

// Shortest round-trip digits of a double written out without an exponent,
// with ".0" added when there is no fraction: how the reader shows a float.
std::string plain_float_text(double v) {
    char buf[64];
    // Without a precision, to_chars gives the shortest text that reads back to v, as d.ddde±XX;
    // the digits are then placed around the decimal point by the exponent.
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    std::string out;
    if (!sci.empty() && sci[0] == '-') {
        out += '-';
        sci.remove_prefix(1);
    }
    std::size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.') digits += c;
    int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
    int point = exponent + 1;  // digits before the decimal point
    // 1.5 is 1.5e+00: digits 15, point 1, giving 1.5. 0.001 is 1e-03: point -2, giving 0.001. 1e20
    // has point 21, giving 1, twenty zeros and .0.
    if (point <= 0) {
        out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (static_cast<std::size_t>(point) >= digits.size()) {
        out += digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0') + ".0";
    } else {
        out += digits.substr(0, static_cast<std::size_t>(point)) + "." +
               digits.substr(static_cast<std::size_t>(point));
    }
    return out;
}

// A string shown inside a message: quoted, with quotes, backslashes and
// control characters escaped.
std::string quoted_for_message(std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (std::size_t pos = 0; pos < s.size();) {
        std::size_t start = pos;
        char32_t c = utf8_next(s, pos);
        switch (c) {
        case '"': out += "\\\""; continue;
        case '\\': out += "\\\\"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        case '\t': out += "\\t"; continue;
        case 0: out += "\\0"; continue;
        default: break;
        }
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            out += "\\u{";
            bool started = false;
            for (int shift = 4; shift >= 0; shift -= 4) {
                unsigned d = (c >> shift) & 0xF;
                if (d || started || shift == 0) {
                    out += kHex[d];
                    started = true;
                }
            }
            out += '}';
        } else {
            out.append(s.substr(start, pos - start));
        }
    }
    return out + "\"";
}

using PageTexts = std::map<std::string, std::string>;
using Document = std::map<std::string, PageTexts>;

template <class T>
using Result = std::expected<T, std::string>;

// A reader for exactly the document's shape (an object of objects of
// strings) that stops at the first fault in the text, type faults included,
// and reports it with the usual JSON reader texts and byte positions.
class DocumentReader {
public:
    explicit DocumentReader(std::string_view text) : s_(text) {}

    Result<Document> read() {
        skip_ws();
        // The whole text must be one object; only white space may follow it.
        if (eof()) return peek_error("EOF while parsing a value");
        if (s_[i_] != '{') return invalid_type("a map");
        ++i_;
        auto doc = map<PageTexts>(&DocumentReader::page);
        if (!doc) return doc;
        skip_ws();
        if (!eof()) return peek_error("trailing characters");
        return doc;
    }

private:
    std::string_view s_;
    std::size_t i_ = 0;

    bool eof() const { return i_ >= s_.size(); }
    void skip_ws() {
        while (!eof() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\t' || s_[i_] == '\r')) ++i_;
    }

    // Line from 1; column = bytes of that line before `index`.
    std::string at(std::size_t index) const {
        std::string_view before = s_.substr(0, index);
        std::size_t nl = before.rfind('\n');
        std::size_t line_start = nl == std::string_view::npos ? 0 : nl + 1;
        auto line = 1 + std::count(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(line_start), '\n');
        return " at line " + std::to_string(line) + " column " + std::to_string(index - line_start);
    }
    // At the last character read, or at the next one.
    std::unexpected<std::string> error(std::string_view reason) const {
        // error passes i_, one past the last byte consumed, so the column is that byte's 1-based
        // column. peek_error passes i_ + 1, capped at the text's end, which is the 1-based column
        // of the byte about to be read. For {x the key fault is reported at column 2, where x
        // stands.
        return std::unexpected(std::string(reason) + at(i_));
    }
    std::unexpected<std::string> peek_error(std::string_view reason) const {
        return std::unexpected(std::string(reason) + at(std::min(s_.size(), i_ + 1)));
    }

    // The members of an object whose "{" was just read; a repeated key keeps
    // the later value.
    template <class V>
    Result<std::map<std::string, V>> map(Result<V> (DocumentReader::*value)()) {
        // Keys are compared byte by byte after decoding, so "1" and "01" are separate keys here;
        // only an exact repeat is overwritten.
        std::map<std::string, V> out;
        for (bool first = true;; first = false) {
            skip_ws();
            if (eof()) return peek_error("EOF while parsing an object");
            if (s_[i_] == '}') {
                ++i_;
                return out;
            }
            if (!first) {
                if (s_[i_] != ',') return peek_error("expected `,` or `}`");
                ++i_;
                skip_ws();
                if (eof()) return peek_error("EOF while parsing a value");
            }
            // Reached only after a comma, because a "}" on the first turn already ended the
            // object; {"1": {},} fails here.
            if (s_[i_] == '}') return peek_error("trailing comma");
            if (s_[i_] != '"') return peek_error("key must be a string");
            ++i_;
            auto key = string_body();
            if (!key) return std::unexpected(key.error());
            skip_ws();
            if (eof()) return peek_error("EOF while parsing an object");
            if (s_[i_] != ':') return peek_error("expected `:`");
            ++i_;
            // The value reader arrives as a member pointer: page for the outer level, text for the
            // inner, so one loop serves both.
            auto v = (this->*value)();
            if (!v) return std::unexpected(v.error());
            out.insert_or_assign(std::move(*key), std::move(*v));
        }
    }

    Result<PageTexts> page() {
        skip_ws();
        if (eof()) return peek_error("EOF while parsing a value");
        if (s_[i_] != '{') return invalid_type("a map");
        ++i_;
        return map<std::string>(&DocumentReader::text);
    }

    Result<std::string> text() {
        skip_ws();
        if (eof()) return peek_error("EOF while parsing a value");
        if (s_[i_] != '"') return invalid_type("a string");
        ++i_;
        return string_body();
    }

    // Reads the value that stands where `expected` was wanted, to describe it.
    std::unexpected<std::string> invalid_type(std::string_view expected) {
        std::string found;
        switch (s_[i_]) {
        case 'n': found = "null"; break;
        case 't': found = "boolean `true`"; break;
        case 'f': found = "boolean `false`"; break;
        case '[': found = "sequence"; break;
        case '{': found = "map"; break;
        default: break;
        }
        // The offending literal, string or number is consumed so the error points past it; a
        // misspelled literal such as nul} fails with expected ident instead of the type error. "["
        // and "{" are not consumed.
        char c = s_[i_];
        if (c == 'n' || c == 't' || c == 'f') {
            std::string_view word = c == 'n' ? "null" : c == 't' ? "true" : "false";
            ++i_;
            for (char expected_char : word.substr(1)) {
                if (eof()) return error("EOF while parsing a value");
                if (s_[i_++] != expected_char) return error("expected ident");
            }
        } else if (c == '"') {
            ++i_;
            auto s = string_body();
            if (!s) return std::unexpected(s.error());
            found = "string " + quoted_for_message(*s);
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            auto n = number();
            if (!n) return std::unexpected(n.error());
            found = std::move(*n);
        } else if (c != '[' && c != '{') {
            return peek_error("expected value");
        }
        return error("invalid type: " + found + ", expected " + std::string(expected));
    }

    bool digit_next() const { return !eof() && s_[i_] >= '0' && s_[i_] <= '9'; }

    // A number, described as "integer `5`" or "floating point `1.5`".
    Result<std::string> number() {
        std::size_t begin = i_;
        bool negative = s_[i_] == '-';
        if (negative) ++i_;
        if (eof()) return error("EOF while parsing a value");
        char lead = s_[i_++];
        // Follows the JSON number grammar: no leading zeros, and at least one digit after a point
        // and in an exponent.
        if (lead == '0') {
            if (digit_next()) return peek_error("invalid number");
        } else if (lead >= '1' && lead <= '9') {
            while (digit_next()) ++i_;
        } else {
            return error("invalid number");
        }
        bool is_float = false;
        if (!eof() && s_[i_] == '.') {
            is_float = true;
            ++i_;
            if (!digit_next()) return peek_error(eof() ? "EOF while parsing a value" : "invalid number");
            while (digit_next()) ++i_;
        }
        if (!eof() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            is_float = true;
            ++i_;
            if (!eof() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
            if (eof()) return error("EOF while parsing a value");
            if (!digit_next()) {
                // The bad byte is consumed first so the error column lands on it.
                ++i_;
                return error("invalid number");
            }
            while (digit_next()) ++i_;
        }
        std::string text(s_.substr(begin, i_ - begin));
        std::string_view magnitude = std::string_view(text).substr(negative ? 1 : 0);
        // Integers are those without point or exponent that fit in 64 bits: up to 2^64 - 1, or
        // from -1 down to -2^63. Others go through double: -0 is shown as floating point `-0.0`,
        // and 18446744073709551616 as floating point `18446744073709552000.0`.
        if (!is_float) {
            std::uint64_t m = 0;
            auto r = std::from_chars(magnitude.data(), magnitude.data() + magnitude.size(), m);
            if (r.ec == std::errc()) {
                if (!negative) return "integer `" + text + "`";
                if (m >= 1 && m <= (std::uint64_t{1} << 63)) return "integer `" + text + "`";
                return "floating point `" + plain_float_text(-static_cast<double>(m)) + "`";
            }
        }
        double v = std::strtod(text.c_str(), nullptr);
        // A value beyond double range, such as 1e400, is a fault rather than a description.
        if (std::isinf(v)) return error("number out of range");
        return "floating point `" + plain_float_text(v) + "`";
    }

    std::optional<unsigned> hex4() {
        unsigned v = 0;
        // Reads the four bytes just before i_, which hex_escape has already moved past, so errors
        // about them are reported after the fourth.
        for (char c : s_.substr(i_ - 4, 4)) {
            int d = c >= '0' && c <= '9' ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (d < 0) return std::nullopt;
            v = v * 16 + static_cast<unsigned>(d);
        }
        return v;
    }

    Result<unsigned> hex_escape() {
        // With fewer than four bytes left, the position jumps to the end so the EOF error points
        // past the last byte.
        if (s_.size() - i_ < 4) {
            i_ = s_.size();
            return error("EOF while parsing a string");
        }
        i_ += 4;
        auto v = hex4();
        if (!v) return error("invalid escape");
        return *v;
    }

    Result<void> unicode_escape(std::string& out) {
        auto first = hex_escape();
        if (!first) return std::unexpected(first.error());
        unsigned n = *first;
        // A low surrogate with no high one before it is rejected before the pair check can take it
        // as a first half.
        if (n >= 0xDC00 && n <= 0xDFFF) return error("lone leading surrogate in hex escape");
        if (n >= 0xD800 && n <= 0xDBFF) {
            for (char want : {'\\', 'u'}) {
                if (eof()) return error("EOF while parsing a string");
                if (s_[i_++] != want) return error("unexpected end of hex escape");
            }
            auto second = hex_escape();
            if (!second) return std::unexpected(second.error());
            if (*second < 0xDC00 || *second > 0xDFFF) return error("lone leading surrogate in hex escape");
            n = 0x10000 + ((n - 0xD800) << 10) + (*second - 0xDC00);
        }
        utf8_append(out, static_cast<char32_t>(n));
        return {};
    }

    Result<void> escape(std::string& out) {
        if (eof()) return error("EOF while parsing a string");
        switch (s_[i_++]) {
        case '"': out += '"'; return {};
        case '\\': out += '\\'; return {};
        case '/': out += '/'; return {};
        case 'b': out += '\b'; return {};
        case 'f': out += '\f'; return {};
        case 'n': out += '\n'; return {};
        case 'r': out += '\r'; return {};
        case 't': out += '\t'; return {};
        case 'u': return unicode_escape(out);
        default: return error("invalid escape");
        }
    }

    // The rest of a string whose opening quotation mark was just read.
    Result<std::string> string_body() {
        std::string out;
        for (;;) {
            std::size_t run = i_;
            // Each run of bytes up to a quote, backslash or control byte is appended at once;
            // bytes from 0x80 up pass through undecoded here.
            while (!eof()) {
                auto c = static_cast<unsigned char>(s_[i_]);
                if (c == '"' || c == '\\' || c < 0x20) break;
                ++i_;
            }
            out.append(s_.substr(run, i_ - run));
            if (eof()) return error("EOF while parsing a string");
            char c = s_[i_++];
            if (c == '"') break;
            if (c != '\\') return error("control character (\\u0000-\\u001F) found while parsing a string");
            if (auto e = escape(out); !e) return std::unexpected(e.error());
        }
        // UTF-8 is checked once on the decoded text after the closing quote, so that is where an
        // invalid byte is reported.
        if (!is_valid_utf8(out)) return error("invalid unicode code point");
        return out;
    }
};

// A page or bubble number: a positive decimal integer, optionally with one
// "+", white space around it allowed.
std::optional<std::uint64_t> positive_number(std::string_view key) {
    std::string_view digits = trim_unicode_space(key);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    std::uint64_t n = 0;
    // " +07 " gives 7; 0, -1, 1.5, an empty key and values above 2^64 - 1 give nullopt, because
    // from_chars must consume every remaining byte into 64 bits.
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || n == 0) return std::nullopt;
    return n;
}

std::string not_a_number(std::string_view key, std::string_view what) {
    return "\"" + std::string(key) + "\" is not a " + std::string(what) + " number";
}

// One checked assignment held until every key has passed: the box list, the 0-based box index and
// the new text, pointing into results and doc, neither of which changes while edits are gathered.
struct Edit {
    std::vector<OcrBox>* boxes;
    std::size_t box;
    const std::string* text;
};

}  // namespace

std::expected<void, std::string> apply_ocr_json(OcrResults& results, std::string_view text) {
    // Lets {1: {2: "x"}} be read like {"1": {"2": "x"}}.
    const std::string rewritten = quote_bare_number_keys(text);
    auto doc = DocumentReader(rewritten).read();
    if (!doc) return std::unexpected(doc.error());

    std::vector<Edit> edits;
    for (const auto& [page_key, bubbles] : *doc) {
        auto page = positive_number(page_key);
        if (!page) return std::unexpected(not_a_number(page_key, "page"));
        // Page 3 is looked up at index 2; a page with an empty box list is refused like a missing
        // one.
        auto it = results.find(static_cast<std::size_t>(*page - 1));
        if (it == results.end() || it->second.empty())
            return std::unexpected("Page " + std::to_string(*page) + " has no detected text");
        for (const auto& [bubble_key, value] : bubbles) {
            auto bubble = positive_number(bubble_key);
            if (!bubble) return std::unexpected(not_a_number(bubble_key, "bubble"));
            // Bubbles 1 up to the page's box count are accepted; bubble 5 on a page of 3 boxes
            // fails with the count 3 in the message.
            if (*bubble > it->second.size()) {
                return std::unexpected("There is no bubble " + std::to_string(*bubble) + " on page " +
                                       std::to_string(*page) + "; it has " +
                                       std::to_string(it->second.size()));
            }
            edits.push_back({&it->second, static_cast<std::size_t>(*bubble - 1), &value});
        }
    }
    // Edits apply in the document's key order, so when "01" and "1" both name one bubble, "1"
    // wins; boxes not named keep their text.
    for (const Edit& e : edits) (*e.boxes)[e.box].text = *e.text;
    return {};
}

}  // namespace fg
