#include "fit/fit_statistics.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>
#include <vector>

#include "common/fit_control.h"
#include "common/parameter_table.h"
#include "common/record_file.h"
#include "common/record_format.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "fit/fit_protocol.h"
#include "fit/objective.h"
#include "fit/single_precision.h"
#include "numerics/svd.h"

namespace pelmar {

Array1<CovarianceMatrix, kMaxSpectra> covariance_matrix;

namespace {

constexpr int kSlotsPerGroup = 4;

// A column of the weighted Jacobian whose Euclidean norm is below this counts as a zero column
// (its parameter gets no variance), so that unscaling the covariance by the inverse norms cannot
// overflow: at most 205 weights of at most 1e8, times 1/norm² <= 1e250, times a variance of at
// most big_value.
constexpr double kSmallestColumnNorm = 1e-125;

// The Euclidean norm of the first m entries of a column, summed with the entries scaled by the
// largest magnitude so that neither the squares of large derivatives overflow nor those of small
// ones underflow.
double column_norm(const double* column, int m) {
  double largest = 0.0;
  for (int j = 0; j < m; ++j) largest = std::max(largest, std::fabs(column[j]));
  if (!(largest > 0.0) || !std::isfinite(largest)) return largest;
  double sum = 0.0;
  for (int j = 0; j < m; ++j) {
    const double r = column[j] / largest;
    sum += r * r;
  }
  return largest * std::sqrt(sum);
}

// A slot of spectrum k that follows the same slot of another spectrum of the series: it is one
// parameter with that slot and adds no degree of freedom to spectrum k.
bool linked_to_other_spectrum(int i, int k, int series) {
  const int link = parameter_table.series_link(i, k);
  return link >= 1 && link <= series && link != k;
}

void put_records(int unit_number, std::string_view pattern, std::span<const FieldArg> values) {
  for (const std::string& record : format_records(pattern, values))
    unit(unit_number).write_record(record);
}

// The statistics block: title, residual sum, standard deviation, then the names, values and new
// errors of the slots in groups of four.
void write_statistics_block(int k, int n, double standard_deviation) {
  const int u = protocol_unit(k);
  const ParameterTable& t = parameter_table;
  put_records(u, "(' *** STATISTICS OF RESULTS ***',/)", {});
  const FieldArg sum[] = {FieldArg(t.residual_sum(k))};
  put_records(u, "(' RESIDUAL SUM:   ',8X,1P,G15.6)", sum);
  const FieldArg sd[] = {FieldArg(standard_deviation)};
  put_records(u, "(' STANDARD DEVIATION:',5X,1P,G15.6)", sd);
  for (int first = 1; first <= n; first += kSlotsPerGroup) {
    const int last = std::min(first + kSlotsPerGroup - 1, n);
    std::vector<FieldArg> names, values, errors;
    for (int i = first; i <= last; ++i) {
      names.emplace_back(t.names(i));
      values.emplace_back(t.values(i, k));
      errors.emplace_back(t.errors(i, k));
    }
    put_records(u, "(/,' PARAMETER:',6X,4(A8,7X))", names);
    put_records(u, "(' VALUE:',7X,4(1P,G15.6))", values);
    put_records(u, "(' STAT. ERROR:',1X,4(1P,G15.6))", errors);
  }
}

}  // namespace

void fit_statistics(const ValueCallback& value, const DerivativeCallback& derivatives, int k,
                    bool write) {
  if (k < 1 || k > kMaxSpectra) return;
  const int n = std::clamp(fit_control.param_count, 0, kMaxSlots);
  const int points = std::clamp(fit_control.point_count, 0, kMaxPoints);
  const int series = std::max(std::clamp(fit_control.spectrum_count, 1, kMaxSpectra), k);
  ParameterTable& t = parameter_table;

  CovarianceMatrix& c = covariance_matrix(k);
  // Only the elements of this order are read, so only they are cleared.
  std::fill_n(c.values.begin(), static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0.0);
  c.order = n;
  if (n == 0) return;

  std::vector<bool> free(static_cast<std::size_t>(n) + 1, false);
  for (int i = 1; i <= n; ++i)
    free[static_cast<std::size_t>(i)] = moved_by_fit(t.errors(i, k), t.lower(i, k), t.upper(i, k));

  // The weighted Jacobian, by columns of the points (the decomposition needs max(points, n) rows).
  const int lda = std::max({points, n, 1});
  std::vector<double> a(static_cast<std::size_t>(lda) * n, 0.0);
  std::vector<double> row(static_cast<std::size_t>(series) * n);
  const std::size_t own = static_cast<std::size_t>(k - 1) * n;
  for (int j = 1; j <= points; ++j) {
    std::fill(row.begin(), row.end(), 0.0);
    derivatives(value, n, kMaxPoints, spectrum_points.x, row, j, k);
    const float weight = spectrum_points.weight(k, j);
    const double w = weight > 0.0f ? std::sqrt(static_cast<double>(weight)) : 0.0;
    for (int i = 1; i <= n; ++i) {
      if (!free[static_cast<std::size_t>(i)]) continue;
      a[static_cast<std::size_t>(i - 1) * lda + static_cast<std::size_t>(j - 1)] =
          row[own + static_cast<std::size_t>(i - 1)] * w;
    }
  }

  // Scale every column to unit Euclidean norm, so that the limit on the singular values judges
  // the directions of the parameters and not their units: a baseline of 1e6 counts beside widths
  // of 0.3 mm/s would otherwise lose its direction and take variance from every parameter
  // correlated with it.  A column of zero norm (a fixed slot) stays zero and is set aside.
  std::vector<double> norm(static_cast<std::size_t>(n) + 1, 0.0);
  for (int i = 1; i <= n; ++i) {
    double* column = a.data() + static_cast<std::size_t>(i - 1) * lda;
    const double d = column_norm(column, points);
    if (!(d >= kSmallestColumnNorm)) {
      std::fill(column, column + points, 0.0);
      continue;
    }
    norm[static_cast<std::size_t>(i)] = d;
    for (int j = 0; j < points; ++j) column[j] /= d;
  }

  // Decompose the scaled matrix and weigh its singular values: 1/s² for those that count, 0 for
  // the rest.  The largest is at least 1 (the norm of a unit column), so no weight exceeds 1e8.
  std::vector<double> s(static_cast<std::size_t>(n), 0.0), work(2 * static_cast<std::size_t>(n));
  std::vector<double> weight(static_cast<std::size_t>(n), 0.0);
  if (points > 0 && svd_decompose(a.data(), lda, points, n, s.data(), work.data()) == kSvdOk) {
    const double s1 = s[0];
    for (std::size_t l = 0; l < s.size(); ++l) {
      if (!(s[l] > 0.0)) break;
      if (s[l] / s1 < kRelativeSingularValueLimit) continue;
      weight[l] = 1.0 / (s[l] * s[l]);
    }
  } else {
    // No decomposition: nothing is known of the parameters, every entry stays 0.
    std::fill(a.begin(), a.end(), 0.0);
  }

  // The variance estimate of spectrum k from its own residuals: objective_function refreshes the
  // residual sum of every spectrum at the current parameters; spectrum k's sum is divided by its
  // points less the free slots it owns (a slot that follows another spectrum is that spectrum's
  // parameter).  A parameter outside its bounds makes the variance very large.
  objective_function(value);
  const double ss = params_within_bounds() ? t.residual_sum(k) : static_cast<double>(kBigValue);
  int owned = 0;
  for (int i = 1; i <= n; ++i)
    owned += free[static_cast<std::size_t>(i)] && !linked_to_other_spectrum(i, k, series);
  // A sum made negative by negative weights counts as 0.
  const double variance = std::max(0.0, points > owned ? ss / (points - owned) : ss);

  // C = D⁻¹·V·W·Vᵀ·D⁻¹ with D the column norms: the covariance of the parameters in their units.
  auto v = [&](int i, int l) {
    return a[static_cast<std::size_t>(l - 1) * lda + static_cast<std::size_t>(i - 1)];
  };
  for (int i = 1; i <= n; ++i) {
    const double di = norm[static_cast<std::size_t>(i)];
    for (int j = 1; j <= i; ++j) {
      const double dj = norm[static_cast<std::size_t>(j)];
      if (di == 0.0 || dj == 0.0) {
        c(i, j) = 0.0;
        continue;
      }
      double sum = 0.0;
      for (int l = 1; l <= n; ++l) {
        const double wl = weight[static_cast<std::size_t>(l - 1)];
        if (wl != 0.0) sum += v(i, l) * v(j, l) * wl;
      }
      c(i, j) = variance * (sum / di / dj);
    }
  }
  if (!write) return;

  for (int i = 1; i <= n; ++i) {
    if (free[static_cast<std::size_t>(i)]) {
      // A free parameter stays free in the file written after the run: a standard error that
      // came out as 0 (data that say nothing of it) or not finite keeps the estimate it had.
      const float e = to_single(std::sqrt(c(i, i)));
      if (e > 0.0f && std::isfinite(e)) t.errors(i, k) = e;
      else if (!(t.errors(i, k) > 0.0f && std::isfinite(t.errors(i, k)))) t.errors(i, k) = 1.0f;
    } else if (!held_by_bounds(t.lower(i, k), t.upper(i, k))) {
      t.errors(i, k) = 0.0f;   // a held parameter keeps its estimate, so it stays as the file gave it
    }
  }
  if (!unit(protocol_unit(k)).is_open()) return;
  write_protocol_header(k, protocol_unit(k));
  write_statistics_block(k, n, std::sqrt(variance));
}

}  // namespace pelmar
