/*
 * Shows an open or save dialog on Qt's own QFileDialog, set up from a FileDialogRequest, and
 * returns the chosen paths as local byte strings. show_file_dialog loops: each pass builds and
 * configures a fresh dialog, runs it modally and checks every chosen path with refusal. The first
 * refused path is shown in a warning and the dialog opens again, so the caller sees either a
 * cancel or paths that passed every check.
 */
#include "platform/qt/file_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "platform/qt/main_window_host.h"
#include "platform/qt/modal_owner.h"
#include "platform/window.h"

namespace pelmar::platform::qt {

namespace {

// Uses the local file-system encoding, the inverse of the decodeName calls used for the request's
// paths.
std::string local_path(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The reason a chosen path is refused, or an empty text.
QString refusal(const FileDialogRequest& request, const QString& path) {
  const QFileInfo info(path);
  // Only the folder of the path must exist; the file itself is not checked here.
  if (request.path_must_exist && !info.absoluteDir().exists())
    return path + "\nThe path does not exist.";
  // A file that does not exist yet is never refused as read-only.
  if (request.no_read_only_return && info.exists() && !info.isWritable())
    return path + "\nThis file is read-only. Choose another name.";
  return {};
}

}  // namespace

void configure_file_dialog(QFileDialog& dialog, const FileDialogRequest& request) {
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setWindowTitle(QString::fromStdString(request.title));
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Multiple selection wins over every other mode, even for a save; existence is enforced by the
  // dialog only when opening.
  if (request.multi_select) dialog.setFileMode(QFileDialog::ExistingFiles);
  else if (request.file_must_exist && !request.save) dialog.setFileMode(QFileDialog::ExistingFile);
  else dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwrite_prompt);
  QStringList filters;
  for (const auto& f : parse_filter_list(request.filter_list))
    filters << QString::fromStdString(desktop_filter_text(f));
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // The first filter of the list is the one in force when the dialog opens.
    dialog.selectNameFilter(filters.front());
  }
  if (!request.initial_folder.empty())
    dialog.setDirectory(QFile::decodeName(request.initial_folder.c_str()));
  if (!request.default_extension.empty())
    dialog.setDefaultSuffix(QString::fromStdString(request.default_extension));
  if (!request.initial_file.empty()) dialog.selectFile(QFile::decodeName(request.initial_file.c_str()));
  if (request.on_help) {
    // Looked up by the object name of the button box inside Qt's widget dialog; when none is
    // found, the dialog gets no Help button.
    if (auto* box = dialog.findChild<QDialogButtonBox*>("buttonBox")) {
      box->addButton(QDialogButtonBox::Help);
      const auto help = request.on_help;
      QObject::connect(box, &QDialogButtonBox::helpRequested, &dialog, [help] { help(); });
    }
  }
}

FileDialogResult show_file_dialog(const FileDialogRequest& request) {
  const ModalOwner owner;
  QWidget* parent = owner.widget();
  for (;;) {
    QFileDialog dialog(parent);
    configure_file_dialog(dialog, request);
    // Cancel or close returns a default result.
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    QString refused;
    for (const QString& path : chosen)
      if (refused = refusal(request, path); !refused.isEmpty()) break;
    if (!refused.isEmpty()) {
      QMessageBox::warning(parent, QString::fromStdString(request.title), refused);
      continue;
    }
    FileDialogResult result;
    result.chosen = !chosen.isEmpty();
    for (const QString& path : chosen) result.paths.push_back(local_path(path));
    return result;
  }
}

}  // namespace pelmar::platform::qt
