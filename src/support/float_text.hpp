#pragma once
// Text forms of 32-bit floats as the program's files store them.

#include <expected>
#include <string>
#include <string_view>

namespace fg {

// The shortest decimal digits that read back as the same 32-bit value, written
// plainly with at least one fractional digit when 1e-5 <= |f| < 1e13 (1.0,
// 0.8, 12.0, 0.00001), else as mantissa, "e" and exponent without "+" or
// leading zeros (1e-7, 1.5e13). Zero is "0.0" or "-0.0". `f` must be finite.
std::string float32_text(float f);

// Reads a JSON number (already checked against the JSON grammar) as the
// nearest 32-bit float. Values beyond the float range are an error; values
// too small to represent become zero of the same sign.
std::expected<float, std::string> parse_float32(std::string_view number);

}  // namespace fg
