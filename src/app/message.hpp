/*
 * A closed set of plain value structs under `msg`, joined into the single `Message` variant that
 * the update function receives. `Path` and `Index` are the shared aliases; every page, chapter and
 * box position is an unsigned 64-bit `Index` that defaults to 0. Messages reporting asynchronous
 * work carry `std::expected` with an error string, so success and failure travel as one message.
 * Some results also keep identifying fields outside the `expected`, so a failure still says what
 * it was about. A default-constructed `Message` holds `PickFolder`, the first alternative.
 */
#pragma once
// Everything that can happen to the application, as one closed set of plain
// values. The order of the variant is the documented order of the messages.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/info.hpp"
#include "library/import_scan.hpp"
#include "library/manga.hpp"
#include "manga/page.hpp"
#include "ocr/results.hpp"
#include "reader/prefs.hpp"
#include "support/animation.hpp"
#include "support/rgb.hpp"
#include "ui/event.hpp"
#include "ui/image.hpp"
#include "ui/text_editor_content.hpp"
#include "ui/viewport.hpp"

namespace fg {

// A cover as the library screen shows it.
struct LoadedCover {
    // The image the library grid draws, paired with an accent colour taken with it.
    ui::ImageHandle thumbnail;
    Rgb accent;
};

// The toolkit's keyboard events that reach the application.
using KeyEvent = std::variant<ui::KeyPressed, ui::KeyReleased, ui::ModifiersChanged>;

namespace msg {

using Path = std::filesystem::path;
using Index = std::uint64_t;

struct PickFolder {};
struct PickFile {};
// Optional, so the message can arrive without any path.
struct FolderPicked { std::optional<Path> path; };
struct FilePicked { std::optional<Path> path; };
struct MangaScanned { std::expected<ScannedManga, std::string> result; };
// `id` sits beside the `expected`, so a failed load still names which manga it belongs to.
struct CoverLoaded {
    std::string id;
    std::expected<LoadedCover, std::string> result;
};
// Manga are addressed by string id throughout; chapters and pages by `Index`.
struct RemoveManga { std::string id; };
struct ClearLibrary {};
struct OpenLibraryMenu {};
struct OpenMangaMenu { std::string id; };
struct OpenPageMenu { Index page = 0; };
struct OpenChapterMenu {
    std::string id;
    Index chapter = 0;
};
struct SaveImage { Index page = 0; };
struct SaveChapter {
    std::string id;
    Index chapter = 0;
};
// Both save results carry the written path on success or the error text on failure.
struct ImageSaved { std::expected<Path, std::string> result; };
struct ChapterSaved { std::expected<Path, std::string> result; };
struct CloseContextMenu {};
struct ShowInformation { InfoTarget target; };
struct InformationLoaded { InfoRows rows; };
struct CloseInformation {};
struct LibraryLoaded { std::expected<std::vector<Manga>, std::string> result; };
struct LibrarySaved {};
struct OpenManga { std::string id; };
struct OpenChapter {
    std::string id;
    Index chapter = 0;
};
struct CloseMangaDetails {};
struct CloseReader {};
// `id` and `chapter` sit outside `pages`, so an error can still be matched to the chapter that was
// requested; `chapter` may be absent.
struct ChapterOpened {
    std::optional<Index> chapter;
    std::expected<std::vector<PageEntry>, std::string> pages;
    std::string id;
};
// `page` travels with the result so a failed decode is attributed to its page.
struct PageLoaded {
    Index page = 0;
    std::expected<ui::ImageHandle, std::string> result;
};
struct NextPage {};
struct PreviousPage {};
struct SetFitMode { FitMode mode{}; };
struct SetReadingMode { ReadingMode mode{}; };
struct SetDirection { Direction direction{}; };
struct SetSpacing { Spacing spacing{}; };
struct ZoomIn {};
struct ZoomOut {};
struct ResetZoom {};
struct ToggleToolbar {};
struct PagePressed {};
// Pointer position over the page area, used while the page is being dragged.
struct PagePointerMoved {
    float x = 0.0f;
    float y = 0.0f;
};
struct PageReleased {};
struct ReaderScrolled { ui::Viewport viewport; };
struct DetectTextOnPage { Index page = 0; };
// Carries manga id, optional chapter and page beside the box list or error, so each finished scan
// identifies exactly which page it was for.
struct OcrPageFinished {
    std::optional<Index> chapter;
    std::expected<std::vector<OcrBox>, std::string> result;
    std::string id;
    Index page = 0;
};
struct ToggleOcrOverlay {};
// `box_index` indexes into the OCR box list of `page`; the same pair addresses a bubble in the
// menu and hide messages below.
struct EditBubble {
    Index page = 0;
    Index box_index = 0;
};
struct BubbleEditorAction { ui::TextEditorAction action; };
struct EndBubbleEdit {};
struct OpenOcrMenu {};
struct OpenBubbleMenu {
    Index page = 0;
    Index box_index = 0;
};
struct HideBubble {
    Index page = 0;
    Index box_index = 0;
};
struct ShowHiddenBubbles { Index page = 0; };
struct OpenOcrJsonEditor {};
struct OcrJsonEditorAction { ui::TextEditorAction action; };
struct FocusOcrJsonEditor {};
struct ApplyOcrJsonEditor {};
struct CancelOcrJsonEditor {};
struct OcrResultsLoaded {
    std::optional<Index> chapter;
    std::string id;
    OcrResults results;
};
struct OcrResultsSaved {};
// Wraps the toolkit's press, release and modifier events as one message.
struct KeyboardEvent { KeyEvent event; };
struct FileDropped { Path path; };
struct FileHovering { bool hovering = false; };
struct CursorMoved {
    float x = 0.0f;
    float y = 0.0f;
};
struct ChapterListScrolled { ui::Viewport viewport; };
// The animation clock's instant, read by fades and placeholder pulses.
struct Tick { Instant at; };
struct WindowResized {
    float width = 0.0f;
    float height = 0.0f;
};
struct MangaHovered {
    std::string id;
    bool hovered = false;
};
struct ChapterHovered {
    Index chapter = 0;
    bool hovered = false;
};
struct PreviousChapter {};
struct NextChapter {};
struct PrefsLoaded { ReaderPrefs prefs; };
struct PrefsSaved {};

}  // namespace msg

using Message = std::variant<
    msg::PickFolder, msg::PickFile, msg::FolderPicked, msg::FilePicked, msg::MangaScanned,
    msg::CoverLoaded, msg::RemoveManga, msg::ClearLibrary, msg::OpenLibraryMenu,
    msg::OpenMangaMenu, msg::OpenPageMenu, msg::OpenChapterMenu, msg::SaveImage,
    msg::SaveChapter, msg::ImageSaved, msg::ChapterSaved, msg::CloseContextMenu,
    msg::ShowInformation, msg::InformationLoaded, msg::CloseInformation, msg::LibraryLoaded,
    msg::LibrarySaved, msg::OpenManga, msg::OpenChapter, msg::CloseMangaDetails,
    msg::CloseReader, msg::ChapterOpened, msg::PageLoaded, msg::NextPage, msg::PreviousPage,
    msg::SetFitMode, msg::SetReadingMode, msg::SetDirection, msg::SetSpacing, msg::ZoomIn,
    msg::ZoomOut, msg::ResetZoom, msg::ToggleToolbar, msg::PagePressed, msg::PagePointerMoved,
    msg::PageReleased, msg::ReaderScrolled, msg::DetectTextOnPage, msg::OcrPageFinished,
    msg::ToggleOcrOverlay, msg::EditBubble, msg::BubbleEditorAction, msg::EndBubbleEdit,
    msg::OpenOcrMenu, msg::OpenBubbleMenu, msg::HideBubble, msg::ShowHiddenBubbles,
    msg::OpenOcrJsonEditor, msg::OcrJsonEditorAction, msg::FocusOcrJsonEditor,
    msg::ApplyOcrJsonEditor, msg::CancelOcrJsonEditor, msg::OcrResultsLoaded,
    msg::OcrResultsSaved, msg::KeyboardEvent, msg::FileDropped, msg::FileHovering,
    msg::CursorMoved, msg::ChapterListScrolled, msg::Tick, msg::WindowResized,
    msg::MangaHovered, msg::ChapterHovered, msg::PreviousChapter, msg::NextChapter,
    msg::PrefsLoaded, msg::PrefsSaved>;

// Counts the variant's alternatives; adding or removing a message without updating this number
// stops the build. It is 72 now, one per struct above.
static_assert(std::variant_size_v<Message> == 72);

}  // namespace fg
