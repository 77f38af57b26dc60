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

// A model of spectrum k at a point of its slots: the residual sum of its values y (by point) and
// the gradient Jᵀ·W·r of its weighted Jacobian (by columns of leading dimension lda, the fixed
// slots zero) against its residuals r.
struct LimitEstimate {
  std::vector<double> gradient;
  std::vector<double> jacobian;
  double residual_sum = 0.0;
};

LimitEstimate model_gradient(const std::vector<double>& y, std::vector<double> jacobian, int lda, int k, int n,
                             int points) {
  LimitEstimate e;
  e.gradient.assign(static_cast<std::size_t>(n), 0.0);
  for (int j = 1; j <= points; ++j) {
    const std::size_t p = static_cast<std::size_t>(j - 1);
    const double weight = spectrum_points.weight(k, j);
    const double r = static_cast<double>(spectrum_points.measured(k, j)) - y[p];
    if (weight != 0.0) e.residual_sum += weight * r * r;
    const double w = weight > 0.0 ? std::sqrt(weight) : 0.0;
    for (int i = 1; i <= n; ++i)
      e.gradient[static_cast<std::size_t>(i - 1)] += jacobian[static_cast<std::size_t>(i - 1) * lda + p] * w * r;
  }
  e.jacobian = std::move(jacobian);
  return e;
}

// The weighted Jacobian of spectrum k from the derivative rows of a model (slot i of point j at
// (j − 1)·n + i − 1), by columns of leading dimension lda, the slots the run does not move zero.
std::vector<double> weighted_jacobian(const std::vector<double>& rows, int lda, int k, int n, int points,
                                      const std::vector<bool>& free) {
  std::vector<double> a(static_cast<std::size_t>(lda) * n, 0.0);
  for (int j = 1; j <= points; ++j) {
    const double weight = spectrum_points.weight(k, j);
    const double w = weight > 0.0 ? std::sqrt(weight) : 0.0;
    for (int i = 1; i <= n; ++i)
      if (free[static_cast<std::size_t>(i)])
        a[static_cast<std::size_t>(i - 1) * lda + static_cast<std::size_t>(j - 1)] =
            rows[static_cast<std::size_t>(j - 1) * n + static_cast<std::size_t>(i - 1)] * w;
  }
  return a;
}

// From a weighted Jacobian b (by columns of leading dimension lda, destroyed), its columns scaled
// by the norms given (0: a column set aside) and its singular values screened against `limit` as
// the run's own are: the diagonal of its covariance before the variance, and the Gauss–Newton
// step C·g of the gradient g; both 0 where the decomposition fails.  C = D⁻¹·V·S⁻²·Vᵀ·D⁻¹ is never
// formed: C·g = D⁻¹·V·(S⁻²·(Vᵀ·D⁻¹·g)) and C(i, i) = Σₗ V(i, l)²/s²ₗ/d²ᵢ take O(n²).
struct LimitSolution {
  std::vector<double> diagonal;
  std::vector<double> step;
};

LimitSolution solve_limit(std::vector<double>& b, int lda, int points, int n, const std::vector<double>& norms,
                          double limit, const std::vector<double>& gradient) {
  const std::size_t order = static_cast<std::size_t>(n);
  LimitSolution out{std::vector<double>(order, 0.0), std::vector<double>(order, 0.0)};
  for (int i = 1; i <= n; ++i) {
    double* column = b.data() + static_cast<std::size_t>(i - 1) * lda;
    const double d = norms[static_cast<std::size_t>(i - 1)];
    for (int j = 0; j < points; ++j) column[j] = d > 0.0 ? column[j] / d : 0.0;
  }
  std::vector<double> s(order, 0.0), work(2 * order);
  if (svd_decompose(b.data(), lda, points, n, s.data(), work.data()) != kSvdOk) return out;
  auto v = [&](std::size_t i, std::size_t l) { return b[l * lda + i]; };
  auto scaled = [&](std::size_t i) { return norms[i] > 0.0 ? 1.0 / norms[i] : 0.0; };
  std::vector<double> projection(order, 0.0);
  for (std::size_t l = 0; l < std::min(order, static_cast<std::size_t>(std::max(points, 0))); ++l) {
    const double sl = s[l];
    if (!(sl > limit)) continue;
    const double weight = 1.0 / (sl * sl);
    double sum = 0.0;
    for (std::size_t i = 0; i < order; ++i) sum += v(i, l) * scaled(i) * gradient[i];
    projection[l] = sum * weight;
    for (std::size_t i = 0; i < order; ++i) out.diagonal[i] += v(i, l) * v(i, l) * weight * scaled(i) * scaled(i);
  }
  for (std::size_t i = 0; i < order; ++i) {
    double sum = 0.0;
    for (std::size_t l = 0; l < order; ++l) sum += v(i, l) * projection[l];
    out.step[i] = sum * scaled(i);
  }
  return out;
}

// How far, in its errors, the fit of the limit may move a slot, and how far its error may lie from
// the limit's, before it is marked.
constexpr double kMoveTolerance = 1.0;
constexpr double kErrorTolerance = 0.1;

// What the model's limit does to every slot, in the slot's errors (√(s²·C(i, i)) with s² the run's
// residual sum over its free points), signed: the move of the limit's optimum from the run's, and
// how far the run's error lies from the limit's, relatively (infinite for a slot the limit cannot
// resolve at all).  0 for a slot without variance or marked before.
struct SlotDifferences {
  std::vector<double> move;
  std::vector<double> deviation;
};

// The Gauss–Newton step of a model from its point (e), in the slots' errors, and the deviation of
// the run's errors from that model's there: its Jacobian and residual sum.
SlotDifferences step_and_deviation(const CovarianceMatrix& c, LimitEstimate& e, int lda, int points, int n,
                                   double singular_limit, double variance, double run_residual_sum) {
  const LimitSolution solution = solve_limit(e.jacobian, lda, points, n, c.column_norms, singular_limit, e.gradient);
  const double variance_ratio = e.residual_sum > 0.0 ? run_residual_sum / e.residual_sum : 0.0;
  const std::size_t order = static_cast<std::size_t>(n);
  SlotDifferences d{std::vector<double>(order, 0.0), std::vector<double>(order, 0.0)};
  for (std::size_t i = 0; i < order; ++i) {
    const double ci = c(static_cast<int>(i) + 1, static_cast<int>(i) + 1);
    if (!(ci > 0.0) || c.undetermined[i]) continue;
    const double limit_ci = solution.diagonal[i];
    d.move[i] = solution.step[i] / std::sqrt(variance * ci);
    d.deviation[i] =
        limit_ci > 0.0 ? std::fabs(std::sqrt(variance_ratio * ci / limit_ci) - 1.0) : std::numeric_limits<double>::infinity();
  }
  return d;
}

// The run's model against a limit, for spectrum k: the run's model by point and its weighted
// Jacobian, the slots the run moves, and the optimum of each fitted limit (null where none).
struct LimitCheck {
  const std::vector<double>& y;
  const std::vector<double>& a;
  int lda, k, n, points;
  const std::vector<bool>& free;
  const ModelEvaluation* limit = nullptr;        // both references
  const ModelEvaluation* periods = nullptr;      // Q′ alone
  const ModelEvaluation* sampled = nullptr;      // Alpha′ alone
  const ModelEvaluation* limit_start = nullptr;  // the same at the run's solution
  const ModelEvaluation* periods_start = nullptr;
  const ModelEvaluation* sampled_start = nullptr;
  int reference_alpha = 0;  // Alpha′, 0 without
};

// Whether a limit holds the optimum of spectrum k for the n slots at every point.
bool fitted_for(const ModelEvaluation* o, int k, int n, int points) {
  const std::size_t s = static_cast<std::size_t>(k - 1);
  return o != nullptr && o->parameters.size() > s && o->values.size() > s && o->derivatives.size() > s &&
         o->parameters[s].size() == static_cast<std::size_t>(n) && o->values[s].size() == static_cast<std::size_t>(points) &&
         o->derivatives[s].size() == static_cast<std::size_t>(points) * static_cast<std::size_t>(n);
}

// Where a fitted limit of spectrum k leaves every slot: its optimum o plus the one (small) step of
// the limit from there, less the run's solution plus the step the run's own model still takes
// from it (`own`: the minimiser stops short of the bottom of a flat valley, as the fit of the
// limit does), in the slots' errors; the deviation of the errors from the limit's at the run's
// solution (`start`), where the run's errors are taken.
SlotDifferences limit_differences(const CovarianceMatrix& c, const LimitCheck& check, const ModelEvaluation& o,
                                  const ModelEvaluation* start, const SlotDifferences& own, double singular_limit,
                                  double variance, double run_residual_sum) {
  const std::size_t s = static_cast<std::size_t>(check.k - 1);
  const auto at = [&](const ModelEvaluation& m) {
    LimitEstimate e = model_gradient(m.values[s], weighted_jacobian(m.derivatives[s], check.lda, check.k, check.n, check.points, check.free),
                                     check.lda, check.k, check.n, check.points);
    return step_and_deviation(c, e, check.lda, check.points, check.n, singular_limit, variance, run_residual_sum);
  };
  SlotDifferences d = at(o);
  if (fitted_for(start, check.k, check.n, check.points)) d.deviation = at(*start).deviation;
  for (int i = 1; i <= check.n; ++i) {
    const std::size_t at = static_cast<std::size_t>(i - 1);
    const double ci = c(i, i);
    if (!(ci > 0.0) || c.undetermined[at]) continue;
    const double moved = o.parameters[s][at] - static_cast<double>(parameter_table.values(i, check.k));
    d.move[at] += moved / std::sqrt(variance * ci) - own.move[at];
  }
  return d;
}

// Marks what the model's limit spoils: a slot that the fit of the limit moves by more than its
// error, or whose error differs from the limit's by more than a tenth.  The check counts as one
// more direction left out, made of the unit vectors of the slots it marks, so that the quantities
// built on them are marked too; slots marked before are left as they are.  The accuracy named is
// the cheapest (least Q·Alpha, then least Q) of the run's Alpha or Alpha′ with a Q of the run's up
// to the highest setting that brings every slot within those limits: the move of the limit at Q′
// alone scaled by (Q/Q″)² (the images of the periods fall as 1/Q²) and that of the limit at Alpha′
// alone gone at Alpha′, added with their signs; the deviations of the errors likewise.
void mark_limit_differences(CovarianceMatrix& c, const LimitCheck& check, int free_points, double singular_limit,
                            const JacobianPrecision& precision) {
  const int n = check.n;
  if (!fitted_for(check.limit, check.k, n, check.points)) return;
  LimitEstimate run = model_gradient(check.y, check.a, check.lda, check.k, n, check.points);
  // Data the model meets exactly have errors of 0, which no difference can be weighed against.
  const double variance = run.residual_sum / std::max(free_points, 1);
  if (!(variance > 0.0) || !std::isfinite(variance)) return;
  const double run_sum = run.residual_sum;
  const SlotDifferences own = step_and_deviation(c, run, check.lda, check.points, n, singular_limit, variance, run_sum);
  const SlotDifferences total = limit_differences(c, check, *check.limit, check.limit_start, own, singular_limit, variance, run_sum);
  std::vector<bool> spoilt(static_cast<std::size_t>(n), false);
  bool any = false;
  for (std::size_t i = 0; i < spoilt.size(); ++i) {
    spoilt[i] = std::fabs(total.move[i]) > kMoveTolerance || total.deviation[i] > kErrorTolerance;
    any = any || spoilt[i];
  }
  if (!any) return;

  const SlotDifferences none{std::vector<double>(spoilt.size(), 0.0), std::vector<double>(spoilt.size(), 0.0)};
  SlotDifferences periods = none, sampling = none;
  const bool both = fitted_for(check.periods, check.k, n, check.points) && fitted_for(check.sampled, check.k, n, check.points);
  if (both) {
    periods = limit_differences(c, check, *check.periods, check.periods_start, own, singular_limit, variance, run_sum);
    sampling = limit_differences(c, check, *check.sampled, check.sampled_start, own, singular_limit, variance, run_sum);
  } else {
    (check.reference_alpha > 0 ? sampling : periods) = total;
  }
  const int q = precision.accuracy;
  std::vector<int> alphas = {precision.alpha};
  if (check.reference_alpha > 0 && check.reference_alpha <= kMaxAccuracySetting) alphas.push_back(check.reference_alpha);
  int needed_q = 0, needed_alpha = 0;
  for (const int alpha : alphas)
    for (int r = q; r <= kMaxAccuracySetting; ++r) {
      if (r == q && alpha == precision.alpha) continue;
      if (needed_q > 0 && std::pair(r * alpha, r) >= std::pair(needed_q * needed_alpha, needed_q)) break;
      const double f = (static_cast<double>(q) / r) * (static_cast<double>(q) / r);
      const double kept = alpha == precision.alpha ? 1.0 : 0.0;
      bool within = true;
      for (std::size_t i = 0; i < spoilt.size() && within; ++i) {
        const double move = periods.move[i] * f + sampling.move[i] * kept;
        const double deviation = periods.deviation[i] * f + sampling.deviation[i] * kept;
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

  // With a fitted limit: the run's model and its Jacobian as they stand, to be set against the
  // limit once the covariance is formed.
  const bool check = reference != nullptr && reference->order == n && fitted_for(&reference->limit, k, n, points);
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
    const LimitCheck limit_check{run_values, run_jacobian, lda, k, n, points, free, &reference->limit,
                                 &reference->periods, &reference->sampled, &reference->limit_start,
                                 &reference->periods_start, &reference->sampled_start, reference->sampling};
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

ModelEvaluation evaluate_model_reference(const ValueCallback& value, const DerivativeCallback& derivatives) {
  const int n = fit_control.params();
  const int points = fit_control.points();
  const int series = fit_control.series();
  ModelEvaluation r;
  const std::size_t members = static_cast<std::size_t>(std::max(series, 0));
  r.parameters.resize(members);
  r.values.resize(members);
  r.derivatives.resize(members);
  run_tasks(series, spectrum_pass_threads(series), [&](int k) {
    std::vector<double>& slots = r.parameters[static_cast<std::size_t>(k - 1)];
    for (int i = 1; i <= n; ++i) slots.push_back(static_cast<double>(parameter_table.values(i, k)));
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

namespace {

// One spectrum's fit of a limit: the slots it moves, the Marquardt parameter, the residual sum at
// its point and the scaled normal equations there.
struct LimitFit {
  std::vector<int> slots;  // the slots moved (1..n)
  std::vector<double> norms;
  std::vector<double> normal;    // JₛᵀJₛ over the slots moved, by columns
  std::vector<double> gradient;  // Jₛᵀ·W·r
  std::vector<double> errors;    // the errors at the point, in the slots' units
  double residual_sum = 0.0;
  double lambda = 1e-3;
  bool done = false;
};

double residual_sum_of_model(const std::vector<double>& y, int k, int points) {
  double sum = 0.0;
  for (int j = 1; j <= points; ++j) {
    const double w = spectrum_points.weight(k, j);
    if (w == 0.0) continue;
    const double d = static_cast<double>(spectrum_points.measured(k, j)) - y[static_cast<std::size_t>(j - 1)];
    sum += w * d * d;
  }
  return sum;
}

// The normal equations of spectrum k at the point of `at` (its model there).
void linearise(LimitFit& f, const ModelEvaluation& at, int k, int n, int points) {
  const std::size_t s = static_cast<std::size_t>(k - 1);
  const std::size_t m = f.slots.size();
  const std::vector<double>& rows = at.derivatives[s];
  auto derivative = [&](int j, std::size_t c) {
    const double weight = spectrum_points.weight(k, j);
    const double w = weight > 0.0 ? std::sqrt(weight) : 0.0;
    return rows[static_cast<std::size_t>(j - 1) * n + static_cast<std::size_t>(f.slots[c] - 1)] * w;
  };
  f.norms.assign(m, 0.0);
  f.normal.assign(m * m, 0.0);
  f.gradient.assign(m, 0.0);
  std::vector<double> column(m);
  for (int j = 1; j <= points; ++j) {
    const double weight = spectrum_points.weight(k, j);
    const double w = weight > 0.0 ? std::sqrt(weight) : 0.0;
    const double r = static_cast<double>(spectrum_points.measured(k, j)) - at.values[s][static_cast<std::size_t>(j - 1)];
    for (std::size_t c = 0; c < m; ++c) {
      column[c] = derivative(j, c);
      f.norms[c] += column[c] * column[c];
      f.gradient[c] += column[c] * w * r;
    }
    for (std::size_t c = 0; c < m; ++c)
      for (std::size_t d = 0; d <= c; ++d) f.normal[d * m + c] += column[c] * column[d];
  }
  for (std::size_t c = 0; c < m; ++c) f.norms[c] = std::sqrt(f.norms[c]);
  for (std::size_t c = 0; c < m; ++c) {
    const double dc = f.norms[c] > 0.0 ? 1.0 / f.norms[c] : 0.0;
    f.gradient[c] *= dc;
    for (std::size_t d = 0; d <= c; ++d) {
      const double dd = f.norms[d] > 0.0 ? 1.0 / f.norms[d] : 0.0;
      f.normal[d * m + c] *= dc * dd;
      f.normal[c * m + d] = f.normal[d * m + c];
    }
  }
  f.residual_sum = residual_sum_of_model(at.values[s], k, points);
  std::vector<double> inverse = f.normal;
  invert_symmetric(inverse, static_cast<int>(m));
  const double variance = points > static_cast<int>(m) ? f.residual_sum / (points - static_cast<int>(m)) : f.residual_sum;
  f.errors.assign(m, 0.0);
  for (std::size_t c = 0; c < m; ++c)
    if (f.norms[c] > 0.0) f.errors[c] = std::sqrt(std::max(variance * inverse[c * m + c], 0.0)) / f.norms[c];
}

// The Marquardt step of spectrum k from the slots p: (JₛᵀJₛ + λ·I)·x = Jₛᵀ·W·r in the scaled
// slots; whether it moves no slot by more than kLimitStepTest of its error.
bool marquardt_step(const LimitFit& f, std::vector<double>& p) {
  const std::size_t m = f.slots.size();
  std::vector<double> damped = f.normal;
  for (std::size_t c = 0; c < m; ++c) damped[c * m + c] += f.lambda;
  invert_symmetric(damped, static_cast<int>(m));
  bool small = true;
  for (std::size_t c = 0; c < m; ++c) {
    if (!(f.norms[c] > 0.0)) continue;
    double x = 0.0;
    for (std::size_t d = 0; d < m; ++d) x += damped[d * m + c] * f.gradient[d];
    const double step = x / f.norms[c];
    small = small && std::fabs(step) <= kLimitStepTest * f.errors[c];
    const std::size_t at = static_cast<std::size_t>(f.slots[c] - 1);
    p[at] = static_cast<double>(to_single(p[at] + step));
  }
  return small;
}

bool within_bounds(const std::vector<double>& p, const LimitFit& f, int k) {
  const ParameterTable& t = parameter_table;
  for (const int i : f.slots) {
    const ActiveBounds b = active_bounds(t.lower(i, k), t.upper(i, k));
    const float v = static_cast<float>(p[static_cast<std::size_t>(i - 1)]);
    if (b.active && !(v >= b.low && v <= b.high)) return false;
  }
  return true;
}

}  // namespace

ModelEvaluation fit_limit_model(const LimitModel& model, ModelEvaluation start, int steps) {
  const int n = fit_control.params();
  const int points = fit_control.points();
  const int series = fit_control.series();
  const ParameterTable& t = parameter_table;
  if (!fitted_for(&start, series, n, points)) return start;
  std::vector<LimitFit> fits(static_cast<std::size_t>(series));
  for (int k = 1; k <= series; ++k) {
    LimitFit& f = fits[static_cast<std::size_t>(k - 1)];
    for (int i = 1; i <= n; ++i)
      if (moved_by_fit(t.errors(i, k), t.lower(i, k), t.upper(i, k))) f.slots.push_back(i);
    f.done = f.slots.empty();
    if (!f.done) linearise(f, start, k, n, points);
  }
  for (int step = 0; step < steps; ++step) {
    std::vector<std::vector<double>> trial = start.parameters;
    bool any = false;
    for (int k = 1; k <= series; ++k) {
      LimitFit& f = fits[static_cast<std::size_t>(k - 1)];
      std::vector<double>& p = trial[static_cast<std::size_t>(k - 1)];
      // A step that leaves the bounds is damped until it stays within them.
      while (!f.done) {
        p = start.parameters[static_cast<std::size_t>(k - 1)];
        // A step this small changes nothing the judgement sees: the one step of the limit from
        // here is added to where the fit ends.
        if (marquardt_step(f, p)) f.done = true;
        else if (within_bounds(p, f, k)) break;
        else if ((f.lambda *= 10.0) > 1e8) f.done = true;
      }
      if (f.done) p = start.parameters[static_cast<std::size_t>(k - 1)];
      any = any || !f.done;
    }
    if (!any) break;
    std::optional<ModelEvaluation> at = model(trial);
    if (!at || !fitted_for(&*at, series, n, points)) break;
    for (int k = 1; k <= series; ++k) {
      LimitFit& f = fits[static_cast<std::size_t>(k - 1)];
      if (f.done) continue;
      const std::size_t s = static_cast<std::size_t>(k - 1);
      if (residual_sum_of_model(at->values[s], k, points) <= f.residual_sum) {
        start.parameters[s] = std::move(at->parameters[s]);
        start.values[s] = std::move(at->values[s]);
        start.derivatives[s] = std::move(at->derivatives[s]);
        f.lambda = std::max(f.lambda / 3.0, 1e-7);
        linearise(f, start, k, n, points);
      } else if ((f.lambda *= 10.0) > 1e8) {
        f.done = true;
      }
    }
  }
  return start;
}

}  // namespace pelmar
