// The statistics of a fit's results: the covariance matrix of the parameters of one spectrum
// from the singular value decomposition of its weighted Jacobian, the standard errors, and the
// statistics block of the protocol.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/capacities.h"
#include "common/fixed_array.h"
#include "fit/model_callbacks.h"

namespace pelmar {

// The relative precision of the entries of the Jacobian: the model's parameters, line records
// and sums are single precision, so a derivative is known to about one unit of its last place.
inline constexpr double kJacobianPrecision = 0x1p-24;

// A parameter takes part in a direction when its share of the direction's unit vector exceeds
// this.
inline constexpr double kUndeterminedShare = 1e-3;

// Eigenvalues of the small blocks inverted for the linked slots of a series below this fraction of
// the largest count as 0.
inline constexpr double kSymmetricRankLimit = 1e-13;

// The singular value below which a direction of the Jacobian with its columns scaled to unit
// norm cannot be told from 0: a relative error `precision` of the entries perturbs the matrix by
// at most precision·‖Jₛ‖_F = precision·√columns in the 2-norm, and a singular value moves by no
// more.
double singular_value_limit(int columns, double precision = kJacobianPrecision);

// The relative precision of the derivatives of the compiled model at the accuracy Q: the larger
// of the single-precision rounding and the error of the periodic evaluation.  Every model class
// but the discrete lines without transmission evaluates the spectrum as one period of Q·N steps
// (N the points, h the step), so each line's tails come back from the neighbouring periods; over
// the data the images of a line of width Γ vary by about (Γ/(N·h))²/Q⁴ of its height (the
// curvature of the tails at a distance of Q data ranges), and that, with Γ the widest line
// (the source's width added under the transmission integral), is the precision of the values and
// of their derivatives.  A model with no compiled line has the rounding alone.
// It holds (Γ/(N·h))² of the model as it stands (0 without periods) and the accuracy Q the model
// is evaluated at, and gives the precision at every accuracy.
struct JacobianPrecision {
  double scale = 0.0;
  int accuracy = 1;
  int alpha = 1;  // the accuracy Alpha of the grid as it stands
  // The precision of the compiled model as it stands, evaluated at the accuracy Q given (taken
  // into 1..8).
  static JacobianPrecision of_model(int accuracy);
  double at(int q) const;
  // The least accuracy Q (1..8) whose precision resolves a direction of singular value s among
  // `columns` unit columns, or 0 when none does.
  int resolving_accuracy(double s, int columns) const;
};

// The model of every spectrum of the series at the parameter values of the table: the values
// Y(j, k) by spectrum k − 1 and point j − 1, and the derivatives by the n slots, slot i of
// point j at (j − 1)·n + i − 1; with `parameters` the slots each spectrum was evaluated at (by
// spectrum, slot i at i − 1).
struct ModelEvaluation {
  std::vector<std::vector<double>> parameters;
  std::vector<std::vector<double>> values;
  std::vector<std::vector<double>> derivatives;
};

// The model's limit under the transmission integral.  The images of the neighbouring periods add
// to the spectrum an absorption that falls only as 1/Q², almost constant over the data, whose
// saturation is that of the whole lines; and the absorber's transmission is sampled Alpha times
// per data step, so that a line that spans few data steps is sampled too coarsely.  The model on
// a grid of a higher accuracy Q′ and on one of a finer sampling Alpha′ show both: the limit is
// Y_L = Y + (Y_Q′ − Y)/(1 − (Q/Q′)²) + (Y_Alpha′ − Y), and either reference alone gives the limit
// of its own error.  Each is fitted to the data from the run's solution by Marquardt steps, and
// the statistics mark the slots whose values or errors its optimum makes other than the run's
// (fit_statistics).
struct ModelReference {
  int accuracy = 0;  // Q′; 0: no reference at Q′
  int sampling = 0;  // Alpha′; 0: no reference at Alpha′
  int order = 0;     // the slots n of each derivative row
  // The optimum of the limit with both references, and with the one at Q′ alone and the one at
  // Alpha′ alone (those two where both references exist, for the accuracy the advice names): the
  // slots reached and the limit's model there.  Empty where not fitted.
  ModelEvaluation limit, periods, sampled;
  // The same limits at the run's solution, where the run's errors are taken.
  ModelEvaluation limit_start, periods_start, sampled_start;
};

// The values and derivatives of every spectrum of the series at every point, on the grid as it
// is set up, at the parameter values of the table.
ModelEvaluation evaluate_model_reference(const ValueCallback& value, const DerivativeCallback& derivatives);

// The model of a limit at the slots given (by spectrum), or nothing where it cannot be evaluated.
using LimitModel = std::function<std::optional<ModelEvaluation>(const std::vector<std::vector<double>>& slots)>;

// The most Marquardt steps a fit of a limit takes from the run's solution, and a fit of either
// reference alone, whose moves only set the accuracy the advice names.
inline constexpr int kLimitSteps = 5;
inline constexpr int kReferenceSteps = 1;

// The least-squares fit of a limit model to the data of every spectrum from `start` (the limit at
// the run's solution), each spectrum on its own (a slot linked across the series is fitted in each
// member), over the slots the run moves, within their bounds: Marquardt steps on the normal
// equations with the columns scaled to unit norm, until a step moves no slot by more than
// kLimitStepTest of its error, or for at most `steps` steps.  The optimum reached, with the
// limit's model there.
inline constexpr double kLimitStepTest = 0.05;
ModelEvaluation fit_limit_model(const LimitModel& model, ModelEvaluation start, int steps = kLimitSteps);

// The covariance matrix of the fitted parameters of one spectrum: order n (the parameter count
// when it was formed), stored by columns with leading dimension n; only the lower triangle
// (row >= column) is formed.  All zero before the first statistics of its spectrum.
struct CovarianceMatrix {
  int order = 0;
  std::array<double, static_cast<std::size_t>(kMaxSlots) * kMaxSlots> values{};
  // Directions the statistics left out because the Jacobian cannot resolve them, and the slots
  // (index i - 1) that take part in one: their errors are undetermined, larger than shown.
  int dropped_directions = 0;
  std::array<bool, kMaxSlots> undetermined{};
  // The least accuracy Q at which the precision of the derivatives could resolve every dropped
  // direction as its singular value stands (a singular value the imprecision itself spoils may
  // need more), 0 when none can (a slot the data do not see at all, or directions below the
  // rounding of single precision); with it the accuracy Alpha that suffices (the run's, unless
  // its sampling of the transmission integral is too coarse).
  int resolving_q = 0;
  int resolving_alpha = 0;
  // The dropped directions in the unit columns, `order` entries each one after the other, and
  // the column norms (0 for a slot whose column is zero: a fixed one, or a free one the data do
  // not see): a quantity of gradient g depends on a dropped direction v when g·D⁻¹·v is not
  // small against ‖D⁻¹·g‖.
  std::vector<double> lost_directions;
  std::vector<double> column_norms;

  // Ready for a covariance of order n: no dropped direction, no slot undetermined, no accuracy
  // named, the column norms 0 (the values are left: only those of the order are ever read).
  void empty(int n) {
    order = n;
    dropped_directions = 0;
    undetermined.fill(false);
    resolving_q = 0;
    resolving_alpha = 0;
    lost_directions.clear();
    column_norms.assign(static_cast<std::size_t>(n), 0.0);
  }

  // Whether the error of a quantity with the derivatives g(1..order) by the slots depends on an
  // undetermined slot (g read over first..last): g has a share above kUndeterminedShare in a
  // dropped direction, or g(i) is not 0 for a free slot the data do not see.
  template <typename Gradient>
  bool depends_on_undetermined(const Gradient& g, int first, int last) const;
  // The same for a quantity of one slot (index 1..order).
  bool slot_undetermined(int i) const {
    return dropped_directions > 0 && i >= 1 && i <= order && undetermined[static_cast<std::size_t>(i - 1)];
  }

  // Element (i, j) with 1 <= j <= i <= order.
  double& operator()(int i, int j) {
    assert(j >= 1 && j <= i && i <= order);
    return values[static_cast<std::size_t>(j - 1) * order + static_cast<std::size_t>(i - 1)];
  }
  double operator()(int i, int j) const {
    assert(j >= 1 && j <= i && i <= order);
    return values[static_cast<std::size_t>(j - 1) * order + static_cast<std::size_t>(i - 1)];
  }
  // Element (i, j) of the symmetric matrix, taken from the lower triangle; 0 outside the order.
  double symmetric(int i, int j) const {
    if (i < j) return symmetric(j, i);
    if (j < 1 || i > order) return 0.0;
    return (*this)(i, j);
  }
};

template <typename Gradient>
bool CovarianceMatrix::depends_on_undetermined(const Gradient& g, int first, int last) const {
  if (dropped_directions <= 0 || column_norms.size() < static_cast<std::size_t>(order)) return false;
  first = std::max(first, 1);
  last = std::min(last, order);
  double norm2 = 0.0;
  for (int i = first; i <= last; ++i) {
    const double gi = g(i);
    if (gi == 0.0) continue;
    const double d = column_norms[static_cast<std::size_t>(i - 1)];
    if (d > 0.0) norm2 += (gi / d) * (gi / d);
    else if (undetermined[static_cast<std::size_t>(i - 1)]) return true;
  }
  if (!(norm2 > 0.0)) return false;
  const std::size_t directions = lost_directions.size() / static_cast<std::size_t>(std::max(order, 1));
  for (std::size_t l = 0; l < directions; ++l) {
    double projection = 0.0;
    for (int i = first; i <= last; ++i) {
      const double d = column_norms[static_cast<std::size_t>(i - 1)];
      if (d > 0.0) projection += g(i) / d * lost_directions[l * static_cast<std::size_t>(order) + static_cast<std::size_t>(i - 1)];
    }
    if (std::fabs(projection) > kUndeterminedShare * std::sqrt(norm2)) return true;
  }
  return false;
}

// The note that follows a spectrum's title where its errors are shown in brief (the summary
// graph of a series): "  (errors undetermined: NAME NAME ...)" when the statistics of spectrum k
// left out a direction, else empty.
std::string undetermined_note(int k);

// One matrix per spectrum of the series, each the result of the last statistics of its spectrum.
extern Array1<CovarianceMatrix, kMaxSpectra> covariance_matrix;

// Forms the covariance matrix of spectrum k from the model derivatives at the fitted values,
// weighted by the square roots of the point weights (a slot whose error estimate is not above 0
// counts as fixed: its column is zero).  The singular values are screened on the Jacobian with
// its columns scaled to unit norm against singular_value_limit at the precision of the model's
// derivatives at its accuracy (JacobianPrecision), the directions left out are counted and the
// slots in them marked, with the least accuracy that would resolve them; a free slot whose column
// is zero (the data do not see it) is such a direction of its own, which no accuracy resolves.
// With the model's limit fitted from the run's solution (ModelReference, under the transmission
// integral), the limit moves each slot from the run's solution to its optimum, plus the one small
// Gauss–Newton step of the limit from there, less the step the run's own model still takes from
// its solution; the limit's errors are those of its Jacobian and residual sum at the run's
// solution.  A slot moved by more than its error, or whose error differs from the limit's by more
// than a tenth, is marked; together they are one more direction
// left out, with the least accuracy Q and Alpha that bring every slot within those limits (the
// move of the limit at Q′ alone falls as 1/Q², that of the limit at Alpha′ alone is gone there).
// The covariance is scaled back: C = D⁻¹·(JₛᵀJₛ)⁺·D⁻¹.  It is scaled by the variance estimate of
// spectrum k alone: its own residual sum divided by N - n (N its points, n its free slots the data
// see, a slot linked across m members of the series counting 1/m; a free slot whose column is
// zero fits nothing and does not count), or the sum itself when N <= n; a series of independent
// spectra so gives each the errors of its own fit.
// With write on, it also replaces the errors of spectrum k in the parameter table by the standard
// errors and appends the page header and the statistics block to the protocol of spectrum k when
// that is open.  Nothing happens for a spectrum number outside 1..16.
// `accuracy` is the accuracy Q the model is evaluated at (the one its grid was set up with).
void fit_statistics(const ValueCallback& value, const DerivativeCallback& derivatives, int k,
                    bool write, int accuracy, const ModelReference* reference = nullptr);

// The statistics of every spectrum of the series, as fit_statistics gives them, except that a
// slot linked across the series is one parameter: it gets the variance of the common value from
// the joint normal equations of the series (the linked columns merged), scaled by the pooled
// variance Σₖ SSₖ / (Σₖ Nₖ − p), p the free parameters of the series with each linked value
// counted once (1/m in each of its m members); every member's matrix is rescaled on its linked
// slots to that variance, its other slots keep their own.  A linked slot that the statistics of
// one member mark is marked in every member (one more direction left out there, with the accuracy
// the marking member names).  With write on, the errors and statistics blocks of every spectrum
// follow.
void series_statistics(const ValueCallback& value, const DerivativeCallback& derivatives, bool write,
                       int accuracy, const ModelReference* reference = nullptr);

}  // namespace pelmar
