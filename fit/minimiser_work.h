// The packed parameter vectors of the minimiser: slot i of spectrum k at the 0-based index
// (k - 1) * NPAR + i - 1 (the packed index of the protocol is that plus 1), and the writing of a
// packed vector back into the parameter table with the series links.
#pragma once

#include <span>
#include <vector>

namespace pelmar {

struct MinimiserWork {
  int npar = 0;
  int nspec = 0;
  int nt = 0;
  std::vector<float> p;        // current values
  std::vector<float> p0;       // values at the start of the approximation
  std::vector<float> errors;   // above 0: free, and its error estimate
  std::vector<unsigned char> held;   // 1: equal bounds hold the value, whatever the error says
  std::vector<float> lower;
  std::vector<float> upper;
  std::vector<int> links;      // 0 own value, L > 0 the value of spectrum L, -1 source of links
  bool operator==(const MinimiserWork&) const = default;

  bool free(int m) const {
    const std::size_t i = static_cast<std::size_t>(m);
    return errors[i] > 0.0f && !(i < held.size() && held[i] != 0);
  }
  bool bounded(int m) const {
    return lower[static_cast<std::size_t>(m)] < upper[static_cast<std::size_t>(m)];
  }
  // The packed index of the same slot in the spectrum a link points to.
  int link_target(int m) const {
    return (links[static_cast<std::size_t>(m)] - 1) * npar + m % npar;
  }
};

extern MinimiserWork minimiser_work;

// Packs values and errors of the parameter table; with `limits` also the bounds and the series
// links (a link to a spectrum outside the series or to its own spectrum counts as 0).  The
// counts come from the fit control, limited to the capacities.
void pack_parameters(MinimiserWork& work, bool limits);

// Writes the values into the parameter table: a linked parameter takes the value and the error
// of the same slot in the spectrum it points to, every other one its own value.
void write_packed_values(const MinimiserWork& work, std::span<const float> values);

// Writes the error estimates into the parameter table with the same rule for links.
void write_packed_errors(const MinimiserWork& work, std::span<const float> errors);

}  // namespace pelmar
