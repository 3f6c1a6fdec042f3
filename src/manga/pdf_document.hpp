#pragma once
// One open PDF document with its form-fill environment; closes both on every path.
// Use only while holding the PDF lock.

#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include "manga/pdf_binding.hpp"

namespace fg::pdfium {

class OpenDocument {
public:
    // Opens the file (the system's error wrapped as a PDF input/output error)
    // and loads the document from it.
    static std::expected<std::unique_ptr<OpenDocument>, std::string> open(const Api& api,
                                                                          const std::filesystem::path& path);
    ~OpenDocument();
    OpenDocument(const OpenDocument&) = delete;
    OpenDocument& operator=(const OpenDocument&) = delete;

    Document doc() const { return doc_; }
    FormHandle form() const { return form_; }

private:
    explicit OpenDocument(const Api& api) : api_(api) {}
    const Api& api_;
    int fd_ = -1;
    FileAccess access_{};
    FormFillInfo form_info_{};
    Document doc_ = nullptr;
    FormHandle form_ = nullptr;
};

}  // namespace fg::pdfium
