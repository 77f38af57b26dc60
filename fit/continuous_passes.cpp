// Continuous lines in the model passes.  A Fourier-space coefficient c (frequency t = c·Δt) is the
// alias sum of the lines' transform times the kernel K(c) = 2·|Δt|·e^(−2πi·t·x0′); the inverse real
// transform of length Lc then gives the trapezoidal value of the continuous inverse transform at
// the grid points x0′ + j·step.  The imaginary parts of the first and of the Nyquist coefficient
// are not used by the inverse transform and are cleared.
#include "fit/continuous_passes.h"

#include <algorithm>
#include <cstdint>

#include "common/compiled_model.h"
#include "fit/alias_sum.h"
#include "fit/distributions.h"
#include "fit/evaluation_grid.h"
#include "numerics/fft.h"
#include "fit/model_components.h"
#include "fit/model_workspace.h"

namespace pelmar {
namespace {

// The first transform's length and the aliases of each frequency for the model class.
struct Band {
  int length = 0;        // Lc
  int above = 0;
  int below = 0;
  float step = 0.0f;     // 1/h
  double cycles = 0.0;   // x0′/h, the phase of one alias step at the grid start
};

Band band_of_class(const GridAxis& axis) {
  const EvaluationGrid& grid = evaluation_grid;
  Band b;
  if (compiled_model.model_class == kClassContinuousDiscreteTransmission) {
    b.length = grid.fine_length;
    return b;
  }
  b.length = grid.coarse_length;
  b.above = grid.aliases_above;
  b.below = grid.aliases_below;
  b.step = axis.inverse_step;
  if (axis.step != 0.0f) b.cycles = static_cast<double>(axis.fine_start) / static_cast<double>(axis.step);
  return b;
}

// The phase kernel of the spectrum's axis at coefficient c: the kernel column the grid was set up
// with for an axis that is the grid's own, else computed for the axis (its start, and its step
// through the frequencies).
struct Kernel {
  TransformWork& buffer;
  int column;
  int count;
  const GridAxis& axis;
  bool tabulated;

  void at(int c, double& re, double& im) const {
    if (tabulated) {
      re = read_paged_value(buffer, 2 * c + 1, column);
      im = read_paged_value(buffer, 2 * c + 2, column);
    } else {
      re = phase_kernel(axis, c, count, kRealPart);
      im = phase_kernel(axis, c, count, kImaginaryPart);
    }
  }
};

// Column `column` holds Fourier coefficients in rows 1..rows; it becomes the values at the grid
// points in rows 1..length and row length + 1 = row 1.  A transform refused leaves zeros.
void invert_column(TransformWork& buffer, int rows, int length, int column) {
  const int p = reload_paged_blocks(buffer, length + 2, column);
  double* v = buffer.at(static_cast<std::int64_t>(p - 1) * rows + 1);
  v[1] = 0.0;
  v[rows - 1] = 0.0;
  int direction = -1;
  real_fft(v, length, direction);
  if (direction == 0) std::fill(v, v + length + 2, 0.0);
  v[length] = v[0];
  store_paged_block(buffer, length + 1, column);
}

// Whether the open work matrix is the grid's for a continuous-line class.
bool usable(int rows, int npar, const Band& b) {
  return b.length >= 2 && rows == b.length + 2 && npar >= 0 && npar <= kMaxSlots &&
         paging_control.stored_columns >= npar + 4;
}

}  // namespace

void continuous_value_step(TransformWork& buffer, int rows, int npar, LineRequest& request, const GridAxis& axis) {
  const Band b = band_of_class(axis);
  if (!usable(rows, npar, b)) return;
  const Kernel kernel{buffer, kernel_column(npar + 1), rows / 2, axis, axis == grid_axis()};
  const ParameterValues& params = *model_workspace().eval_params;
  static thread_local AliasSums sums;
  request.slot = 0;
  for (int c = 0; c < rows / 2; ++c) {
    float sr = 0.0f;
    float si = 0.0f;
    sum_over_grid(sr, si, sums, distribution_integrand, request, params, axis.frequency(c), b.step, b.above,
                  b.below, b.cycles);
    double kr = 0.0;
    double ki = 0.0;
    kernel.at(c, kr, ki);
    const double re = sums.re(1);
    const double im = sums.im(1);
    write_paged_value(buffer, 2 * c + 1, 1, re * kr - im * ki);
    write_paged_value(buffer, 2 * c + 2, 1, re * ki + im * kr);
  }
  invert_column(buffer, rows, b.length, 1);
}

void continuous_derivative_step(TransformWork& buffer, int rows, int npar, LineRequest& request,
                                const GridAxis& axis) {
  const Band b = band_of_class(axis);
  if (!usable(rows, npar, b) || npar == 0) return;
  const Kernel kernel{buffer, kernel_column(npar + 1), rows / 2, axis, axis == grid_axis()};
  const ParameterValues& params = *model_workspace().eval_params;
  static thread_local AliasSums sums;
  request.slot = npar;
  for (int c = 0; c < rows / 2; ++c) {
    float sr = 0.0f;
    float si = 0.0f;
    sum_over_grid(sr, si, sums, distribution_integrand, request, params, axis.frequency(c), b.step, b.above,
                  b.below, b.cycles);
    double kr = 0.0;
    double ki = 0.0;
    kernel.at(c, kr, ki);
    for (int col = 2; col <= npar + 1; ++col) {
      const double re = sums.re(col);
      const double im = sums.im(col);
      write_paged_value(buffer, 2 * c + 1, col, re * kr - im * ki);
      write_paged_value(buffer, 2 * c + 2, col, re * ki + im * kr);
    }
  }
  request.slot = 0;
  for (int col = 2; col <= npar + 1; ++col) invert_column(buffer, rows, b.length, col);
}

}  // namespace pelmar
