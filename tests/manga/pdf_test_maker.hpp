/*
 * Builds a minimal PDF 1.4 file in memory, which write_pdf saves to disk. make_pdf numbers objects
 * from 1: the catalog, the page tree, and then a page object and its content stream for each page
 * spec. It then appends a cross-reference table with each object's byte offset, followed by a
 * trailer that points at the catalog and at the start of the xref.
 */
#pragma once
// Writes tiny valid PDF files for tests: each page has a size in points and an
// optional filled rectangle in an RGB colour.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fgtest {

struct PdfRect {
    double x = 0, y = 0, w = 0, h = 0;  // PDF user space: origin bottom left
    // Fill colour components run from 0 to 1, and the default is red.
    double r = 1, g = 0, b = 0;
};

struct PdfPageSpec {
    double width = 612, height = 792;
    std::vector<PdfRect> rects;
};

inline std::string make_pdf(const std::vector<PdfPageSpec>& pages) {
    std::vector<std::string> objects;  // object i + 1
    std::string kids;
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("");  // pages tree, filled below
    for (const auto& p : pages) {
        std::string content;
        char buf[256];
        for (const auto& r : p.rects) {
            // rg sets the fill colour, re adds the rectangle and f fills it.
            std::snprintf(buf, sizeof buf, "%.3f %.3f %.3f rg %.3f %.3f %.3f %.3f re f\n", r.r, r.g, r.b, r.x, r.y,
                          r.w, r.h);
            content += buf;
        }
        // The page object takes the next number and its content stream the one after, so with two
        // pages the pages are 3 and 5 and the streams are 4 and 6.
        int page_obj = int(objects.size()) + 1;
        std::snprintf(buf, sizeof buf, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %g %g] /Contents %d 0 R >>",
                      p.width, p.height, page_obj + 1);
        objects.push_back(buf);
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
        kids += std::to_string(page_obj) + " 0 R ";
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";

    std::string out = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    std::size_t xref = out.size();
    // Object 0 is the head of the free list, and every entry is exactly 20 bytes, as the xref
    // format requires.
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t off : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return out;
}

inline std::filesystem::path write_pdf(const std::filesystem::path& path, const std::vector<PdfPageSpec>& pages) {
    std::ofstream(path, std::ios::binary) << make_pdf(pages);
    return path;
}

}  // namespace fgtest
