/*
 * Finds libpdfium.so at run time, resolves the entry points this program calls into an Api table,
 * and keeps the first successful table for the whole process. bind_pdfium tries the executable's
 * folder and a sibling lib folder, then the loader's own search by bare name. load opens one file
 * and resolves every symbol, closing the library if any symbol is missing. store publishes the
 * table and initialises the library once. The shared g_binding pointer has no synchronisation of
 * its own, so callers hold the PDF lock.
 */
#include "manga/pdf_binding.hpp"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace fg::pdfium {
namespace {

namespace fs = std::filesystem;

const Api* g_binding = nullptr;  // filled once under the PDF lock, never emptied

#ifdef FG_SANITIZE
constexpr int kOpenFlags = RTLD_NOW | RTLD_LOCAL;  // sanitizers refuse RTLD_DEEPBIND
#else
// DEEPBIND: this PDFium exports FreeType symbols that must not bind to the
// system FreeType that Qt already loaded.
constexpr int kOpenFlags = RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND;
#endif

constexpr const char* kLibraryName = "libpdfium.so";

std::string loader_error() {
    // dlerror returns the most recent loader error and clears it, so a second call yields null and
    // the fallback text.
    const char* e = dlerror();
    return e ? std::string(e) : std::string("unknown dynamic loader error");
}

// Path bytes for display, each invalid UTF-8 sequence replaced by U+FFFD.
std::string display_path(const fs::path& p) {
    const std::string& s = p.native();
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte fixes the sequence length: below 0x80 it is one byte, 110xxxxx two,
        // 1110xxxx three and 11110xxx four. Any other lead byte, including a stray continuation
        // byte, gets length 0 and is replaced.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool ok = len > 0 && i + len <= s.size();
        for (std::size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        if (ok && len > 1) {
            // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three and
            // 0x07 for four.
            unsigned cp = c & (0x7F >> len);
            for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
            // Overlong forms, values beyond U+10FFFF and surrogates are rejected. For example, C0
            // 80 decodes to 0 in two bytes, fails here, and becomes two replacement characters,
            // because a rejected sequence advances by one byte only.
            ok = !(len == 2 && cp < 0x80) && !(len == 3 && cp < 0x800) && !(len == 4 && cp < 0x10000) &&
                 cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        if (ok) {
            out.append(s, i, len);
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

template <typename F>
bool resolve(void* lib, const char* name, F& slot, std::string& error) {
    // Clearing the pending error first makes the message read after a failed dlsym belong to this
    // lookup.
    dlerror();
    void* sym = dlsym(lib, name);
    // A symbol whose address is null is treated as missing.
    if (!sym) {
        error = loader_error();
        return false;
    }
    slot = reinterpret_cast<F>(sym);
    return true;
}

// Loads one file and resolves every entry point; nothing is kept on failure.
std::expected<Api, std::string> load(const char* file) {
    dlerror();
    void* lib = dlopen(file, kOpenFlags);
    if (!lib) return std::unexpected(loader_error());
    Api api{};
    std::string e;
    // The && chain stops at the first missing symbol, leaving that symbol's loader message in e.
    bool ok = resolve(lib, "FPDF_InitLibrary", api.InitLibrary, e) &&
              resolve(lib, "FPDF_GetLastError", api.GetLastError, e) &&
              resolve(lib, "FPDF_LoadCustomDocument", api.LoadCustomDocument, e) &&
              resolve(lib, "FPDF_CloseDocument", api.CloseDocument, e) &&
              resolve(lib, "FPDFDOC_InitFormFillEnvironment", api.InitFormFillEnvironment, e) &&
              resolve(lib, "FPDFDOC_ExitFormFillEnvironment", api.ExitFormFillEnvironment, e) &&
              resolve(lib, "FPDF_FFLDraw", api.FFLDraw, e) &&
              resolve(lib, "FPDF_GetPageCount", api.GetPageCount, e) &&
              resolve(lib, "FPDF_LoadPage", api.LoadPage, e) &&
              resolve(lib, "FPDF_GetPageWidthF", api.GetPageWidthF, e) &&
              resolve(lib, "FPDF_GetPageHeightF", api.GetPageHeightF, e) &&
              resolve(lib, "FPDF_ClosePage", api.ClosePage, e) &&
              resolve(lib, "FPDFBitmap_CreateEx", api.BitmapCreateEx, e) &&
              resolve(lib, "FPDFBitmap_FillRect", api.BitmapFillRect, e) &&
              resolve(lib, "FPDF_RenderPageBitmap", api.RenderPageBitmap, e) &&
              resolve(lib, "FPDFBitmap_GetFormat", api.BitmapGetFormat, e) &&
              resolve(lib, "FPDFBitmap_GetWidth", api.BitmapGetWidth, e) &&
              resolve(lib, "FPDFBitmap_GetHeight", api.BitmapGetHeight, e) &&
              resolve(lib, "FPDFBitmap_GetStride", api.BitmapGetStride, e) &&
              resolve(lib, "FPDFBitmap_GetBuffer", api.BitmapGetBuffer, e) &&
              resolve(lib, "FPDFBitmap_Destroy", api.BitmapDestroy, e);
    if (!ok) {
        // On failure the library is closed, so nothing from a partial binding stays loaded.
        dlclose(lib);
        return std::unexpected(e);
    }
    return api;  // the library stays loaded for the rest of the process
}

Handle store(const Api& api) {
    // Only the first stored table is kept, and InitLibrary runs once per process.
    if (!g_binding) {
        g_binding = new Api(api);  // never freed: the binding lives as long as the process
        g_binding->InitLibrary();
    }
    return Handle{g_binding};
}

// The executable's folder, from /proc/self/exe.
std::vector<fs::path> candidates() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || !exe.has_parent_path()) return {};
    fs::path dir = exe.parent_path();
    std::vector<fs::path> out;
    // Two places are tried, in this order: the executable's folder, then ../lib beside it. Only
    // paths that stat finds are returned, so a missing file never appears in the failure list.
    for (fs::path p : {dir / kLibraryName, dir / ".." / "lib" / kLibraryName}) {
        struct stat st;
        if (::stat(p.c_str(), &st) == 0) out.push_back(std::move(p));
    }
    return out;
}

}  // namespace

std::expected<Handle, std::string> bind_pdfium() {
    // Once bound, every later call returns the same table without touching the loader.
    if (g_binding) return Handle{g_binding};
    std::string failures;
    auto paths = candidates();
    for (const auto& p : paths) {
        auto api = load(p.c_str());
        if (api) return store(*api);
        if (!failures.empty()) failures += ", ";
        failures += display_path(p) + " (" + api.error() + ")";
    }
    // The bare name lets dlopen search its usual library path; this runs even when no candidate
    // exists.
    auto api = load(kLibraryName);
    if (api) return store(*api);
    // When candidates were tried, the message reads "failed to load PDFium from <path> (<reason>)
    // or system library (<reason>)"; without candidates, only the system attempt is reported.
    if (!paths.empty())
        return std::unexpected("failed to load PDFium from " + failures + " or system library (" + api.error() + ")");
    return std::unexpected("failed to load PDFium system library: " + api.error());
}

std::string last_error_text(const Api& api) {
    // Only codes 2 to 6 have their own texts; every other value, including 0 and 1, becomes
    // "unknown PDF error".
    switch (api.GetLastError()) {
        case 2: return "PDF file not found or could not be opened";
        case 3: return "file is not a PDF document or is damaged";
        case 4: return "PDF document needs a password";
        case 5: return "PDF document uses an unsupported security scheme";
        case 6: return "PDF page not found or its content is damaged";
        default: return "unknown PDF error";
    }
}

}  // namespace fg::pdfium
