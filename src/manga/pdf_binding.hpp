#pragma once
// The PDFium entry points this program uses, declared here by hand (the
// library is loaded at run time and ships no header we include).

#include <cstdint>
#include <expected>
#include <string>

namespace fg::pdfium {

using Document = void*;
using Page = void*;
using Bitmap = void*;
using FormHandle = void*;

// Matches PDFium's FPDF_FILEACCESS.
struct FileAccess {
    unsigned long file_len;
    int (*get_block)(void* param, unsigned long position, unsigned char* buf, unsigned long size);
    void* param;
};

// Matches PDFium's FPDF_FORMFILLINFO (all versions' fields, so the size is
// never short). We fill in version 1 and leave every callback empty.
struct FormFillInfo {
    int version;
    void* Release;
    void* FFI_Invalidate;
    void* FFI_OutputSelectedRect;
    void* FFI_SetCursor;
    void* FFI_SetTimer;
    void* FFI_KillTimer;
    void* FFI_GetLocalTime;
    void* FFI_OnChange;
    void* FFI_GetPage;
    void* FFI_GetCurrentPage;
    void* FFI_GetRotation;
    void* FFI_ExecuteNamedAction;
    void* FFI_SetTextFieldFocus;
    void* FFI_DoURIAction;
    void* FFI_DoGoToAction;
    void* m_pJsPlatform;
    // version 2
    int xfa_disabled;
    void* FFI_DisplayCaret;
    void* FFI_GetCurrentPageIndex;
    void* FFI_SetCurrentPage;
    void* FFI_GotoURL;
    void* FFI_GetPageViewRect;
    void* FFI_PageEvent;
    void* FFI_PopupMenu;
    void* FFI_OpenFile;
    void* FFI_EmailTo;
    void* FFI_UploadTo;
    void* FFI_GetPlatform;
    void* FFI_GetLanguage;
    void* FFI_DownloadFromURL;
    void* FFI_PostRequestURL;
    void* FFI_PutRequestURL;
    void* FFI_OnFocusChange;
    void* FFI_DoURIActionWithKeyboardModifier;
};

constexpr int kBitmapBGRA = 4;
constexpr int kRenderAnnot = 0x01;
constexpr int kRenderReverseByteOrder = 0x10;

struct Api {
    void (*InitLibrary)();
    unsigned long (*GetLastError)();
    Document (*LoadCustomDocument)(FileAccess* access, const char* password);
    void (*CloseDocument)(Document);
    FormHandle (*InitFormFillEnvironment)(Document, FormFillInfo*);
    void (*ExitFormFillEnvironment)(FormHandle);
    void (*FFLDraw)(FormHandle, Bitmap, Page, int x, int y, int w, int h, int rotate, int flags);
    int (*GetPageCount)(Document);
    Page (*LoadPage)(Document, int index);
    float (*GetPageWidthF)(Page);
    float (*GetPageHeightF)(Page);
    void (*ClosePage)(Page);
    Bitmap (*BitmapCreateEx)(int w, int h, int format, void* first_scan, int stride);
    int (*BitmapFillRect)(Bitmap, int left, int top, int w, int h, std::uint32_t color);
    void (*RenderPageBitmap)(Bitmap, Page, int x, int y, int w, int h, int rotate, int flags);
    int (*BitmapGetFormat)(Bitmap);
    int (*BitmapGetWidth)(Bitmap);
    int (*BitmapGetHeight)(Bitmap);
    int (*BitmapGetStride)(Bitmap);
    void* (*BitmapGetBuffer)(Bitmap);
    void (*BitmapDestroy)(Bitmap);
};

// A view of the process-wide binding; owns nothing.
struct Handle {
    const Api* api;
};

// Finds and binds the library once per process. Call with the PDF lock held.
std::expected<Handle, std::string> bind_pdfium();

// Text for the PDF layer's last error code (only meaningful right after a
// failed call: PDFium does not reset it on success).
std::string last_error_text(const Api& api);

}  // namespace fg::pdfium
