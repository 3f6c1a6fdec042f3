#pragma once
// SipHash with one compression and three finalisation rounds (SipHash-1-3).

#include <cstdint>
#include <string_view>

namespace fg {

std::uint64_t siphash13(std::string_view bytes, std::uint64_t k0 = 0, std::uint64_t k1 = 0);

// The general form, so the round structure can be checked against the
// published SipHash-2-4 vectors.
std::uint64_t siphash(std::string_view bytes, std::uint64_t k0, std::uint64_t k1,
                      int compression_rounds, int finalization_rounds);

}  // namespace fg
