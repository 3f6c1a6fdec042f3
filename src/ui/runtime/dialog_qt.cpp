/*
 * Shows a QFileDialog with open() rather than a nested exec() and passes the result to a callback
 * from its finished signal, or hands the request to a seam that tests install. The seam lives in a
 * function-local static, and configure maps each request kind to the dialog's accept and file
 * modes.
 */
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "ui/runtime/dialog.hpp"

namespace ui {
namespace {

DialogSeam& seam() {
  static DialogSeam instance;
  return instance;
}

// Example: name Images with extensions png and jpg gives "Images (*.png *.jpg)".
QString filter_text(const FileFilter& filter) {
  QStringList patterns;
  for (const std::string& ext : filter.extensions)
    patterns << QStringLiteral("*.") + QString::fromStdString(ext);
  return QString::fromStdString(filter.name) + QStringLiteral(" (") + patterns.join(' ') +
         QStringLiteral(")");
}

void configure(QFileDialog& dialog, const DialogRequest& request) {
  switch (request.kind) {
    case DialogKind::PickFolder:
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      dialog.setFileMode(QFileDialog::Directory);
      dialog.setOption(QFileDialog::ShowDirsOnly);
      break;
    case DialogKind::PickFile:
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      dialog.setFileMode(QFileDialog::ExistingFile);
      break;
    case DialogKind::SaveFile:
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setFileMode(QFileDialog::AnyFile);
      if (!request.default_name.empty())
        dialog.selectFile(QString::fromStdString(request.default_name));
      break;
  }
  if (request.filter) dialog.setNameFilter(filter_text(*request.filter));
}

}  // namespace

void set_dialog_seam(DialogSeam s) { seam() = std::move(s); }

void open_file_dialog(void* parent, const DialogRequest& request, DialogAnswerFn answer) {
  auto* dialog = new QFileDialog(static_cast<QWidget*>(parent),
                                 QString::fromStdString(request.title));
  dialog->setObjectName(QStringLiteral("fg-file-dialog"));
  configure(*dialog, request);
  // The callback is shared so the connected lambda can hold it; it is emptied before it runs, so a
  // second finished signal does nothing.
  auto pending = std::make_shared<DialogAnswerFn>(std::move(answer));
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog, pending](int result) {
    if (!*pending) return;
    DialogAnswer chosen;
    const QStringList files = dialog->selectedFiles();
    if (result == QDialog::Accepted && !files.isEmpty())
      chosen = std::filesystem::path(QFile::encodeName(files.first()).toStdString());
    auto fn = std::move(*pending);
    *pending = nullptr;
    // deleteLater rather than delete, since this runs inside the dialog's own signal.
    dialog->deleteLater();
    fn(std::move(chosen));
  });
  dialog->open();
}

void show_dialog(void* parent, const DialogRequest& request, DialogAnswerFn answer) {
  // A set seam takes every request; parent is then unused.
  if (seam()) return seam()(request, std::move(answer));
  open_file_dialog(parent, request, std::move(answer));
}

}  // namespace ui
