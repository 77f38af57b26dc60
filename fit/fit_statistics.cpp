#include "fit/fit_statistics.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <optional>
#include <span>
#include <utility>
#include <string_view>
#include <vector>

#include "common/compiled_model.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/parameter_table.h"
#include "common/record_file.h"
#include "common/record_format.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "fit/evaluation_grid.h"
#include "fit/fit_protocol.h"
#include "fit/model_workspace.h"
#include "fit/objective.h"
#include "fit/pass_threads.h"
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

// Below the statistics block, when the statistics left out a direction of the parameters: how
// many, and the names of the slots whose errors are then undetermined, eight to a record.
void write_undetermined_records(int u, int k, int n) {
  const CovarianceMatrix& c = covariance_matrix(k);
  if (c.dropped_directions <= 0) return;
  const FieldArg count[] = {FieldArg(c.dropped_directions)};
  put_records(u, "(/,' DIRECTIONS BELOW THE PRECISION OF THE DERIVATIVES:',I4)", count);
  std::vector<FieldArg> names;
  for (int i = 1; i <= n; ++i)
    if (c.undetermined[static_cast<std::size_t>(i - 1)]) names.emplace_back(parameter_table.names(i));
  for (std::size_t first = 0; first < names.size(); first += 8) {
    const std::size_t last = std::min(first + 8, names.size());
    const std::span<const FieldArg> group(names.data() + first, last - first);
    put_records(u, first == 0 ? "(' ERRORS UNDETERMINED:',1X,8(A8,1X))" : "(23X,8(A8,1X))", group);
  }
  if (c.resolving_q > 0) {
    const FieldArg q[] = {FieldArg(c.resolving_q), FieldArg(c.resolving_alpha)};
    put_records(u, "(' THEY NEED AN ACCURACY OF AT LEAST Q',I2,', ALPHA',I2)", q);
  } else {
    put_records(u, "(' NO ACCURACY RESOLVES THEM')", {});
  }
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
  write_undetermined_records(u, k, n);
}

}  // namespace

namespace {

// One evaluation of the model at a higher accuracy, for spectrum k: its values by point, its
// derivative rows (slot i of point j at (j − 1)·n + i − 1), and the factor f by which its
// difference from the run's model is taken towards the limit.
struct ReferencePart {
  const std::vector<double>* values = nullptr;
  const std::vector<double>* rows = nullptr;
  double factor = 1.0;
};

// The model's difference from its limit, as one or more references show it for spectrum k: the
// gradient g = J_Lᵀ·W·(r + δ) of the limit's residual sum at the fitted values, r the run's
// residuals and δ = Σ f·(Y − Y′) over the references, the weighted Jacobian of the limit
// J_L = J + Σ f·(J′ − J) (by columns like the run's, the fixed slots zero), and the residual sums
// of the run's model and of the limit at the fitted values.  g holds all that moves the limit's
// optimum away from the run's: the difference of the model values, the change of the Jacobian
// against the residuals, and whatever the run's own gradient still holds.
struct LimitEstimate {
  std::vector<double> gradient;
  std::vector<double> jacobian;
  double residual_sum = 0.0;
  double limit_residual_sum = 0.0;
};

// The part of a reference for spectrum k when it was evaluated for the n slots at every point.
bool reference_part(const std::vector<std::vector<double>>& values, const std::vector<std::vector<double>>& rows, int k,
                    int n, int points, double factor, ReferencePart& part) {
  const std::size_t s = static_cast<std::size_t>(k - 1);
  if (values.size() < static_cast<std::size_t>(k) || rows.size() < static_cast<std::size_t>(k) ||
      values[s].size() != static_cast<std::size_t>(points) ||
      rows[s].size() != static_cast<std::size_t>(points) * static_cast<std::size_t>(n))
    return false;
  part = {&values[s], &rows[s], factor};
  return true;
}

// `y` the run's model by point, `a` its weighted Jacobian.
LimitEstimate estimate_limit(const std::vector<double>& y, const std::vector<double>& a, int lda, int k, int n,
                             int points, const std::vector<bool>& free, std::span<const ReferencePart> parts) {
  LimitEstimate e;
  e.gradient.assign(static_cast<std::size_t>(n), 0.0);
  e.jacobian.assign(a.size(), 0.0);
  for (int j = 1; j <= points; ++j) {
    const std::size_t p = static_cast<std::size_t>(j - 1);
    double delta = 0.0;
    for (const ReferencePart& part : parts) delta += part.factor * (y[p] - (*part.values)[p]);
    const double weight = spectrum_points.weight(k, j);
    const double r = static_cast<double>(spectrum_points.measured(k, j)) - y[p];
    if (weight != 0.0) {
      e.residual_sum += weight * r * r;
      e.limit_residual_sum += weight * (r + delta) * (r + delta);
    }
    const double w = weight > 0.0 ? std::sqrt(weight) : 0.0;
    for (int i = 1; i <= n; ++i) {
      if (!free[static_cast<std::size_t>(i)]) continue;
      const std::size_t at = static_cast<std::size_t>(i - 1) * lda + p;
      double limit = a[at];
      for (const ReferencePart& part : parts)
        limit += part.factor * ((*part.rows)[p * static_cast<std::size_t>(n) + static_cast<std::size_t>(i - 1)] * w - a[at]);
      e.jacobian[at] = limit;
      e.gradient[static_cast<std::size_t>(i - 1)] += limit * w * (r + delta);
    }
  }
  return e;
}

// The covariance before the variance of a weighted Jacobian b (by columns of leading dimension
// lda, destroyed), its columns scaled by the norms given (0: a column set aside) and its singular
// values screened against `limit`, as the run's own are: n × n by columns, all 0 where the
// decomposition fails.
std::vector<double> unscaled_covariance(std::vector<double>& b, int lda, int points, int n,
                                        const std::vector<double>& norms, double limit) {
  const std::size_t order = static_cast<std::size_t>(n);
  std::vector<double> covariance(order * order, 0.0);
  for (int i = 1; i <= n; ++i) {
    double* column = b.data() + static_cast<std::size_t>(i - 1) * lda;
    const double d = norms[static_cast<std::size_t>(i - 1)];
    for (int j = 0; j < points; ++j) column[j] = d > 0.0 ? column[j] / d : 0.0;
  }
  std::vector<double> s(order, 0.0), work(2 * order);
  if (svd_decompose(b.data(), lda, points, n, s.data(), work.data()) != kSvdOk) return covariance;
  std::vector<double> weight(order, 0.0);
  for (int l = 0; l < std::min(n, points); ++l) {
    const double sl = s[static_cast<std::size_t>(l)];
    if (sl > limit) weight[static_cast<std::size_t>(l)] = 1.0 / (sl * sl);
  }
  for (int i = 1; i <= n; ++i) {
    const double di = norms[static_cast<std::size_t>(i - 1)];
    for (int j = 1; j <= n; ++j) {
      const double dj = norms[static_cast<std::size_t>(j - 1)];
      if (!(di > 0.0) || !(dj > 0.0)) continue;
      double sum = 0.0;
      for (std::size_t l = 0; l < order; ++l)
        if (weight[l] != 0.0)
          sum += b[l * lda + static_cast<std::size_t>(i - 1)] * b[l * lda + static_cast<std::size_t>(j - 1)] * weight[l];
      covariance[static_cast<std::size_t>(j - 1) * order + static_cast<std::size_t>(i - 1)] = sum / (di * dj);
    }
  }
  return covariance;
}

// How far an error may be from the limit's before it is marked.
constexpr double kErrorTolerance = 0.1;

// How far, in its errors, the limit's Gauss–Newton step may move a slot before it is marked.  The
// one step from the fitted values runs past the limit's optimum where the model bends (by up to a
// tenth of the step on thick foils and mixtures), so a step a tenth above the error still leaves
// the slot within its error of the limit's value.
constexpr double kMoveTolerance = 1.0 + kErrorTolerance;

// What a difference from the limit (LimitEstimate) does to every slot: the Gauss–Newton step of
// the limit's fit from the fitted values, C_L·g with C_L the limit's covariance before the
// variance, in the slot's errors (√(s²·C(i, i)) with s² the run's residual sum over its free
// points), signed; and how far its error lies from the limit's, relatively (the limit's Jacobian
// and residual sum at the fitted values; infinite for a slot the limit's Jacobian cannot resolve
// at all).  0 for a slot without variance or marked before.
struct SlotDifferences {
  std::vector<double> move;
  std::vector<double> deviation;
};

SlotDifferences slot_differences(const CovarianceMatrix& c, LimitEstimate& e, int lda, int points, int n,
                                 double singular_limit, double variance) {
  const std::vector<double> limit_covariance = unscaled_covariance(e.jacobian, lda, points, n, c.column_norms, singular_limit);
  const double variance_ratio = e.limit_residual_sum > 0.0 ? e.residual_sum / e.limit_residual_sum : 0.0;
  const std::size_t order = static_cast<std::size_t>(n);
  SlotDifferences d{std::vector<double>(order, 0.0), std::vector<double>(order, 0.0)};
  for (int i = 1; i <= n; ++i) {
    const double ci = c(i, i);
    if (!(ci > 0.0) || c.undetermined[static_cast<std::size_t>(i - 1)]) continue;
    double shift = 0.0;
    for (std::size_t j = 0; j < order; ++j) shift += limit_covariance[j * order + static_cast<std::size_t>(i - 1)] * e.gradient[j];
    const double limit_ci = limit_covariance[static_cast<std::size_t>(i - 1) * (order + 1)];
    d.move[static_cast<std::size_t>(i - 1)] = shift / std::sqrt(variance * ci);
    d.deviation[static_cast<std::size_t>(i - 1)] = limit_ci > 0.0 ? std::fabs(std::sqrt(variance_ratio * ci / limit_ci) - 1.0)
                                                                  : std::numeric_limits<double>::infinity();
  }
  return d;
}

// The run's model against its limit (the references of spectrum k): the accuracy Q′ shows the
// images of the neighbouring periods, which fall as 1/Q² (f = 1/(1 − (Q/Q′)²)); the sampling
// Alpha′ shows the error of sampling the transmission Alpha times per data step, which falls far
// faster than that (f = 1: the finer sampling is taken as the limit's).
struct LimitCheck {
  const std::vector<double>& y;  // the run's model by point
  const std::vector<double>& a;  // its weighted Jacobian
  int lda, k, n, points;
  const std::vector<bool>& free;
  std::optional<ReferencePart> periods, sampling;
  int reference_alpha = 0;  // Alpha′
};

// Marks what the model's difference from its limit spoils: a slot that the fit of the limit
// would move by more than kMoveTolerance of its error, or whose error differs from the limit's by
// more than kErrorTolerance.  The move is the limit's Gauss–Newton step from the fitted values
// less the step the run's own model still takes there (the minimiser stops short of the bottom of
// a flat valley, which no accuracy changes and which one linear step overshoots).  The check
// counts as one more direction left out, made of the unit vectors of the slots it marks, so that
// the quantities built on them are marked too; slots marked before are left as they are.  The
// accuracy named is the cheapest (least Q·Alpha, then least Q) of the run's Alpha or Alpha′ with a
// Q of the run's up to the highest setting that brings every slot within those limits: the move of
// the periods scaled by (Q/Q″)² and that of the sampling gone at Alpha′, added with their signs;
// the deviations of the errors added slot by slot.
void mark_limit_differences(CovarianceMatrix& c, const LimitCheck& check, int free_points, double singular_limit,
                            const JacobianPrecision& precision) {
  const int n = check.n;
  auto estimate = [&](std::initializer_list<const std::optional<ReferencePart>*> which) {
    std::vector<ReferencePart> parts;
    for (const std::optional<ReferencePart>* p : which)
      if (p->has_value()) parts.push_back(**p);
    return estimate_limit(check.y, check.a, check.lda, check.k, n, check.points, check.free, parts);
  };
  LimitEstimate whole = estimate({&check.periods, &check.sampling});
  // Data the model meets exactly have errors of 0, which no difference can be weighed against.
  const double variance = whole.residual_sum / std::max(free_points, 1);
  if (!(variance > 0.0) || !std::isfinite(variance) || !std::isfinite(whole.limit_residual_sum)) return;
  const SlotDifferences total = slot_differences(c, whole, check.lda, check.points, n, singular_limit, variance);
  LimitEstimate run = estimate({});
  const SlotDifferences own = slot_differences(c, run, check.lda, check.points, n, singular_limit, variance);
  std::vector<bool> spoilt(static_cast<std::size_t>(n), false);
  bool any = false;
  for (std::size_t i = 0; i < spoilt.size(); ++i) {
    spoilt[i] = std::fabs(total.move[i] - own.move[i]) > kMoveTolerance || total.deviation[i] > kErrorTolerance;
    any = any || spoilt[i];
  }
  if (!any) return;

  SlotDifferences periods = own, sampling = own;
  if (check.periods && check.sampling) {
    LimitEstimate p = estimate({&check.periods}), s = estimate({&check.sampling});
    periods = slot_differences(c, p, check.lda, check.points, n, singular_limit, variance);
    sampling = slot_differences(c, s, check.lda, check.points, n, singular_limit, variance);
  } else {
    (check.periods ? periods : sampling) = total;
  }
  const int q = precision.accuracy;
  std::vector<int> alphas = {precision.alpha};
  if (check.sampling && check.reference_alpha <= kMaxAccuracySetting) alphas.push_back(check.reference_alpha);
  int needed_q = 0, needed_alpha = 0;
  for (const int alpha : alphas)
    for (int r = q; r <= kMaxAccuracySetting; ++r) {
      if (r == q && alpha == precision.alpha) continue;
      if (needed_q > 0 && std::pair(r * alpha, r) >= std::pair(needed_q * needed_alpha, needed_q)) break;
      const double f = (static_cast<double>(q) / r) * (static_cast<double>(q) / r);
      const double kept = alpha == precision.alpha ? 1.0 : 0.0;
      bool within = true;
      for (std::size_t i = 0; i < spoilt.size() && within; ++i) {
        const double move = (periods.move[i] - own.move[i]) * f + (sampling.move[i] - own.move[i]) * kept;
        const double deviation = (periods.deviation[i] - own.deviation[i]) * f + (sampling.deviation[i] - own.deviation[i]) * kept;
        within = !(std::fabs(move) > kMoveTolerance) && !(deviation > kErrorTolerance);
      }
      if (within) {
        needed_q = r;
        needed_alpha = alpha;
        break;
      }
    }
  ++c.dropped_directions;
  for (int i = 1; i <= n; ++i) {
    if (!spoilt[static_cast<std::size_t>(i - 1)]) continue;
    c.undetermined[static_cast<std::size_t>(i - 1)] = true;
    for (int l = 1; l <= n; ++l) c.lost_directions.push_back(l == i ? 1.0 : 0.0);
  }
  if (needed_q == 0) {
    c.resolving_q = 0;
  } else if (c.resolving_q > 0 || c.dropped_directions == 1) {
    c.resolving_q = std::max(c.resolving_q, needed_q);
    c.resolving_alpha = std::max(c.resolving_alpha, needed_alpha);
  }
}

// The covariance of spectrum k before the variance: covariance_matrix(k) receives
// D⁻¹·V·W·Vᵀ·D⁻¹ of the spectrum's own weighted Jacobian, with the directions the precision of
// the Jacobian cannot resolve left out and the slots they touch marked.  Returns the free slots
// of the spectrum (index 1..n).
std::vector<bool> form_unscaled_covariance(const DerivativeCallback& derivatives, const ValueCallback& value,
                                           int k, int n, int points, int series, const JacobianPrecision& precision,
                                           const ModelReference* reference) {
  ParameterTable& t = parameter_table;
  CovarianceMatrix& c = covariance_matrix(k);
  // Only the elements of this order are read, so only they are cleared.
  std::fill_n(c.values.begin(), static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0.0);
  c.empty(n);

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

  // With a reference of a higher accuracy: the run's model and its Jacobian as they stand, to be
  // set against the limit once the covariance is formed.
  std::optional<ReferencePart> periods, sampling;
  if (reference != nullptr && reference->order == n) {
    ReferencePart part;
    const double ratio = static_cast<double>(precision.accuracy) / std::max(reference->accuracy, 1);
    if (reference->accuracy > precision.accuracy &&
        reference_part(reference->values, reference->derivatives, k, n, points, 1.0 / (1.0 - ratio * ratio), part))
      periods = part;
    if (reference->sampling > precision.alpha &&
        reference_part(reference->sampled_values, reference->sampled_derivatives, k, n, points, 1.0, part))
      sampling = part;
  }
  const bool check = periods || sampling;
  std::vector<double> run_values, run_jacobian;
  if (check) {
    run_jacobian = a;
    run_values.resize(static_cast<std::size_t>(points));
    for (int j = 1; j <= points; ++j) run_values[static_cast<std::size_t>(j - 1)] = value(kMaxPoints, k, spectrum_points.x, j);
  }

  // Scale every column to unit Euclidean norm, so that the limit on the singular values judges
  // the directions of the parameters and not their units: a baseline of 1e6 counts beside widths
  // of 0.3 mm/s would otherwise lose its direction and take variance from every parameter
  // correlated with it.  A column of zero norm (a fixed slot) stays zero and is set aside; a
  // free slot with such a column is one the data do not see: a direction of its own that no
  // accuracy resolves.
  // The norms are kept with the matrix (0 for a column set aside).
  const auto norm = [&c](int i) -> double& { return c.column_norms[static_cast<std::size_t>(i - 1)]; };
  int columns = 0;
  bool unresolvable = false;
  for (int i = 1; i <= n; ++i) {
    double* column = a.data() + static_cast<std::size_t>(i - 1) * lda;
    const double d = column_norm(column, points);
    if (!(d >= kSmallestColumnNorm)) {
      std::fill(column, column + points, 0.0);
      if (free[static_cast<std::size_t>(i)]) {
        ++c.dropped_directions;
        c.undetermined[static_cast<std::size_t>(i - 1)] = true;
        unresolvable = true;
      }
      continue;
    }
    norm(i) = d;
    ++columns;
    for (int j = 0; j < points; ++j) column[j] /= d;
  }

  // Decompose the scaled matrix and weigh its singular values: 1/s² for those that count, 0 for
  // the rest.  The columns that count are the nonzero ones; beyond as many directions as there
  // are points the singular values are 0.
  std::vector<double> s(static_cast<std::size_t>(n), 0.0), work(2 * static_cast<std::size_t>(n));
  std::vector<double> weight(static_cast<std::size_t>(n), 0.0);
  const double limit = singular_value_limit(columns, precision.at(precision.accuracy));
  int needed_q = 0;
  if (points > 0 && svd_decompose(a.data(), lda, points, n, s.data(), work.data()) == kSvdOk) {
    for (int l = 0; l < columns; ++l) {
      const double sl = l < points ? s[static_cast<std::size_t>(l)] : 0.0;
      if (sl > limit) {
        weight[static_cast<std::size_t>(l)] = 1.0 / (sl * sl);
        continue;
      }
      // A direction within the precision of the Jacobian: its variance is unknown, and so is that
      // of every parameter that takes part in it.
      ++c.dropped_directions;
      const int q = precision.resolving_accuracy(sl, columns);
      if (q == 0) unresolvable = true;
      needed_q = std::max(needed_q, q);
      for (int i = 1; i <= n; ++i) {
        const double vil = a[static_cast<std::size_t>(l) * lda + static_cast<std::size_t>(i - 1)];
        c.lost_directions.push_back(norm(i) > 0.0 ? vil : 0.0);
        if (norm(i) > 0.0 && std::fabs(vil) > kUndeterminedShare)
          c.undetermined[static_cast<std::size_t>(i - 1)] = true;
      }
    }
  } else {
    // No decomposition: nothing is known of the parameters, every entry stays 0.
    std::fill(a.begin(), a.end(), 0.0);
  }
  c.resolving_q = unresolvable ? 0 : needed_q;
  c.resolving_alpha = precision.alpha;

  // C = D⁻¹·V·W·Vᵀ·D⁻¹ with D the column norms: the covariance of the parameters in their units.
  auto v = [&](int i, int l) {
    return a[static_cast<std::size_t>(l - 1) * lda + static_cast<std::size_t>(i - 1)];
  };
  for (int i = 1; i <= n; ++i) {
    const double di = norm(i);
    for (int j = 1; j <= i; ++j) {
      const double dj = norm(j);
      if (di == 0.0 || dj == 0.0) {
        c(i, j) = 0.0;
        continue;
      }
      double sum = 0.0;
      for (int l = 1; l <= n; ++l) {
        const double wl = weight[static_cast<std::size_t>(l - 1)];
        if (wl != 0.0) sum += v(i, l) * v(j, l) * wl;
      }
      c(i, j) = sum / di / dj;
    }
  }
  if (check) {
    const LimitCheck limit_check{run_values, run_jacobian, lda, k, n, points,
                                 free, periods, sampling, reference->sampling};
    mark_limit_differences(c, limit_check, points - columns, limit, precision);
  }
  return free;
}

// The slot of the series that slot i of spectrum k stands for: the spectrum at the end of its
// chain of links (k itself when it follows no other spectrum).
int link_root(int i, int k, int series) {
  int r = k;
  for (int step = 0; step < kMaxSpectra && linked_to_other_spectrum(i, r, series); ++step)
    r = parameter_table.series_link(i, r);
  return r;
}

// Whether the data of spectrum k see slot i: its column of the weighted Jacobian, as the last
// statistics of the spectrum formed it, is not zero.
bool seen_by_data(int i, int k) {
  const CovarianceMatrix& c = covariance_matrix(k);
  return c.column_norms.size() >= static_cast<std::size_t>(i) && c.column_norms[static_cast<std::size_t>(i - 1)] > 0.0;
}

// The parameters spectrum k counts in its degrees of freedom: each free slot the data see once,
// except that a slot linked across the series is one parameter of all its members and counts 1/m
// in each of its m members (m the free slots the data see that stand for the same value), so that
// every member counts it alike and the members together count it once.  A free slot whose column
// is zero fits nothing: it takes no degree of freedom.
double counted_slots(const std::vector<bool>& free, int k, int n, int series) {
  const ParameterTable& t = parameter_table;
  double counted = 0.0;
  for (int i = 1; i <= n; ++i) {
    if (!free[static_cast<std::size_t>(i)] || !seen_by_data(i, k)) continue;
    const int root = link_root(i, k, series);
    int members = 0;
    for (int r = 1; r <= series; ++r)
      members += moved_by_fit(t.errors(i, r), t.lower(i, r), t.upper(i, r)) && seen_by_data(i, r) &&
                 link_root(i, r, series) == root;
    counted += 1.0 / std::max(members, 1);
  }
  return counted;
}

// The residual sum of spectrum k as the variance takes it: very large with a parameter outside
// its bounds, never below 0 (negative weights).
double residual_sum_of(int k) {
  if (!params_within_bounds()) return static_cast<double>(kBigValue);
  return std::max(0.0, static_cast<double>(parameter_table.residual_sum(k)));
}

// The variance estimate of a spectrum: its residual sum over its points less the parameters it
// counts, or the sum itself when there are no more points than those.
double variance_of(double ss, int points, double counted) { return points > counted ? ss / (points - counted) : ss; }

void scale_covariance(int k, int n, double variance) {
  CovarianceMatrix& c = covariance_matrix(k);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= i; ++j) c(i, j) *= variance;
}

// The errors of spectrum k in the parameter table and, when its protocol is open, its page header
// and statistics block.
void write_statistics(int k, int n, const std::vector<bool>& free, double variance) {
  ParameterTable& t = parameter_table;
  const CovarianceMatrix& c = covariance_matrix(k);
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

// The Moore-Penrose inverse of the symmetric positive semidefinite matrix m (order q, by
// columns), in place: eigenvalues below kSymmetricRankLimit of the largest count as 0.
void invert_symmetric(std::vector<double>& m, int q) {
  std::vector<double> s(static_cast<std::size_t>(q)), work(2 * static_cast<std::size_t>(q));
  std::vector<double> v = m;
  if (svd_decompose(v.data(), q, q, q, s.data(), work.data()) != kSvdOk) {
    std::fill(m.begin(), m.end(), 0.0);
    return;
  }
  for (int i = 0; i < q; ++i)
    for (int j = 0; j < q; ++j) {
      double sum = 0.0;
      for (int l = 0; l < q; ++l) {
        const double sl = s[static_cast<std::size_t>(l)];
        if (sl > 0.0 && sl >= kSymmetricRankLimit * s[0])
          sum += v[static_cast<std::size_t>(l * q + i)] * v[static_cast<std::size_t>(l * q + j)] / sl;
      }
      m[static_cast<std::size_t>(j * q + i)] = sum;
    }
}

// The slots linked across the series take the variance of the one common value.  The joint
// normal equations of the series, with the linked columns merged, reduce on the common values
// to the sum over the spectra of each spectrum's information on them once its own slots are
// eliminated; that information is the inverse of the block of the spectrum's unscaled
// covariance on its linked slots.  The inverse of the sum, times the pooled variance, is the
// covariance of the common values.  Each spectrum's covariance is then rescaled on its linked
// slots, D·C·D with D = σ_joint/σ_own on them and 1 elsewhere, so that every linked slot carries
// the common variance while the correlations and the other slots keep their spectrum's own.
void apply_series_links(int series, int n, const std::vector<std::vector<bool>>& free,
                        const std::vector<double>& own_variance, double pooled_variance) {
  struct Member {
    int slot;
    int spectrum;
  };
  // The common values with more than one member, each with its members.
  std::vector<std::vector<Member>> groups;
  std::vector<std::pair<int, int>> roots;
  for (int i = 1; i <= n; ++i)
    for (int k = 1; k <= series; ++k) {
      if (!free[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)]) continue;
      const std::pair<int, int> root{i, link_root(i, k, series)};
      const auto at = std::find(roots.begin(), roots.end(), root);
      if (at == roots.end()) {
        roots.push_back(root);
        groups.push_back({{i, k}});
      } else {
        groups[static_cast<std::size_t>(at - roots.begin())].push_back({i, k});
      }
    }
  std::vector<std::size_t> linked;
  for (std::size_t g = 0; g < groups.size(); ++g)
    if (groups[g].size() > 1) linked.push_back(g);
  if (linked.empty()) return;
  const int q = static_cast<int>(linked.size());

  // The information on the common values, summed over the spectra.
  std::vector<double> information(static_cast<std::size_t>(q) * q, 0.0);
  for (int k = 1; k <= series; ++k) {
    std::vector<int> slots, places;
    for (int g = 0; g < q; ++g)
      for (const Member& m : groups[linked[static_cast<std::size_t>(g)]])
        if (m.spectrum == k) {
          slots.push_back(m.slot);
          places.push_back(g);
        }
    const int b = static_cast<int>(slots.size());
    if (b == 0) continue;
    std::vector<double> block(static_cast<std::size_t>(b) * b);
    for (int r = 0; r < b; ++r)
      for (int s = 0; s < b; ++s)
        block[static_cast<std::size_t>(s * b + r)] =
            covariance_matrix(k).symmetric(slots[static_cast<std::size_t>(r)], slots[static_cast<std::size_t>(s)]);
    invert_symmetric(block, b);
    for (int r = 0; r < b; ++r)
      for (int s = 0; s < b; ++s)
        information[static_cast<std::size_t>(places[static_cast<std::size_t>(s)] * q +
                                             places[static_cast<std::size_t>(r)])] +=
            block[static_cast<std::size_t>(s * b + r)];
  }
  invert_symmetric(information, q);

  // Every spectrum's covariance in its units, rescaled on its linked slots.
  for (int k = 1; k <= series; ++k) {
    CovarianceMatrix& c = covariance_matrix(k);
    std::vector<double> d(static_cast<std::size_t>(n) + 1, 1.0);
    std::vector<double> joint(static_cast<std::size_t>(n) + 1, -1.0);
    for (int g = 0; g < q; ++g)
      for (const Member& m : groups[linked[static_cast<std::size_t>(g)]])
        if (m.spectrum == k)
          joint[static_cast<std::size_t>(m.slot)] = pooled_variance * information[static_cast<std::size_t>(g * q + g)];
    const double own = own_variance[static_cast<std::size_t>(k)];
    if (!(own > 0.0)) continue;   // a spectrum without residuals keeps its zero errors
    for (int i = 1; i <= n; ++i) {
      const double target = joint[static_cast<std::size_t>(i)];
      if (target < 0.0) {
        d[static_cast<std::size_t>(i)] = 1.0;
        continue;
      }
      const double unscaled = c(i, i);
      d[static_cast<std::size_t>(i)] = unscaled > 0.0 ? std::sqrt(target / (own * unscaled)) : 0.0;
      if (!(unscaled > 0.0)) {
        // The spectrum alone knows nothing of this slot: it takes the common variance alone.
        for (int j = 1; j <= n; ++j)
          if (j != i) c(std::max(i, j), std::min(i, j)) = 0.0;
        c(i, i) = target / own;
        d[static_cast<std::size_t>(i)] = 1.0;
      }
    }
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= i; ++j) c(i, j) *= d[static_cast<std::size_t>(i)] * d[static_cast<std::size_t>(j)];
  }
}

// A linked slot is one value of the series: where the statistics of one member mark it, every
// member marks it, each that did not yet with one more direction left out (the slot's unit
// vector) and the accuracy the marking member names (none, where either names none).
void share_linked_marks(int series, int n, const std::vector<std::vector<bool>>& free) {
  for (int i = 1; i <= n; ++i) {
    const std::size_t slot = static_cast<std::size_t>(i - 1);
    for (int k = 1; k <= series; ++k) {
      const CovarianceMatrix& from = covariance_matrix(k);
      if (!free[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)] || !from.slot_undetermined(i)) continue;
      const int root = link_root(i, k, series);
      for (int m = 1; m <= series; ++m) {
        CovarianceMatrix& to = covariance_matrix(m);
        if (m == k || !free[static_cast<std::size_t>(m)][static_cast<std::size_t>(i)] || link_root(i, m, series) != root ||
            to.slot_undetermined(i))
          continue;
        if (to.dropped_directions == 0) {
          to.resolving_q = from.resolving_q;
          to.resolving_alpha = from.resolving_alpha;
        } else if (to.resolving_q == 0 || from.resolving_q == 0) {
          to.resolving_q = 0;
        } else {
          to.resolving_q = std::max(to.resolving_q, from.resolving_q);
          to.resolving_alpha = std::max(to.resolving_alpha, from.resolving_alpha);
        }
        ++to.dropped_directions;
        to.undetermined[slot] = true;
        for (int l = 1; l <= to.order; ++l) to.lost_directions.push_back(l == i ? 1.0 : 0.0);
      }
    }
  }
}

}  // namespace

std::string undetermined_note(int k) {
  if (k < 1 || k > kMaxSpectra) return {};
  const CovarianceMatrix& c = covariance_matrix(k);
  if (c.dropped_directions <= 0) return {};
  std::string note = "  (errors undetermined:";
  for (int i = 1; i <= std::min(c.order, kMaxSlots); ++i)
    if (c.undetermined[static_cast<std::size_t>(i - 1)]) note += " " + std::string(parameter_table.names(i).trimmed());
  return note + ")";
}

double singular_value_limit(int columns, double precision) {
  return precision * std::sqrt(static_cast<double>(std::max(columns, 1)));
}

namespace {

// (Γ/(N·h))² of the model as it stands, Γ the widest line (with the source's widths under the
// transmission integral), or 0 for a model evaluated without periods.
double periodic_error_scale() {
  const CompiledModel& m = compiled_model;
  const EvaluationGrid& grid = evaluation_grid;
  if (m.model_class < kClassContinuousDiscreteTransmission || m.model_class > kClassContinuous) return 0.0;
  if (grid.grid_points < 2 || !(grid.grid_step != 0.0f)) return 0.0;
  double widest = 0.0;
  for (int l = 1; l <= std::min(m.line_count, kMaxLines); ++l)
    widest = std::max(widest, std::fabs(static_cast<double>(m.line_records(l)(kEntryWidth))));
  if (m.model_class <= kClassDiscreteTransmission) {
    double source = 0.0;
    for (int k = 1; k <= std::max(fit_control.series(), 1); ++k)
      for (const int part : {kSourceGaussianWidth, kSourceLorentzianWidth}) {
        const int slot = model_description.source_param(part);
        if (slot >= 1 && slot <= fit_control.params())
          source = std::max(source, std::fabs(static_cast<double>(parameter_table.values(slot, k))));
      }
    widest += source;
  }
  const double range = static_cast<double>(grid.grid_points) * std::fabs(static_cast<double>(grid.grid_step));
  const double r = widest / range;
  return std::isfinite(r) ? r * r : 0.0;
}

}  // namespace

ModelReference evaluate_model_reference(const ValueCallback& value, const DerivativeCallback& derivatives,
                                        int accuracy) {
  const int n = fit_control.params();
  const int points = fit_control.points();
  const int series = fit_control.series();
  ModelReference r;
  r.accuracy = accuracy;
  r.order = n;
  r.values.resize(static_cast<std::size_t>(std::max(series, 0)));
  r.derivatives.resize(static_cast<std::size_t>(std::max(series, 0)));
  run_tasks(series, spectrum_pass_threads(series), [&](int k) {
    std::vector<double>& values = r.values[static_cast<std::size_t>(k - 1)];
    std::vector<double>& rows = r.derivatives[static_cast<std::size_t>(k - 1)];
    values.resize(static_cast<std::size_t>(points));
    rows.resize(static_cast<std::size_t>(points) * static_cast<std::size_t>(n));
    for (int j = 1; j <= points; ++j) values[static_cast<std::size_t>(j - 1)] = value(kMaxPoints, k, spectrum_points.x, j);
    std::vector<double> row(static_cast<std::size_t>(series) * static_cast<std::size_t>(n));
    const std::size_t own = static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(n);
    for (int j = 1; j <= points; ++j) {
      std::fill(row.begin(), row.end(), 0.0);
      derivatives(value, n, kMaxPoints, spectrum_points.x, row, j, k);
      std::copy(row.begin() + static_cast<std::ptrdiff_t>(own), row.begin() + static_cast<std::ptrdiff_t>(own + n),
                rows.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(j - 1) * n));
    }
  });
  return r;
}

double JacobianPrecision::at(int q) const {
  const double q4 = static_cast<double>(q) * q * q * q;
  return std::max(kJacobianPrecision, scale / q4);
}

int JacobianPrecision::resolving_accuracy(double s, int columns) const {
  for (int q = 1; q <= kMaxAccuracySetting; ++q)
    if (s > singular_value_limit(columns, at(q))) return q;
  return 0;
}

JacobianPrecision JacobianPrecision::of_model(int accuracy) {
  const EvaluationGrid& grid = evaluation_grid;
  const int alpha = grid.coarse_length > 0 ? grid.fine_length / grid.coarse_length : 1;
  return {periodic_error_scale(), std::clamp(accuracy, 1, kMaxAccuracySetting), std::clamp(alpha, 1, kMaxAccuracySetting)};
}

void fit_statistics(const ValueCallback& value, const DerivativeCallback& derivatives, int k,
                    bool write, int accuracy, const ModelReference* reference) {
  if (k < 1 || k > kMaxSpectra) return;
  const int n = fit_control.params();
  const int points = fit_control.points();
  const int series = std::max(fit_control.series(), k);
  CovarianceMatrix& c = covariance_matrix(k);
  if (n == 0) {
    c.empty(0);
    return;
  }
  const std::vector<bool> free =
      form_unscaled_covariance(derivatives, value, k, n, points, series, JacobianPrecision::of_model(accuracy), reference);
  // objective_function refreshes the residual sum of every spectrum at the current parameters.
  objective_function(value);
  const double variance = variance_of(residual_sum_of(k), points, counted_slots(free, k, n, series));
  scale_covariance(k, n, variance);
  if (write) write_statistics(k, n, free, variance);
}

void series_statistics(const ValueCallback& value, const DerivativeCallback& derivatives, bool write,
                       int accuracy, const ModelReference* reference) {
  const int n = fit_control.params();
  const int points = fit_control.points();
  const int series = fit_control.series();
  if (n == 0) {
    for (int k = 1; k <= series; ++k) fit_statistics(value, derivatives, k, write, accuracy, reference);
    return;
  }
  // The spectra side by side (each decomposition is the spectrum's own, so the results are the
  // same on any number of threads); a failure is passed on as the first spectrum that met it.
  std::vector<std::vector<bool>> free(static_cast<std::size_t>(series) + 1);
  std::vector<std::exception_ptr> failure(static_cast<std::size_t>(series) + 1);
  // Read once: the passes of the threads rewrite the line records the widths come from.
  const JacobianPrecision precision = JacobianPrecision::of_model(accuracy);
  run_tasks(series, spectrum_pass_threads(series), [&](int k) {
    try {
      free[static_cast<std::size_t>(k)] =
          form_unscaled_covariance(derivatives, value, k, n, points, series, precision, reference);
    } catch (...) {
      failure[static_cast<std::size_t>(k)] = std::current_exception();
    }
  });
  for (const std::exception_ptr& f : failure)
    if (f) std::rethrow_exception(f);
  objective_function(value);
  // The pooled variance: the residual sums of all spectra over all their points less every
  // parameter of the series once (a slot linked across m members counts 1/m in each).
  std::vector<double> variance(static_cast<std::size_t>(series) + 1, 0.0);
  double pooled_sum = 0.0, pooled_parameters = 0.0;
  int pooled_points = 0;
  for (int k = 1; k <= series; ++k) {
    const double ss = residual_sum_of(k);
    const double counted = counted_slots(free[static_cast<std::size_t>(k)], k, n, series);
    variance[static_cast<std::size_t>(k)] = variance_of(ss, points, counted);
    pooled_sum += ss;
    pooled_points += points;
    pooled_parameters += counted;
  }
  const double pooled = variance_of(pooled_sum, pooled_points, pooled_parameters);
  apply_series_links(series, n, free, variance, pooled);
  share_linked_marks(series, n, free);
  for (int k = 1; k <= series; ++k) {
    scale_covariance(k, n, variance[static_cast<std::size_t>(k)]);
    if (write) write_statistics(k, n, free[static_cast<std::size_t>(k)], variance[static_cast<std::size_t>(k)]);
  }
}

}  // namespace pelmar
