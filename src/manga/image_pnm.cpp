// Netpbm, every kind: plain (ASCII) P1-P3, packed bitmaps P4, binary P5/P6
// and PAM P7. (stb's reader takes 16-bit samples in host byte order, ignores
// the maximum value and reads zeros past the end, so it is not used.)
#include <cctype>
#include <string_view>

#include "manga/image_decoders.hpp"

namespace fg::image {
namespace {

// A cursor over the bytes after the two-character magic, shared by the header parsers and the
// raster readers. Every read checks for the end of the data.
class Reader {
public:
    explicit Reader(Bytes d) : d_(d) {}

    // Skips whitespace and '#' comments running to the end of the line, and stops at the first
    // other byte or at the end of the data.
    void skip_space() {
        while (pos_ < d_.size()) {
            if (d_[pos_] == '#') {
                while (pos_ < d_.size() && d_[pos_] != '\n') ++pos_;
            } else if (std::isspace(d_[pos_])) {
                ++pos_;
            } else {
                break;
            }
        }
    }
    // A decimal number after optional whitespace and comments.
    std::expected<std::uint64_t, std::string> number() {
        skip_space();
        std::size_t start = pos_;
        std::uint64_t v = 0;
        while (pos_ < d_.size() && std::isdigit(d_[pos_])) {
            v = v * 10 + (d_[pos_++] - '0');
            // A value is refused as soon as it passes 2^32 - 1, so v * 10 never overflows 64 bits.
            if (v > 0xFFFFFFFFu) return std::unexpected(std::string("PNM: number too large"));
        }
        if (pos_ == start) return std::unexpected(std::string(pos_ >= d_.size() ? "PNM: unexpected end of file"
                                                                              : "PNM: expected a number"));
        return v;
    }
    // One plain-PBM digit: '0' or '1', whitespace allowed between.
    std::expected<int, std::string> bit() {
        skip_space();
        if (pos_ >= d_.size()) return std::unexpected(std::string("PNM: unexpected end of file"));
        char c = static_cast<char>(d_[pos_++]);
        if (c != '0' && c != '1') return std::unexpected(std::string("PNM: invalid bitmap digit"));
        return c - '0';
    }
    std::string_view token() {
        skip_space();
        std::size_t start = pos_;
        while (pos_ < d_.size() && !std::isspace(d_[pos_])) ++pos_;
        return {reinterpret_cast<const char*>(d_.data()) + start, pos_ - start};
    }
    // Consumes exactly one whitespace byte, the separator a binary header needs before its
    // samples, because any further whitespace byte would be pixel data.
    bool single_space() {
        if (pos_ >= d_.size() || !std::isspace(d_[pos_])) return false;
        ++pos_;
        return true;
    }
    std::size_t pos() const { return pos_; }
    std::size_t left() const { return d_.size() - pos_; }
    const std::uint8_t* here() const { return d_.data() + pos_; }

private:
    Bytes d_;
    std::size_t pos_ = 0;
};

// Samples above maxval are clamped, then scaled with rounding: 3 with a maxval of 7 gives (765 +
// 3) / 7 = 109.
std::uint8_t scale(std::uint64_t v, std::uint64_t maxval) {
    if (v > maxval) v = maxval;
    return static_cast<std::uint8_t>((v * 255 + maxval / 2) / maxval);
}

// Depths 1 and 2 are grey, with the second sample as alpha. Depths 3 and 4 are RGB, with the
// fourth sample as alpha. A missing alpha is opaque.
void put(PageImage& img, std::size_t i, const std::uint8_t* s, int depth) {
    std::uint8_t* o = img.rgba.data() + i * 4;
    if (depth <= 2) {
        o[0] = o[1] = o[2] = s[0];
        o[3] = depth == 2 ? s[1] : 255;
    } else {
        o[0] = s[0];
        o[1] = s[1];
        o[2] = s[2];
        o[3] = depth == 4 ? s[3] : 255;
    }
}

Result plain(Reader& r, int kind) {
    auto w = r.number();
    if (!w) return std::unexpected(w.error());
    auto h = r.number();
    if (!h) return std::unexpected(h.error());
    std::uint64_t maxval = 1;
    if (kind != 1) {
        auto m = r.number();
        if (!m) return std::unexpected(m.error());
        if (*m == 0 || *m > 65535) return std::unexpected(std::string("PNM: invalid maximum value"));
        maxval = *m;
    }
    // Plain PBM and PGM have one sample per pixel and plain PPM has three. PBM has no maximum
    // value, and its digits map straight to 0 or 255.
    const int depth = kind == 3 ? 3 : 1;
    // Every sample takes at least one byte: refuse short data before allocating.
    if (*w != 0 && r.left() / depth / *w < *h) return std::unexpected(std::string("PNM: unexpected end of file"));
    auto img = allocate(*w, *h);
    if (!img) return img;
    const std::size_t n = std::size_t(*w) * *h;
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t s[3] = {};
        for (int c = 0; c < depth; ++c) {
            if (kind == 1) {
                auto b = r.bit();
                if (!b) return std::unexpected(b.error());
                s[c] = *b ? 0 : 255;  // 1 is black
            } else {
                auto v = r.number();
                if (!v) return std::unexpected(v.error());
                s[c] = scale(*v, maxval);
            }
        }
        put(*img, i, s, depth);
    }
    return img;
}

Result packed_bitmap(Reader& r) {
    auto w = r.number();
    if (!w) return std::unexpected(w.error());
    auto h = r.number();
    if (!h) return std::unexpected(h.error());
    if (!r.single_space()) return std::unexpected(std::string("PNM: missing whitespace after the header"));
    const std::size_t row = (*w + 7) / 8;
    if (row != 0 && r.left() / row < *h) return std::unexpected(std::string("PNM: unexpected end of file"));
    auto img = allocate(*w, *h);
    if (!img) return img;
    for (std::size_t y = 0; y < *h; ++y)
        for (std::size_t x = 0; x < *w; ++x) {
            // Each row is padded to whole bytes, with the most significant bit as the leftmost
            // pixel. The row count was checked against left(), so the reads stay inside the data.
            bool black = (r.here()[y * row + x / 8] >> (7 - x % 8)) & 1;
            std::uint8_t s = black ? 0 : 255;
            put(*img, y * *w + x, &s, 1);
        }
    return img;
}

// Binary samples after the header: 1 or 2 bytes (big-endian) each.
Result raster(Reader& r, std::uint64_t w, std::uint64_t h, std::uint64_t depth, std::uint64_t maxval,
              const char* kind) {
    // A maximum value above 255 means two bytes per sample. The size check divides by the bytes
    // per pixel and by the width so it cannot overflow: 600 bytes left, depth 3, 1 byte per sample
    // and width 10 allow 20 rows.
    const std::size_t bps = maxval > 255 ? 2 : 1;
    if (w != 0 && r.left() / (depth * bps) / w < h)
        return std::unexpected(std::string(kind) + ": unexpected end of file");
    auto img = allocate(w, h);
    if (!img) return img;
    const std::size_t n = std::size_t(w) * h;
    const std::uint8_t* p = r.here();
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t s[4] = {};
        for (std::size_t c = 0; c < depth; ++c, p += bps) s[c] = scale(bps == 2 ? (p[0] << 8 | p[1]) : p[0], maxval);
        put(*img, i, s, int(depth));
    }
    return img;
}

Result binary(Reader& r, int kind) {
    auto w = r.number();
    if (!w) return std::unexpected(w.error());
    auto h = r.number();
    if (!h) return std::unexpected(h.error());
    auto m = r.number();
    if (!m) return std::unexpected(m.error());
    if (*m == 0 || *m > 65535) return std::unexpected(std::string("PNM: invalid maximum value"));
    if (!r.single_space()) return std::unexpected(std::string("PNM: missing whitespace after the header"));
    // P6 has three samples per pixel and P5 has one.
    return raster(r, *w, *h, kind == 6 ? 3 : 1, *m, "PNM");
}

Result pam(Reader& r) {
    std::uint64_t w = 0, h = 0, depth = 0, maxval = 0;
    for (;;) {
        // Header fields are read as key and value tokens until ENDHDR. The value of TUPLTYPE is
        // skipped, so the channel layout comes from DEPTH alone.
        std::string_view key = r.token();
        if (key.empty()) return std::unexpected(std::string("PAM: unexpected end of header"));
        if (key == "ENDHDR") break;
        if (key == "TUPLTYPE") {
            r.token();
            continue;
        }
        auto v = r.number();
        if (!v) return std::unexpected(v.error());
        if (key == "WIDTH") w = *v;
        else if (key == "HEIGHT") h = *v;
        else if (key == "DEPTH") depth = *v;
        else if (key == "MAXVAL") maxval = *v;
        else return std::unexpected("PAM: unknown header field " + std::string(key));
    }
    // Fields that never appear stay 0, so a missing DEPTH or MAXVAL is refused here and a missing
    // size is refused by allocate.
    if (!r.single_space()) return std::unexpected(std::string("PAM: missing newline after ENDHDR"));
    if (depth < 1 || depth > 4) return std::unexpected(std::string("PAM: unsupported depth"));
    if (maxval < 1 || maxval > 65535) return std::unexpected(std::string("PAM: invalid maximum value"));
    return raster(r, w, h, depth, maxval, "PAM");
}

}  // namespace

Result decode_pnm(Bytes data) {
    // data[1] is read without a length check, so the data must hold at least two bytes, as a Pnm
    // result from sniff ensures. Kinds other than 4 to 7 go to the plain reader.
    const int kind = data[1] - '0';
    Reader r(data.subspan(2));
    if (kind == 5 || kind == 6) return binary(r, kind);
    if (kind == 4) return packed_bitmap(r);
    if (kind == 7) return pam(r);
    return plain(r, kind);
}

}  // namespace fg::image
