/*
 * Lets the user set the geometry correction of a laser calibration in the LASERCORRBOX dialog,
 * then builds and shows the calibration result text and saves the calibration file. The dialog's
 * OK handler parses the source diameter, absorber diameter and distance into the global
 * geometry_correction and derives the correction factor from them. write_calibration_result then
 * builds the result text from laser_calibration and that correction. The text builder multiplies
 * the stored constant and its error by (1 − correction), so the correction must be set before the
 * result is written, and the saved file holds the corrected constant.
 */
#include "treatment/geometry_correction.h"

#include <algorithm>
#include <string>

#include "common/file_wait.h"
#include "common/record_format.h"
#include "common/state_records.h"
#include "platform/hooks.h"
#include "resources/laser_correction_dialog.h"
#include "spectra/channel_checks.h"
#include "spectra/file_dialogs.h"
#include "spectra/file_utils.h"
#include "treatment/calibration_file.h"

namespace pelmar {

// Only the OK handler changes it, and the result text reads it.
GeometryCorrection geometry_correction;

namespace {

using platform::Dialog;
using resources::kLaserAbsorberDiameter;
using resources::kLaserDistance;
using resources::kLaserElapsedTime;
using resources::kLaserSourceDiameter;

// The character limit passed when each numeric field's text is read.
constexpr int kFieldCharacters = 10;

// Gives the popup text for a control id; any id without its own entry gets the default sentence.
std::string_view help_text(int id) {
  switch (id) {
    case kLaserElapsedTime:
      return "Indicates the measuring time of the laser calibration as it was specified in the "
             "file *.WS5 with laser calibration data; given in seconds.";
    case kLaserSourceDiameter:
      return "Sets the diameter of the active area of the sealed Mössbauer radioactive source in "
             "millimetres. By setting of the zero value the computing of geometry correction will "
             "be suppressed.";
    case kLaserAbsorberDiameter:
      return "Sets the inner diameter of the collimation diaphragm of the absorber in "
             "millimetres. It is supposed that just this measure is limiting for the radiation on "
             "its path from source to detector. By setting of the zero value the computing of "
             "geometry correction will be suppressed.";
    case kLaserDistance:
      return "Sets the distance between radioactive Mössbauer source and absorber diaphragm being "
             "the limiting element for the radiation before its impact with detector. It is given "
             "in millimetres. By setting of the zero value the computing of geometry correction "
             "will be suppressed.";
    case platform::kIdOk: return "Closes this dialogue window saving the realized changes.";
    case platform::kIdCancel:
      return "Closes this dialogue window without saving the realized changes.";
    default: return "No help subject is associated with this item.";
  }
}

void on_ok(Dialog& d) {
  GeometryCorrection& g = geometry_correction;
  // Cleared before any field is checked, so the correction is nonzero only after all three fields
  // pass. A field that parses is stored even when another field fails.
  g.correction = 0.0f;
  const int fields[3] = {kLaserSourceDiameter, kLaserAbsorberDiameter, kLaserDistance};
  float* targets[3] = {&g.source_diameter, &g.absorber_diameter, &g.source_distance};
  int failed = 0;
  for (int f = 0; f < 3; ++f) {
    std::string text = d.item_text(fields[f], kFieldCharacters);
    int length = static_cast<int>(text.size());
    float value = 0.0f;
    // The negated comparison also rejects a value that is not a number. Each failing field shows
    // its own message, and the loop goes on, so the focus ends on the last field that failed.
    if (parse_real_field(text, length, value) != 0 || !(value >= 0.0f)) {
      platform::message_box("Bad numerical value!", "Error", platform::kOk, platform::kIconWarning);
      failed = fields[f];
      continue;
    }
    *targets[f] = value;
  }
  if (failed != 0) {
    d.set_focus(failed);
    return;
  }
  // No value can be negative here, so the product is zero exactly when any of them is zero. For
  // example, Ds = 10, Da = 10 and L = 50 give (100 + 100) / (16·2500) = 0.005.
  const float ds = g.source_diameter, da = g.absorber_diameter, l = g.source_distance;
  g.correction = ds * da * l > 0.0f ? (ds * ds + da * da) / (16.0f * l * l) : 0.0f;
  d.end_dialog(1);
}

}  // namespace

platform::DialogProc lasercorr_box_proc() {
  platform::DialogProc p;
  p.on_init = [](Dialog& d) {
    // The three fields always open at "  0.0", whatever values were accepted before.
    d.set_item_text(kLaserElapsedTime, fmt("(F10.3)", shell.measuring_time));
    for (int id : {kLaserSourceDiameter, kLaserAbsorberDiameter, kLaserDistance})
      d.set_item_text(id, "  0.0");
  };
  p.on_command = [](Dialog& d, int id, int notify) {
    // Only button clicks are handled; OK may leave the dialog open after a bad value.
    if (notify != platform::kBnClicked) return;
    if (id == platform::kIdOk) on_ok(d);
    if (id == platform::kIdCancel) d.end_dialog(0);
  };
  p.on_help = [](Dialog&, int id, platform::Point screen) { show_help_popup(help_text(id), screen); };
  return p;
}

int lasercorr_box() {
  return platform::run_dialog(resources::laser_correction_box_template(), lasercorr_box_proc());
}

// An all-blank result makes find_first_not_of give npos, and the min with the size then yields an
// empty tail, so only "\t± " remains. A written "  0.0012" becomes "\t± 0.0012".
std::string error_column(const char* pattern, double error) {
  const std::string written = fmt(pattern, error);
  return "\t± " + written.substr(std::min(written.find_first_not_of(' '), written.size()));
}

std::string calibration_result_text(LaserCalibration& c, const GeometryCorrection& g,
                                    double measuring_time) {
  auto field = [](const char* pattern, double v) { return fmt(pattern, v); };
  std::string text = "Measuring time of callibration:  \t" + field("(F11.3)", measuring_time) +
                     " [s]\n" + "\nCalibration constant:   \t" +
                     field("(F11.8)", c.calibration_constant) + error_column("(F11.8)", c.constant_error) +
                     " [mm/s/channel]" + "\nSpectrum middle:\t\t" + field("(F11.6)", c.calibration_middle) +
                     error_column("(F11.6)", c.middle_error) + " [channel]";
  // A correction of 0.005 is listed as -0.500 %. The constant and its error in c are then scaled
  // in place by 0.995, so each call applies the factor again.
  if (g.correction != 0.0f) {
    text += "\n\nGeometry correction";
    text += "\n   source diameter:  \t\t" + field("(F11.1)", g.source_diameter) + "\t[mm]";
    text += "\n   absorber diameter:  \t" + field("(F11.1)", g.absorber_diameter) + "\t[mm]";
    text += "\n   distance:   \t\t" + field("(F11.1)", g.source_distance) + "\t[mm]";
    text += "\n\n   correction:  \t\t" + field("(F11.3)", -100.0f * g.correction) + "\t[%]\n";
    c.calibration_constant *= 1.0f - g.correction;
    c.constant_error *= 1.0f - g.correction;
    text += "\nCalibration constant:   \t" + field("(F11.8)", c.calibration_constant) +
            error_column("(F11.8)", c.constant_error) + " [mm/s/channel]";
  }
  return text;
}

// Returns one of the kCalibration* results. The refusal check comes before any dialog, so a
// refused file never asks for a name.
int save_calibration_values(const CalibrationValues& v, std::string* saved) {
  // A file no reader takes (a number written as asterisks, a constant rounded to 0) is not written.
  if (const std::string refusal = calibration_write_refusal(v); !refusal.empty()) {
    platform::message_box(refusal, "Error", platform::kOk, platform::kIconWarning);
    return kCalibrationNotWritten;
  }
  const auto help = [] {
    show_help_popup(
        "This dialogue serves for setting of the calibration file name. The best solution is to "
        "keep the default name (derived from the measurement label) by clicking on the “Save” "
        "button.",
        platform::hooks().cursor_position());
  };
  // 0 means the user cancelled; a negative value means the dialog failed.
  const int chosen = save_calibration_file_dialog(help);
  if (chosen == 0) return kCalibrationSaveCancelled;
  if (chosen < 0) {
    platform::message_box("Can't open the calibration file!", "Error", platform::kOk,
                          platform::kIconError);
    return kCalibrationSaveDialogFailed;
  }
  const std::string path = file_dialog_paths.calibration_save_file.str();
  // Waits until the file is no longer in use before writing it.
  wait_file_not_in_use(path);
  // On a write failure, refuse_file reports the path and nothing further is saved.
  if (write_calibration_file(path, v) != 0) {
    refuse_file(path);
    return kCalibrationNotWritten;
  }
  if (saved != nullptr) *saved = path;
  return kCalibrationSaved;
}

// The text is built before v, so the file receives the constant already corrected for geometry.
// Only a write that was refused gives 0; a cancelled or failed dialog still gives 1.
int write_calibration_result() {
  const std::string text =
      calibration_result_text(laser_calibration, geometry_correction, shell.measuring_time);
  platform::message_box(text, "Result", platform::kOk, platform::kIconInformation);
  const LaserCalibration& c = laser_calibration;
  const CalibrationValues v{c.calibration_constant, c.constant_error, c.calibration_middle,
                            c.middle_error};
  return save_calibration_values(v, nullptr) == kCalibrationNotWritten ? 0 : 1;
}

}  // namespace pelmar
