// Open and save dialogs on Qt: always the desktop-independent QFileDialog, which can carry the
// Help button and matches filters without regard to case.
#pragma once

#include <QFileDialog>

#include "platform/file_dialog.h"

namespace pelmar::platform::qt {

// Sets the dialog up for the request (filters, folder, file, extension, modes, Help button).
void configure_file_dialog(QFileDialog& dialog, const FileDialogRequest& request);

FileDialogResult show_file_dialog(const FileDialogRequest& request);

}  // namespace pelmar::platform::qt
