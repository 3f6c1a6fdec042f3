/*
 * Computes keyed SipHash over a byte string with a chosen number of compression and finalisation
 * rounds; siphash13 fixes them at one and three. The input is read as little-endian 64-bit words,
 * and each word is absorbed into the four-word State. The last, partial word carries the low byte
 * of the input length in its top byte.
 */
#include "support/siphash.hpp"

namespace fg {
namespace {

constexpr std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct State {
  std::uint64_t v0, v1, v2, v3;

  void round() {
    v0 += v1; v1 = rotl(v1, 13); v1 ^= v0; v0 = rotl(v0, 32);
    v2 += v3; v3 = rotl(v3, 16); v3 ^= v2;
    v0 += v3; v3 = rotl(v3, 21); v3 ^= v0;
    v2 += v1; v1 = rotl(v1, 17); v1 ^= v2; v2 = rotl(v2, 32);
  }

  // Each message word is mixed into v3 before the rounds and into v0 after them.
  void absorb(std::uint64_t m, int rounds) {
    v3 ^= m;
    for (int i = 0; i < rounds; ++i) round();
    v0 ^= m;
  }
};

std::uint64_t load_le(const unsigned char* p, std::size_t n) {
  std::uint64_t m = 0;
  for (std::size_t i = 0; i < n; ++i) m |= std::uint64_t{p[i]} << (8 * i);
  return m;
}

}  // namespace

std::uint64_t siphash(std::string_view bytes, std::uint64_t k0, std::uint64_t k1,
                      int compression_rounds, int finalization_rounds) {
  State s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL,
          k0 ^ 0x6c7967656e657261ULL, k1 ^ 0x7465646279746573ULL};
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  // whole is the length rounded down to a multiple of 8. For 11 bytes, one full word at offset 0
  // is absorbed, and the remaining 3 bytes go into the last word together with 11 << 56. Empty
  // input absorbs only that length word, with value 0.
  const std::size_t whole = n - n % 8;
  for (std::size_t i = 0; i < whole; i += 8) s.absorb(load_le(p + i, 8), compression_rounds);
  // Only the low 8 bits of the length are kept, so 300 bytes puts 44 in the top byte.
  const std::uint64_t last = load_le(p + whole, n - whole) | (std::uint64_t{n & 0xff} << 56);
  s.absorb(last, compression_rounds);
  s.v2 ^= 0xff;
  for (int i = 0; i < finalization_rounds; ++i) s.round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

std::uint64_t siphash13(std::string_view bytes, std::uint64_t k0, std::uint64_t k1) {
  return siphash(bytes, k0, k1, 1, 3);
}

}  // namespace fg
