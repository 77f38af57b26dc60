// The geometry correction of a laser calibration (finite source and absorber diaphragm at a
// finite distance), its dialog LASERCORRBOX, and the result box that ends the calibration and
// saves the calibration file.
#pragma once

#include <string>

#include "platform/dialog.h"
#include "treatment/calibration_file.h"
#include "treatment/laser_calibration.h"

namespace pelmar {

struct GeometryCorrection {
  float source_diameter = 0.0f;     // Ds, mm
  float absorber_diameter = 0.0f;   // Da, mm
  float source_distance = 0.0f;     // L, mm
  float correction = 0.0f;          // (Ds^2 + Da^2) / (16 L^2); 0 when any of them is 0
};

// Kept between calibrations of one run: a cancelled dialog leaves the last accepted values.
extern GeometryCorrection geometry_correction;

// The dialog procedure: the three fields open with "  0.0"; OK checks every field and reports
// each one that is not a number or negative, keeping the dialog open with the focus on the last
// of them; otherwise it stores the three values and the correction and ends with 1.
platform::DialogProc lasercorr_box_proc();

// Runs LASERCORRBOX modally; 1 after OK, 0 after Cancel.
int lasercorr_box();

// The error column of the calibration results: a tab, "±", one blank and the error written with
// the field pattern, its leading blanks dropped (the sign stands one blank from every error).
std::string error_column(const char* pattern, double error);

// The text of the result box for the calibration c and the measuring time; with a correction it
// also lists the geometry and multiplies the constant and its error in c by (1 - correction).
std::string calibration_result_text(LaserCalibration& c, const GeometryCorrection& g,
                                    double measuring_time);

// Results of save_calibration_values.
inline constexpr int kCalibrationSaved = 1;
inline constexpr int kCalibrationSaveCancelled = 0;
inline constexpr int kCalibrationSaveDialogFailed = -1;   // after "Can't open the calibration file!"
inline constexpr int kCalibrationNotWritten = -2;         // after "Error in file " and the path,
                                                          // or the refusal of the numbers

// Asks for the calibration file name with the save dialog and writes v to it; the path written
// goes to saved (when given).  Nothing is written after Cancel or a failed dialog, and when a
// file written would be refused by its reader (calibration_write_refusal, shown before any
// dialog).
int save_calibration_values(const CalibrationValues& v, std::string* saved);

// Shows the result of laser_calibration (corrected in place), asks for the calibration file name
// and writes the file.  Returns 0 when the chosen file cannot be written (after "Error in file "
// and its path), else 1 (also when the user chose no file).
int write_calibration_result();

}  // namespace pelmar
