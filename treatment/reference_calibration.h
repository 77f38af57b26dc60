// The velocity scale from a fitted reference absorber on the channel scale: an α-iron foil (a
// sextet of 33.0 T, isomer shifts relative to it) or sodium nitroprusside, SNP (a doublet of
// quadrupole splitting 1.7048 mm/s and isomer shift −0.257 mm/s relative to α-iron), fitted as
// one component or as singlets at its lines.  The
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
// their standard errors, as a fit leaves them in memory and in the parameter file).  The models:
// one sextet (iron) or one doublet (SNP), by splitting and centre; or singlets alone, whose
// fitted positions are set against the velocities of the lines they stand for (iron: six
// singlets for lines 1 to 6, four for the inner lines 2 to 5, two for the inner lines 3 and 4;
// SNP: two singlets for the two lines of its doublet) by a straight line weighted with their
// errors (enlarged by √(χ²/ν) of that line when χ²/ν exceeds 1, so that they cover the scatter of
// the positions).  Returns true with the values in out and, when fitted_lines is given, the text naming
// the model's lines; false with the reason in refusal (out unchanged) when the spectrum is on
// the velocity scale, the model is none of these, the task has not been fitted or a splitting,
// centre or position is fixed, or the fitted lines give no scale above 0.
bool reference_calibration(ReferenceAbsorber absorber, int k, CalibrationValues& out, std::string& refusal,
                           std::string* fitted_lines = nullptr);

// The text of the result: the reference, the lines fitted (when given), the constant and the
// zero channel with their errors, and for singlets the rule that enlarges the errors.
std::string reference_calibration_text(ReferenceAbsorber absorber, const CalibrationValues& v,
                                       const std::string& fitted_lines = "");

// The command of the window for spectrum k: the calibration, refused with a message box
// (nothing written), else the result box and the save dialog.  When the file was written it
// becomes the task's calibration file and the result is 1; otherwise 0.
int reference_calibration_command(ReferenceAbsorber absorber, int k);

}  // namespace pelmar
