/*
 * Writes floats as the shortest digits std::to_chars gives, laid out plainly or with an exponent
 * depending on the decimal exponent of the first significant digit. Reads them back with
 * std::from_chars, turning underflow into a zero of the right sign while overflow is reported.
 * from_chars gives the same out-of-range error for both cases, so is_large tells them apart by
 * scanning the number's text.
 */
#include "support/float_text.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

namespace fg {
namespace {

// Decimal exponents (of the first significant digit) written plainly.
constexpr int kMinPlainExponent = -5;
// Together with the lower bound this writes 1e-5 <= |f| < 1e13 plainly.
constexpr int kMaxPlainExponent = 12;

// Splits std::to_chars's shortest scientific form ("1.25e+00") into its
// significant digits and the exponent of the first one.
void shortest_digits(float f, std::string& digits, int& exponent) {
    // Example: 12.5f gives "1.25e+01", hence digits "125" and exponent 1. Callers pass a finite,
    // non-negative value.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    std::size_t e = sci.find('e');
    for (char c : sci.substr(0, e))
        if (c >= '0' && c <= '9') digits.push_back(c);
    std::string_view exp = sci.substr(e + 1);
    if (!exp.empty() && exp.front() == '+') exp.remove_prefix(1);
    std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
}

// Whether a JSON number whose value is out of float range is large (overflow)
// rather than tiny (underflow): the position of its first significant digit.
bool is_large(std::string_view number) {
    // Example: "0.00012e-40" has no integer digits and three zeros after the point, so lead is -4
    // and the sum is -44, which is tiny; "123e38" gives 2 + 38 = 40, which is large.
    std::size_t i = 0;
    if (i < number.size() && number[i] == '-') ++i;
    long long lead = 0;  // exponent of the first significant digit, before "e"
    bool seen = false, after_point = false;
    long long int_digits = 0, zeros_after_point = 0;
    for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
        char c = number[i];
        if (c == '.') { after_point = true; continue; }
        if (!seen && c != '0') seen = true;
        if (!after_point) { if (seen) ++int_digits; }
        else if (!seen) ++zeros_after_point;
    }
    lead = int_digits > 0 ? int_digits - 1 : -(zeros_after_point + 1);
    long long exp = 0;
    if (i < number.size()) {
        ++i;
        bool neg = false;
        if (i < number.size() && (number[i] == '+' || number[i] == '-')) neg = number[i++] == '-';
        for (; i < number.size(); ++i) {
            // Capping the exponent near 1e9 keeps the accumulation from overflowing on absurdly
            // long exponents while keeping its sign decisive.
            if (exp < 1'000'000'000) exp = exp * 10 + (number[i] - '0');
        }
        if (neg) exp = -exp;
    }
    return lead + exp > 0;
}

}  // namespace

std::string float32_text(float f) {
    std::string out;
    // The sign is written first, so -0.0f comes out as "-0.0".
    if (std::signbit(f)) out.push_back('-');
    if (f == 0.0f) return out + "0.0";
    std::string digits;
    int exponent = 0;
    shortest_digits(std::fabs(f), digits, exponent);
    int len = static_cast<int>(digits.size());
    if (exponent >= kMinPlainExponent && exponent <= kMaxPlainExponent) {
        // Example: digits "125" with exponent 4 gives "125", two padding zeros and ".0", that is
        // "12500.0".
        if (exponent >= len - 1) {  // an integer: pad with zeros, then ".0"
            out += digits;
            out.append(static_cast<std::size_t>(exponent - (len - 1)), '0');
            out += ".0";
        } else if (exponent >= 0) {
            // Example: digits "125" with exponent 1 splits after two digits into "12.5".
            out += digits.substr(0, static_cast<std::size_t>(exponent + 1));
            out += '.';
            out += digits.substr(static_cast<std::size_t>(exponent + 1));
        } else {
            // Example: digits "125" with exponent -3 gives "0.", two zeros, then the digits:
            // "0.00125".
            out += "0.";
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        }
        return out;
    }
    // Example: digits "15" with exponent 13 gives "1.5e13"; std::to_string adds no "+" and no
    // leading zeros.
    out += digits[0];
    if (len > 1) {
        out += '.';
        out += digits.substr(1);
    }
    out += 'e';
    out += std::to_string(exponent);
    return out;
}

std::expected<float, std::string> parse_float32(std::string_view number) {
    float f = 0.0f;
    auto res = std::from_chars(number.data(), number.data() + number.size(), f);
    // Out of range covers both directions; the text decides which one, and tiny values keep the
    // sign written in front.
    if (res.ec == std::errc::result_out_of_range) {
        if (is_large(number)) return std::unexpected(std::string("number out of range"));
        return !number.empty() && number.front() == '-' ? -0.0f : 0.0f;
    }
    // A partial parse or a non-finite result is refused as invalid.
    if (res.ec != std::errc() || res.ptr != number.data() + number.size() || !std::isfinite(f))
        return std::unexpected(std::string("invalid number"));
    return f;
}

}  // namespace fg
