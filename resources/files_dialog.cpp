/*
 * Builds the Files dialog's layout once and returns a reference to a function-local static, so
 * every caller shares one template. The layout has three framed groups, each holding an edit field
 * for a path and a Browse button under its right end, with OK and Cancel below.
 */
#include "resources/files_dialog.h"

namespace pelmar::resources {

using platform::ControlKind;
using platform::kStaticId;

const platform::DialogTemplate& files_box_template() {
  // The lambda runs only on the first call, and C++ initialises the static once even when several
  // callers arrive together.
  static const platform::DialogTemplate t = [] {
    platform::DialogTemplate d;
    d.name = "FileBox";
    d.caption = "Files";
    d.x = 44;
    d.y = 30;
    d.cx = 190;
    d.cy = 180;
    d.centred = false;
    // The three frames start at y 6, 55 and 104, 49 units apart, and repeat the same
    // field-and-button pattern. Ids 1 and 2 are the OK and Cancel buttons.
    d.controls = {
        {kStaticId, ControlKind::GroupBox, "Spectrometer binary data file (*.MCS, *.MS*, *.B)", 7, 6,
         176, 42, 0},
        {kFilesBinaryField, ControlKind::Edit, "", 7, 16, 176, 12, 0},
        {kFilesBinaryBrowse, ControlKind::PushButton, "Browse...", 127, 31, 50, 14, 0},
        {kStaticId, ControlKind::GroupBox, "Spectrometer text data file (*.TXT, *.WIS, *.WS5)", 7,
         55, 176, 42, 0},
        {kFilesTextField, ControlKind::Edit, "", 7, 64, 176, 12, 0},
        {kFilesTextBrowse, ControlKind::PushButton, "Browse...", 127, 79, 50, 14, 0},
        {kStaticId, ControlKind::GroupBox, "Final file of experimental data (*.EXP)", 7, 104, 176,
         42, 0},
        {kFilesExpField, ControlKind::Edit, "", 7, 113, 176, 12, 0},
        {kFilesExpBrowse, ControlKind::PushButton, "Browse...", 127, 128, 50, 14, 0},
        {1, ControlKind::DefPushButton, "OK", 7, 159, 82, 14, 0},
        {2, ControlKind::PushButton, "Cancel", 101, 159, 82, 14, 0},
    };
    return d;
  }();
  return t;
}

}  // namespace pelmar::resources
