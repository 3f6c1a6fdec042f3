#pragma once
// Strict JSON reading and exact pretty writing for the files the program keeps.
//
// The parser keeps every object member in order, repeated keys included, and
// every number as its own text with its lexical kind, so that each file's
// reader decides per object how repeated keys are treated and which number
// forms a field accepts. Error texts end with " at line L column C".

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fg::json {

// 1-based line and column of a value's first character (0, 0 for built values).
struct Position {
    std::uint32_t line = 0;
    std::uint32_t column = 0;
};

enum class Kind : std::uint8_t { Null, Bool, Number, String, Array, Object };

// How a number was written: "12" is Unsigned, "-3" is Negative, anything with
// a fraction or an exponent ("1.0", "1e5") is Fraction.
enum class NumberKind : std::uint8_t { Unsigned, Negative, Fraction };

struct Number {
    NumberKind kind = NumberKind::Unsigned;
    std::string text;  // the number exactly as written (valid JSON grammar)
};

class Value;
struct Member;
using Array = std::vector<Value>;
using Object = std::vector<Member>;  // in file order, repeated keys kept

class Value {
public:
    using Data = std::variant<std::monostate, bool, Number, std::string, Array, Object>;

    Value() = default;  // null
    explicit Value(Data data, Position position = {});

    Kind kind() const { return static_cast<Kind>(data_.index()); }
    bool is_null() const { return kind() == Kind::Null; }
    Position position() const { return position_; }

    // nullptr when the value is of another kind.
    const bool* as_bool() const { return std::get_if<bool>(&data_); }
    const Number* as_number() const { return std::get_if<Number>(&data_); }
    const std::string* as_string() const { return std::get_if<std::string>(&data_); }
    const Array* as_array() const { return std::get_if<Array>(&data_); }
    const Object* as_object() const { return std::get_if<Object>(&data_); }
    Array* as_array() { return std::get_if<Array>(&data_); }
    Object* as_object() { return std::get_if<Object>(&data_); }

private:
    Data data_;
    Position position_;
};

struct Member {
    std::string key;
    Value value;
};

// ---- building values ----------------------------------------------------

Value null();
Value boolean(bool b);
Value uint(std::uint64_t n);
Value sint(std::int64_t n);
// The shortest text that reads back as the same 32-bit float, always with a
// fraction or an exponent (see support/float_text.hpp); null when not finite.
Value float32(float f);
Value string(std::string s);
Value array(Array items = {});
Value object(Object members = {});

// ---- reading --------------------------------------------------------------

// Parses exactly one JSON value surrounded by optional whitespace (space, tab,
// line feed, carriage return). Rejects trailing text, comments, trailing
// commas, leading zeros, raw control characters and invalid UTF-8 in strings,
// lone surrogate escapes, and nesting deeper than 128 levels.
std::expected<Value, std::string> parse(std::string_view text);

// "<message> at line L column C" for the value's position.
std::string error_at(const Value& v, std::string_view message);

// Describes a value for type errors: "null", "boolean `true`", "integer `5`",
// "floating point `1.5`", "string \"x\"", "sequence", "map".
std::string describe(const Value& v);

// "invalid type: <describe(v)>, expected <expected>" at the value's position.
std::string type_error(const Value& v, std::string_view expected);

// Scalars. Integers accept only integer-written numbers in range ("1.0" and
// "-1" are not unsigned integers); floats accept any number and reject values
// that do not fit (1e39 for a 32-bit float), tiny values round to zero.
std::expected<std::uint64_t, std::string> to_u64(const Value& v);
std::expected<std::uint8_t, std::string> to_u8(const Value& v);
std::expected<float, std::string> to_f32(const Value& v);
std::expected<bool, std::string> to_bool(const Value& v);
std::expected<std::string, std::string> to_string(const Value& v);

// The items of an array; `expected` names the wanted thing in errors
// ("a sequence", "an Rgb"). With `exact_length` the array must have that many.
std::expected<const Array*, std::string> to_array(const Value& v, std::string_view expected);
std::expected<const Array*, std::string> to_array(const Value& v, std::size_t exact_length,
                                                  std::string_view expected);

// The members of an object (repeated keys kept).
std::expected<const Object*, std::string> to_object(const Value& v, std::string_view expected);

// A record given either as an object (keys in any order, unknown keys skipped
// whatever their value, any key given twice an error) or as an array of the
// field values in declaration order (at most fields.size() values, trailing
// ones may be left off). Gives one slot per field, in `fields` order: the
// value (possibly a JSON null), or nullptr when the field is absent. The first
// `required` fields must be present. `what` names the record in errors, for
// example "struct OcrBox" ("invalid length 3, expected struct OcrBox with 9
// elements", "missing field `x`", "duplicate field `x`").
std::expected<std::vector<const Value*>, std::string> record_fields(
    const Value& v, std::span<const std::string_view> fields, std::size_t required,
    std::string_view what);

// An externally tagged variant: either a bare string "Name" (payload nullptr)
// or an object with exactly one member {"Name": payload}.
struct Tagged {
    std::string_view name;
    const Value* payload = nullptr;
};
std::expected<Tagged, std::string> to_tagged(const Value& v, std::string_view what);

// The members of an object with each key once, a later repeat replacing the
// earlier value; keys keep the position of their first occurrence.
std::vector<const Member*> last_wins(const Object& members);

// ---- writing ------------------------------------------------------------

// Pretty form: two spaces per level, every member and element on its own line,
// ": " after a key, "[]" and "{}" for empty containers, no final line break.
// Strings escape only '"', '\\' and characters below U+0020 (\b \t \n \f \r,
// else \u00xx in lower-case hex); everything else is written as UTF-8.
// Fails when a string or key is not valid UTF-8.
std::expected<std::string, std::string> write_pretty(const Value& v);

// Appends `s` as a quoted, escaped JSON string (no UTF-8 check).
void append_string(std::string& out, std::string_view s);

}  // namespace fg::json
