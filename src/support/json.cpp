/*
 * Implements a JSON value model: a recursive-descent parser that records each value's line and
 * column, checked converters from parsed values to program types, and a pretty writer. Numbers
 * keep their source text and a kind (unsigned, negative, fraction), so integers convert exactly
 * without passing through floating point, and writing reproduces the text. Converter errors share
 * the form "message at line L column C" and point at the value concerned. record_fields accepts a
 * record either as a positional array or as a keyed object. The writer checks strings for valid
 * UTF-8 before emitting them.
 */
#include "support/json.hpp"

#include <charconv>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "support/float_text.hpp"
#include "support/utf8.hpp"

namespace fg::json {

Value::Value(Data data, Position position) : data_(std::move(data)), position_(position) {}

// ---- building -------------------------------------------------------------

Value null() { return Value(); }
Value boolean(bool b) { return Value(Value::Data(b)); }
// Numbers are held as text, so uint stores the decimal digits that the writer emits verbatim.
Value uint(std::uint64_t n) { return Value(Value::Data(Number{NumberKind::Unsigned, std::to_string(n)})); }
// Negatives are marked, so to_u64 rejects them; zero and positive values are plain Unsigned.
Value sint(std::int64_t n) {
    return Value(Value::Data(Number{n < 0 ? NumberKind::Negative : NumberKind::Unsigned, std::to_string(n)}));
}
Value float32(float f) {
    // JSON has no NaN or infinity, so such values become null rather than invalid text.
    if (!std::isfinite(f)) return null();
    return Value(Value::Data(Number{NumberKind::Fraction, float32_text(f)}));
}
Value string(std::string s) { return Value(Value::Data(std::move(s))); }
Value array(Array items) { return Value(Value::Data(std::move(items))); }
Value object(Object members) { return Value(Value::Data(std::move(members))); }

// ---- parsing --------------------------------------------------------------

namespace {

// Depth counts the containers around a value: 128 nested arrays or objects parse, and the opening
// bracket of a 129th fails before recursion goes any deeper.
constexpr int kMaxDepth = 128;

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    // Exactly one value with optional whitespace around it is accepted; "null x" fails with
    // trailing characters.
    std::expected<Value, std::string> run() {
        skip_ws();
        auto v = value(0);
        if (!v) return v;
        skip_ws();
        if (pos_ < text_.size()) return fail("trailing characters");
        return v;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    // The line and its start move only in skip_ws; a raw line feed inside a string is rejected as
    // a control character, so positions stay exact.
    std::uint32_t line_ = 1;
    std::size_t line_start_ = 0;

    // Columns count bytes from 1, not characters.
    Position here() const {
        return {line_, static_cast<std::uint32_t>(pos_ - line_start_ + 1)};
    }
    std::unexpected<std::string> fail(std::string_view message) const {
        Position p = here();
        // At the end of the text the position is that of the last character read.
        if (at_end()) p.column -= 1;
        return std::unexpected(std::string(message) + " at line " + std::to_string(p.line) +
                               " column " + std::to_string(p.column));
    }
    bool at_end() const { return pos_ >= text_.size(); }
    // Callers check at_end() first; peek itself does no bounds check.
    char peek() const { return text_[pos_]; }

    void skip_ws() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '\n') {
                ++pos_;
                ++line_;
                line_start_ = pos_;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++pos_;
            } else {
                break;
            }
        }
    }

    bool literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    // null, true or false, stopping at the first character that differs.
    std::expected<void, std::string> ident(std::string_view word) {
        // Consumes byte by byte so that the error points at the first differing character: "nul"
        // at the end gives EOF, while "nulx" fails at the x.
        for (char c : word) {
            if (at_end()) return fail("EOF while parsing a value");
            if (peek() != c) return fail("expected ident");
            ++pos_;
        }
        return {};
    }

    std::expected<Value, std::string> value(int depth) {
        if (at_end()) return fail("EOF while parsing a value");
        // Taken before anything is consumed, so each value's position is that of its first
        // character.
        Position start = here();
        switch (peek()) {
        case 'n':
            if (auto r = ident("null"); !r) return std::unexpected(r.error());
            return Value(Value::Data(), start);
        case 't':
            if (auto r = ident("true"); !r) return std::unexpected(r.error());
            return Value(Value::Data(true), start);
        case 'f':
            if (auto r = ident("false"); !r) return std::unexpected(r.error());
            return Value(Value::Data(false), start);
        case '"': {
            auto s = string_body();
            if (!s) return std::unexpected(s.error());
            return Value(Value::Data(std::move(*s)), start);
        }
        case '[':
            if (depth >= kMaxDepth) return fail("recursion limit exceeded");
            return array_body(depth, start);
        case '{':
            if (depth >= kMaxDepth) return fail("recursion limit exceeded");
            return object_body(depth, start);
        default:
            if (peek() == '-' || (peek() >= '0' && peek() <= '9')) return number(start);
            return fail("expected value");
        }
    }

    bool digit() const { return !at_end() && peek() >= '0' && peek() <= '9'; }

    // Follows the JSON number grammar: an optional minus, then a lone 0 or digits starting with a
    // nonzero one, an optional fraction that needs digits, and an optional exponent that needs
    // digits. Example: "-12" is Negative, "-0.5e3" is Fraction, and "01" fails at the 1.
    std::expected<Value, std::string> number(Position start) {
        std::size_t begin = pos_;
        NumberKind kind = NumberKind::Unsigned;
        if (peek() == '-') {
            kind = NumberKind::Negative;
            ++pos_;
        }
        if (!digit()) return fail("invalid number");
        if (peek() == '0') {
            ++pos_;
            if (digit()) return fail("invalid number");
        } else {
            while (digit()) ++pos_;
        }
        if (!at_end() && peek() == '.') {
            kind = NumberKind::Fraction;
            ++pos_;
            if (!digit()) return fail("invalid number");
            while (digit()) ++pos_;
        }
        if (!at_end() && (peek() == 'e' || peek() == 'E')) {
            kind = NumberKind::Fraction;
            ++pos_;
            if (!at_end() && (peek() == '+' || peek() == '-')) ++pos_;
            if (!digit()) return fail("invalid number");
            while (digit()) ++pos_;
        }
        // The text is kept verbatim, so "1.50" or an integer beyond 64 bits survives until a
        // converter reads it.
        std::string text(text_.substr(begin, pos_ - begin));
        return Value(Value::Data(Number{kind, std::move(text)}), start);
    }

    static int hex_value(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Reads exactly four hex digits in either case into one UTF-16 unit.
    std::expected<char32_t, std::string> hex4() {
        char32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            if (at_end()) return fail("EOF while parsing a string");
            int h = hex_value(peek());
            if (h < 0) return fail("invalid escape");
            v = v * 16 + static_cast<char32_t>(h);
            ++pos_;
        }
        return v;
    }

    std::expected<void, std::string> escape(std::string& out) {
        if (at_end()) return fail("EOF while parsing a string");
        char c = peek();
        ++pos_;
        switch (c) {
        case '"': out += '"'; return {};
        case '\\': out += '\\'; return {};
        case '/': out += '/'; return {};
        case 'b': out += '\b'; return {};
        case 'f': out += '\f'; return {};
        case 'n': out += '\n'; return {};
        case 'r': out += '\r'; return {};
        case 't': out += '\t'; return {};
        case 'u': break;
        // Steps back so the error points at the unknown escape letter.
        default: --pos_; return fail("invalid escape");
        }
        auto cp = hex4();
        if (!cp) return std::unexpected(cp.error());
        char32_t code = *cp;
        if (code >= 0xDC00 && code <= 0xDFFF) return fail("lone leading surrogate in hex escape");
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (!literal("\\u")) return fail("unexpected end of hex escape");
            auto low = hex4();
            if (!low) return std::unexpected(low.error());
            if (*low < 0xDC00 || *low > 0xDFFF) return fail("lone leading surrogate in hex escape");
            code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
        }
        utf8_append(out, code);
        return {};
    }

    std::expected<std::string, std::string> string_body() {
        Position start = here();
        ++pos_;  // opening quote
        std::string out;
        for (;;) {
            // Copies each run of ordinary bytes in one append, stopping at a quote, a backslash or
            // a control byte.
            std::size_t run = pos_;
            while (pos_ < text_.size()) {
                unsigned char c = static_cast<unsigned char>(text_[pos_]);
                if (c == '"' || c == '\\' || c < 0x20) break;
                ++pos_;
            }
            out.append(text_.substr(run, pos_ - run));
            if (at_end()) return fail("EOF while parsing a string");
            char c = peek();
            if (c == '"') {
                ++pos_;
                break;
            }
            if (c == '\\') {
                ++pos_;
                if (auto e = escape(out); !e) return std::unexpected(e.error());
                continue;
            }
            return fail("control character (\\u0000-\\u001F) found while parsing a string");
        }
        // Raw bytes were copied unchecked, so the finished string is validated as a whole; this
        // error points at the opening quote, not at the bad byte.
        if (!is_valid_utf8(out)) {
            return std::unexpected("invalid unicode code point at line " + std::to_string(start.line) +
                                   " column " + std::to_string(start.column));
        }
        return out;
    }

    std::expected<Value, std::string> array_body(int depth, Position start) {
        ++pos_;
        Array items;
        skip_ws();
        if (at_end()) return fail("EOF while parsing a list");
        if (peek() == ']') {
            ++pos_;
            return Value(Value::Data(std::move(items)), start);
        }
        for (;;) {
            auto v = value(depth + 1);
            if (!v) return v;
            items.push_back(std::move(*v));
            skip_ws();
            if (at_end()) return fail("EOF while parsing a list");
            if (peek() == ']') {
                ++pos_;
                return Value(Value::Data(std::move(items)), start);
            }
            if (peek() != ',') return fail("expected `,` or `]`");
            // Whitespace after a comma is skipped and a closing bracket there is refused, so
            // "[1,]" reports a trailing comma instead of a missing value.
            ++pos_;
            skip_ws();
            if (!at_end() && peek() == ']') return fail("trailing comma");
        }
    }

    std::expected<Value, std::string> object_body(int depth, Position start) {
        ++pos_;
        Object members;
        skip_ws();
        if (at_end()) return fail("EOF while parsing an object");
        if (peek() == '}') {
            ++pos_;
            return Value(Value::Data(std::move(members)), start);
        }
        for (;;) {
            if (at_end()) return fail("EOF while parsing an object");
            if (peek() != '"') return fail("key must be a string");
            // Keys may repeat at this stage; record_fields or last_wins deal with duplicates
            // later.
            auto key = string_body();
            if (!key) return std::unexpected(key.error());
            skip_ws();
            if (at_end()) return fail("EOF while parsing an object");
            if (peek() != ':') return fail("expected `:`");
            ++pos_;
            skip_ws();
            auto v = value(depth + 1);
            if (!v) return v;
            // Members keep the order of the text, which the writer reproduces.
            members.push_back(Member{std::move(*key), std::move(*v)});
            skip_ws();
            if (at_end()) return fail("EOF while parsing an object");
            if (peek() == '}') {
                ++pos_;
                return Value(Value::Data(std::move(members)), start);
            }
            if (peek() != ',') return fail("expected `,` or `}`");
            ++pos_;
            skip_ws();
            if (!at_end() && peek() == '}') return fail("trailing comma");
        }
    }
};

}  // namespace

std::expected<Value, std::string> parse(std::string_view text) { return Parser(text).run(); }

// ---- converting -------------------------------------------------------------

std::string error_at(const Value& v, std::string_view message) {
    // Uses the value's recorded position, so a converter error points into the parsed text.
    Position p = v.position();
    return std::string(message) + " at line " + std::to_string(p.line) + " column " +
           std::to_string(p.column);
}

std::string describe(const Value& v) {
    switch (v.kind()) {
    case Kind::Null: return "null";
    // Wording such as "invalid type: string \"x\", expected u64" names the offending value itself.
    case Kind::Bool: return *v.as_bool() ? "boolean `true`" : "boolean `false`";
    case Kind::Number: {
        const Number& n = *v.as_number();
        return (n.kind == NumberKind::Fraction ? "floating point `" : "integer `") + n.text + "`";
    }
    case Kind::String: {
        std::string out = "string ";
        append_string(out, *v.as_string());
        return out;
    }
    case Kind::Array: return "sequence";
    case Kind::Object: return "map";
    }
    return "value";
}

std::string type_error(const Value& v, std::string_view expected) {
    return error_at(v, "invalid type: " + describe(v) + ", expected " + std::string(expected));
}

std::expected<std::uint64_t, std::string> to_u64(const Value& v) {
    const Number* n = v.as_number();
    if (!n || n->kind == NumberKind::Fraction) return std::unexpected(type_error(v, "u64"));
    if (n->kind == NumberKind::Negative) {
        // "-0" is zero; any other negative integer is out of range.
        if (n->text.find_first_not_of("-0") == std::string::npos) return 0;
        return std::unexpected(error_at(v, "invalid value: " + describe(v) + ", expected u64"));
    }
    std::uint64_t out = 0;
    // from_chars fails above 2^64 − 1, for example on 18446744073709551616.
    auto res = std::from_chars(n->text.data(), n->text.data() + n->text.size(), out);
    if (res.ec != std::errc()) return std::unexpected(error_at(v, "number out of range"));
    return out;
}

std::expected<std::uint8_t, std::string> to_u8(const Value& v) {
    const Number* n = v.as_number();
    if (!n || n->kind == NumberKind::Fraction) return std::unexpected(type_error(v, "u8"));
    // Fractions are screened first so they get a type error; a negative or too-large integer gets
    // "invalid value" instead, and "-0" reads as 0.
    auto wide = to_u64(v);
    if (!wide || *wide > 255)
        return std::unexpected(error_at(v, "invalid value: " + describe(v) + ", expected u8"));
    return static_cast<std::uint8_t>(*wide);
}

std::expected<float, std::string> to_f32(const Value& v) {
    const Number* n = v.as_number();
    if (!n) return std::unexpected(type_error(v, "f32"));
    // Integers are accepted too: "3" reads as 3.0f.
    auto f = parse_float32(n->text);
    if (!f) return std::unexpected(error_at(v, f.error()));
    return *f;
}

std::expected<bool, std::string> to_bool(const Value& v) {
    if (const bool* b = v.as_bool()) return *b;
    return std::unexpected(type_error(v, "a boolean"));
}

std::expected<std::string, std::string> to_string(const Value& v) {
    if (const std::string* s = v.as_string()) return *s;
    return std::unexpected(type_error(v, "a string"));
}

std::expected<const Array*, std::string> to_array(const Value& v, std::string_view expected) {
    if (const Array* a = v.as_array()) return a;
    return std::unexpected(type_error(v, expected));
}

std::expected<const Array*, std::string> to_array(const Value& v, std::size_t exact_length,
                                                  std::string_view expected) {
    auto a = to_array(v, expected);
    // Fails with the actual length when the array has a different one.
    if (a && (*a)->size() != exact_length) {
        return std::unexpected(error_at(v, "invalid length " + std::to_string((*a)->size()) +
                                               ", expected " + std::string(expected)));
    }
    return a;
}

std::expected<const Object*, std::string> to_object(const Value& v, std::string_view expected) {
    if (const Object* o = v.as_object()) return o;
    return std::unexpected(type_error(v, expected));
}

namespace {

// The first member whose key repeats an earlier one, or nullptr.
const Member* first_repeat(const Object& members) {
    // Up to 16 members a quadratic scan avoids building a hash set; larger objects use a set of
    // views into their own keys, which outlive it.
    if (members.size() <= 16) {
        for (std::size_t i = 1; i < members.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (members[i].key == members[j].key) return &members[i];
        return nullptr;
    }
    std::unordered_set<std::string_view> seen;
    for (const Member& m : members)
        if (!seen.insert(m.key).second) return &m;
    return nullptr;
}

}  // namespace

// Gives one slot per field name in field order; a null slot is an absent optional field. An array
// is positional, with a length between `required` and the field count: fields a, b, c with two
// required accept [1,2] and [1,2,3] but not [1]. An object may list keys in any order; unknown
// keys are ignored, repeated ones are refused, and the first `required` fields must be present.
std::expected<std::vector<const Value*>, std::string> record_fields(
    const Value& v, std::span<const std::string_view> fields, std::size_t required,
    std::string_view what) {
    std::vector<const Value*> slots(fields.size(), nullptr);
    if (const Array* items = v.as_array()) {
        if (items->size() > fields.size() || items->size() < required) {
            return std::unexpected(error_at(v, "invalid length " + std::to_string(items->size()) +
                                                   ", expected " + std::string(what) + " with " +
                                                   std::to_string(fields.size()) + " elements"));
        }
        for (std::size_t i = 0; i < items->size(); ++i) slots[i] = &(*items)[i];
        return slots;
    }
    const Object* members = v.as_object();
    if (!members) return std::unexpected(type_error(v, what));
    if (const Member* dup = first_repeat(*members))
        return std::unexpected(error_at(dup->value, "duplicate field `" + dup->key + "`"));
    for (const Member& m : *members) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (m.key == fields[i]) {
                slots[i] = &m.value;
                break;
            }
        }
    }
    for (std::size_t i = 0; i < required; ++i) {
        if (!slots[i])
            return std::unexpected(error_at(v, "missing field `" + std::string(fields[i]) + "`"));
    }
    return slots;
}

std::expected<Tagged, std::string> to_tagged(const Value& v, std::string_view what) {
    // A bare string is a variant without a payload; an object with exactly one key is a variant
    // whose payload is that key's value.
    if (const std::string* s = v.as_string()) return Tagged{*s, nullptr};
    const Object* members = v.as_object();
    if (!members) return std::unexpected(type_error(v, what));
    if (members->size() != 1)
        return std::unexpected(error_at(v, "expected an object with one variant key for " + std::string(what)));
    return Tagged{members->front().key, &members->front().value};
}

// Keeps keys in the order they first appear but takes the value of their last occurrence: {a:1,
// b:2, a:3} gives a→3, then b→2.
std::vector<const Member*> last_wins(const Object& members) {
    std::vector<const Member*> out;
    std::unordered_map<std::string_view, std::size_t> index;
    for (const Member& m : members) {
        auto [it, fresh] = index.emplace(m.key, out.size());
        if (fresh) out.push_back(&m);
        else out[it->second] = &m;
    }
    return out;
}

// ---- writing ----------------------------------------------------------------

void append_string(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (char ch : s) {
        unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

namespace {

void newline(std::string& out, int level) {
    out += '\n';
    // Two spaces per nesting level.
    out.append(static_cast<std::size_t>(level) * 2, ' ');
}

std::expected<void, std::string> write_checked_string(std::string& out, std::string_view s) {
    // Parsed strings were checked on input, but values built with string() were not, so each one
    // is checked here and writing stops at the first bad string.
    if (!is_valid_utf8(s)) return std::unexpected(std::string("string is not valid UTF-8"));
    append_string(out, s);
    return {};
}

std::expected<void, std::string> write_value(std::string& out, const Value& v, int level) {
    switch (v.kind()) {
    case Kind::Null: out += "null"; return {};
    case Kind::Bool: out += *v.as_bool() ? "true" : "false"; return {};
    // Numbers are emitted as their stored text, unchanged.
    case Kind::Number: out += v.as_number()->text; return {};
    case Kind::String: return write_checked_string(out, *v.as_string());
    case Kind::Array: {
        const Array& items = *v.as_array();
        out += '[';
        // Example: [1,2] at level 0 is written as "[", a new line, "  1,", a new line, "  2", a
        // new line, "]"; an empty array stays "[]".
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i) out += ',';
            newline(out, level + 1);
            if (auto r = write_value(out, items[i], level + 1); !r) return r;
        }
        if (!items.empty()) newline(out, level);
        out += ']';
        return {};
    }
    case Kind::Object: {
        const Object& members = *v.as_object();
        out += '{';
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (i) out += ',';
            newline(out, level + 1);
            if (auto r = write_checked_string(out, members[i].key); !r) return r;
            // Keys are checked like any other string before the ": " separator.
            out += ": ";
            if (auto r = write_value(out, members[i].value, level + 1); !r) return r;
        }
        if (!members.empty()) newline(out, level);
        out += '}';
        return {};
    }
    }
    return {};
}

}  // namespace

std::expected<std::string, std::string> write_pretty(const Value& v) {
    std::string out;
    // On error the partial output is discarded and only the message is returned.
    if (auto r = write_value(out, v, 0); !r) return std::unexpected(r.error());
    return out;
}

}  // namespace fg::json
