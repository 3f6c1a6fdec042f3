// The "Save Image" and "Save Chapter" flows: the dialog on the main thread,
// then the writing, answered by `ImageSaved` or `ChapterSaved`.

#include "app/tasks_save.hpp"

#include <exception>

#include "app/tasks.hpp"
#include "app/ui_message.hpp"
#include "manga/save.hpp"
#include "support/path_text.hpp"
#include "support/utf8.hpp"

namespace fg {
namespace {

using SaveResult = std::expected<std::filesystem::path, std::string>;

// Falls back to "page.jpg" when the path has no final name, when that name is empty, or when its
// bytes are not valid UTF-8; file, ZIP and RAR locations all go through here.
std::string plain_name_or_default(const std::filesystem::path& path) {
    const std::optional<std::string_view> name = path_file_name(path);
    if (!name || name->empty() || !is_valid_utf8(*name)) return "page.jpg";
    return std::string(*name);
}

// Both answers are wrapped by `to_ui`, so the toolkit carries them as opaque values until `update`
// unwraps them as `ImageSaved` or `ChapterSaved`.
ui::Message image_answer(SaveResult result) { return to_ui(msg::ImageSaved{std::move(result)}); }
ui::Message chapter_answer(SaveResult result) { return to_ui(msg::ChapterSaved{std::move(result)}); }

// A job's result, or the runtime's failure text when it threw.
SaveResult flatten(ui::Joined<SaveResult> joined) {
    // A failed join carries the runtime's text, which becomes the save's error just like a failure
    // reported by the job itself.
    if (!joined) return std::unexpected(std::move(joined.error()));
    return std::move(*joined);
}

// One shared error value for a dismissed dialog; the `ChapterSaved` handler compares the error
// text with "cancelled" to stay silent.
const SaveResult cancelled = std::unexpected(std::string("cancelled"));

// A non-PDF page is copied in the task itself; it must still answer once if
// something throws.
ui::Task copy_page_bytes_task(PageEntry page, std::filesystem::path path) {
    // The answer is the lambda's return value, so catching `std::exception` here keeps a throwing
    // copy from leaving the flow without its single `ImageSaved`.
    return ui::Task::perform([page = std::move(page), path = std::move(path)] {
        try {
            return image_answer(save_page_bytes(page, path));
        } catch (const std::exception& e) {
            return image_answer(std::unexpected(std::string(e.what())));
        }
    });
}

ui::Task write_image_task(PageEntry page, std::filesystem::path path) {
    // A PDF page is rendered to PNG in a job, and the joined result is flattened so that a runtime
    // failure still answers as `ImageSaved`.
    if (std::holds_alternative<PdfPageLocation>(page.location)) {
        return ui::Task::job([page = std::move(page), path = std::move(path)] {
            return save_pdf_page_as_png(page, path);
        },
                             [](ui::Joined<SaveResult> r) { return image_answer(flatten(std::move(r))); });
    }
    return copy_page_bytes_task(std::move(page), std::move(path));
}

}  // namespace

std::string default_image_file_name(const PageLocation& location) {
    struct Name {
        std::string operator()(const PdfPageLocation& l) const {
            // The page index counts from 0, so it is widened to 64 bits before adding 1 and padded
            // to four digits: page 0 gives "page-0001.png", page 12344 gives "page-12345.png" with
            // no padding.
            std::string number = std::to_string(std::uint64_t{l.page} + 1);
            if (number.size() < 4) number.insert(0, 4 - number.size(), '0');
            return "page-" + number + ".png";
        }
        std::string operator()(const FileLocation& l) const { return plain_name_or_default(l.path); }
        std::string operator()(const ZipEntryLocation& l) const { return plain_name_or_default(l.name); }
        std::string operator()(const RarEntryLocation& l) const { return plain_name_or_default(l.name); }
    };
    return std::visit(Name{}, location);
}

ChapterSaveKind default_chapter_extension(const Chapter& chapter) {
    if (chapter.pdf_source) return {"pdf", {"PDF", {"pdf"}}};
    if (chapter.archive_source && is_rar_extension(*chapter.archive_source)) {
        const std::optional<std::string_view> own = path_extension(*chapter.archive_source);
        // Setting bit 0x20 lowercases ASCII letters, so "RAR", "Rar" and "rar" all keep the "rar"
        // extension, while any other RAR-type extension is proposed as "cbr".
        const bool rar = own && own->size() == 3 && (((*own)[0] | 0x20) == 'r') &&
                         (((*own)[1] | 0x20) == 'a') && (((*own)[2] | 0x20) == 'r');
        return {rar ? "rar" : "cbr", {"Comic Book RAR", {"cbr", "rar"}}};
    }
    // Every chapter that is neither a PDF nor a RAR archive is proposed as a CBZ.
    return {"cbz", {"Comic Book Archive", {"cbz", "zip"}}};
}

std::string default_chapter_file_name(std::string_view manga_title, const Chapter& chapter) {
    return sanitize_file_name(manga_title) + " - " + sanitize_file_name(chapter.name) + "." +
           default_chapter_extension(chapter).extension;
}

std::filesystem::path with_default_extension(std::filesystem::path chosen, std::string_view extension) {
    // Appends only when no extension is found: "ch1" with "cbz" becomes "ch1.cbz", while "ch1.zip"
    // is kept as chosen.
    if (!path_extension(chosen)) chosen += "." + std::string(extension);
    return chosen;
}

ui::Task save_image_task(PageEntry page) {
    // The image dialog gets no file filter, only the proposed name.
    ui::DialogRequest request{ui::DialogKind::SaveFile, save_image_title, std::nullopt,
                              default_image_file_name(page.location)};
    return ui::Task::dialog(std::move(request), [page = std::move(page)](ui::DialogAnswer answer) {
        // A dismissed dialog is answered at once with the cancelled error and nothing is written.
        if (!answer) return ui::Task::done(image_answer(cancelled));
        // The chosen name is used exactly; the bytes are never converted.
        return write_image_task(page, std::move(*answer));
    });
}

ui::Task save_chapter_task(std::string manga_title, Chapter chapter) {
    // Computed once: the filter is moved into the dialog request and the extension is kept in the
    // answer's capture for the chosen path.
    ChapterSaveKind kind = default_chapter_extension(chapter);
    ui::DialogRequest request{ui::DialogKind::SaveFile, save_chapter_title, std::move(kind.filter),
                              default_chapter_file_name(manga_title, chapter)};
    return ui::Task::dialog(
        std::move(request),
        [chapter = std::move(chapter), ext = std::move(kind.extension)](ui::DialogAnswer answer) {
            if (!answer) return ui::Task::done(chapter_answer(cancelled));
            // Unlike a saved image, the chapter's chosen path gets the default extension when its
            // name has none.
            std::filesystem::path path = with_default_extension(std::move(*answer), ext);
            // The chapter is captured by copy into the job, and the joined result is flattened
            // into `ChapterSaved` the same way as for a PDF page.
            return ui::Task::job([chapter, path = std::move(path)] { return save_chapter(chapter, path); },
                                 [](ui::Joined<SaveResult> r) { return chapter_answer(flatten(std::move(r))); });
        });
}

}  // namespace fg
