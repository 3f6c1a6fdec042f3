#pragma once
// UTF-8 checks and the lossy display form (each ill-formed sequence becomes U+FFFD).

#include <cstddef>
#include <string>
#include <string_view>

namespace fg {

bool is_valid_utf8(std::string_view bytes);

// Replaces each maximal ill-formed subsequence with U+FFFD (the usual
// "lossy" conversion), leaving valid text unchanged.
std::string utf8_lossy(std::string_view bytes);

// Decodes the scalar value at `pos` and advances `pos`; an ill-formed
// subsequence yields U+FFFD and is skipped as one unit, as utf8_lossy does.
// Requires pos < bytes.size().
char32_t utf8_next(std::string_view bytes, std::size_t& pos);

// Appends the UTF-8 form of a scalar value.
void utf8_append(std::string& out, char32_t c);

}  // namespace fg
