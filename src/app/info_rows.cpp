/*
 * Turns a manga, a page or a chapter into a titled list of label and value rows for the
 * information dialog. Page rows branch on the kind of page location. Loose files and archive
 * entries share image_page_rows, which reads the bytes and decodes them, while PDF pages are
 * rendered instead. Sizes come either from stat on a path or from the bytes read, and all of them
 * pass through format_file_size. Each read, decode, render or listing failure is stored as an
 * error row holding its message, so every builder returns rows.
 */
#include "app/info_rows.hpp"

#include <sys/stat.h>

#include <charconv>
#include <optional>
#include <system_error>

#include "manga/decode.hpp"
#include "manga/page_bytes.hpp"
#include "manga/page_list.hpp"
#include "manga/pdf.hpp"
#include "support/path_text.hpp"
#include "support/utf8.hpp"

namespace fg {
namespace fs = std::filesystem;

namespace {

// The width passed to render_pdf_page, so "Rendered dimensions" reports the size of a render at
// this width.
constexpr std::uint32_t kPdfInfoWidth = 2000;

using Rows = std::vector<std::pair<std::string, std::string>>;

// The size in the file's metadata (links followed), when it can be read.
std::optional<std::uint64_t> metadata_size(const fs::path& path, bool regular_only = false) {
    // stat follows symbolic links, and the struct is zeroed before the call. With regular_only,
    // anything but a regular file, such as a folder source, yields no size.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    if (regular_only && !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

std::string dimensions(std::uint32_t width, std::uint32_t height) {
    return std::to_string(width) + " \u00d7 " + std::to_string(height);
}

// A final component shown only when it is a plain, valid UTF-8 name.
std::string display_name(const fs::path& path) {
    auto name = path_file_name(path);
    if (!name || !is_valid_utf8(*name)) return {};
    return std::string(*name);
}

// One-based and padded to four digits: page 0 gives "page-0001.png" and page 12344 gives
// "page-12345.png". Widening to 64 bits keeps the +1 from wrapping at the largest 32-bit page.
std::string page_number_name(std::uint32_t page) {
    std::string digits = std::to_string(std::uint64_t(page) + 1);
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    return "page-" + digits + ".png";
}

std::string source_type(const MangaSource& source) {
    if (source.is_archive()) return "Archive";
    if (source.is_pdf()) return "PDF";
    return "Folder";
}

// If stat cannot read the path, no row is added at all, not even an error row.
void add_size_row(Rows& rows, const char* label, const fs::path& path) {
    if (auto size = metadata_size(path)) rows.emplace_back(label, format_file_size(*size));
}

InfoRows pdf_page_rows(const page_location::PdfPage& pdf, const PageLocation& location) {
    InfoRows info{"PDF page information", {}};
    info.rows.emplace_back("Name", page_number_name(pdf.page));
    // The path ends with the one-based page number, as in "… : page 3" for page index 2.
    info.rows.emplace_back("Path", path_display(pdf.path) + " : page " + std::to_string(std::uint64_t(pdf.page) + 1));
    add_size_row(info.rows, "PDF file size", pdf.path);
    if (auto image = render_pdf_page(location, kPdfInfoWidth))
        info.rows.emplace_back("Rendered dimensions", dimensions(image->width, image->height));
    else
        info.rows.emplace_back("Render error", image.error());
    return info;
}

InfoRows image_page_rows(std::string name, std::string path, const PageLocation& location) {
    InfoRows info{"Image information", {}};
    info.rows.emplace_back("Name", std::move(name));
    info.rows.emplace_back("Path", std::move(path));
    // A read failure ends the rows after name, path and the error. Without bytes there is neither
    // a size nor anything to decode.
    auto bytes = read_page_bytes(location);
    if (!bytes) {
        info.rows.emplace_back("Read error", bytes.error());
        return info;
    }
    // The size counts the bytes that read_page_bytes returned, not a stat of any path.
    info.rows.emplace_back("File size", format_file_size(bytes->size()));
    if (auto image = decode_image(*bytes))
        info.rows.emplace_back("Dimensions", dimensions(image->width, image->height));
    else
        info.rows.emplace_back("Decode error", image.error());
    return info;
}

// Serves both zip and rar entries. The name is the entry's last component, and the path is the
// archive, then " : ", then the full entry name.
template <class EntryLocation>
InfoRows archive_page_rows(const EntryLocation& entry, const PageLocation& location) {
    return image_page_rows(display_name(fs::path(entry.name)), path_display(entry.archive) + " : " + entry.name,
                           location);
}

void add_page_count(Rows& rows, const std::expected<PageList, std::string>& listed) {
    if (listed)
        rows.emplace_back("Pages", std::to_string(listed->size()));
    else
        rows.emplace_back("Page count error", listed.error());
}

// Folder chapters list their pages directly. An empty list stops after the "Pages" row. Unreadable
// pages add 0 to the total, and a total of 0 adds no size row.
void add_folder_chapter_rows(Rows& rows, const std::vector<fs::path>& pages) {
    rows.emplace_back("Pages", std::to_string(pages.size()));
    if (pages.empty()) return;
    rows.emplace_back("First page", path_display(pages.front()));
    if (auto folder = common_parent_dir(pages)) rows.emplace_back("Folder", path_display(*folder));
    std::uint64_t total = 0;
    for (const auto& page : pages) total += metadata_size(page).value_or(0);
    if (total > 0) rows.emplace_back("Total size", format_file_size(total));
}

}  // namespace

// Tries units from largest to smallest and uses the first one the value reaches. 1536 gives
// 1536/1024 = "1.50 KB", and 1073741824 gives "1.00 GB". Just under a boundary the rounding can
// show 1024.00 of the smaller unit: 1048575 gives "1024.00 KB".
std::string format_file_size(std::uint64_t bytes) {
    struct Unit {
        std::uint64_t size;
        const char* name;
    };
    static constexpr Unit kUnits[] = {{1ull << 30, " GB"}, {1ull << 20, " MB"}, {1ull << 10, " KB"}};
    for (const Unit& unit : kUnits) {
        if (bytes < unit.size) continue;
        // to_chars rounds exactly (ties to even) and ignores the locale.
        char buf[64];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, double(bytes) / double(unit.size),
                                       std::chars_format::fixed, 2);
        // If to_chars fails, the loop ends and the size falls back to plain bytes.
        if (ec != std::errc{}) break;
        return std::string(buf, end) + unit.name;
    }
    return std::to_string(bytes) + " B";
}

InfoRows manga_info_rows(const Manga& manga) {
    InfoRows info{"Manga information", {}};
    auto& rows = info.rows;
    rows.emplace_back("Title", manga.title);
    rows.emplace_back("Type", source_type(manga.source));
    rows.emplace_back("Path", path_display(manga.source.path()));
    rows.emplace_back("Total pages", std::to_string(manga.total_pages));
    rows.emplace_back("Last read page", std::to_string(manga.last_read_page));
    if (manga.cover_path) rows.emplace_back("Cover", path_display(*manga.cover_path));
    // Only a regular file gets a size row, so folder sources show none.
    if (auto size = metadata_size(manga.source.path(), true)) rows.emplace_back("File size", format_file_size(*size));
    return info;
}

InfoRows page_info_rows(const PageEntry& entry) {
    const PageLocation& location = entry.location;
    if (const auto* file = std::get_if<page_location::File>(&location))
        return image_page_rows(display_name(file->path), path_display(file->path), location);
    if (const auto* zip = std::get_if<page_location::ZipEntry>(&location)) return archive_page_rows(*zip, location);
    if (const auto* rar = std::get_if<page_location::RarEntry>(&location)) return archive_page_rows(*rar, location);
    // Any location not matched above is taken as a PDF page.
    return pdf_page_rows(std::get<page_location::PdfPage>(location), location);
}

InfoRows chapter_info_rows(std::string_view manga_title, const Chapter& chapter) {
    InfoRows info{"Chapter information", {}};
    auto& rows = info.rows;
    rows.emplace_back("Manga", std::string(manga_title));
    rows.emplace_back("Chapter", chapter.name);
    rows.emplace_back("Last read page", std::to_string(chapter.last_read_page));
    // An archive source takes precedence over a PDF source. A chapter with neither is treated as a
    // folder of listed pages.
    if (chapter.archive_source) {
        // An archive that cannot be listed says why, as a PDF does.
        add_page_count(rows, list_archive_pages(*chapter.archive_source));
        rows.emplace_back("Archive", path_display(*chapter.archive_source));
        add_size_row(rows, "File size", *chapter.archive_source);
    } else if (chapter.pdf_source) {
        add_page_count(rows, list_pdf_pages(*chapter.pdf_source));
        rows.emplace_back("PDF", path_display(*chapter.pdf_source));
        add_size_row(rows, "File size", *chapter.pdf_source);
    } else {
        add_folder_chapter_rows(rows, chapter.pages);
    }
    return info;
}

}  // namespace fg
