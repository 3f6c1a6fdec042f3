// load_page_image against the bare decoder call on the same 1400 x 2000 page,
// per format, plus a PDF page rendered 2000 pixels wide.
#include <avif/avif.h>
#include <benchmark/benchmark.h>
#include <spng.h>
#include <turbojpeg.h>
#include <webp/decode.h>

#include "decode_fixture.hpp"
#include "manga/decode.hpp"
#include "manga/pdf.hpp"

namespace {

using fgbench::Bytes;

// Keeps each encoding twice, as bytes in memory for the bare decoder calls and as a file for
// load_page_image, so both sides decode identical data.
struct Fixture {
    Bytes jpeg, png, webp, avif;
    std::filesystem::path jpeg_file, png_file, webp_file, avif_file, pdf_file;
};

// Built once, by the static's initializer on the first call; the bare and load benchmarks call it
// before entering their timed loops.
const Fixture& fixture() {
    static const Fixture f = [] {
        Fixture f;
        auto page = fgbench::manga_page();
        auto dir = fgbench::bench_dir();
        f.jpeg = fgbench::to_jpeg(page);
        f.png = fgbench::to_png(page);
        f.webp = fgbench::to_webp(page);
        f.avif = fgbench::to_avif(page);
        f.jpeg_file = fgbench::save(dir / "page.jpg", f.jpeg);
        f.png_file = fgbench::save(dir / "page.png", f.png);
        f.webp_file = fgbench::save(dir / "page.webp", f.webp);
        f.avif_file = fgbench::save(dir / "page.avif", f.avif);
        // A vector page: panels, strokes and a tone pattern.
        std::string content = "1 1 1 rg 0 0 612 792 re f 0 0 0 RG 3 w\n";
        // Six panel outlines in two columns and three rows: i % 2 picks x 20 or 316, i / 2 picks y
        // 20, 270 or 520, each 276 by 230 and stroked.
        for (int i = 0; i < 6; ++i)
            content += std::to_string(20 + (i % 2) * 296) + " " + std::to_string(20 + (i / 2) * 250) + " 276 230 re S\n";
        // A 44 x 37 grid of 2 x 2 squares, from 30 to 288 across and 30 to 246 up, collected as
        // one path that the next line fills grey.
        for (int y = 30; y < 250; y += 6)
            for (int x = 30; x < 290; x += 6) content += std::to_string(x) + " " + std::to_string(y) + " 2 2 re\n";
        content += "0.5 g f\n";
        // Four objects follow (catalog, page tree, page, content stream), then a cross-reference
        // table pointing at each object's byte offset.
        std::string body = "%PDF-1.4\n";
        std::vector<std::size_t> off;
        // Records the offset before appending and numbers the object by the count so far, so the
        // first one is "1 0 obj" at offset 9, right after the 9-byte header.
        auto obj = [&](const std::string& s) {
            off.push_back(body.size());
            body += std::to_string(off.size()) + " 0 obj\n" + s + "\nendobj\n";
        };
        obj("<< /Type /Catalog /Pages 2 0 R >>");
        obj("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        obj("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>");
        // /Length must equal the stream's byte count, so it is taken from content itself.
        obj("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
        std::size_t xref = body.size();
        // The table covers objects 0 to 4; entry 0 is the head of the free list.
        body += "xref\n0 5\n0000000000 65535 f \n";
        for (auto o : off) {
            char line[32];
            // Each entry is the 20 bytes the format requires: a 10-digit zero-padded offset,
            // generation 00000, "n", a space and a newline.
            std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
            body += line;
        }
        // startxref gives the offset of the "xref" keyword, recorded before the table was
        // appended.
        body += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        f.pdf_file = fgbench::save(dir / "page.pdf", Bytes(body.begin(), body.end()));
        return f;
    }();
    return f;
}

// Shared by the four load benchmarks; load_page_image opens and decodes the file on every
// iteration, and a failure stops the benchmark with its error text.
void load(benchmark::State& state, const std::filesystem::path& file) {
    for (auto _ : state) {
        auto img = fg::load_page_image(fg::FileLocation{file});
        if (!img) state.SkipWithError(img.error().c_str());
        benchmark::DoNotOptimize(img);
    }
}

// The bare calls: one decoder call into a buffer of the final size.
void BM_bare_jpeg(benchmark::State& state) {
    const Bytes& b = fixture().jpeg;
    for (auto _ : state) {
        // The handle is created and destroyed inside the loop, so its setup is part of each
        // timing.
        tjhandle h = tjInitDecompress();
        int w, hh, ss, cs;
        // Reads the dimensions from the header so the buffer can be sized first; 1400 x 2000 gives
        // 11,200,000 bytes.
        tjDecompressHeader3(h, b.data(), b.size(), &w, &hh, &ss, &cs);
        std::vector<std::uint8_t> px(std::size_t(w) * hh * 4);
        // A pitch of 0 makes turbojpeg use width times 4 bytes per row.
        tjDecompress2(h, b.data(), b.size(), px.data(), w, 0, hh, TJPF_RGBA, 0);
        tjDestroy(h);
        benchmark::DoNotOptimize(px);
    }
}
void BM_bare_png(benchmark::State& state) {
    const Bytes& b = fixture().png;
    for (auto _ : state) {
        spng_ctx* ctx = spng_ctx_new(0);
        spng_set_png_buffer(ctx, b.data(), b.size());
        std::size_t size = 0;
        // Asks libspng for the byte count of RGBA8 output, so the buffer matches it exactly.
        spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size);
        std::vector<std::uint8_t> px(size);
        // SPNG_DECODE_TRNS turns a tRNS chunk, if the file has one, into alpha.
        spng_decode_image(ctx, px.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
        spng_ctx_free(ctx);
        benchmark::DoNotOptimize(px);
    }
}
void BM_bare_webp(benchmark::State& state) {
    const Bytes& b = fixture().webp;
    for (auto _ : state) {
        int w = 0, h = 0;
        WebPGetInfo(b.data(), b.size(), &w, &h);
        std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
        // Stride w * 4 matches the RGBA buffer sized just above.
        WebPDecodeRGBAInto(b.data(), b.size(), px.data(), px.size(), w * 4);
        benchmark::DoNotOptimize(px);
    }
}
void BM_bare_avif(benchmark::State& state) {
    const Bytes& b = fixture().avif;
    for (auto _ : state) {
        avifDecoder* dec = avifDecoderCreate();
        // Forces dav1d, so the figure does not depend on which AV1 decoder libavif would pick.
        dec->codecChoice = AVIF_CODEC_CHOICE_DAV1D;
        avifDecoderSetIOMemory(dec, b.data(), b.size());
        avifDecoderParse(dec);
        // Decodes the only frame into dec->image, still as YUV; the conversion below produces
        // RGBA.
        avifDecoderNextImage(dec);
        avifRGBImage rgb;
        avifRGBImageSetDefaults(&rgb, dec->image);
        rgb.format = AVIF_RGB_FORMAT_RGBA;
        rgb.depth = 8;
        std::vector<std::uint8_t> px(std::size_t(rgb.width) * rgb.height * 4);
        rgb.pixels = px.data();
        rgb.rowBytes = rgb.width * 4;
        avifImageYUVToRGB(dec->image, &rgb);
        avifDecoderDestroy(dec);
        benchmark::DoNotOptimize(px);
    }
}

void BM_load_jpeg(benchmark::State& s) { load(s, fixture().jpeg_file); }
void BM_load_png(benchmark::State& s) { load(s, fixture().png_file); }
void BM_load_webp(benchmark::State& s) { load(s, fixture().webp_file); }
void BM_load_avif(benchmark::State& s) { load(s, fixture().avif_file); }

void BM_pdf_render_2000(benchmark::State& state) {
    for (auto _ : state) {
        // Page 0 of the generated PDF, whose media box is 612 x 792.
        auto img = fg::load_page_image(fg::PdfPageLocation{fixture().pdf_file, 0});
        if (!img) state.SkipWithError(img.error().c_str());
        benchmark::DoNotOptimize(img);
    }
}

}  // namespace

// Each bare call is registered just before its load counterpart, so the pairs sit next to each
// other in the report.
BENCHMARK(BM_bare_jpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_jpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_bare_png)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_png)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_bare_webp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_webp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_bare_avif)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_avif)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pdf_render_2000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
