/*
 * Saves pages and chapters so that a failed save leaves no partial output. Page bytes and rendered
 * PDF pages go through TempOutput: it creates an exclusive temporary file in the output's folder,
 * takes writes, then fsyncs, closes and renames it over the target, and it removes the file if
 * destroyed before that. Rendered pages reach it through spng and PngSink, which batches the
 * encoder's output into 8192-byte writes. A chapter is either copied the same way or packed by
 * libzip, which reads each page through a PageFileSource; all sources of one archive share one
 * PackFailure that keeps the first system error.
 */
#include "manga/save.hpp"

#include <fcntl.h>
#include <spng.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "manga/page_bytes.hpp"
#include "manga/pdf.hpp"
#include "support/path_text.hpp"
#include "support/utf8.hpp"

namespace fg {
namespace fs = std::filesystem;

namespace {

// kIoChunk sizes the PNG write batches and each page read libzip asks for, kCopyChunk the buffer
// of a whole-file copy, and kPdfSaveWidth the pixel width a PDF page is rendered at before it is
// saved.
constexpr std::size_t kIoChunk = 8192;
constexpr std::size_t kCopyChunk = 128 * 1024;
constexpr std::uint32_t kPdfSaveWidth = 2000;

// Errors are returned as the operating system's text for an errno value, so a failed save reads
// the same whichever step failed.
std::string os_text(int err) { return std::strerror(err); }

// Returns the byte count, 0 at end of file, or a negative value with errno set; a read cut short
// by a signal is started again rather than reported.
ssize_t read_retrying(int fd, void* data, std::size_t size) {
    ssize_t n;
    do n = ::read(fd, data, size);
    while (n < 0 && errno == EINTR);
    return n;
}

// Owns one descriptor and closes it on destruction; a move leaves the source at -1 so only one
// owner ever closes it, and move assignment is deleted.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(Fd&& o) noexcept : fd(std::exchange(o.fd, -1)) {}
    Fd& operator=(Fd&&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// A file beside the output that takes the output's name only once complete;
// dropped without commit() it is removed.
class TempOutput {
public:
    // An empty target gives the ENOENT text and a name that is empty, "." or ".." gives the EISDIR
    // text, before anything is created.
    static std::expected<TempOutput, std::string> create(const fs::path& target) {
        if (target.empty()) return std::unexpected(os_text(ENOENT));
        const std::string name = target.filename().native();
        if (name.empty() || name == "." || name == "..") return std::unexpected(os_text(EISDIR));
        // Shared by every call in the process, so two saves running at once never pick the same
        // name even when they target the same file.
        static std::atomic<std::uint64_t> counter{0};
        // Keep the temporary name short enough wherever the chosen one fits.
        std::string temp_name = "." + name.substr(0, 100) + "." + std::to_string(::getpid()) + "-" +
                                std::to_string(counter.fetch_add(1)) + ".part";
        // For target "out/p.png", pid 42 and counter 7 this is "out/.p.png.42-7.part"; being in
        // the target's own folder, the later rename stays inside that folder.
        fs::path temp = target.parent_path() / temp_name;
        // O_EXCL makes creation fail rather than reuse a file that already has this name.
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) return std::unexpected(os_text(errno));
        return TempOutput(target, std::move(temp), fd);
    }

    // The source is marked committed so that its destructor does not unlink the file this object
    // now owns.
    TempOutput(TempOutput&& o) noexcept
        : target_(std::move(o.target_)), temp_(std::move(o.temp_)), fd_(std::move(o.fd_)),
          committed_(std::exchange(o.committed_, true)) {}
    TempOutput& operator=(TempOutput&&) = delete;
    // Runs on every path that did not reach a successful rename; the descriptor member is closed
    // after this body runs.
    ~TempOutput() {
        if (!committed_) ::unlink(temp_.c_str());
    }

    int fd() const { return fd_.fd; }

    // Loops until all bytes are written, because write may take only part of them; an interruption
    // by a signal is retried, and any other failure returns its errno text at once.
    std::expected<void, std::string> write(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        while (size > 0) {
            ssize_t n = ::write(fd_.fd, p, size);
            if (n < 0) {
                if (errno == EINTR) continue;
                return std::unexpected(os_text(errno));
            }
            p += n;
            size -= static_cast<std::size_t>(n);
        }
        return {};
    }

    // Flushes to disk, closes and renames over the target.
    std::expected<fs::path, std::string> commit() {
        // The data reaches the disk before the rename, so the name never points at a file whose
        // contents could still be lost.
        if (::fsync(fd_.fd) != 0) return std::unexpected(os_text(errno));
        // The descriptor is taken out first so that the Fd destructor never closes it a second
        // time, even when this close fails.
        const int fd = std::exchange(fd_.fd, -1);
        if (::close(fd) != 0) return std::unexpected(os_text(errno));
        // When rename fails committed_ stays false and the destructor removes the temporary file;
        // the target is left untouched.
        if (::rename(temp_.c_str(), target_.c_str()) != 0) return std::unexpected(os_text(errno));
        committed_ = true;
        // An empty parent path means the target is in the current folder, so "." is opened and
        // synced instead.
        Fd folder(::open(target_.parent_path().empty() ? "." : target_.parent_path().c_str(),
                         O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.fd >= 0) ::fsync(folder.fd);  // best effort: the rename has happened
        return target_;
    }

private:
    TempOutput(fs::path target, fs::path temp, int fd) : target_(std::move(target)), temp_(std::move(temp)), fd_(fd) {}

    fs::path target_;
    fs::path temp_;
    Fd fd_;
    bool committed_ = false;
};

// The first step that fails returns its text; the temporary file is then removed by the TempOutput
// destructor.
std::expected<fs::path, std::string> write_whole_file(const fs::path& path, const void* data, std::size_t size) {
    auto out = TempOutput::create(path);
    if (!out) return std::unexpected(out.error());
    if (auto w = out->write(data, size); !w) return std::unexpected(w.error());
    return out->commit();
}

// ---- PNG ----

// The encoder's output, gathered into 8192-byte writes.
struct PngSink {
    // Not owned; it points at the caller's TempOutput for as long as the encode runs.
    TempOutput* out;
    std::vector<unsigned char> buffer;
    std::string error;

    // The buffer is emptied even when the write fails, and the error text is kept so encode_png
    // can report it in place of spng's generic text.
    bool flush() {
        if (buffer.empty()) return true;
        auto w = out->write(buffer.data(), buffer.size());
        buffer.clear();
        if (!w) error = w.error();
        return bool(w);
    }

    // Fills the buffer up to kIoChunk and writes it each time it becomes full; putting 10000 bytes
    // into an empty buffer writes 8192 and keeps 1808 for a later put or flush.
    bool put(const unsigned char* data, std::size_t size) {
        while (size > 0) {
            const std::size_t room = kIoChunk - buffer.size();
            const std::size_t n = size < room ? size : room;
            buffer.insert(buffer.end(), data, data + n);
            data += n;
            size -= n;
            if (buffer.size() == kIoChunk && !flush()) return false;
        }
        return true;
    }
};

// The spng write callback: a nonzero return makes spng stop and report an I/O error.
int png_write(spng_ctx*, void* user, void* data, std::size_t length) {
    auto* sink = static_cast<PngSink*>(user);
    return sink->put(static_cast<const unsigned char*>(data), length) ? 0 : SPNG_IO_ERROR;
}

std::expected<void, std::string> encode_png(const PageImage& image, TempOutput& out) {
    // The context is freed on every return; a null context is reported with spng's out-of-memory
    // text.
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), &spng_ctx_free);
    if (!ctx) return std::unexpected(std::string(spng_strerror(SPNG_EMEM)));
    PngSink sink{&out, {}, {}};
    sink.buffer.reserve(kIoChunk);
    spng_ihdr ihdr{};
    ihdr.width = image.width;
    ihdr.height = image.height;
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    // Each setup step runs only while every earlier step returned 0, so rc holds the first failure
    // code and nothing after it runs.
    int rc = spng_set_png_stream(ctx.get(), png_write, &sink);
    if (rc == 0) rc = spng_set_ihdr(ctx.get(), &ihdr);
    if (rc == 0) rc = spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 1);
    if (rc == 0) rc = spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_ALL);
    if (rc == 0)
        rc = spng_encode_image(ctx.get(), image.rgba.data(), image.rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    // A failed write has its own system text, which is preferred over spng's text for the same
    // failure.
    if (rc != 0) return std::unexpected(sink.error.empty() ? std::string(spng_strerror(rc)) : sink.error);
    // The final partial batch is still buffered after spng finishes and has to be written before
    // commit.
    if (!sink.flush()) return std::unexpected(sink.error);
    return {};
}

// ---- chapters ----

std::expected<fs::path, std::string> copy_file_to(const fs::path& source, const fs::path& path) {
    // The source is opened and its status read before the temporary file exists, so a missing or
    // unreadable source creates nothing. The output is renamed only after the whole copy, so even
    // when the output path is the source itself, the source stays readable until then.
    Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0) return std::unexpected(os_text(errno));
    struct stat st {};
    if (::fstat(in.fd, &st) != 0) return std::unexpected(os_text(errno));
    auto out = TempOutput::create(path);
    if (!out) return std::unexpected(out.error());
    std::vector<unsigned char> buffer(kCopyChunk);
    for (;;) {
        ssize_t n = read_retrying(in.fd, buffer.data(), buffer.size());
        if (n < 0) return std::unexpected(os_text(errno));
        if (n == 0) break;
        if (auto w = out->write(buffer.data(), static_cast<std::size_t>(n)); !w) return std::unexpected(w.error());
    }
    ::fchmod(out->fd(), st.st_mode & 0777);  // like a plain copy; a refusal is no reason to fail
    return out->commit();
}

// Shared by every page of one ZIP: the first operating-system failure while
// reading a page, which is what the user should see rather than libzip's
// wrapper text.
struct PackFailure {
    // Empty until the first page source fails; later failures leave it unchanged.
    std::string text;
};

// A libzip source that streams one page file in 8192-byte reads, opened only
// when libzip copies it (so a long chapter never holds many descriptors).
struct PageFileSource {
    // The page to read, the failure record shared with the other pages of the same archive, the
    // descriptor (-1 while closed), and the error libzip fetches through ZIP_SOURCE_ERROR.
    fs::path path;
    std::shared_ptr<PackFailure> failure;
    int fd = -1;
    zip_error_t error{};

    // Records the system text only when nothing was recorded yet, sets the libzip error for
    // ZIP_SOURCE_ERROR, and returns -1 as libzip expects from a failed command.
    zip_int64_t fail(int zip_code, int err) {
        if (failure->text.empty()) failure->text = os_text(err);
        zip_error_set(&error, zip_code, err);
        return -1;
    }
};

// Once zip_source_function succeeds, libzip owns the context and hands it back with
// ZIP_SOURCE_FREE, where it is deleted.
zip_int64_t page_file_callback(void* user, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* src = static_cast<PageFileSource*>(user);
    switch (cmd) {
    case ZIP_SOURCE_SUPPORTS:
        // The source reports itself as only readable, so libzip never asks it to seek or write.
        return ZIP_SOURCE_SUPPORTS_READABLE;
    case ZIP_SOURCE_OPEN:
        src->fd = ::open(src->path.c_str(), O_RDONLY | O_CLOEXEC);
        if (src->fd < 0) return src->fail(ZIP_ER_OPEN, errno);
        return 0;
    case ZIP_SOURCE_READ: {
        // Each read is capped at kIoChunk bytes whatever libzip asks for; a return of 0 tells
        // libzip the file has ended.
        const std::size_t want = len < kIoChunk ? static_cast<std::size_t>(len) : kIoChunk;
        ssize_t n = read_retrying(src->fd, data, want);
        if (n < 0) return src->fail(ZIP_ER_READ, errno);
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        if (src->fd >= 0) ::close(src->fd);
        src->fd = -1;
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &src->error);
        if (!st) return -1;
        zip_stat_init(st);
        struct stat info {};
        // A page that cannot be stat'ed or is not a regular file still gets a stat with no valid
        // fields, not an error; the open or read that follows then reports the failure.
        if (::stat(src->path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            st->size = static_cast<zip_uint64_t>(info.st_size);
            st->mtime = info.st_mtime;
            st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        }
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&src->error, data, len);
    case ZIP_SOURCE_FREE:
        // The descriptor may still be open if libzip frees the source without closing it first.
        if (src->fd >= 0) ::close(src->fd);
        zip_error_fini(&src->error);
        delete src;
        return 0;
    default:
        zip_error_set(&src->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// libzip's text, except that failing to create the output reads as the
// operating system's own text.
std::string zip_output_error(zip_error_t* error) {
    const int code = zip_error_code_zip(error);
    const int sys = zip_error_code_system(error);
    // Only a failure to open or create a file, when a nonzero system code was recorded with it, is
    // replaced by the system text.
    if ((code == ZIP_ER_TMPOPEN || code == ZIP_ER_OPEN) && zip_error_system_type(error) == ZIP_ET_SYS && sys != 0)
        return os_text(sys);
    return zip_error_strerror(error);
}

// The pages are added in the order given, each as a stored entry read lazily by its own source;
// nothing is read until zip_close.
std::expected<fs::path, std::string> pack_folder_chapter(const std::vector<fs::path>& pages, const fs::path& path) {
    if (pages.empty()) return std::unexpected(std::string("chapter has no pages"));
    const auto common = common_parent_dir(pages);

    // libzip would call a folder here an unsupported operation.
    struct stat st {};
    // Only when stat succeeds and finds a folder; a path that does not exist goes on to be
    // created.
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return std::unexpected(os_text(EISDIR));

    // libzip writes the whole archive to a temporary file at zip_close and
    // renames it into place; until then nothing on disk changes.
    int open_error = 0;
    // ZIP_TRUNCATE starts from an empty archive even if the path already holds one.
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &open_error);
    if (!za) {
        zip_error_t e;
        zip_error_init_with_code(&e, open_error);
        std::string text = zip_output_error(&e);
        zip_error_fini(&e);
        return std::unexpected(std::move(text));
    }
    auto failure = std::make_shared<PackFailure>();
    // zip_discard drops every pending entry and frees the archive, so a failure at any step leaves
    // nothing written.
    auto give_up = [&](std::string text) {
        zip_discard(za);
        return std::unexpected(std::move(text));
    };
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // The name uses the 1-based position. Unless libzip is told to overwrite, a name that was
        // already added makes zip_file_add fail, and the whole save is then given up.
        const std::string name = chapter_entry_name(pages[i], common, i + 1);
        // Allocated with new because libzip deletes it through ZIP_SOURCE_FREE; when the source
        // cannot be created, this code must free it here.
        auto* ctx = new PageFileSource{pages[i], failure};
        zip_error_init(&ctx->error);
        zip_source_t* source = zip_source_function(za, page_file_callback, ctx);
        if (!source) {
            zip_error_fini(&ctx->error);
            delete ctx;
            return give_up(zip_strerror(za));
        }
        const zip_int64_t index = zip_file_add(za, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // A source that was not added still belongs to this code; freeing it runs
            // ZIP_SOURCE_FREE, which deletes the context.
            zip_source_free(source);
            return give_up(zip_strerror(za));
        }
        // Pages are stored without compression, so their bytes go into the archive unchanged.
        if (zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0)
            return give_up(zip_strerror(za));
    }
    if (zip_close(za) != 0) {
        // The first system error from reading a page is preferred over libzip's wording for the
        // same failure; after a failed close the handle is still valid, so give_up can discard it.
        std::string text = failure->text.empty() ? zip_output_error(zip_get_error(za)) : failure->text;
        return give_up(std::move(text));
    }
    return path;
}

// ---- names ----

bool is_white_space(char32_t c) {
    // Unicode white space: tab through carriage return, space, next line, no-break space, ogham
    // space, the U+2000 to U+200A spaces, line and paragraph separators, narrow no-break space,
    // medium mathematical space and ideographic space.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

bool is_replaced(char32_t c) {
    // C0 controls, DEL and the C1 controls, followed by the characters listed in the header.
    if (c < 32 || (c >= 127 && c <= 159)) return true;
    switch (c) {
    case '"': case '*': case '/': case ':': case '<': case '>': case '?': case '\\': case '|':
        return true;
    default:
        return false;
    }
}

bool is_trimmed(char32_t c) { return c == '.' || c == '_' || is_white_space(c); }

}  // namespace

// A failed read returns before any temporary file is created, so it leaves nothing on disk.
std::expected<fs::path, std::string> save_page_bytes(const PageEntry& entry, const fs::path& path) {
    if (std::holds_alternative<page_location::PdfPage>(entry.location)) return save_pdf_page_as_png(entry, path);
    auto bytes = read_page_bytes(entry.location);
    if (!bytes) return std::unexpected(bytes.error());
    return write_whole_file(path, bytes->data(), bytes->size());
}

// Rendering comes before TempOutput::create, so a failed render creates no file.
std::expected<fs::path, std::string> save_pdf_page_as_png(const PageEntry& entry, const fs::path& path) {
    // Rendering takes and releases the PDF lock; the PNG is written without it.
    auto image = render_pdf_page(entry.location, kPdfSaveWidth);
    if (!image) return std::unexpected(image.error());
    auto out = TempOutput::create(path);
    if (!out) return std::unexpected(out.error());
    // An encode failure returns without commit, and the TempOutput destructor removes the partial
    // PNG.
    if (auto encoded = encode_png(*image, *out); !encoded) return std::unexpected(encoded.error());
    return out->commit();
}

// archive_source is checked before pdf_source; only a chapter with neither is packed from its
// pages.
std::expected<fs::path, std::string> save_chapter(const Chapter& chapter, const fs::path& path) {
    if (chapter.archive_source) return copy_file_to(*chapter.archive_source, path);
    if (chapter.pdf_source) return copy_file_to(*chapter.pdf_source, path);
    return pack_folder_chapter(chapter.pages, path);
}

// Example: for page "/m/ch1/a/01.png" with common "/m/ch1" starting with it, the components of
// common are skipped and the name is "a/01.png". Root, "." and ".." components are dropped
// wherever they occur.
std::string chapter_entry_name(const fs::path& page, const std::optional<fs::path>& common, std::size_t position) {
    const auto parts = path_components(page);
    std::size_t first = 0;
    if (common && path_starts_with(page, *common)) first = path_components(*common).size();
    std::string name;
    for (std::size_t i = first; i < parts.size(); ++i) {
        const std::string_view part = parts[i];
        if (part == "/" || part == "." || part == "..") continue;
        if (!name.empty()) name += '/';
        name += utf8_lossy(part);
    }
    if (!name.empty()) return name;
    // The file name is used only when it is valid UTF-8. Otherwise position 7 gives "0007", and
    // 12345 stays "12345".
    if (auto file = path_file_name(page); file && is_valid_utf8(*file)) return std::string(*file);
    std::string digits = std::to_string(position);
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    return digits;
}

std::string sanitize_file_name(std::string_view text) {
    std::vector<char32_t> chars;
    chars.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = utf8_next(text, pos);
        // Replacement comes before trimming, so a replaced character at either end becomes "_" and
        // is then trimmed away.
        chars.push_back(is_replaced(c) ? U'_' : c);
    }
    std::size_t begin = 0;
    std::size_t end = chars.size();
    while (begin < end && is_trimmed(chars[begin])) ++begin;
    while (end > begin && is_trimmed(chars[end - 1])) --end;
    if (begin == end) return "chapter";
    // The limit counts decoded characters, not bytes, and is applied after trimming.
    if (end - begin > 80) end = begin + 80;
    std::string out;
    for (std::size_t i = begin; i < end; ++i) utf8_append(out, chars[i]);
    return out;
}

}  // namespace fg
