// The evaluation grid and the phase kernel.  The kernel's factor 2·|Δt|, its phase shift to the grid
// start x0′ and its halved last value make the inverse real transform of a kernel-weighted
// Fourier transform give the trapezoidal value of the continuous inverse transform at the grid
// points.
#include "fit/evaluation_grid.h"

#include <algorithm>
#include <cmath>

#include "common/compiled_model.h"
#include "common/fit_control.h"
#include "common/spectrum_records.h"
#include "numerics/fft.h"
#include "numerics/line_shapes.h"
#include "fit/model_components.h"
#include "fit/paged_storage.h"

namespace pelmar {

EvaluationGrid evaluation_grid;

namespace {

// Steps whose reciprocal, and whose products with the grid sizes, stay well inside the
// single-precision range.
constexpr double kSmallestStep = 1e-30;
constexpr double kLargestStep = 1e30;

// The axis of first velocity x1 and step h on the grid's sizes.
GridAxis make_axis(float x1, float h, const EvaluationGrid& grid) {
  GridAxis a;
  a.first_x = x1;
  a.step = h;
  a.inverse_step = 1.0f / h;
  a.frequency_step = a.inverse_step / static_cast<float>(grid.coarse_length);
  a.fine_start = x1 - static_cast<float>(grid.row_offset) * h;
  a.fine_step = h / static_cast<float>(grid.fine_length / grid.coarse_length);
  return a;
}

double step_between(float x1, float xn, int n) { return (static_cast<double>(xn) - x1) / (n - 1); }

int refuse(EvaluationGrid& grid, int npar) {
  const ParameterValues kept = grid.eval_params;
  grid = EvaluationGrid{};
  grid.eval_params = kept;
  paging_control.matrix_rows = 0;
  paging_control.matrix_columns = npar + 1;
  return kGridRefused;
}

// The grid of the accuracies Q and Alpha, each 1..highest.
int setup_grid(int accuracy_q, int accuracy_alpha, int highest) {
  EvaluationGrid& grid = evaluation_grid;
  forget_model_passes();
  const int n = fit_control.point_count;
  const int q = accuracy_q;
  const int alpha = accuracy_alpha;
  const int model_class = compiled_model.model_class;
  const int npar = fit_control.params();
  if (n < 2 || n > kMaxPoints || q < 1 || q > highest || alpha < 1 || alpha > highest || model_class < kClassContinuousDiscreteTransmission ||
      model_class > kClassDiscrete) {
    return refuse(grid, npar);
  }
  const float x1 = spectrum_points.x(1, 1);
  const float xn = spectrum_points.x(1, n);
  const double step = step_between(x1, xn, n);
  if (!usable_grid_step(step)) return refuse(grid, npar);

  const int m = q * n;
  const int l = alpha * m;
  const bool fine = model_class <= kClassDiscreteTransmission;
  const bool transformed = model_class <= kClassContinuous;
  if (transformed && fft_length_ok(m) == 0) return refuse(grid, npar);
  if (fine && (l > kMaxRealFftLength || fft_length_ok(l) == 0)) return refuse(grid, npar);

  grid.row_offset = model_class == kClassDiscrete ? 0 : (q - 1) * n / 2;
  grid.grid_points = n;
  grid.coarse_length = m;
  grid.fine_length = l;
  grid.coarse_rows = m + 2;
  grid.alias_span = 2 * m;
  grid.aliases_above = (alpha - 1) / 2;
  grid.aliases_below = alpha / 2;
  const GridAxis axis = make_axis(x1, static_cast<float>(step), grid);
  grid.grid_first_x = axis.first_x;
  grid.grid_step = axis.step;
  grid.inverse_step = axis.inverse_step;
  grid.frequency_step = axis.frequency_step;
  grid.fine_start = axis.fine_start;
  grid.fine_step = axis.fine_step;

  int rows = n;
  if (fine) {
    rows = l + 2;
  } else if (transformed) {
    rows = m + 2;
  }
  paging_control.matrix_rows = rows;
  paging_control.matrix_columns = npar + 1;

  if (model_class == kClassDiscreteTransmission || model_class == kClassDiscrete) return kGridOk;
  // The kernel: rows 2c + 1 and 2c + 2 hold K(c).
  const int count = rows / 2;
  double* kernel = transform_work.at(1);
  for (int c = 0; c < count; ++c) {
    kernel[2 * c] = phase_kernel(axis, c, count, kRealPart);
    kernel[2 * c + 1] = phase_kernel(axis, c, count, kImaginaryPart);
  }
  return kGridOk;
}

}  // namespace

int setup_model_grid(int accuracy_q, int accuracy_alpha) {
  return setup_grid(accuracy_q, accuracy_alpha, kMaxAccuracySetting);
}

int setup_reference_grid(int accuracy_q, int accuracy_alpha) {
  return setup_grid(accuracy_q, accuracy_alpha, kMaxReferenceAccuracy);
}

GridAxis grid_axis() {
  const EvaluationGrid& grid = evaluation_grid;
  return {grid.grid_first_x, grid.grid_step, grid.inverse_step, grid.frequency_step, grid.fine_start, grid.fine_step};
}

GridAxis spectrum_axis(int k) {
  const EvaluationGrid& grid = evaluation_grid;
  const int n = grid.grid_points;
  if (k <= 1 || k > kMaxSpectra || n < 2 || n > kMaxPoints || grid.coarse_length < 1) return grid_axis();
  const float x1 = spectrum_points.x(k, 1);
  const double step = step_between(x1, spectrum_points.x(k, n), n);
  if (!usable_grid_step(step)) return grid_axis();
  return make_axis(x1, static_cast<float>(step), grid);
}

bool usable_grid_step(double step) { return std::fabs(step) >= kSmallestStep && std::fabs(step) <= kLargestStep; }

double phase_kernel(const GridAxis& axis, int c, int count, int part) {
  // The weight of the trapezoidal sum over the frequencies, 2·|Δt|: on a descending axis (h < 0)
  // the frequencies c·Δt run below 0, over the half of the spectrum that is the conjugate of the
  // other, with the same weight.
  const float dt = axis.frequency_step;
  const float amplitude = 2.0f * std::fabs(dt);
  double k = 0.0;
  if (axis.fine_start == 0.0f) {
    k = part == kRealPart ? amplitude : 0.0;
  } else {
    // t = c·Δt, + 0 so that a negative step gives t = +0 at c = 0, never −0.
    const float t = static_cast<float>(c) * dt + 0.0f;
    k = phase_factor(0, part, amplitude, -axis.fine_start, t);
  }
  return c == count - 1 ? 0.5 * k : k;
}

}  // namespace pelmar
