#pragma once
// Where a page's bytes are, and its place in the list that produced it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

namespace fg {

struct FileLocation {
    std::filesystem::path path;  // image file on disk, read whole
    bool operator==(const FileLocation&) const = default;
};

struct ZipEntryLocation {
    std::filesystem::path archive;
    std::string name;  // entry name exactly as listed; reading looks it up by this
    bool operator==(const ZipEntryLocation&) const = default;
};

struct RarEntryLocation {
    std::filesystem::path archive;
    std::string name;            // normalised name, for display and saving only
    std::uint64_t position = 0;  // 0-based place in the archive's member list
    bool operator==(const RarEntryLocation&) const = default;
};

struct PdfPageLocation {
    std::filesystem::path path;
    std::uint32_t page = 0;  // 0-based page number
    bool operator==(const PdfPageLocation&) const = default;
};

// Variant order is part of the contract: File, ZipEntry, RarEntry, PdfPage.
using PageLocation = std::variant<FileLocation, ZipEntryLocation, RarEntryLocation, PdfPageLocation>;

// Short aliases matching the variant names.
namespace page_location {
using File = FileLocation;
using ZipEntry = ZipEntryLocation;
using RarEntry = RarEntryLocation;
using PdfPage = PdfPageLocation;
}  // namespace page_location

struct PageEntry {
    PageLocation location;
    std::uint64_t index = 0;  // equals the entry's position in its list
    bool operator==(const PageEntry&) const = default;
};

}  // namespace fg
