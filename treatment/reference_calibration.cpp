#include "treatment/reference_calibration.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "common/fit_control.h"
#include "common/parameter_table.h"
#include "common/record_format.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "common/tesla_factor.h"
#include "platform/hooks.h"
#include "treatment/geometry_correction.h"

namespace pelmar {

namespace {

// A calibration file holds three standard deviations.
constexpr double kErrorMultiple = 3.0;

// Background, width-correction and source parameters belong to no component.
bool global_name(const ParameterName& name) {
  const std::string_view n = name.trimmed();
  if (n.size() >= 2 && n[0] == 'B' && n[1] >= '0' && n[1] <= '9') return true;
  return n == "SCORR" || n == "SRCS" || n == "SRCWG" || n == "SRCWL";
}

// The slots of the two fitted quantities a reference needs: its splitting and its centre.
struct ReferenceSlots {
  int splitting = 0;
  int centre = 0;
};

// The slots when every component parameter belongs to component 1 of the kind; false otherwise.
bool find_reference_slots(ReferenceAbsorber absorber, int npar, ReferenceSlots& slots) {
  const char kind = absorber == ReferenceAbsorber::Iron ? 'S' : 'D';
  const char* splitting = absorber == ReferenceAbsorber::Iron ? "P/1S//F/" : "P/1D//Q/";
  const char* centres[2] = {absorber == ReferenceAbsorber::Iron ? "P/1S//I " : "P/1D//S ",
                            absorber == ReferenceAbsorber::Iron ? "P/1S//J " : "P/1D//T "};
  bool component = false;
  for (int i = 1; i <= npar; ++i) {
    const ParameterName& name = parameter_table.names(i);
    if (global_name(name)) continue;
    if (name[3] != kind || name[4] != '0' || name[5] != '1') return false;
    component = true;
    if (name_matches(splitting, name)) slots.splitting = i;
    if (name_matches(centres[0], name) || name_matches(centres[1], name)) slots.centre = i;
  }
  return component && slots.splitting != 0 && slots.centre != 0;
}

}  // namespace

bool reference_calibration(ReferenceAbsorber absorber, int k, CalibrationValues& out,
                           std::string& refusal) {
  const bool iron = absorber == ReferenceAbsorber::Iron;
  if (k < 1 || k > kMaxSpectra) return false;
  if (state_flags.velocity_calibrated) {
    refusal = "The spectrum is already on the velocity scale: a calibration needs a spectrum "
              "in channels.";
    return false;
  }
  const int npar = fit_control.params();
  ReferenceSlots slots;
  if (state_flags.experiment_only_mode || !find_reference_slots(absorber, npar, slots)) {
    refusal = iron ? "The calibration with iron needs a model of one sextet (the α-iron foil)."
                   : "The calibration with SNP needs a model of one doublet (sodium "
                     "nitroprusside) with its quadrupole splitting.";
    return false;
  }
  const ParameterTable& t = parameter_table;
  const double f = t.values(slots.splitting, k), sf = t.errors(slots.splitting, k);
  const double x = t.values(slots.centre, k), sx = t.errors(slots.centre, k);
  const bool fitted = std::max(t.first_approximation(k), t.approximation(k)) > 0;
  if (!fitted || !(sf > 0.0) || !(sx > 0.0)) {
    refusal = "Fit the model first: the calibration takes the fitted splitting and centre with "
              "their errors (neither may be fixed).";
    return false;
  }
  if (!(f > 0.0) || !std::isfinite(f) || !std::isfinite(x)) {
    refusal = "The fitted splitting is not above 0: it gives no velocity scale.";
    return false;
  }
  // The splitting in channels: the sextet's magnetic splitting, or the doublet's whole
  // quadrupole splitting (its parameter is half of it).
  const double split = iron ? f : 2.0 * f;
  const double split_error = iron ? sf : 2.0 * sf;
  const double reference = iron ? kIronReferenceTesla / static_cast<double>(kTeslaPerMmsFe57)
                                : kSnpQuadrupoleSplitting;
  const double c = reference / split;
  const double sc = c * split_error / split;
  // Zero velocity: the centre lies at the reference's isomer shift, v = c (x - m).
  const double shift = iron ? 0.0 : kSnpIsomerShift;
  const double m = x - shift / c;
  const double sm = std::sqrt(sx * sx + (shift * sc / (c * c)) * (shift * sc / (c * c)));
  out = {c, kErrorMultiple * sc, m, kErrorMultiple * sm};
  return true;
}

std::string reference_calibration_text(ReferenceAbsorber absorber, const CalibrationValues& v) {
  const std::string reference =
      absorber == ReferenceAbsorber::Iron
          ? "Calibration with iron: α-iron foil, 33.0 T, isomer shift 0"
          : "Calibration with SNP: quadrupole splitting 1.7048 mm/s, isomer shift -0.257 mm/s";
  return reference + "\n\nCalibration constant:   \t" + fmt("(F11.8)", v.constant) + "\t±" +
         fmt("(F11.8)", v.constant_error) + " [mm/s/channel]" + "\nSpectrum middle:\t\t" +
         fmt("(F11.6)", v.zero_channel) + "\t±" + fmt("(F11.6)", v.zero_channel_error) +
         " [channel]" + "\n\nThe errors are three standard deviations.";
}

int reference_calibration_command(ReferenceAbsorber absorber, int k) {
  CalibrationValues v;
  std::string refusal;
  if (!reference_calibration(absorber, k, v, refusal)) {
    platform::message_box(refusal, "Error", platform::kOk, platform::kIconWarning);
    return 0;
  }
  platform::message_box(reference_calibration_text(absorber, v), "Result", platform::kOk,
                        platform::kIconInformation);
  std::string path;
  if (save_calibration_values(v, &path) != kCalibrationSaved) return 0;
  // The file written is the calibration of this task from now on, as if chosen in Settings.
  series_files.calibration_file = path;
  state_flags.calibration_file_present = true;
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos) series_files.calibration_folder = path.substr(0, slash + 1);
  return 1;
}

}  // namespace pelmar
