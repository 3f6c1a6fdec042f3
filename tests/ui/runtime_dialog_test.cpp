/*
 * Drives ui::open_file_dialog and ui::show_dialog against a real QFileDialog, found as a child of
 * the parent widget by its object name. Each test plays the user by selecting paths and calling
 * accept or reject, and Answers records how the callback ran. The checks cover four things: the
 * open call returns before any answer, the callback runs exactly once, filters and modes match the
 * request, and the dialog is deleted through deferred deletion. A seam set with set_dialog_seam
 * replaces the Qt dialog entirely until it is cleared with an empty function.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QWidget>
#include <fstream>

#include "common/test_env.hpp"
#include "ui/runtime/dialog.hpp"

namespace {

// Returns null when no dialog was created or after the deferred delete has run.
QFileDialog* shown_dialog(QWidget& parent) {
  return parent.findChild<QFileDialog*>(QStringLiteral("fg-file-dialog"));
}

// The lambda from fn captures this, so an Answers must outlive any dialog that holds its callback.
struct Answers {
  int calls = 0;
  ui::DialogAnswer last;
  ui::DialogAnswerFn fn() {
    return [this](ui::DialogAnswer a) {
      ++calls;
      last = std::move(a);
    };
  }
};

TEST(FileDialog, FilePickerOpensWithoutNestedLoopAndAnswersOnce) {
  const auto dir = fgtest::temp_dir("pick");
  const auto file = dir / "Vol 1.cbz";
  // The file must exist, because the dialog is in ExistingFile mode.
  std::ofstream(file) << "x";

  QWidget canvas;
  Answers answers;
  ui::open_file_dialog(&canvas,
                       {.kind = ui::DialogKind::PickFile,
                        .title = "Pick CBZ/ZIP/CBR/RAR/PDF file",
                        .filter = ui::FileFilter{"Manga files", {"cbz", "zip", "cbr", "rar", "pdf"}}},
                       answers.fn());
  // Returned at once: the dialog waits for the user on the running loop.
  QFileDialog* dialog = shown_dialog(canvas);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(answers.calls, 0);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Pick CBZ/ZIP/CBR/RAR/PDF file"));
  EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
  // A FileFilter becomes one Qt name filter of the form "Name (*.ext *.ext)".
  EXPECT_EQ(dialog->nameFilters(),
            QStringList{QStringLiteral("Manga files (*.cbz *.zip *.cbr *.rar *.pdf)")});
  EXPECT_TRUE(dialog->isVisible());

  dialog->setDirectory(QString::fromStdString(dir.string()));
  dialog->selectFile(QString::fromStdString(file.string()));
  // accept is called through QDialog, where it is public, and virtual dispatch still runs the file
  // dialog's own accept.
  static_cast<QDialog*>(dialog)->accept();
  EXPECT_EQ(answers.calls, 1);
  EXPECT_EQ(answers.last, file);
  // Flushes pending deleteLater requests without running the event loop, so the dialog's removal
  // can be checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(shown_dialog(canvas), nullptr);  // deleted after answering
}

TEST(FileDialog, DismissedAnswersNone) {
  // With no filter given, the dialog shows either no name filters or Qt's default "All Files (*)".
  // Rejecting must answer once, with nullopt.
  for (ui::DialogKind kind : {ui::DialogKind::PickFolder, ui::DialogKind::SaveFile}) {
    QWidget canvas;
    Answers answers;
    ui::open_file_dialog(&canvas, {.kind = kind, .title = "Pick manga folder"}, answers.fn());
    QFileDialog* dialog = shown_dialog(canvas);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->nameFilters().isEmpty() ||
                dialog->nameFilters() == QStringList{QFileDialog::tr("All Files (*)")});
    dialog->reject();
    EXPECT_EQ(answers.calls, 1);
    EXPECT_EQ(answers.last, std::nullopt);
  }
}

TEST(FileDialog, FolderPickerAndSaveDialogSettings) {
  const auto dir = fgtest::temp_dir("save");
  QWidget canvas;
  Answers folder;
  ui::open_file_dialog(&canvas, {.kind = ui::DialogKind::PickFolder, .title = "Pick manga folder"},
                       folder.fn());
  QFileDialog* d = shown_dialog(canvas);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->fileMode(), QFileDialog::Directory);
  EXPECT_TRUE(d->testOption(QFileDialog::ShowDirsOnly));
  d->setDirectory(QString::fromStdString(dir.string()));
  d->selectFile(QString::fromStdString(dir.string()));
  static_cast<QDialog*>(d)->accept();
  ASSERT_EQ(folder.calls, 1);
  EXPECT_EQ(folder.last, dir);
  // The folder dialog has to be gone before the save dialog opens, or shown_dialog could find the
  // old one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  Answers save;
  ui::open_file_dialog(&canvas,
                       {.kind = ui::DialogKind::SaveFile,
                        .title = "Save Chapter",
                        .filter = ui::FileFilter{"Comic Book RAR", {"cbr", "rar"}},
                        .default_name = "A_B_ C_ - Ch_1.cbr"},
                       save.fn());
  d = shown_dialog(canvas);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_EQ(d->nameFilters(), QStringList{QStringLiteral("Comic Book RAR (*.cbr *.rar)")});
  d->setDirectory(QString::fromStdString(dir.string()));
  // default_name preselects that file in the directory just set.
  ASSERT_EQ(d->selectedFiles().size(), 1);
  EXPECT_TRUE(d->selectedFiles().first().endsWith(QStringLiteral("/A_B_ C_ - Ch_1.cbr")));
  static_cast<QDialog*>(d)->accept();
  ASSERT_EQ(save.calls, 1);
  ASSERT_TRUE(save.last);
  EXPECT_EQ(save.last->filename(), "A_B_ C_ - Ch_1.cbr");
}

// The seam gets the request and answers synchronously, so no Qt dialog is created. Clearing it
// afterwards restores the Qt path for later tests.
TEST(FileDialog, SeamAnswersInsteadOfQt) {
  std::vector<std::string> titles;
  ui::set_dialog_seam([&](const ui::DialogRequest& r, ui::DialogAnswerFn answer) {
    titles.push_back(r.title);
    answer(std::filesystem::path("/seam/choice"));
  });
  QWidget canvas;
  Answers answers;
  ui::show_dialog(&canvas, {.title = "Pick manga folder"}, answers.fn());
  ui::set_dialog_seam({});
  EXPECT_EQ(shown_dialog(canvas), nullptr);
  EXPECT_EQ(titles, std::vector<std::string>{"Pick manga folder"});
  EXPECT_EQ(answers.last, std::filesystem::path("/seam/choice"));
}

}  // namespace
