#include "fit/objective.h"

#include <algorithm>

#include "common/fit_control.h"
#include "common/spectrum_records.h"
#include "common/parameter_table.h"
#include "fit/model_workspace.h"
#include "fit/pass_threads.h"
#include "fit/single_precision.h"

namespace pelmar {

bool params_within_bounds() {
  const int nspec = fit_control.series();
  const int npar = fit_control.params();
  const ParameterTable& t = parameter_table;
  for (int k = 1; k <= nspec; ++k) {
    for (int i = 1; i <= npar; ++i) {
      // Only what the fit moves counts: a fixed or a held parameter stays as the file gave it.
      if (!moved_by_fit(t.errors(i, k), t.lower(i, k), t.upper(i, k))) continue;
      const ActiveBounds b = active_bounds(t.lower(i, k), t.upper(i, k));
      if (!b.active) continue;
      const float v = t.values(i, k);
      if (!(v >= b.low && v <= b.high)) return false;
    }
  }
  return true;
}

float objective_function(const ValueCallback& value) {
  if (!params_within_bounds()) return kBigValue;
  const int nspec = fit_control.series();
  const int n = fit_control.points();
  SpectrumPoints& sp = spectrum_points;
  // The spectra side by side, each with its own sum; the total adds them in spectrum order.
  run_tasks(nspec, spectrum_pass_threads(nspec), [&](int k) {
    double sum = 0.0;
    for (int j = 1; j <= n; ++j) {
      const float y = value(kMaxPoints, k, sp.x, j);
      sp.model(k, j) = y;
      const double w = sp.weight(k, j);
      if (w == 0.0) continue;   // a point without weight adds nothing, whatever its value
      const double d = static_cast<double>(sp.measured(k, j)) - static_cast<double>(y);
      sum += w * d * d;
    }
    parameter_table.residual_sum(k) = sum;
  });
  double total = 0.0;
  for (int k = 1; k <= nspec; ++k) total += parameter_table.residual_sum(k);
  return to_single(total);
}

}  // namespace pelmar
