// Value and derivative passes over the evaluation grid.  Continuous lines (classes 1, 3, 4) are
// evaluated in Fourier space and transformed onto the grid first; discrete lines are summed in
// velocity space at every grid row, added to them, and passed through the transmission
// nonlinearity; with the transmission integral (classes 1 and 2) the result is transformed on the fine grid, multiplied by the transform of
// the source line, folded onto the coarse grid (the aliases that sampling every Alpha-th fine
// point adds together) and transformed back.  The scaling of the real transform (forward
// coefficients 2/n, the Nyquist one 1/n) is why the first and last rows are averaged and the
// Nyquist coefficient is doubled after the forward transform and halved before the inverse one.
#include "fit/model_components.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/capacities.h"
#include "common/compiled_model.h"
#include "common/parameter_table.h"
#include "common/spectrum_records.h"
#include "fit/continuous_passes.h"
#include "fit/evaluation_grid.h"
#include "numerics/fft.h"
#include "fit/generated_lines.h"
#include "fit/model_line_shapes.h"
#include "fit/model_workspace.h"
#include "fit/transmission.h"

namespace pelmar {
namespace {

// The matrix being computed: R rows, NPAR parameters.
struct Matrix {
  TransformWork& buffer;
  int rows;
  int npar;

  double get(int row, int column) const { return read_paged_value(buffer, row, column); }
  void set(int row, int column, double v) const { write_paged_value(buffer, row, column, v); }
  int slope() const { return slope_column(npar + 1); }
  int absorber() const { return absorber_column(npar + 1); }

  // Brings `count` elements of a column where a transform can reach them, applies f to them and
  // stores `stored` elements back.
  template <typename F>
  void with_column(int column, int count, int stored, F f) const {
    const int p = reload_paged_blocks(buffer, count, column);
    f(buffer.at(static_cast<std::int64_t>(p - 1) * rows + 1));
    store_paged_block(buffer, stored, column);
  }
};

// A real transform of length n; a refused length leaves zeros, never stale data.
void transform(double* v, int n, int direction) {
  int d = direction;
  real_fft(v, n, d);
  if (d == 0) std::fill(v, v + n + 2, 0.0);
}

bool adds_continuous_to_discrete(int model_class) {
  return model_class == kClassContinuousDiscreteTransmission || model_class == kClassContinuousDiscrete;
}
bool has_transmission_integral(int model_class) { return model_class <= kClassDiscreteTransmission; }
bool has_continuous_lines(int model_class) {
  return adds_continuous_to_discrete(model_class) || model_class == kClassContinuous;
}

// The grid rows of the velocity-space steps and their x on the spectrum's axis.  x is formed
// from the row number in one rounding, so that no error accumulates over the rows.  Under the
// transmission integral the fine grid is one period of the spectrum the source line is folded
// with, and the discrete lines repeat with that period as the continuous lines, evaluated in
// Fourier space, already do: the absorption the source sees beyond the window is then that of
// the same lines' tails, not of a copy of the window cut off at its ends.
struct GridRows {
  int first = 1;
  int last = 0;
  double x_start = 0.0;   // x of row `first`
  double step = 0.0;
  double period = 0.0;  // of the discrete lines, 0 for lines that do not repeat

  float x(int g) const { return static_cast<float>(x_start + (g - first) * step); }
};

GridRows grid_rows(int model_class, const GridAxis& axis) {
  const EvaluationGrid& grid = evaluation_grid;
  GridRows r;
  if (has_transmission_integral(model_class)) {
    r.first = 1;
    r.last = grid.fine_length + 1;
    r.x_start = axis.fine_start;
    r.step = static_cast<double>(axis.step) / (grid.fine_length / std::max(grid.coarse_length, 1));
    r.period = static_cast<double>(axis.step) * grid.coarse_length;
  } else {
    r.first = model_class == kClassDiscrete ? 1 : grid.row_offset + 1;
    r.last = r.first + grid.grid_points - 1;
    r.x_start = axis.first_x;
    r.step = axis.step;
  }
  return r;
}

// Fine-grid values in rows 1..L+1 become their Fourier coefficients in rows 1..L+2, scaled like
// the kernel-weighted transforms.
void forward_fine(const Matrix& m, int column) {
  const int l = evaluation_grid.fine_length;
  m.with_column(column, l + 1, l + 2, [l](double* v) {
    v[0] = 0.5 * (v[0] + v[l]);
    transform(v, l, +1);
    v[l] *= 2.0;
  });
}

// Fine coefficients (rows 1..L+2) become the values at the M coarse grid points: coefficient c of
// the coarse grid gathers the fine coefficients c + r·M (the conjugates of those beyond L/2).
void fold_and_invert(const Matrix& m, int column) {
  const EvaluationGrid& grid = evaluation_grid;
  const int cm = grid.coarse_length;
  const int l = grid.fine_length;
  const int alpha = l / std::max(cm, 1);
  m.with_column(column, l + 2, cm, [&](double* v) {
    auto re = [v](int c) -> double& { return v[2 * c]; };
    auto im = [v](int c) -> double& { return v[2 * c + 1]; };
    for (int c = 0; c <= cm / 2; ++c) {
      double sr = re(c);
      double si = im(c);
      for (int r = 1; r <= grid.aliases_above; ++r) {
        sr += re(r * cm + c) + re(r * cm - c);
        si += im(r * cm + c) - im(r * cm - c);
      }
      if (alpha % 2 == 0) {
        const int mirror = (alpha / 2) * cm - c;
        sr += re(mirror);
        si -= im(mirror);
      }
      re(c) = sr;
      im(c) = si;
    }
    v[1] = 0.0;
    v[cm + 1] = 0.0;
    v[cm] *= 0.5;
    transform(v, cm, -1);
  });
}

void value_pass(const Matrix& m, int k) {
  ModelWorkspace& ws = model_workspace();
  ParameterValues& params = *ws.eval_params;
  PassState& st = *ws.pass;
  const int model_class = compiled_model.model_class;
  for (int i = 1; i <= m.npar; ++i) params(i) = parameter_table.values(i, k);
  st.lines.refresh = st.distribution.refresh = st.source.refresh = 1;
  st.value_spectrum = k;
  st.grid_epoch = current_grid_epoch();
  const GridAxis axis = spectrum_axis(k);

  // Continuous lines into the value column (Fourier space, then the grid).
  if (has_continuous_lines(model_class)) {
    continuous_value_step(m.buffer, m.rows, m.npar, st.distribution, axis);
    if (model_class == kClassContinuous) return;
  }

  // Discrete lines and the nonlinearity at every grid row; the continuous lines, in classes 1
  // and 3, are already in the value column.
  const GridRows rows = grid_rows(model_class, axis);
  st.lines.slot = 0;
  for (int g = rows.first; g <= rows.last; ++g) {
    double s = generated_lines_sum(st.lines, params, rows.x(g), rows.period);
    if (adds_continuous_to_discrete(model_class)) s += m.get(g, 1);
    const double t = transmission_function(0, s);
    m.set(g, 1, t);
    m.set(g, m.slope(), s);
  }
  if (!has_transmission_integral(model_class)) return;

  forward_fine(m, 1);
  // Multiply by the source transform, keeping the absorber's coefficients for the derivatives.
  st.source.slot = 0;
  for (int c = 0; c < m.rows / 2; ++c) {
    const float t = axis.frequency(c);
    st.source.part = kRealPart;
    const double vr = voigt_ft(st.source, params, t);
    st.source.part = kImaginaryPart;
    const double vi = voigt_ft(st.source, params, t);
    const double a = m.get(2 * c + 1, 1);
    const double b = m.get(2 * c + 2, 1);
    m.set(2 * c + 1, m.absorber(), a);
    m.set(2 * c + 2, m.absorber(), b);
    m.set(2 * c + 1, 1, a * vr - b * vi);
    m.set(2 * c + 2, 1, a * vi + b * vr);
  }
  m.set(m.rows, 1, 0.0);
  fold_and_invert(m, 1);
}

bool value_pass_current(const Matrix& m, int k) {
  const ModelWorkspace& ws = model_workspace();
  if (ws.pass->value_spectrum != k || ws.pass->grid_epoch != current_grid_epoch()) return false;
  for (int i = 1; i <= m.npar; ++i) {
    if (!((*ws.eval_params)(i) == parameter_table.values(i, k))) return false;
  }
  return true;
}

void derivative_pass(const Matrix& m, int k) {
  if (!value_pass_current(m, k)) value_pass(m, k);
  ModelWorkspace& ws = model_workspace();
  const ParameterValues& params = *ws.eval_params;
  PassState& st = *ws.pass;
  const int model_class = compiled_model.model_class;
  const GridAxis axis = spectrum_axis(k);

  if (has_continuous_lines(model_class)) {
    continuous_derivative_step(m.buffer, m.rows, m.npar, st.distribution, axis);
    if (model_class == kClassContinuous) return;
  }
  const GridRows rows = grid_rows(model_class, axis);
  for (int g = rows.first; g <= rows.last; ++g) {
    const double slope = m.get(g, m.slope());
    const float x = rows.x(g);
    for (int i = m.npar; i >= 1; --i) {
      st.lines.slot = i;
      double d = generated_lines_sum(st.lines, params, x, rows.period);
      if (adds_continuous_to_discrete(model_class)) d += m.get(g, i + 1);
      m.set(g, i + 1, d * slope);
    }
  }
  st.lines.slot = 0;
  if (!has_transmission_integral(model_class)) return;

  for (int i = 1; i <= m.npar; ++i) forward_fine(m, i + 1);
  // Product rule: the absorber's derivative times the source, plus the absorber times the
  // source's derivative (by SRCS, SRCWG, SRCWL).
  std::vector<double> vr(static_cast<std::size_t>(m.npar) + 1);
  std::vector<double> vi(static_cast<std::size_t>(m.npar) + 1);
  for (int c = 0; c < m.rows / 2; ++c) {
    const float t = axis.frequency(c);
    for (int i = m.npar; i >= 0; --i) {
      st.source.slot = i;
      st.source.part = kRealPart;
      vr[static_cast<std::size_t>(i)] = voigt_ft(st.source, params, t);
      st.source.part = kImaginaryPart;
      vi[static_cast<std::size_t>(i)] = voigt_ft(st.source, params, t);
    }
    const double a = m.get(2 * c + 1, m.absorber());
    const double b = m.get(2 * c + 2, m.absorber());
    for (int i = 1; i <= m.npar; ++i) {
      const double xr = m.get(2 * c + 1, i + 1);
      const double xi = m.get(2 * c + 2, i + 1);
      const double sr = vr[static_cast<std::size_t>(i)];
      const double si = vi[static_cast<std::size_t>(i)];
      m.set(2 * c + 1, i + 1, xr * vr[0] - xi * vi[0] + a * sr - b * si);
      m.set(2 * c + 2, i + 1, xr * vi[0] + xi * vr[0] + a * si + b * sr);
    }
  }
  st.source.slot = 0;
  for (int i = 1; i <= m.npar; ++i) fold_and_invert(m, i + 1);
}

// The storage holds the matrix of the grid: R rows and the NPAR + 4 columns.
bool storage_matches(int rows, int columns) {
  const PagingControl& pc = paging_control;
  return rows >= 1 && columns >= 1 && columns <= kMaxSlots + 1 && pc.matrix_rows == rows &&
         pc.stored_columns >= columns + 3;
}

}  // namespace

double model_components(int mode, int j, int k, TransformWork& buffer, int rows, int columns) {
  if (!storage_matches(rows, columns) || k < 1 || k > kMaxSpectra) return 0.0;
  const int model_class = compiled_model.model_class;
  const bool passes_here = model_class >= kClassContinuousDiscreteTransmission && model_class <= kClassDiscrete;
  if (j == 1 && passes_here && (mode == 0 || mode == 1)) {
    const Matrix m{buffer, rows, columns - 1};
    if (mode == 0) {
      value_pass(m, k);
    } else {
      derivative_pass(m, k);
    }
  }
  return read_paged_value(buffer, evaluation_grid.row_offset + j, mode + 1);
}

void place_kernel_column(TransformWork& buffer) {
  new_grid_epoch();
  const PagingControl& pc = paging_control;
  const int rows = pc.matrix_rows;
  const int column = kernel_column(pc.matrix_columns);
  if (rows < 1 || column > pc.stored_columns) return;
  if (pc.paging_unit > 0) {
    store_paged_block(buffer, rows, column);
  } else if (pc.paging_unit == 0) {
    std::copy(buffer.at(1), buffer.at(1) + rows, buffer.at(static_cast<std::int64_t>(column - 1) * rows + 1));
  }
}

void forget_model_passes() { new_grid_epoch(); }

}  // namespace pelmar
