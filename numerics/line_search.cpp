#include "numerics/line_search.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "numerics/single_precision.h"

namespace pelmar {

namespace {

std::size_t at(int m) { return static_cast<std::size_t>(m); }

// Quotients of the search are limited to this magnitude, so none of them overflows.
constexpr double kQuotientLimit = 1e30;

// num / den limited to +-kQuotientLimit; 0 when num is 0.  den_negative gives the sign of den
// when den has underflowed to 0.
double limited_quotient(double num, double den, bool den_negative) {
  if (num == 0.0) return 0.0;
  if (std::fabs(num) / kQuotientLimit >= std::fabs(den))
    return ((num < 0.0) != den_negative) ? -kQuotientLimit : kQuotientLimit;
  return num / den;
}

// The distance to a bound in units of the correction: (bound - p0) / delta, delta != 0.
double bound_step(double bound, double p0, double delta) {
  return limited_quotient(bound - p0, delta, delta < 0.0);
}

// q of the parabola through f0, the slope and f1 at step t: its minimum lies at 0.5 * t / q.
double parabola_q(double f0, double f1, double slope, double t) {
  return limited_quotient(f0 - f1, slope * t, (slope < 0.0) != (t < 0.0)) + 1.0;
}

}  // namespace

LineSearchResult bounded_line_search(const LineSearchParameters& params, std::span<const double> delta,
                                     std::span<float> p, const LineSearchObjective& objective,
                                     float f0, double slope, float initial_step, int backtracks) {
  LineSearchResult out;
  out.objective = f0;
  const int nt = static_cast<int>(std::min({params.p0.size(), params.lower.size(), params.upper.size(),
                                            params.free.size(), params.linked.size(), delta.size(),
                                            p.size()}));
  auto free = [&params](int m) { return params.free[at(m)] != 0; };
  auto bounded = [&params](int m) { return params.lower[at(m)] < params.upper[at(m)]; };

  // Step limit, and the parameter that reaches its bound there (0-based; -1 none).
  double t_max = kSingleLimit;
  int bound_param = -1;
  bool bound_upper = false;
  for (int m = 0; m < nt; ++m) {
    const double d = delta[at(m)];
    if (!free(m) || !bounded(m) || d == 0.0) continue;
    const double s = d < 0.0 ? bound_step(params.lower[at(m)], params.p0[at(m)], d)
                             : bound_step(params.upper[at(m)], params.p0[at(m)], d);
    if (s < t_max) {
      t_max = s;
      bound_param = m;
      bound_upper = d > 0.0;
    }
  }
  const float step_limit = to_single(t_max);
  out.step_limit = step_limit;
  if (step_limit == 0.0f) return out;

  auto trial = [&](float t) {
    for (int m = 0; m < nt; ++m) {
      if (!free(m) || params.linked[at(m)] != 0) continue;
      p[at(m)] = to_single(static_cast<double>(params.p0[at(m)]) +
                           static_cast<double>(t) * delta[at(m)]);
    }
    if (t == step_limit && bound_param >= 0)
      p[at(bound_param)] = bound_upper ? params.upper[at(bound_param)]
                                       : params.lower[at(bound_param)];
    out.evaluated = true;
    return objective(p);
  };

  float t = std::min(initial_step, step_limit);
  float f1 = trial(t);
  if (std::islessequal(f1, f0)) {
    // Decrease: try the minimum of the parabola through f0, the slope and f1.
    out.objective = f1;
    const double q = parabola_q(f0, f1, slope, t);
    if (q > 0.0) {
      const float t_q = std::min(to_single(0.5 * t / q), step_limit);
      const bool near = t_q == 0.0f ||
                        std::fabs(static_cast<double>(t) - t_q) / static_cast<double>(t_q) < 0.1;
      if (!near) {
        const float f2 = trial(t_q);
        out.objective = f2;
        if (std::islessequal(f2, f1)) {
          t = t_q;
        } else {
          out.objective = trial(t);
        }
      }
    }
    out.step = t;
    return out;
  }

  // No decrease: shorter steps from the parabola, at least a tenth of the last one.
  for (int b = 0; b < backtracks; ++b) {
    const double q = parabola_q(f0, f1, slope, t);
    const double parabola = q > 0.0 ? 0.5 * t / q : static_cast<double>(t);
    const float t_new = to_single(std::max(std::min(parabola, static_cast<double>(step_limit)),
                                           0.1 * t));
    t = t_new;
    if (step_limit <= t_new) break;
    f1 = trial(t);
    if (std::islessequal(f1, f0)) {
      out.objective = f1;
      out.step = t;
      return out;
    }
  }

  // Failure: the start point is restored, the model evaluated there again, the objective is f0.
  out.result = 1;
  std::copy(params.p0.begin(), params.p0.begin() + nt, p.begin());
  if (out.evaluated) objective(p);
  out.objective = f0;
  return out;
}

}  // namespace pelmar
