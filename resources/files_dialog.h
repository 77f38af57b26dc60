// Template of the Files dialog FILEBOX: the binary spectrometer file, the text spectrometer file
// and the experimental-data file, each with its Browse button.
#pragma once

#include "platform/dialog.h"

namespace pelmar::resources {

// Control ids.
inline constexpr int kFilesExpField = 310, kFilesExpBrowse = 311, kFilesTextField = 312,
                     kFilesTextBrowse = 313, kFilesBinaryField = 314, kFilesBinaryBrowse = 315;

const platform::DialogTemplate& files_box_template();

}  // namespace pelmar::resources
