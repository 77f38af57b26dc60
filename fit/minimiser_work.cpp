#include "fit/minimiser_work.h"

#include <algorithm>

#include "common/capacities.h"
#include "common/fit_control.h"
#include "common/parameter_table.h"

namespace pelmar {

MinimiserWork minimiser_work;

namespace {

std::size_t at(int m) { return static_cast<std::size_t>(m); }

// Linked slots copy value and error from their target after the own values are written.
void copy_linked(const MinimiserWork& work) {
  ParameterTable& t = parameter_table;
  for (int m = 0; m < work.nt; ++m) {
    const int link = work.links[at(m)];
    if (link <= 0) continue;
    const int i = m % work.npar + 1;
    const int k = m / work.npar + 1;
    t.values(i, k) = t.values(i, link);
    t.errors(i, k) = t.errors(i, link);
  }
}

}  // namespace

void pack_parameters(MinimiserWork& work, bool limits) {
  const int npar = fit_control.params();
  const int nspec = fit_control.series();
  const int nt = npar * nspec;
  if (nt != work.nt || npar != work.npar) limits = true;   // a new shape needs new limits
  work.npar = npar;
  work.nspec = nspec;
  work.nt = nt;
  work.p.resize(at(nt));
  work.errors.resize(at(nt));
  work.held.resize(at(nt));
  const ParameterTable& t = parameter_table;
  for (int k = 1; k <= nspec; ++k) {
    for (int i = 1; i <= npar; ++i) {
      const std::size_t m = at((k - 1) * npar + i - 1);
      work.p[m] = t.values(i, k);
      work.errors[m] = t.errors(i, k);
      work.held[m] = held_by_bounds(t.lower(i, k), t.upper(i, k)) ? 1 : 0;
    }
  }
  work.p0 = work.p;
  if (!limits) return;
  work.lower.resize(at(nt));
  work.upper.resize(at(nt));
  work.links.resize(at(nt));
  for (int k = 1; k <= nspec; ++k) {
    for (int i = 1; i <= npar; ++i) {
      const std::size_t m = at((k - 1) * npar + i - 1);
      // The bounds as the minimiser holds them: one-sided ones with the open side at the largest
      // float, and no bound as lower = upper = 0 (a held parameter is not free, see `held`).
      const ActiveBounds b = active_bounds(t.lower(i, k), t.upper(i, k));
      work.lower[m] = b.low;
      work.upper[m] = b.high;
      const int link = t.series_link(i, k);
      work.links[m] = (link == -1 || (link >= 1 && link <= nspec && link != k)) ? link : 0;
    }
  }
}

void write_packed_values(const MinimiserWork& work, std::span<const float> values) {
  ParameterTable& t = parameter_table;
  for (int m = 0; m < work.nt; ++m)
    if (work.links[at(m)] <= 0) t.values(m % work.npar + 1, m / work.npar + 1) = values[at(m)];
  copy_linked(work);
}

void write_packed_errors(const MinimiserWork& work, std::span<const float> errors) {
  ParameterTable& t = parameter_table;
  for (int m = 0; m < work.nt; ++m)
    if (work.links[at(m)] <= 0) t.errors(m % work.npar + 1, m / work.npar + 1) = errors[at(m)];
  copy_linked(work);
}

}  // namespace pelmar
