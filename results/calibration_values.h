// The calibration values the derivation of the physical quantities works with: 1, 0, 0, 0 for a
// spectrum whose x axis is in mm/s, else the four numbers of the calibration file.
#pragma once

#include "treatment/calibration_file.h"

namespace pelmar {

// What a derivation does when the calibration file cannot be opened: the end-of-fit line areas
// stop quietly, the writers of the quantities show the message as for a read failure.
enum class MissingCalibrationFile { Quiet, Message };

// Sets v for the current spectrum: for a velocity-calibrated one c = 1 and σc = m = σm = 0;
// otherwise the numbers read from the calibration file of the settings (series_files), rounded
// to single precision.  Returns 1 when v was set; 0 when the file could not be read (the reader
// showed "Calibration will not be done: error in the calibration file!") or, with Quiet, could
// not be opened (no message).  v is unchanged on failure.
int results_calibration(MissingCalibrationFile missing, CalibrationValues& v);

}  // namespace pelmar
