// The velocity scale from a fitted reference absorber on the channel scale: an α-iron foil (one
// sextet of 33.0 T, isomer shifts relative to it) or sodium nitroprusside, SNP (one doublet of
// quadrupole splitting 1.7048 mm/s and isomer shift −0.257 mm/s relative to α-iron).  The
// calibration constant is the reference splitting over the fitted one, the zero channel follows
// from the fitted centre, and their errors (three standard deviations, as in every calibration
// file) from the fit's standard errors.
#pragma once

#include <string>

#include "treatment/calibration_file.h"

namespace pelmar {

enum class ReferenceAbsorber { Iron, Snp };

// The reference values.
inline constexpr double kIronReferenceTesla = 33.0;
inline constexpr double kSnpQuadrupoleSplitting = 1.7048;   // mm/s
inline constexpr double kSnpIsomerShift = -0.257;           // mm/s, relative to α-iron

// The calibration from the fitted parameters of spectrum k in the parameter table (values with
// their standard errors, as a fit leaves them in memory and in the parameter file).  Returns true
// with the values in out; false with the reason in refusal (out unchanged) when the spectrum is
// on the velocity scale, the model is not one sextet (iron) or one doublet (SNP), the task has
// not been fitted or the splitting or centre is fixed, or the fitted splitting is not above 0.
bool reference_calibration(ReferenceAbsorber absorber, int k, CalibrationValues& out,
                           std::string& refusal);

// The text of the result: the reference, the constant and the zero channel with their errors.
std::string reference_calibration_text(ReferenceAbsorber absorber, const CalibrationValues& v);

// The command of the window for spectrum k: the calibration, refused with a message box
// (nothing written), else the result box and the save dialog.  When the file was written it
// becomes the task's calibration file and the result is 1; otherwise 0.
int reference_calibration_command(ReferenceAbsorber absorber, int k);

}  // namespace pelmar
