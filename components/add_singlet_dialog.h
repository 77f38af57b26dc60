// The Add singlet dialog (SINGLBOX): how the new singlet relates to those in the model, its
// intensity, width and position with their fix boxes and bounds.  OK adds the singlet
// (singlet_insertion.h) and leaves what is still empty to one click on the spectrum.
#pragma once

#include "platform/dialog.h"

namespace pelmar {

// The procedure for spectrum k (the current spectrum).
platform::DialogProc add_singlet_dialog_proc(int k);

// Runs the dialog: 1 when a singlet was inserted, 0 when nothing changed.
int add_singlet_dialog(int k);

// A click on one of SINGLBOX's fix boxes: the "<>" button of its field follows the box (shared by
// the Add and the Edit dialog); false for any other control.
bool follow_singlet_fix_box(platform::Dialog& d, int id);

// The help texts of SINGLBOX's controls (shared by the Add and the Edit dialog).
std::string_view singlet_box_help(int id);

}  // namespace pelmar
