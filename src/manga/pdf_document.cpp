/*
 * Opens a PDF file as a descriptor, hands it to PDFium through a read callback, then sets up a
 * form-fill environment; the destructor undoes these steps in reverse.
 */
#include "manga/pdf_document.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fg::pdfium {
namespace {

// PDFium pulls the document through this callback; nonzero means success.
int read_block(void* param, unsigned long position, unsigned char* buf, unsigned long size) {
    // param points at the object's fd_ field, which stays in place because OpenDocument lives on
    // the heap.
    int fd = *static_cast<int*>(param);
    unsigned long done = 0;
    // pread may return fewer bytes than asked or be interrupted, so the loop retries until size
    // bytes are read. End of file or an error returns 0.
    while (done < size) {
        ssize_t n = ::pread(fd, buf + done, size - done, static_cast<off_t>(position + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;
        done += static_cast<unsigned long>(n);
    }
    return 1;
}

std::string io_error(int err) { return std::string("PDF input/output error: ") + std::strerror(err); }

}  // namespace

std::expected<std::unique_ptr<OpenDocument>, std::string> OpenDocument::open(const Api& api,
                                                                             const std::filesystem::path& path) {
    std::unique_ptr<OpenDocument> d(new OpenDocument(api));
    d->fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // On every early return the unique_ptr destroys d, and its destructor closes whatever was
    // opened.
    if (d->fd_ < 0) return std::unexpected(io_error(errno));
    struct stat st;
    if (::fstat(d->fd_, &st) != 0) return std::unexpected(io_error(errno));
    if (S_ISDIR(st.st_mode)) return std::unexpected(io_error(EISDIR));
    d->access_.file_len = static_cast<unsigned long>(st.st_size);
    d->access_.get_block = read_block;
    d->access_.param = &d->fd_;
    d->doc_ = api.LoadCustomDocument(&d->access_, nullptr);
    if (!d->doc_) return std::unexpected(last_error_text(api));
    d->form_info_.version = 1;
    d->form_ = api.InitFormFillEnvironment(d->doc_, &d->form_info_);
    return d;
}

// The form environment goes first, then the document, then the descriptor, since PDFium may read
// through read_block until the document is closed.
OpenDocument::~OpenDocument() {
    if (form_) api_.ExitFormFillEnvironment(form_);
    if (doc_) api_.CloseDocument(doc_);
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace fg::pdfium
