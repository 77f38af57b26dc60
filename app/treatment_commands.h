// The window's treatment and calibration commands that call the treatment routines: Quality,
// dropped-down points, Transform, Add and Subtract, and the calibration after the four marks.
#pragma once

namespace pelmar {

// Installs the handlers of commands 86, 96, 113, 117 and 118 in the command table.
void install_treatment_commands();

// After the fourth mark on a calibration spectrum: the laser calibration of the spectrum shown,
// the geometry-correction dialog and the result with the calibration file; then the Edit button
// and "with calibrator ..." are disabled.  Returns the calibration's result.
int finish_laser_calibration();

}  // namespace pelmar
