#include "numerics/cholesky.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numerics/single_precision.h"

namespace pelmar {

namespace {

constexpr double kShiftLimit = 1000.0;
// The first restart shift when the pivot and the tolerance are both 0.
constexpr double kSmallestRestartShift = 1e-30;

// Packs H + shift*I into r.
void pack_shifted(const double* h, int n, double* r, double shift) {
  std::copy(h, h + packed_length(n), r);
  for (int c = 1; c <= n; ++c) r[packed_index(c, c)] += shift;
}

}  // namespace

namespace {

// First non-zero row of each column, the scan of column c starting at row from(c).
template <typename From>
std::vector<int> envelope_from(const double* a, int n, From from) {
  std::vector<int> first(static_cast<std::size_t>(std::max(n, 0)) + 1, 0);
  for (int c = 1; c <= n; ++c) {
    const double* column = a + packed_index(1, c);
    // Runs of eight zeros are passed over at once (the test of a run vectorises).
    int r = std::clamp(from(c), 1, c);
    for (; r + 8 <= c; r += 8) {
      bool nonzero = false;
      for (int q = 0; q < 8; ++q) nonzero |= column[r - 1 + q] != 0.0;
      if (nonzero) break;
    }
    while (r < c && column[r - 1] == 0.0) ++r;
    first[static_cast<std::size_t>(c)] = r;
  }
  return first;
}

}  // namespace

std::vector<int> packed_envelope(const double* a, int n) {
  return envelope_from(a, n, [](int) { return 1; });
}

std::vector<int> packed_envelope(const double* a, int n, const std::vector<int>& zero_above) {
  return envelope_from(a, n, [&zero_above](int c) {
    return static_cast<std::size_t>(c) < zero_above.size() ? zero_above[static_cast<std::size_t>(c)] : 1;
  });
}

std::vector<int> least_first_rows(const std::vector<int>& first, int n) {
  std::vector<int> least(static_cast<std::size_t>(std::max(n, 0)) + 2, n + 1);
  for (int c = n; c >= 1; --c)
    least[static_cast<std::size_t>(c)] =
        std::min(first[static_cast<std::size_t>(c)], least[static_cast<std::size_t>(c) + 1]);
  return least;
}

void cholesky_shifted(const double* h, int n, double* r, float& lambda, float tol, int& status,
                      std::vector<int>* envelope, const std::vector<int>* zero_above) {
  if (n < 1) return;
  const double tolerance = std::fabs(static_cast<double>(tol));
  bool shifted = false;
  bool small_pivot = false;
  double shift = lambda;
  // The factor has the envelope of H: above a column's first non-zero element it is 0, and the
  // sums leave out those exact zeros (a block-diagonal H costs its blocks only).
  const std::vector<int> first = zero_above != nullptr ? packed_envelope(h, n, *zero_above) : packed_envelope(h, n);
  auto first_of = [&first](int c) { return first[static_cast<std::size_t>(c)]; };
  // None of the columns c..n reaches row j once their least first row is beyond j.
  const std::vector<int> lowest_first = least_first_rows(first, n);
  for (;;) {
    pack_shifted(h, n, r, shift);
    bool restart = false;
    for (int j = 1; j <= n && !restart; ++j) {
      const double* col_j = r + packed_index(1, j);
      double inverse = 0.0;
      for (int c = j; c <= n; ++c) {
        if (lowest_first[static_cast<std::size_t>(c)] > j) break;
        if (first_of(c) > j) continue;
        double* col_c = r + packed_index(1, c);
        double f = col_c[j - 1];
        for (int k = std::max(first_of(j), first_of(c)) - 1; k < j - 1; ++k) f -= col_j[k] * col_c[k];
        if (c == j) {
          if (f <= tolerance * std::fabs(col_c[j - 1])) {
            if (f <= 0.0) {
              // Not positive definite: start again with a larger shift.  Doubling at least keeps
              // the restarts finite for an indefinite matrix.
              double next = std::max(std::fabs(f) + 10.0 * tolerance, 2.0 * shift);
              if (!(next > 0.0)) next = kSmallestRestartShift;
              shifted = true;
              lambda = to_single(next);
              if (next >= kShiftLimit) {
                status = kCholeskyFailed;
                return;
              }
              shift = lambda;
              restart = true;
              break;
            }
            if (!shifted) small_pivot = true;
          }
          const double root = std::sqrt(f);
          col_c[j - 1] = root;
          inverse = 1.0 / root;
        } else {
          col_c[j - 1] = f * inverse;
        }
      }
    }
    if (!restart) break;
  }
  status = shifted ? kCholeskyShifted : (small_pivot ? kCholeskySmallPivot : kCholeskyOk);
  if (envelope != nullptr) *envelope = first;
}

int cholesky_solve(double* b, int n, int nrhs, const double* r, std::size_t packed_len, int mode,
                   int* zero_index) {
  if (n < 1 || nrhs < 1 || mode < 1 || mode > 3 || packed_len < packed_length(n)) return -1;
  for (int rhs = 0; rhs < nrhs; ++rhs) {
    double* x = b + static_cast<std::size_t>(rhs) * static_cast<std::size_t>(n);
    if (mode & 2) {
      // R^T y = b, forward: row i of R^T is column i of R.
      for (int i = 1; i <= n; ++i) {
        const double* col = r + packed_index(1, i);
        double s = x[i - 1];
        for (int k = 0; k < i - 1; ++k) s -= col[k] * x[k];
        if (col[i - 1] == 0.0) {
          if (zero_index) *zero_index = i;
          return 1;
        }
        x[i - 1] = s / col[i - 1];
      }
    }
    if (mode & 1) {
      // R x = y, backward by columns.
      for (int c = n; c >= 1; --c) {
        const double* col = r + packed_index(1, c);
        if (col[c - 1] == 0.0) {
          if (zero_index) *zero_index = c;
          return 1;
        }
        x[c - 1] /= col[c - 1];
        const double xc = x[c - 1];
        for (int k = 0; k < c - 1; ++k) x[k] -= col[k] * xc;
      }
    }
  }
  return 0;
}

int cholesky_solve_envelope(double* x, int n, const double* r, std::size_t packed_len, const std::vector<int>& first,
                            int mode, int* zero_index) {
  if (n < 1 || mode < 1 || mode > 3 || packed_len < packed_length(n) || first.size() < static_cast<std::size_t>(n) + 1)
    return cholesky_solve(x, n, 1, r, packed_len, mode, zero_index);
  const std::size_t length = static_cast<std::size_t>(n);
  static thread_local std::vector<double> saved;
  saved.assign(x, x + length);
  // A left-out product is ±0 times x_k: it leaves every value alone but -0 (which it may turn to
  // +0) and a sum it would have made NaN (x_k not finite).  A -0 that is not there at the start
  // of a sweep only ever comes from a division, into a value no later product of the sweep
  // reaches: every sum of exact zeros is +0.
  auto plain = [&] {
    std::copy(saved.begin(), saved.end(), x);
    return cholesky_solve(x, n, 1, r, packed_len, mode, zero_index);
  };
  auto has_minus_zero = [&] {
    return std::any_of(x, x + length, [](double v) { return v == 0.0 && std::signbit(v); });
  };
  auto all_finite = [&] { return std::all_of(x, x + length, [](double v) { return std::isfinite(v); }); };
  auto first_row = [&first](int c) { return first[static_cast<std::size_t>(c)]; };
  if (has_minus_zero()) return plain();
  if (mode & 2) {
    for (int i = 1; i <= n; ++i) {
      const double* col = r + packed_index(1, i);
      double s = x[i - 1];
      for (int k = first_row(i) - 1; k < i - 1; ++k) s -= col[k] * x[k];
      if (col[i - 1] == 0.0) return plain();
      x[i - 1] = s / col[i - 1];
    }
    if (!all_finite() || has_minus_zero()) return plain();
  }
  if (mode & 1) {
    for (int c = n; c >= 1; --c) {
      const double* col = r + packed_index(1, c);
      if (col[c - 1] == 0.0) return plain();
      x[c - 1] /= col[c - 1];
      const double xc = x[c - 1];
      for (int k = first_row(c) - 1; k < c - 1; ++k) x[k] -= col[k] * xc;
    }
    if (!all_finite()) return plain();
  }
  return 0;
}

}  // namespace pelmar
