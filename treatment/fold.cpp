#include "treatment/fold.h"

#include <algorithm>
#include <cmath>

#include "common/field_format.h"
#include "common/record_file.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "common/tool_settings.h"
#include "platform/hooks.h"
#include "spectra/file_utils.h"
#include "treatment/treated_file.h"

namespace pelmar {
namespace {

// The padded counts, sine terms and corrected counts of the fold, by position (index 0 unused).
using Positions = std::vector<double>;

// The integer part that the fold takes of a mirror position (a tiny shift keeps exact
// positions exact), as a double so that wild values are compared before any conversion.
double position_of(double y) { return std::floor(y + 0.0001); }

bool inside(double position, double last = kFoldPositions) {
  return position >= 1.0 && position <= last;
}

int at(double position) { return static_cast<int>(position); }

// The first and last position the fold adds to its mirror image.
struct FoldSpan {
  double first = 0.0, last = 0.0;
};

FoldSpan fold_span(double p, int n) {
  return {position_of(p - 0.5 * n) + 1.0, position_of(p)};
}

// The folded points about position p whose sum takes a count of the padding: the point itself,
// or its mirror image (between the two positions it is interpolated from), lies outside the n
// channels of the sweep.
int padded_points(double p, int n) {
  const FoldSpan s = fold_span(p, n);
  const double first = kFoldPadding + 1, last = kFoldPadding + n;
  int padded = 0;
  for (double q = s.first; q <= s.last; q += 1.0) {
    const double mirror = 2.0 * p - q;
    if (q < first || q > last || mirror < first || mirror > last) ++padded;
  }
  return padded;
}

// Whether folding n channels about position p reads only positions of the padded array (the
// points first..last, and the mirror pairs j, j + 1 of the first (the highest) and the last
// point) and adds measured counts to measured counts: the mirror image of the last point, the
// lowest of the mirror half, is a channel of the sweep, and at most half of the folded points
// take a count of the padding.  Further from the middle the folded spectrum would be mostly
// copies of one count.
bool fold_fits(double p, int n) {
  const FoldSpan s = fold_span(p, n);
  const double lowest_mirror = position_of(2.0 * p - s.last);
  return inside(s.first) && inside(s.last) && inside(position_of(2.0 * p - s.first) + 1.0) &&
         inside(lowest_mirror, kFoldPadding + n) && 2.0 * padded_points(p, n) <= s.last - s.first + 1.0;
}

// The extreme trial points of the search.
struct TrialRange {
  double low = 0.0, high = 0.0;
};

TrialRange trial_range(double p0, const FoldRequest& r) {
  const double n = r.step_count;
  double low = p0 + (1.0 - 0.5 * n) * r.step;
  double high = p0 + (n - 1.0 - 0.5 * n) * r.step;
  if (low > high) std::swap(low, high);
  return {low, high};
}

// Whether the search about the stored position p0 stays in the sweep: the stored point and
// every trial point lie on a channel of the sweep, and no mirror image falls before position 1.
// Mirror images after the sweep read the padding, which goes on as far as they reach.
bool search_fits(double p0, const FoldRequest& r, int n) {
  const double first = kFoldPadding + 1, last = kFoldPadding + n;
  if (!inside(p0, last) || p0 < first) return false;
  const double m = position_of(p0 + 0.5);   // 0.5001 in all: the rounded stored point
  if (m - 2.0 >= 13.0 && position_of(2.0 * p0 - (m - 2.0)) < 1.0) return false;
  if (r.step_count < 2 || m < 22.0) return true;
  const TrialRange t = trial_range(p0, r);
  return t.low >= first && t.high <= last && position_of(2.0 * t.low - m) >= 1.0;
}

// The last position the search reads (at least the array of the fold).
int search_reach(double p0, const FoldRequest& r) {
  double reach = std::max<double>(kFoldPositions, position_of(2.0 * p0 - 13.0));
  if (r.step_count >= 2)
    reach = std::max(reach, position_of(2.0 * trial_range(p0, r).high - 22.0) + 1.0);
  return at(reach);
}

// The mirror image at position y, interpolated linearly between the two nearest positions.
double mirror_value(const Positions& v, double y) {
  const int j = at(position_of(y));
  const double f = y - j;
  return v[j] + (v[j + 1] - v[j]) * f;
}

// The least-squares search around p0 (both in positions of the padded array).
double searched_position(const Positions& w, int n, double p0, const FoldRequest& r) {
  const int size = static_cast<int>(w.size()) - 1;
  const int m = at(position_of(p0 + 0.5));
  // Remove the part of a one-period sine wave over the sweep that the mirror differences about
  // the stored point show (a drift of the counts over the sweep); the folded sums keep W.
  Positions s(w.size()), v(w.size());
  for (int p = 1; p <= size; ++p) s[p] = std::sin(6.283 * (p - p0 - 10.0) / n);
  double a1 = 0.0, a2 = 0.0;
  for (int p = 13; p <= m - 2; ++p) {
    const int j = at(position_of(2.0 * p0 - p));
    a1 += (w[p] - w[j]) * s[p];
    a2 += 2.0 * s[p] * s[p];
  }
  const double a = a2 != 0.0 ? -a1 / a2 : 0.0;
  for (int p = 1; p <= size; ++p) v[p] = w[p] + a * s[p];

  int best = 1;
  double best_q = 0.0;
  for (int trial = 1; trial <= r.step_count - 1; ++trial) {
    const double t = p0 + (trial - 0.5 * r.step_count) * r.step;
    double q = 0.0;
    for (int p = 22; p <= m; ++p) {
      const double d = v[p] - mirror_value(v, 2.0 * t - p);
      q += d * d;
    }
    if (trial == 1 || q < best_q) {
      best = trial;
      best_q = q;
    }
  }
  return p0 + (best - 0.5 * r.step_count) * r.step;
}

// Whether the value is written in eight characters with the decimals given (not as stars).
bool fits(double value, int decimals) {
  return std::isfinite(value) && format_fixed(value, 8, decimals).find('*') == std::string::npos;
}

}  // namespace

bool fold_point_kept(double point) { return fits(point, 3) && point >= 0.0005; }

bool fold_step_kept(double step) { return fits(step, 4); }

int check_fold_range(int n, const FoldRequest& request) {
  if (n < 4) return kFoldTooFewChannels;
  if (n > kFoldPositions - kFoldPadding) return kFoldOutOfRange;
  const double p0 = request.stored_point + kFoldPadding;
  if (!(std::fabs(p0) < 1e6) || !(std::fabs(request.step) < 1e6)) return kFoldOutOfRange;
  const bool fits = request.search ? search_fits(p0, request, n) : fold_fits(p0, n);
  return fits ? kFoldDone : kFoldOutOfRange;
}

int fold_counts(std::span<const float> counts, const FoldRequest& request,
                std::vector<double>& folded, double& point) {
  const int n = static_cast<int>(counts.size());
  if (const int status = check_fold_range(n, request); status != kFoldDone) return status;
  const double p0 = request.stored_point + kFoldPadding;

  const int size = request.search ? search_reach(p0, request) : kFoldPositions;
  Positions w(static_cast<std::size_t>(size) + 2);
  for (int c = 1; c <= n; ++c) w[c + kFoldPadding] = counts[c - 1];
  for (int p = 1; p <= kFoldPadding; ++p) w[p] = counts[2];
  for (int p = n + kFoldPadding + 1; p <= size + 1; ++p) w[p] = counts[n - 3];

  const double p_star = request.search ? searched_position(w, n, p0, request) : p0;
  if (!fold_fits(p_star, n)) return kFoldOutOfRange;

  const FoldSpan span = fold_span(p_star, n);
  std::vector<double> g;
  g.reserve(static_cast<std::size_t>(span.last - span.first + 1.0));
  for (int p = at(span.first); p <= at(span.last); ++p) {
    const double y = 2.0 * p_star - p;
    const int j = at(position_of(y));
    const double f = y - j;
    if (j < p && !g.empty())   // the mirror lies between the previous point and this one
      g.push_back(g.back() + (2.0 * w[p] - g.back()) * f);
    else
      g.push_back(w[p] + w[j] + (w[j + 1] - w[j]) * f);
  }
  g.resize(static_cast<std::size_t>(n / 2));
  folded = std::move(g);
  point = p_star - kFoldPadding;
  return kFoldDone;
}

std::string fold_refusal_text(int status, int n, double point) {
  if (status == kFoldTooFewChannels)
    return "A spectrum of " + int_to_text(n) + " points cannot be folded!";
  return "The folding point " + real_to_text(point, 3) + " lies too far from the middle of the " +
         int_to_text(n) + " channels to be folded!";
}

int fold_spectrum(int k, bool repaint) {
  const std::string path = series_files.data_files(k).str();
  wait_file_not_in_use(path);

  const int letter = tool_settings.spectrometer_index;
  FoldRequest request;
  request.stored_point = tool_settings.fold_points(letter);
  request.search = tool_settings.fold_point_computation != 0;
  request.step = tool_settings.fold_step;
  request.step_count = tool_settings.fold_step_count;
  const int n = raw_spectrum.point_count;
  std::vector<double> folded;
  double point = 0.0;
  const int status = fold_counts(
      std::span<const float>(raw_spectrum.y.begin(), static_cast<std::size_t>(std::max(n, 0))),
      request, folded, point);
  if (status != kFoldDone) {
    platform::message_box(fold_refusal_text(status, n, request.stored_point), "Error",
                          platform::kOk, platform::kIconWarning);
    return 0;
  }

  const int half = n / 2;
  std::vector<float> x(static_cast<std::size_t>(half)), y(static_cast<std::size_t>(half));
  for (int m = 1; m <= half; ++m) {
    x[static_cast<std::size_t>(m - 1)] = static_cast<float>(m);
    y[static_cast<std::size_t>(m - 1)] = static_cast<float>(folded[static_cast<std::size_t>(m - 1)]);
  }
  if (write_treated_spectrum(path, series_files.titles(k), half, x.data(), y.data(), nullptr) !=
      kIoOk) {
    write_error_box(path);
    return 0;
  }

  if (request.search) tool_settings.fold_points(letter) = static_cast<float>(point);
  raw_spectrum.point_count = half;
  for (int m = 1; m <= half; ++m) {
    raw_spectrum.x(m) = x[static_cast<std::size_t>(m - 1)];
    raw_spectrum.y(m) = y[static_cast<std::size_t>(m - 1)];
  }
  if (repaint) show_treated_spectrum_view();
  if (request.search)
    platform::message_box("Resulting folding point:  " + format_fixed(point, 7, 3), "Folding",
                          platform::kOk, platform::kIconInformation);
  return 1;
}

}  // namespace pelmar
