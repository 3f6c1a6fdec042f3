// A mutation fuzzer for decode_image, meant for an AddressSanitizer build
// (-DFG_SANITIZE=ON -DFG_BUILD_BENCH=ON). Seeds are small valid images of every
// recognised format; each round mutates one and checks that decoding either
// fails with a text or returns a consistent image.
//   decode_fuzz [seconds] [seed] [file that keeps the input being decoded]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "manga/decode.hpp"
#include "manga/image_test_encoders.hpp"

namespace {

using fgtest::Bytes;

std::vector<Bytes> seeds() {
    const fg::PageImage img = fgtest::gradient(19, 13);
    // Covers PNG, JPEG in two colour layouts, lossless and lossy WebP, AVIF, BMP, ICO holding a
    // DIB or a PNG, farbfeld, Netpbm text and binary, Radiance and GIF. Payloads match their
    // headers: 16-bit grey 5 x 3 takes 30 bytes, P6 2 x 1 takes 6, P4 9 x 2 takes 4 because each
    // 9-pixel row pads to 2 bytes, and P7 2 x 1 with depth 4 and 16-bit samples takes the 16
    // characters given.
    std::vector<Bytes> s = {
        fgtest::encode_png(img),
        fgtest::encode_png_raw(5, 3, SPNG_COLOR_TYPE_GRAYSCALE, 16, std::vector<std::uint8_t>(30, 7)),
        fgtest::encode_jpeg(img, 80, TJSAMP_420),
        fgtest::encode_jpeg(img, 80, TJSAMP_444, TJPF_CMYK),
        fgtest::encode_webp_lossless(img),
        fgtest::encode_webp_lossy(img),
        fgtest::encode_avif(img, 30),
        fgtest::encode_bmp32(img),
        fgtest::encode_ico(19, 13, fgtest::dib32(img, true)),
        fgtest::encode_ico(19, 13, fgtest::encode_png(img)),
        fgtest::encode_farbfeld(img),
        fgtest::text_bytes("P1 3 2\n1 0 1\n0 1 0\n"),
        fgtest::text_bytes("P2 3 1 15\n0 7 15\n"),
        fgtest::text_bytes("P3 2 1 255\n255 0 0 0 0 255\n"),
        fgtest::text_bytes("P7\nWIDTH 2\nHEIGHT 1\nDEPTH 4\nMAXVAL 65535\nENDHDR\n0123456789abcdef"),
        [] { Bytes b = fgtest::text_bytes("P6 2 1 255\n"); b.insert(b.end(), 6, 200); return b; }(),
        [] { Bytes b = fgtest::text_bytes("P4 9 2\n"); b.insert(b.end(), 4, 0xA5); return b; }(),
        [] {
            // The header declares 2 rows of 8 pixels.
            Bytes b = fgtest::text_bytes("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 8\n");
            // one RLE scanline and one flat one
            b.insert(b.end(), {2, 2, 0, 8});
            // One byte pair per channel of the first scanline.
            for (int c = 0; c < 4; ++c) b.insert(b.end(), {0x88, std::uint8_t(100 + c)});
            // The flat scanline: eight 4-byte pixels, one for each pixel of the width.
            for (int i = 0; i < 8; ++i) b.insert(b.end(), {128, 64, 32, 129});
            return b;
        }(),
        [] {
            const std::uint8_t pal[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
            return fgtest::encode_gif(2, 2, {{0, 1, 2, 3}, {3, 2, 1, 0}}, pal);
        }(),
    };
    return s;
}

// Applies 1 to 6 random edits in place; every choice is drawn from rng, so one seed replays the
// same edits.
void mutate(Bytes& b, std::mt19937_64& rng) {
    // Returns an index below n, or 0 when n is 0, so an empty buffer never causes a modulo by
    // zero.
    auto pick = [&](std::size_t n) { return n ? std::size_t(rng() % n) : 0; };
    const int rounds = 1 + int(rng() % 6);
    // Stops once truncation or erasure has emptied the buffer, because the index-based edits need
    // at least one byte.
    for (int r = 0; r < rounds && !b.empty(); ++r) {
        switch (rng() % 7) {
            case 0: b[pick(b.size())] ^= std::uint8_t(1u << (rng() % 8)); break;
            case 1: {
                static const std::uint8_t interesting[] = {0, 1, 0x7F, 0x80, 0xFF, 0xFE, 0x10, 0x40};
                b[pick(b.size())] = interesting[rng() % 8];
                break;
            }
            // Keeps 0 to size bytes, so the whole input can vanish.
            case 2: b.resize(pick(b.size() + 1)); break;  // truncate
            case 3: {  // a large 32-bit value somewhere (sizes, lengths, offsets)
                std::size_t at = pick(b.size());
                std::uint32_t v = std::uint32_t(rng());
                // Little-endian, cut short at the end of the buffer.
                for (int i = 0; i < 4 && at + i < b.size(); ++i) b[at + i] = std::uint8_t(v >> (8 * i));
                break;
            }
            case 4: {  // duplicate a chunk
                // at is below the size, so the chunk has 0 to 64 bytes and stays in range; it is
                // reinserted before a random existing byte.
                std::size_t at = pick(b.size()), len = pick(std::min<std::size_t>(64, b.size() - at) + 1);
                Bytes chunk(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + len));
                b.insert(b.begin() + std::ptrdiff_t(pick(b.size())), chunk.begin(), chunk.end());
                break;
            }
            case 5: {  // erase a chunk
                // Up to 32 bytes from at, clipped at the end.
                std::size_t at = pick(b.size()), len = pick(std::min<std::size_t>(32, b.size() - at) + 1);
                b.erase(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + len));
                break;
            }
            default: b[pick(b.size())] = std::uint8_t(rng()); break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Arguments: run time in seconds (default 60), generator seed (default 1), optional path of
    // the file that keeps each input.
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    const char* last = argc > 3 ? argv[3] : nullptr;
    std::mt19937_64 rng(seed);
    const auto corpus = seeds();
    for (const auto& s : corpus)
        if (!fg::decode_image(s)) std::fprintf(stderr, "seed of %zu bytes does not decode\n", s.size());
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::uint64_t runs = 0, decoded = 0;
    while (std::chrono::steady_clock::now() < end) {
        // The clock is checked once per 64 inputs, not per input.
        for (int i = 0; i < 64; ++i, ++runs) {
            // A copy, so the corpus itself never changes.
            Bytes b = corpus[rng() % corpus.size()];
            mutate(b, rng);
            if (last) {  // so that a hang or crash leaves its input behind
                std::FILE* f = std::fopen(last, "wb");
                // Rewritten before each decode, so after a crash or hang the file holds the input
                // that caused it.
                if (f) std::fwrite(b.data(), 1, b.size(), f), std::fclose(f);
            }
            auto img = fg::decode_image(b);
            if (img) {
                ++decoded;
                // A successful decode must hold exactly width * height * 4 bytes and a nonzero
                // width; the first violation ends the run with status 1.
                if (img->rgba.size() != std::size_t(img->width) * img->height * 4 || img->width == 0) {
                    std::fprintf(stderr, "inconsistent image after run %llu\n", (unsigned long long)runs);
                    return 1;
                }
            } else if (img.error().empty()) {
                // A failure must carry nonempty text; an empty one also ends the run with status
                // 1.
                std::fprintf(stderr, "empty error text after run %llu\n", (unsigned long long)runs);
                return 1;
            }
        }
    }
    // The seed is printed so the same run can be repeated.
    std::printf("%llu inputs, %llu decoded, %zu seeds, seed %llu\n", (unsigned long long)runs,
                (unsigned long long)decoded, corpus.size(), (unsigned long long)seed);
    return 0;
}
