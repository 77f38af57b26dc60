// The model value Y = B1·(B2 − F) at one point and its derivatives: one of B1 and B2 is the
// background (relative or absolute mode) and the other the constant 1; F comes from the
// component passes when the model declares any component kind.
#include "fit/model_value.h"

#include <algorithm>
#include <cstddef>

#include "common/model_records.h"
#include "fit/background.h"
#include "fit/model_components.h"
#include "fit/model_workspace.h"
#include "fit/paged_storage.h"
#include "fit/single_precision.h"

namespace pelmar {

ModelValueCache model_value_cache;

namespace {

bool inside(int k, int j) { return k >= 1 && k <= kMaxSpectra && j >= 1 && j <= kMaxPoints; }

double components(int mode, int j, int k) {
  if (component_counts.component_kind_count <= 0) return 0.0;
  return model_components(mode, j, k, *model_workspace().buffer, paging_control.matrix_rows,
                          paging_control.matrix_columns);
}

}  // namespace

float model_value_at_point(int /*x_capacity*/, int k, const PointX& x, int j) {
  if (!inside(k, j)) return 0.0f;
  const float xj = x(k, j);
  const double b1 = background_value(1, 0, k, xj);
  const double b2 = background_value(2, 0, k, xj);
  const double f = components(0, j, k);
  model_value_cache.background_factor(k, j) = b1;
  model_value_cache.line_term(k, j) = b2 - f;
  return to_single(b1 * (b2 - f));
}

void model_derivatives_at_point(const ValueCallback& /*value*/, int npar, int /*x_capacity*/, const PointX& x,
                                std::span<double> out, int j, int k) {
  if (!inside(k, j) || npar < 1) return;
  const std::size_t first = static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(npar);
  if (first >= out.size()) return;
  const int count = std::min({paging_control.matrix_columns - 1, npar, static_cast<int>(out.size() - first)});
  const float xj = x(k, j);
  const double b1 = model_value_cache.background_factor(k, j);
  const double term = model_value_cache.line_term(k, j);
  for (int i = 1; i <= count; ++i) {
    const double d1 = background_value(1, i, k, xj);
    const double d2 = background_value(2, i, k, xj);
    const double df = components(i, j, k);
    out[first + static_cast<std::size_t>(i - 1)] = d1 * term + b1 * (d2 - df);
  }
}

}  // namespace pelmar
