/*
 * Adapts the generic bounded line search to the minimiser's work record. It builds per-parameter
 * free and linked masks. Each trial point is written into the parameter table before the objective
 * is evaluated there.
 */
#include "fit/parameter_line_search.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "common/fit_control.h"
#include "fit/objective.h"

namespace pelmar {

LineSearchResult bounded_line_search(const ValueCallback& value, MinimiserWork& work,
                                     std::span<const double> delta, float f0, double slope,
                                     float initial_step, int backtracks) {
  // A negative parameter count gives empty masks and spans instead of a huge size.
  const std::size_t n = static_cast<std::size_t>(std::max(work.nt, 0));
  std::vector<unsigned char> free(n), linked(n);
  for (std::size_t m = 0; m < n; ++m) {
    free[m] = work.free(static_cast<int>(m)) ? 1 : 0;
    linked[m] = work.links[m] > 0 ? 1 : 0;
  }
  const LineSearchParameters params{std::span<const float>(work.p0).first(n),
                                    std::span<const float>(work.lower).first(n),
                                    std::span<const float>(work.upper).first(n), free, linked};
  auto objective = [&](std::span<const float> p) {
    write_packed_values(work, p);
    return objective_function(value);
  };
  // delta is cut to the packed count, so the search never reads past the parameters.
  const LineSearchResult out = bounded_line_search(params, delta.first(std::min(n, delta.size())),
                                                   work.p, objective, f0, slope, initial_step,
                                                   backtracks);
  // A nonzero result means no point was kept, so work.p returns to the start values.
  if (out.result != 0) work.p = work.p0;
  if (out.evaluated) fit_control.objective = out.objective;
  return out;
}

}  // namespace pelmar
