// The main window's handlers of the spectrum-treatment commands: Fold, Split, Reverse, Levelled,
// Recalculate, Quality, dropped-down points, Transform, Add and Subtract, around the routines of
// the treatment folder; and the calibration that follows the four marks on a calibration spectrum.
#pragma once

namespace pelmar {

// Installs the handlers in the command table.
void install_treatment_commands();

// After the fourth mark on a calibration spectrum: the laser calibration of the spectrum shown,
// the geometry-correction dialog and the result with the calibration file; then the Edit button
// and "with calibrator ..." are disabled.  Returns the calibration's result.
int finish_laser_calibration();

}  // namespace pelmar
