// The statistics of a fit's results: the covariance matrix of the parameters of one spectrum
// from the singular value decomposition of its weighted Jacobian, the standard errors, and the
// statistics block of the protocol.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <string>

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
// norm cannot be told from 0: the rounding of the entries perturbs the matrix by at most
// precision·‖Jₛ‖_F = precision·√columns in the 2-norm, and a singular value moves by no more.
double singular_value_limit(int columns);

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

// The note that follows a spectrum's title where its errors are shown in brief (the summary
// graph of a series): "  (errors undetermined: NAME NAME ...)" when the statistics of spectrum k
// left out a direction, else empty.
std::string undetermined_note(int k);

// One matrix per spectrum of the series, each the result of the last statistics of its spectrum.
extern Array1<CovarianceMatrix, kMaxSpectra> covariance_matrix;

// Forms the covariance matrix of spectrum k from the model derivatives at the fitted values,
// weighted by the square roots of the point weights (a slot whose error estimate is not above 0
// counts as fixed: its column is zero).  The singular values are screened on the Jacobian with
// its columns scaled to unit norm against singular_value_limit, the directions left out are
// counted and the slots in them marked, and the covariance is scaled back:
// C = D⁻¹·(JₛᵀJₛ)⁺·D⁻¹.  It
// is scaled by the variance estimate of spectrum k alone: its own residual sum divided by N - n
// (N its points, n its free slots that do not follow a slot of another spectrum), or the sum
// itself when N <= n; a series of independent spectra so gives each the errors of its own fit.
// With write on, it also replaces the errors of spectrum k in the parameter table by the standard
// errors (0 for a fixed slot) and appends the page header and the statistics block to the
// protocol of spectrum k when that is open.  Nothing happens for a spectrum number outside 1..16.
void fit_statistics(const ValueCallback& value, const DerivativeCallback& derivatives, int k,
                    bool write);

// The statistics of every spectrum of the series, as fit_statistics gives them, except that a
// slot linked across the series is one parameter: it gets the variance of the common value from
// the joint normal equations of the series (the linked columns merged), scaled by the pooled
// variance Σₖ SSₖ / (Σₖ Nₖ − p), p the free parameters of the series with each linked value
// counted once; every member's matrix is rescaled on its linked slots to that variance, its other
// slots keep their own.  With write on, the errors and statistics blocks of every spectrum follow.
void series_statistics(const ValueCallback& value, const DerivativeCallback& derivatives, bool write);

}  // namespace pelmar
