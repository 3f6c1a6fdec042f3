/*
 * Builds page lists from folders, archives, PDFs and chapters, and numbers each entry by its place
 * in the final list. Folder pages come from walk_regular_files, filtered to valid UTF-8 image
 * names. ZIP and RAR listings keep the entries whose last name component has an image extension
 * and stable-sort them with natural_cmp. PDF listings make one entry per page. A RAR file-copy
 * member is resolved to the position of the member it copies, while the entry keeps the copy's own
 * name. resolve_chapter_pages and list_manga_pages only choose which listing to use.
 */
#include "manga/page_list.hpp"

#include <algorithm>
#include <optional>

#include "manga/page_source_detect.hpp"
#include "manga/page_source_walk.hpp"
#include "manga/pdf.hpp"
#include "manga/rar_archive.hpp"
#include "manga/zip_archive.hpp"
#include "support/path_text.hpp"
#include "support/utf8.hpp"

namespace fg {
namespace {

// Example: "vol1/p01.jpg" gives "p01.jpg"; a name without '/' is returned whole.
std::string_view last_component(std::string_view name) {
    auto slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

bool has_image_extension(std::string_view name) {
    auto ext = name_extension(name);
    return ext && is_image_extension(*ext);
}

// Example: "/a/b//" becomes "a/b"; a name made only of slashes becomes empty.
std::string_view strip_slashes(std::string_view s) {
    while (!s.empty() && s.front() == '/') s.remove_prefix(1);
    while (!s.empty() && s.back() == '/') s.remove_suffix(1);
    return s;
}

std::expected<PageList, std::string> list_zip_pages(const std::filesystem::path& path) {
    auto names = zip_file_names(path);
    if (!names) return std::unexpected(names.error());
    std::vector<std::string> kept;
    for (auto& n : *names)
        if (has_image_extension(last_component(n))) kept.push_back(std::move(n));
    // The stable sort keeps archive order among names that natural_cmp calls equal. The index
    // comes from pages.size() after sorting, so it matches each entry's final position.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return natural_cmp(a, b) < 0; });
    PageList pages;
    pages.reserve(kept.size());
    for (auto& n : kept)
        pages.push_back({page_location::ZipEntry{path, std::move(n)}, pages.size()});
    return pages;
}

// Position of the member a file-copy reference at `self` points to: searched
// backwards from just before it, then forwards from just after it.
std::optional<std::uint64_t> find_copy_source(const std::vector<RarMember>& members,
                                              const std::vector<std::string>& names,
                                              std::size_t self, std::string_view target) {
    // Directories and links never count as a source, so a copy never resolves to another copy.
    auto matches = [&](std::size_t j) {
        return !members[j].directory && !members[j].link && strip_slashes(names[j]) == target;
    };
    // j-- > 0 tests before decrementing, so j runs from self - 1 down to 0 and never visits self.
    // With self 0 the loop does not run.
    for (std::size_t j = self; j-- > 0;)
        if (matches(j)) return j;
    for (std::size_t j = self + 1; j < members.size(); ++j)
        if (matches(j)) return j;
    return std::nullopt;
}

std::expected<PageList, std::string> list_rar_pages(const std::filesystem::path& path) {
    auto members = list_rar_members(path);
    if (!members) return std::unexpected(members.error());
    std::vector<std::string> names;
    names.reserve(members->size());
    // names holds one normalised name per member at the same positions as members;
    // find_copy_source compares targets against it.
    for (const auto& m : *members) names.push_back(normalise_rar_name(m.name));

    struct Kept {
        std::uint64_t position;
        std::string name;
    };
    std::vector<Kept> kept;
    for (std::size_t i = 0; i < members->size(); ++i) {
        const RarMember& m = (*members)[i];
        if (m.directory) continue;
        std::uint64_t position = i;
        if (m.link) {
            // A link with no target or an empty target is dropped, and so is one whose target
            // matches no member.
            if (!m.copy_target || m.copy_target->empty()) continue;
            std::string target = normalise_rar_name(*m.copy_target);
            auto source = find_copy_source(*members, names, i, strip_slashes(target));
            if (!source) continue;
            // The entry reads the source member's data but keeps this member's own name for
            // sorting and display.
            position = *source;
        }
        // The image test uses the copy's own name, not its source's name.
        if (has_image_extension(last_component(names[i]))) kept.push_back({position, names[i]});
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Kept& a, const Kept& b) { return natural_cmp(a.name, b.name) < 0; });
    PageList pages;
    pages.reserve(kept.size());
    for (auto& k : kept)
        pages.push_back({page_location::RarEntry{path, std::move(k.name), k.position}, pages.size()});
    return pages;
}

}  // namespace

std::string normalise_rar_name(std::string_view name) {
    // Example: "ch1\p01.jpg\" becomes "ch1/p01.jpg".
    std::string s = utf8_lossy(name);
    std::replace(s.begin(), s.end(), '\\', '/');
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

PageList list_folder_pages(const std::filesystem::path& folder) {
    auto kept = walk_regular_files(folder, [](std::string_view name) {
        // Names that are not valid UTF-8 are left out of folder listings.
        return is_valid_utf8(name) && has_image_extension(name);
    });
    PageList pages;
    pages.reserve(kept.size());
    for (auto& p : kept) pages.push_back({page_location::File{std::move(p)}, pages.size()});
    return pages;
}

std::expected<PageList, std::string> list_archive_pages(const std::filesystem::path& path) {
    // Any file not detected as RAR is listed with the ZIP reader, including an unreadable one
    // without a RAR extension.
    return detect_archive_format(path) == ArchiveFormat::Rar ? list_rar_pages(path)
                                                             : list_zip_pages(path);
}

std::expected<PageList, std::string> list_pdf_pages(const std::filesystem::path& path) {
    auto count = pdf_page_count(path);
    if (!count) return std::unexpected(count.error());
    PageList pages;
    pages.reserve(*count);
    // For a PDF, each entry's index equals its 0-based page number.
    for (std::uint32_t i = 0; i < *count; ++i) pages.push_back({page_location::PdfPage{path, i}, i});
    return pages;
}

std::expected<PageList, std::string> resolve_chapter_pages(const Chapter& chapter) {
    // An archive source takes precedence over a PDF source when both are set. Stored pages keep
    // the chapter's own order, with no sorting or filtering.
    if (chapter.archive_source) return list_archive_pages(*chapter.archive_source);
    if (chapter.pdf_source) return list_pdf_pages(*chapter.pdf_source);
    PageList pages;
    pages.reserve(chapter.pages.size());
    for (const auto& p : chapter.pages) pages.push_back({page_location::File{p}, pages.size()});
    return pages;
}

std::expected<PageList, std::string> list_manga_pages(const MangaSource& source) {
    struct Visit {
        std::expected<PageList, std::string> operator()(const MangaSource::Folder& f) const {
            return list_folder_pages(f.path);
        }
        std::expected<PageList, std::string> operator()(const MangaSource::Archive& a) const {
            return list_archive_pages(a.path);
        }
        std::expected<PageList, std::string> operator()(const MangaSource::Pdf& p) const {
            return list_pdf_pages(p.path);
        }
    };
    return std::visit(Visit{}, source.kind);
}

}  // namespace fg
