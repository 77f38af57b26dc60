#include "treatment/reference_calibration.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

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

// The position slots of a model made of singlets alone, one per singlet; empty when the model
// holds another kind or a singlet without a position.
std::vector<int> singlet_position_slots(int npar) {
  std::vector<int> positions;
  int singlets = 0;
  for (int i = 1; i <= npar; ++i) {
    const ParameterName& name = parameter_table.names(i);
    if (global_name(name)) continue;
    if (name[3] != 'L') return {};
    singlets = std::max(singlets, (name[4] - '0') * 10 + (name[5] - '0'));
    if (name_matches("P//L//N ", name) || name_matches("P//L//O ", name)) positions.push_back(i);
  }
  if (static_cast<int>(positions.size()) != singlets) return {};
  return positions;
}

// The velocities (mm/s) of the lines a reference fitted as n singlets stands for, in ascending
// order, with the text that names them; false when n singlets stand for none.  An α-iron foil:
// six singlets are its six lines, four the inner four (lines 2 to 5, all a sweep of about
// ±4 mm/s shows), two the inner pair (lines 3 and 4, a sweep of about ±1.5 mm/s); SNP: two
// singlets are the two lines of its doublet.
bool reference_lines(ReferenceAbsorber absorber, int n, std::vector<double>& lines, std::string& names) {
  if (absorber == ReferenceAbsorber::Snp) {
    if (n != 2) return false;
    lines = {kSnpIsomerShift - kSnpQuadrupoleSplitting / 2.0, kSnpIsomerShift + kSnpQuadrupoleSplitting / 2.0};
    names = "two singlets: the two lines of the doublet";
    return true;
  }
  const double split = kIronReferenceTesla / static_cast<double>(kTeslaPerMmsFe57);
  const double outer = kFe57OuterLineFactor * split, middle = kFe57MiddleLineFactor * split,
               inner = kFe57InnerLineFactor * split;
  switch (n) {
    case 6:
      lines = {-outer, -middle, -inner, inner, middle, outer};
      names = "six singlets: lines 1 to 6";
      return true;
    case 4:
      lines = {-middle, -inner, inner, middle};
      names = "four singlets: the inner lines 2 to 5";
      return true;
    case 2:
      lines = {-inner, inner};
      names = "two singlets: the inner lines 3 and 4";
      return true;
    default: return false;
  }
}

constexpr const char* kFitLinesFirst =
    "Fit the model first: the calibration takes the fitted line positions with their errors (none may "
    "be fixed).";

// The fitted singlet positions (channels) against the velocities of their lines, in the same
// ascending order: the straight line x = m + v / c by least squares weighted with the fit's
// standard errors gives the constant c and the zero channel m with their standard errors.  When
// the positions scatter about the line more than their errors allow (χ²/ν above 1, ν = n − 2),
// both errors are enlarged by √(χ²/ν), so that they cover the scatter.
bool fit_line_positions(int k, const std::vector<int>& slots, const std::vector<double>& lines,
                        CalibrationValues& out, std::string& refusal) {
  const ParameterTable& t = parameter_table;
  std::vector<std::pair<double, double>> fitted;  // position, standard error
  for (int slot : slots) fitted.emplace_back(t.values(slot, k), t.errors(slot, k));
  std::sort(fitted.begin(), fitted.end());
  double w = 0.0, sv = 0.0, svv = 0.0, sx = 0.0, svx = 0.0;
  for (std::size_t i = 0; i < fitted.size(); ++i) {
    const auto [x, e] = fitted[i];
    if (!(e > 0.0) || !std::isfinite(x) || !std::isfinite(e)) {
      refusal = kFitLinesFirst;
      return false;
    }
    const double weight = 1.0 / (e * e), v = lines[i];
    w += weight;
    sv += weight * v;
    svv += weight * v * v;
    sx += weight * x;
    svx += weight * v * x;
  }
  const double d = w * svv - sv * sv;
  const double slope = d > 0.0 ? (w * svx - sv * sx) / d : 0.0;  // channels per mm/s
  const double zero = d > 0.0 ? (svv * sx - sv * svx) / d : 0.0;
  if (!(slope > 0.0) || !std::isfinite(slope) || !std::isfinite(zero)) {
    refusal = "The fitted lines do not lie apart: they give no velocity scale.";
    return false;
  }
  double chi2 = 0.0;
  for (std::size_t i = 0; i < fitted.size(); ++i) {
    const auto [x, e] = fitted[i];
    const double r = (x - zero - slope * lines[i]) / e;
    chi2 += r * r;
  }
  const int dof = static_cast<int>(fitted.size()) - 2;
  const double scatter = dof > 0 && chi2 > dof ? std::sqrt(chi2 / dof) : 1.0;
  const double c = 1.0 / slope;
  out = {c, kErrorMultiple * scatter * std::sqrt(w / d) / (slope * slope), zero,
         kErrorMultiple * scatter * std::sqrt(svv / d)};
  return true;
}

}  // namespace

bool reference_calibration(ReferenceAbsorber absorber, int k, CalibrationValues& out, std::string& refusal,
                           std::string* fitted_lines) {
  const bool iron = absorber == ReferenceAbsorber::Iron;
  if (k < 1 || k > kMaxSpectra) return false;
  if (state_flags.velocity_calibrated) {
    refusal = "The spectrum is already on the velocity scale: a calibration needs a spectrum "
              "in channels.";
    return false;
  }
  const int npar = fit_control.params();
  const bool fitted = std::max(parameter_table.first_approximation(k), parameter_table.approximation(k)) > 0;
  const char* fit_first =
      "Fit the model first: the calibration takes the fitted splitting and centre with "
      "their errors (neither may be fixed).";
  if (!state_flags.experiment_only_mode) {
    const std::vector<int> singlets = singlet_position_slots(npar);
    std::vector<double> lines;
    std::string names;
    if (reference_lines(absorber, static_cast<int>(singlets.size()), lines, names)) {
      if (!fitted) {
        refusal = kFitLinesFirst;
        return false;
      }
      if (!fit_line_positions(k, singlets, lines, out, refusal)) return false;
      if (fitted_lines != nullptr) *fitted_lines = names;
      return true;
    }
  }
  ReferenceSlots slots;
  if (state_flags.experiment_only_mode || !find_reference_slots(absorber, npar, slots)) {
    refusal = iron ? "The calibration with iron needs a model of one sextet (the α-iron foil), or of six, "
                     "four or two singlets (its lines 1 to 6, 2 to 5, or 3 and 4)."
                   : "The calibration with SNP needs a model of one doublet (sodium nitroprusside) with "
                     "its quadrupole splitting, or of two singlets (the two lines of the doublet).";
    return false;
  }
  const ParameterTable& t = parameter_table;
  const double f = t.values(slots.splitting, k), sf = t.errors(slots.splitting, k);
  const double x = t.values(slots.centre, k), sx = t.errors(slots.centre, k);
  if (!fitted || !(sf > 0.0) || !(sx > 0.0)) {
    refusal = fit_first;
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
  if (fitted_lines != nullptr) *fitted_lines = iron ? "one sextet" : "one doublet";
  return true;
}

std::string reference_calibration_text(ReferenceAbsorber absorber, const CalibrationValues& v,
                                       const std::string& fitted_lines) {
  const std::string reference =
      (absorber == ReferenceAbsorber::Iron
           ? "Calibration with iron: α-iron foil, 33.0 T, isomer shift 0"
           : "Calibration with SNP: quadrupole splitting 1.7048 mm/s, isomer shift -0.257 mm/s") +
      (fitted_lines.empty() ? std::string() : "\nFitted as " + fitted_lines);
  // The names of the singlet models (reference_lines) say "singlets"; their errors follow the
  // straight line through the positions.
  const bool singlets = fitted_lines.find("singlets") != std::string::npos;
  return reference + "\n\nCalibration constant:   \t" + fmt("(F11.8)", v.constant) +
         error_column("(F11.8)", v.constant_error) + " [mm/s/channel]" + "\nSpectrum middle:\t\t" +
         fmt("(F11.6)", v.zero_channel) + error_column("(F11.6)", v.zero_channel_error) + " [channel]" +
         "\n\nThe errors are three standard deviations." +
         (singlets ? "\nThey are enlarged by √(χ²/ν) of the straight line through the singlet positions\n"
                     "when the positions scatter about it more than their errors allow (χ²/ν above 1)."
                   : "");
}

int reference_calibration_command(ReferenceAbsorber absorber, int k) {
  CalibrationValues v;
  std::string refusal, fitted_lines;
  if (!reference_calibration(absorber, k, v, refusal, &fitted_lines)) {
    platform::message_box(refusal, "Error", platform::kOk, platform::kIconWarning);
    return 0;
  }
  platform::message_box(reference_calibration_text(absorber, v, fitted_lines), "Result", platform::kOk,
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
