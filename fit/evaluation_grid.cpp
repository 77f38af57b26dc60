// The evaluation grid and the phase kernel.  The kernel's factor 2Δt, its phase shift to the grid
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

int refuse(EvaluationGrid& grid, int npar) {
  const ParameterValues kept = grid.eval_params;
  grid = EvaluationGrid{};
  grid.eval_params = kept;
  paging_control.matrix_rows = 0;
  paging_control.matrix_columns = npar + 1;
  return kGridRefused;
}

}  // namespace

int setup_model_grid(int accuracy_q, int accuracy_alpha) {
  EvaluationGrid& grid = evaluation_grid;
  forget_model_passes();
  const int n = fit_control.point_count;
  const int q = accuracy_q;
  const int alpha = accuracy_alpha;
  const int model_class = compiled_model.model_class;
  const int npar = fit_control.params();
  if (n < 2 || n > kMaxPoints || q < 1 || q > kMaxAccuracySetting || alpha < 1 ||
      alpha > kMaxAccuracySetting || model_class < kClassContinuousDiscreteTransmission ||
      model_class > kClassDiscrete) {
    return refuse(grid, npar);
  }
  const float x1 = spectrum_points.x(1, 1);
  const float xn = spectrum_points.x(1, n);
  const double step = (static_cast<double>(xn) - x1) / (n - 1);
  if (!(std::fabs(step) >= kSmallestStep && std::fabs(step) <= kLargestStep)) return refuse(grid, npar);

  const int m = q * n;
  const int l = alpha * m;
  const bool fine = model_class <= kClassDiscreteTransmission;
  const bool transformed = model_class <= kClassContinuous;
  if (transformed && fft_length_ok(m) == 0) return refuse(grid, npar);
  if (fine && (l > kMaxRealFftLength || fft_length_ok(l) == 0)) return refuse(grid, npar);

  const float h = static_cast<float>(step);
  grid.grid_first_x = x1;
  grid.grid_step = h;
  grid.row_offset = model_class == kClassDiscrete ? 0 : (q - 1) * n / 2;
  grid.grid_points = n;
  grid.coarse_length = m;
  grid.fine_length = l;
  grid.coarse_rows = m + 2;
  grid.alias_span = 2 * m;
  grid.inverse_step = 1.0f / h;
  grid.frequency_step = grid.inverse_step / static_cast<float>(m);
  grid.aliases_above = (alpha - 1) / 2;
  grid.aliases_below = alpha / 2;
  grid.fine_start = x1 - static_cast<float>(grid.row_offset) * h;
  grid.fine_step = h / static_cast<float>(alpha);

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
  const float dt = grid.frequency_step;
  const float amplitude = 2.0f * dt;
  const float shift = -grid.fine_start;
  double* kernel = transform_work.at(1);
  if (grid.fine_start == 0.0f) {
    for (int c = 0; c < count; ++c) {
      kernel[2 * c] = amplitude;
      kernel[2 * c + 1] = 0.0;
    }
  } else {
    tabulate_function([&](float t) { return phase_factor(0, kRealPart, amplitude, shift, t); }, 0.0f, dt,
                      count, kernel, 2);
    tabulate_function([&](float t) { return phase_factor(0, kImaginaryPart, amplitude, shift, t); }, 0.0f,
                      dt, count, kernel + 1, 2);
  }
  kernel[2 * (count - 1)] *= 0.5;
  kernel[2 * (count - 1) + 1] *= 0.5;
  return kGridOk;
}

}  // namespace pelmar
