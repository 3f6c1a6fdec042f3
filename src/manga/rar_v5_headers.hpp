#pragma once
// A reader of RAR 5 block headers, used only for what libarchive does not
// report: the redirection record (link type and target) of each file header.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace fg {

enum class Rar5Redirection : std::uint64_t {
    None = 0,
    UnixSymlink = 1,
    WindowsSymlink = 2,
    WindowsJunction = 3,
    HardLink = 4,
    FileCopy = 5,
};

struct Rar5FileHeader {
    std::string name;  // stored UTF-8 bytes
    bool directory = false;
    std::uint64_t redirection = 0;  // a Rar5Redirection value, or an unknown one
    std::string target;             // redirection target, stored bytes
};

// File headers in archive order (service headers are not members and are
// left out). Fails on a damaged or encrypted header block.
std::expected<std::vector<Rar5FileHeader>, std::string> read_rar5_file_headers(
    const std::filesystem::path& archive);

}  // namespace fg
