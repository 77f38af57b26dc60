// The inverse of a small symmetric positive definite matrix by Gauss-Jordan elimination in long
// double, for the tests that check printed errors against covariances computed independently.
#pragma once

#include <cstddef>
#include <vector>

namespace pelmar::testing_support {

using LongMatrix = std::vector<std::vector<long double>>;

inline LongMatrix inverse(LongMatrix a) {
  const std::size_t n = a.size();
  LongMatrix r(n, std::vector<long double>(n, 0));
  for (std::size_t i = 0; i < n; ++i) r[i][i] = 1;
  for (std::size_t c = 0; c < n; ++c) {
    const long double pivot = a[c][c];
    for (std::size_t j = 0; j < n; ++j) {
      a[c][j] /= pivot;
      r[c][j] /= pivot;
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (i == c) continue;
      const long double f = a[i][c];
      for (std::size_t j = 0; j < n; ++j) {
        a[i][j] -= f * a[c][j];
        r[i][j] -= f * r[c][j];
      }
    }
  }
  return r;
}

}  // namespace pelmar::testing_support
