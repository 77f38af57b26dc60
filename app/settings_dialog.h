// The Settings dialog: the measurement series (data and parameter file of each member), the time
// and approximation limits, the accuracy Q and Alpha and the calibration file; and the Settings
// command, which opens the task in the main window.
#pragma once

#include "platform/dialog.h"

namespace pelmar {

enum SettingsControl {
  kSetData = 460, kSetDataBrowse = 461, kSetPar = 462, kSetParBrowse = 463, kSetHistory = 454,
  kSetTime = 464, kSetApproximations = 465, kSetQ = 466, kSetAlpha = 467, kSetCalibration = 468,
  kSetCalibrationBrowse = 469
};

const platform::DialogTemplate& settings_box_template();
const platform::DialogProc& settings_box_procedure();

// The Settings command (98): the dialog, then the data of the current spectrum and the mode of the
// main window (the raw spectrum alone, or the model evaluated at once by Zero).
void settings_command();

void install_settings_command();

// Called before a loaded series list replaces the files of the task: the Settings dialog that
// follows goes back to the task shown before the list when it ends without success.
void keep_task_before_series_list();
// Drops the task kept before a series list, as a program that starts over has none.
void forget_task_before_series_list();

}  // namespace pelmar
