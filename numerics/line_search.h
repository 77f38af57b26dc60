// The line search along a correction of a minimiser, limited by the bounds of the parameters.
#pragma once

#include <functional>
#include <span>

namespace pelmar {

// The parameters searched: start values p0 with their bounds (bounded where lower < upper), and
// for each whether the search moves it (a free parameter) and whether it takes its value from
// another one (a linked parameter keeps its value in the trial points; the evaluation fills it).
struct LineSearchParameters {
  std::span<const float> p0;
  std::span<const float> lower;
  std::span<const float> upper;
  std::span<const unsigned char> free;
  std::span<const unsigned char> linked;
};

struct LineSearchResult {
  float step = 0.0f;          // the step kept (0 when the search failed or evaluated nothing)
  float step_limit = 0.0f;    // the largest step that keeps the bounded free parameters inside
  int result = 0;             // 0 success, 1 failure (no trial lowered the objective)
  bool evaluated = false;     // a trial point was evaluated
  float objective = 0.0f;     // the objective at the point kept (f0 when nothing was kept)
};

// The objective at the trial values p (all parameters).
using LineSearchObjective = std::function<float(std::span<const float> p)>;

// Searches along delta from p0 (objective f0 there).  slope is the derivative of the objective
// along delta at step 0, initial_step the first step tried (cut to the step limit), backtracks
// the number of shorter steps allowed when the first trial gives no decrease.  p (as long as p0)
// receives the trial points and ends at the point kept; the last evaluation is always at that
// point, so whatever the objective leaves behind belongs to it.  A step limit of 0 returns at
// once as a success without evaluating anything.  On failure p is p0 again and, when anything
// was evaluated, the objective is evaluated there once more.
LineSearchResult bounded_line_search(const LineSearchParameters& params, std::span<const double> delta,
                                     std::span<float> p, const LineSearchObjective& objective,
                                     float f0, double slope, float initial_step, int backtracks);

}  // namespace pelmar
