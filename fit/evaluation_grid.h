// The regular grid on which the spectrum model is evaluated: derived from spectrum 1 and the
// accuracy settings Q (interval widened Q times) and Alpha (sub-steps per data step), with the
// sizes of the work matrix and the phase kernel of the inverse transforms.  Every spectrum of a
// series is evaluated on its own velocity axis: the sizes are the series', the start and the step
// the spectrum's own.
#pragma once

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

// Where the grid of one spectrum lies: its first velocity and step and what follows from them.
struct GridAxis {
  float first_x = 0.0f;         // x1 of the spectrum
  float step = 0.0f;            // h
  float inverse_step = 0.0f;    // 1/h
  float frequency_step = 0.0f;  // Δt = (1/h)/M
  float fine_start = 0.0f;      // x0′ = x1 − row_offset·h
  float fine_step = 0.0f;       // h/Alpha

  // The frequency t = c·Δt of Fourier coefficient c.
  float frequency(int c) const { return static_cast<float>(static_cast<double>(c) * frequency_step); }

  bool operator==(const GridAxis&) const = default;
};

// The axis of spectrum k on the current grid: the grid's own for spectrum 1, which the grid was set
// up on; for another spectrum the axis of its first and last x (N points), and the grid's own
// when they give no step the grid could take (equal, or not finite).
GridAxis spectrum_axis(int k);

// The axis the grid was set up on (spectrum 1's).
GridAxis grid_axis();

// Whether a step, (xN − x1)/(N − 1), is one the grid can take: neither 0 nor beyond the
// single-precision range of its reciprocal and multiples.
bool usable_grid_step(double step);

// The phase kernel K(c) = 2·|Δt|·e^(−2πi·cΔt·x0′) of an axis, c = 0..count − 1, the last value
// halved: its real (part 1) or imaginary part (part 2).
double phase_kernel(const GridAxis& axis, int c, int count, int part);

inline constexpr int kMaxAccuracySetting = 8;   // Q and Alpha are 1..8

inline constexpr int kGridOk = 0;
inline constexpr int kGridRefused = -1;

// Fills the evaluation grid from spectrum 1, the point and parameter counts of the fit control,
// the settings Q (accuracy_q) and Alpha (accuracy_alpha) and the model class; sets matrix_rows (L + 2 in classes 1 and
// 2, M + 2 in 3 and 4, N in 5) and matrix_columns (NPAR + 1) of the paging control; tabulates the
// phase kernel K(c) = 2·|Δt|·e^(−2πi·cΔt·x0′), c = 0..R/2 − 1, the last one halved, into positions
// 1..R of the work buffer in classes 1, 3 and 4.  Forgets the latest model pass.
// Returns kGridOk, or kGridRefused (nothing tabulated, matrix_rows 0) for a grid that cannot be
// evaluated: fewer than 2 or more than 2048 points, Q or Alpha outside 1..8, no model class, a
// step of 0 or out of range, or a transform length the Fourier transform does not take.
int setup_model_grid(int accuracy_q, int accuracy_alpha);

// The highest accuracy Q or Alpha of a reference grid: twice the highest setting.
inline constexpr int kMaxReferenceAccuracy = 2 * kMaxAccuracySetting;

// The grid of setup_model_grid for an accuracy Q or Alpha beyond the settings, each up to
// kMaxReferenceAccuracy, on which the statistics evaluate the model once more to judge the
// accuracy of the run's (fit_statistics.h, ModelReference).
int setup_reference_grid(int accuracy_q, int accuracy_alpha);

}  // namespace pelmar
