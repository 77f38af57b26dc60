// The regular grid on which the spectrum model is evaluated: derived from spectrum 1 and the
// accuracy settings Q (interval widened Q times) and Alpha (sub-steps per data step), with the
// sizes of the work matrix and the phase kernel of the inverse transforms.
#pragma once

#include <cstdlib>

#include "fit/line_request.h"

namespace pelmar {

struct EvaluationGrid {
  float grid_first_x = 0.0f;     // x1 of spectrum 1
  float grid_step = 0.0f;        // h = (xN − x1)/(N − 1)
  int row_offset = 0;            // coarse rows left of the data: (Q − 1)·N div 2, 0 in class 5
  int grid_points = 0;           // N
  int coarse_length = 0;         // M = Q·N
  int fine_length = 0;           // L = Alpha·Q·N
  int coarse_rows = 0;           // M + 2
  int alias_span = 0;            // 2M
  float inverse_step = 0.0f;     // 1/h
  float frequency_step = 0.0f;   // Δt = (1/h)/M
  int aliases_above = 0;         // (Alpha − 1) div 2
  int aliases_below = 0;         // Alpha div 2
  float fine_start = 0.0f;       // x0′ = x1 − row_offset·h
  float fine_step = 0.0f;        // h/Alpha
  ParameterValues eval_params;   // parameter values of the spectrum being evaluated
};

extern EvaluationGrid evaluation_grid;

inline constexpr int kMaxAccuracySetting = 8;   // Q and Alpha are 1..8

inline constexpr int kGridOk = 0;
inline constexpr int kGridRefused = -1;

// Fills the evaluation grid from spectrum 1, the point and parameter counts of the fit control,
// the settings Q (accuracy_q) and Alpha (accuracy_alpha) and the model class; sets matrix_rows (L + 2 in classes 1 and
// 2, M + 2 in 3 and 4, N in 5) and matrix_columns (NPAR + 1) of the paging control; tabulates the
// phase kernel K(c) = 2Δt·e^(−2πi·cΔt·x0′), c = 0..R/2 − 1, the last one halved, into positions
// 1..R of the work buffer in classes 1, 3 and 4.  Forgets the latest model pass.
// Returns kGridOk, or kGridRefused (nothing tabulated, matrix_rows 0) for a grid that cannot be
// evaluated: fewer than 2 or more than 2048 points, Q or Alpha outside 1..8, no model class, a
// step of 0 or out of range, or a transform length the Fourier transform does not take.
int setup_model_grid(int accuracy_q, int accuracy_alpha);

// output[(i − 1)·|stride|] = shape(t_i), t_i = (i − 1)·dt + t0 in single precision, i = 1..count.
template <typename Shape>
void tabulate_function(const Shape& shape, float t0, float dt, int count, double* output, int stride) {
  const int step = std::abs(stride);
  for (int i = 1; i <= count; ++i) {
    const float t = static_cast<float>(i - 1) * dt + t0;
    output[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(step)] = shape(t);
  }
}

}  // namespace pelmar
