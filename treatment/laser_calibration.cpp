/*
 * Derives a laser velocity calibration from a fringe-count spectrum by fitting one straight line
 * to a marked range in each half of it. calibrate_fringe_counts works on copies and writes the
 * scaled spectrum and the fitted lines back into the caller's arrays only after every check has
 * passed. Any refusal comes back as message text and leaves the arrays untouched.
 * laser_velocity_calibration feeds it spectrum k and the four marks kept in shell. On success it
 * copies the result, split point, objective and sorted marks into the shared state, leaves
 * experiment-only mode and repaints.
 */
#include "treatment/laser_calibration.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/repaint.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "platform/hooks.h"
#include "spectra/file_utils.h"

namespace pelmar {

// Overwritten only by a calibration that succeeded.
LaserCalibration laser_calibration;

namespace {

// A straight line y = a x + b fitted over points first..last, with the sums its errors need.
struct Line {
  // sx and sxx are kept for the error estimates in line_errors.
  double a = 0.0, b = 0.0, sx = 0.0, sxx = 0.0;
};

// This is a least-squares fit whose x values come from the x array at 1-based points. The
// denominator is sx² − n·sxx, so its sign cancels in both quotients. For x = 1, 2 and y = 3, 5: d
// = 9 − 10 = −1, a = (24 − 26)/−1 = 2 and b = (39 − 40)/−1 = 1.
bool fit_line(const float* x, const std::vector<float>& y, int first, int last, Line& line) {
  double sx = 0.0, sxx = 0.0, sy = 0.0, sxy = 0.0;
  for (int j = first; j <= last; ++j) {
    const double xj = x[j - 1], yj = y[static_cast<std::size_t>(j - 1)];
    sx += xj;
    sxx += xj * xj;
    sy += yj;
    sxy += xj * yj;
  }
  const double n = last - first + 1;
  const double d = sx * sx - n * sxx;
  if (d == 0.0 || sxx == 0.0) return false;
  line.a = (sx * sy - n * sxy) / d;
  line.b = (sx * sxy - sy * sxx) / d;
  line.sx = sx;
  line.sxx = sxx;
  return true;
}

// Standard deviations of the intercept and the slope from the residual sum s over the half; the
// number of points of the formulas is the split point m.  False when a radicand is not positive.
bool line_errors(const Line& line, double s, double m, double& sigma_b, double& sigma_a) {
  // Both radicands use the split point m in place of the number of fitted points.
  const double rb = m - line.sx * line.sx / line.sxx;
  const double ra = line.sxx - line.sx * line.sx / m;
  if (!(rb > 0.0) || !(ra > 0.0) || !(m > 2.0)) return false;
  const double sigma = std::sqrt(s / (m - 2.0));
  sigma_b = sigma / std::sqrt(rb);
  sigma_a = sigma / std::sqrt(ra);
  return true;
}

// For example, 1024 points give 512 and 300 points give 128.
float split_point_of(int n) {
  if (n >= 2000) return 1024.0f;
  if (n >= 1000) return 512.0f;
  if (n >= 500) return 256.0f;
  return 128.0f;
}

const char* const kNoLines = "The marked ranges cannot be fitted with straight lines.";

}  // namespace

std::string calibrate_fringe_counts(int n, const float* x, float* y, float* fit,
                                    const std::array<int, 4>& window, double measuring_time,
                                    LaserCalibrationRun& run) {
  if (n < 250) return "A calibration spectrum needs at least 250 points.";
  if (!(measuring_time > 0.0)) return "The measuring time of the calibration is not known.";
  std::array<int, 4> w = window;
  // Sorting makes the order of marking irrelevant: w[0..1] bound range A and w[2..3] bound range
  // B.
  std::sort(w.begin(), w.end());
  if (w[0] < 1 || w[3] > n)
    return "The marked channels must lie between 1 and " + int_to_text(n) + ".";
  if (w[1] - w[0] < 1 || w[3] - w[2] < 1) return "Each marked range must hold at least two channels.";

  const float m = split_point_of(n);
  const int half = static_cast<int>(m);
  // Every value and every line is multiplied by this factor before residuals are summed.
  const float s = static_cast<float>(n) * kFringeDisplacementMm / static_cast<float>(measuring_time);
  // Copies of the data, so y is written only at the end.
  std::vector<float> values(y, y + n), lines(static_cast<std::size_t>(n));
  // The range is taken over the first half only.
  float y_min = 1.0e15f, y_max = -1.0e15f;

  // Line A and the first half.
  Line la;
  if (!fit_line(x, values, w[0], w[1], la)) return kNoLines;
  double s1 = 0.0;
  for (int j = 1; j <= half; ++j) {
    const std::size_t at = static_cast<std::size_t>(j - 1);
    lines[at] = static_cast<float>((la.a * x[at] + la.b) * s);
    values[at] = values[at] * s;
    const double r = static_cast<double>(values[at]) - lines[at];
    s1 += r * r;
    y_min = std::min({y_min, lines[at], values[at]});
    y_max = std::max({y_max, lines[at], values[at]});
  }
  double sb1 = 0.0, sa1 = 0.0;
  if (!line_errors(la, s1, m, sb1, sa1)) return "The marked ranges do not allow the errors to be estimated.";

  // Line B (a window reaching into the first half sees its converted values) and the second half.
  Line lb;
  if (!fit_line(x, values, w[2], w[3], lb)) return kNoLines;
  double s2 = 0.0;
  for (int j = half + 1; j <= n; ++j) {
    const std::size_t at = static_cast<std::size_t>(j - 1);
    lines[at] = static_cast<float>((lb.a * x[at] + lb.b) * s);
    values[at] = values[at] * s;
    const double r = static_cast<double>(values[at]) - lines[at];
    s2 += r * r;
  }
  double sb2 = 0.0, sa2 = 0.0;
  if (!line_errors(lb, s2, m, sb2, sa2)) return "The marked ranges do not allow the errors to be estimated.";

  // The lines meet where la.a·x + la.b = lb.a·x + lb.b, which gives x = b/a. For y = 2x + 1 and y
  // = −x + 10, a = −3, b = −9 and the middle is 3.
  const double a = lb.a - la.a;
  const double b = la.b - lb.b;
  if (a == 0.0 || b == 0.0) return "The two marked lines do not meet: the calibration cannot be computed.";
  const double sigma_a = std::sqrt(sa1 * sa1 + sa2 * sa2);
  const double sigma_b = std::sqrt(sb1 * sb1 + sb2 * sb2);
  const double middle = b / a;

  run.split_point = m;
  run.objective = static_cast<float>(s1 + s2);
  run.window = w;
  LaserCalibration& r = run.result;
  // The errors are three standard deviations, with the slope and intercept errors of the two
  // halves combined in quadrature.
  r.calibration_constant = static_cast<float>(a * s / 2.0);
  r.constant_error = static_cast<float>(3.0 * s * sigma_a / 2.0);
  r.calibration_middle = static_cast<float>(middle);
  r.middle_error = static_cast<float>(
      3.0 * middle * std::sqrt((sigma_b / b) * (sigma_b / b) + (sigma_a / a) * (sigma_a / a)));
  r.y_min = y_min;
  r.y_max = y_max;
  // Reached only after all checks, so a refusal never changes y or fit.
  std::copy(values.begin(), values.end(), y);
  std::copy(lines.begin(), lines.end(), fit);
  return {};
}

int calibration_mark(double x, int n) {
  if (!std::isgreaterequal(x, 1.0)) return 1;   // also a value that is not a number
  if (x >= n) return std::max(n, 1);
  return static_cast<int>(x);
}

int laser_velocity_calibration(int k) {
  if (k < 1 || k > kMaxSpectra) return 0;
  const int n = fit_control.points();
  std::array<int, 4> window;
  for (int i = 0; i < 4; ++i) window[static_cast<std::size_t>(i)] = shell.marked_ranges(i + 1);
  // The points of spectrum k are contiguous in the (spectrum, point) arrays.
  LaserCalibrationRun run;
  const std::string refusal =
      calibrate_fringe_counts(n, spectrum_points.x.row(k), spectrum_points.measured.row(k),
                              spectrum_points.model.row(k), window, shell.measuring_time, run);
  if (!refusal.empty()) {
    platform::message_box(refusal, "Error", platform::kOk, platform::kIconWarning);
    return 0;
  }
  // The shared state changes only after a successful run.
  laser_calibration = run.result;
  background_model.spectrum_middle = run.split_point;
  fit_control.objective = run.objective;
  for (int i = 0; i < 4; ++i) shell.marked_ranges(i + 1) = run.window[static_cast<std::size_t>(i)];
  state_flags.experiment_only_mode = false;
  repaint_main_window();
  return 1;
}

}  // namespace pelmar
