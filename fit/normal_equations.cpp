// The derivative rows of a batch of spectra are computed side by side, one spectrum per task, and
// kept folded onto the solved positions each spectrum reaches (its "active" positions).  Then the
// columns of H are shared among the threads in ranges of positions; for each spectrum of the
// batch in order, a thread gathers the elements of its columns into a dense block, updates them
// point by point with the spectrum's rows by a register-tiled kernel the compiler vectorises, and
// scatters them back.  Every element thus receives its terms in the order of the plain
// point-by-point loop, so the sums are the same to the last bit on any number of threads.
#include "fit/normal_equations.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>

#include "common/capacities.h"
#include "common/fit_control.h"
#include "common/spectrum_records.h"
#include "numerics/cholesky.h"
#include "fit/model_workspace.h"
#include "fit/pass_threads.h"

namespace pelmar {
namespace {

std::size_t at(int m) { return static_cast<std::size_t>(m); }

constexpr int kTileRows = 8;      // rows of H per register tile (two vectors of four)
constexpr int kTileColumns = 4;   // columns of H per register tile
constexpr int kPointBlock = 256;  // points per pass over a block of columns

// One spectrum's rows: per point with a weight, the derivatives folded onto the active
// positions (ld entries, the ones past the active count zero), the weight and w·(z − y).
struct SpectrumRows {
  int k = 0;
  std::vector<int> active;   // solved positions, ascending
  int ld = 0;
  int rows = 0;
  std::vector<double> g;
  std::vector<double> weight;
  std::vector<double> residual;
  bool ok = true;
};

int round_up(int n, int m) { return (n + m - 1) / m * m; }

// Fills the rows of spectrum k.
void derive_rows(SpectrumRows& s, int k, const MinimiserWork& work, std::span<const int> destination,
                 int solved, std::vector<double>& d, const ValueCallback& value,
                 const DerivativeCallback& derivatives) {
  s.k = k;
  s.rows = 0;
  s.active.clear();
  const int npar = work.npar;
  const std::size_t base = at((k - 1) * npar);
  try {
    std::vector<int> column_of(at(solved), -1);
    for (int i = 0; i < npar; ++i) {
      const int dest = destination[base + at(i)];
      if (dest >= 0 && column_of[at(dest)] < 0) {
        column_of[at(dest)] = 0;
        s.active.push_back(dest);
      }
    }
    std::sort(s.active.begin(), s.active.end());
    for (std::size_t c = 0; c < s.active.size(); ++c) column_of[at(s.active[c])] = static_cast<int>(c);
    if (s.active.empty()) return;
    std::vector<int> slot_column(at(npar), -1);
    for (int i = 0; i < npar; ++i) {
      const int dest = destination[base + at(i)];
      if (dest >= 0) slot_column[at(i)] = column_of[at(dest)];
    }
    const int n = fit_control.points();
    s.ld = round_up(static_cast<int>(s.active.size()), kTileRows);
    s.g.assign(at(n) * at(s.ld), 0.0);
    s.weight.resize(at(n));
    s.residual.resize(at(n));
    const SpectrumPoints& sp = spectrum_points;
    const std::span<double> out(d.data(), d.size());
    for (int j = 1; j <= n; ++j) {
      std::fill(d.begin() + static_cast<std::ptrdiff_t>(base), d.begin() + static_cast<std::ptrdiff_t>(base) + npar, 0.0);
      derivatives(value, npar, kMaxPoints, sp.x, out, j, k);
      const double weight = sp.weight(k, j);
      if (weight == 0.0) continue;   // adds nothing to H or e
      double* row = s.g.data() + at(s.rows) * at(s.ld);
      for (int i = 0; i < npar; ++i)
        if (slot_column[at(i)] >= 0) row[slot_column[at(i)]] += d[base + at(i)];
      s.weight[at(s.rows)] = weight;
      s.residual[at(s.rows)] =
          weight * (static_cast<double>(sp.measured(k, j)) - static_cast<double>(sp.model(k, j)));
      ++s.rows;
    }
  } catch (const std::bad_alloc&) {
    s.ok = false;
  }
}

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define PELMAR_WIDE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define PELMAR_WIDE_CLONES
#endif

using Vector4 = double __attribute__((vector_size(32)));

// Unaligned moves of four doubles (no vector crosses a call, which would change the ABI).
__attribute__((always_inline)) inline void load4(Vector4& v, const double* p) { std::memcpy(&v, p, sizeof v); }
__attribute__((always_inline)) inline void store4(double* p, const Vector4& v) { std::memcpy(p, &v, sizeof v); }

// block(c1, q) for rows c1 in [r0, r0 + 8) and NC columns q from q0: += g(j, c1)·(w_j·g(j, q))
// for the points j in [j0, j1).  block holds columns with leading dimension ld.
template <int NC>
__attribute__((always_inline)) inline void update_tile(const SpectrumRows& s, int j0, int j1, int r0, int q0, double* block, int ld) {
  Vector4 lo[NC], hi[NC];
  for (int q = 0; q < NC; ++q) {
    load4(lo[q], block + at(q * ld + r0));
    load4(hi[q], block + at(q * ld + r0 + 4));
  }
  const double* g = s.g.data();
  for (int j = j0; j < j1; ++j) {
    const double* row = g + at(j) * at(s.ld);
    Vector4 a, b;
    load4(a, row + r0);
    load4(b, row + r0 + 4);
    const double w = s.weight[at(j)];
    for (int q = 0; q < NC; ++q) {
      const double wg = w * row[q0 + q];
      lo[q] += a * wg;
      hi[q] += b * wg;
    }
  }
  for (int q = 0; q < NC; ++q) {
    store4(block + at(q * ld + r0), lo[q]);
    store4(block + at(q * ld + r0 + 4), hi[q]);
  }
}

// Columns [c_first, c_last) of the spectrum's dense block of H (rows 0..column, leading
// dimension s.ld) updated with every row of the spectrum.
PELMAR_WIDE_CLONES
void update_columns(const SpectrumRows& s, int c_first, int c_last, double* block) {
  for (int j0 = 0; j0 < s.rows; j0 += kPointBlock) {
    const int j1 = std::min(j0 + kPointBlock, s.rows);
    int q0 = c_first;
    for (; q0 + kTileColumns <= c_last; q0 += kTileColumns) {
      double* columns = block + at(q0 - c_first) * at(s.ld);
      for (int r0 = 0; r0 <= q0 + kTileColumns - 1; r0 += kTileRows)
        update_tile<kTileColumns>(s, j0, j1, r0, q0, columns, s.ld);
    }
    for (; q0 < c_last; ++q0) {
      double* column = block + at(q0 - c_first) * at(s.ld);
      for (int r0 = 0; r0 <= q0; r0 += kTileRows) update_tile<1>(s, j0, j1, r0, q0, column, s.ld);
    }
  }
}

// The task's columns: gathered from h and e, updated, scattered back.  False when memory is short
// (nothing changed).
bool add_columns(const SpectrumRows& s, int c_first, int c_last, std::vector<double>& h, std::vector<double>& e) {
  static thread_local std::vector<double> block;
  try {
    block.assign(at(c_last - c_first) * at(s.ld), 0.0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int c2 = c_first; c2 < c_last; ++c2) {
    double* column = block.data() + at(c2 - c_first) * at(s.ld);
    const int b = s.active[at(c2)];
    for (int c1 = 0; c1 <= c2; ++c1) column[c1] = h[packed_index(s.active[at(c1)] + 1, b + 1)];
    double eb = e[at(b)];
    for (int j = 0; j < s.rows; ++j) {
      const double gb = s.g[at(j) * at(s.ld) + at(c2)];
      if (gb != 0.0) eb += s.residual[at(j)] * gb;
    }
    e[at(b)] = eb;
  }
  update_columns(s, c_first, c_last, block.data());
  for (int c2 = c_first; c2 < c_last; ++c2) {
    const double* column = block.data() + at(c2 - c_first) * at(s.ld);
    const int b = s.active[at(c2)];
    for (int c1 = 0; c1 <= c2; ++c1) h[packed_index(s.active[at(c1)] + 1, b + 1)] = column[c1];
  }
  return true;
}

// Splits the solved positions 0..solved - 1 into at most `parts` ranges of about equal work:
// position b costs, in every spectrum of the batch that reaches it, its rank among the
// spectrum's active positions plus one (the elements of its column) times the spectrum's rows.
std::vector<int> position_ranges(const std::vector<SpectrumRows>& batch, int count, int solved, int parts) {
  std::vector<double> cost(at(solved), 0.0);
  double total = 0.0;
  for (int t = 0; t < count; ++t) {
    const SpectrumRows& s = batch[at(t)];
    for (std::size_t c = 0; c < s.active.size(); ++c) {
      const double w = (static_cast<double>(c) + 1.0) * s.rows;
      cost[at(s.active[c])] += w;
      total += w;
    }
  }
  std::vector<int> bounds{0};
  double sum = 0.0;
  for (int b = 0; b < solved && static_cast<int>(bounds.size()) < parts; ++b) {
    sum += cost[at(b)];
    if (sum >= total * static_cast<double>(bounds.size()) / parts && b + 1 < solved) bounds.push_back(b + 1);
  }
  bounds.push_back(solved);
  return bounds;
}

// The columns of H in the positions [low, high): every spectrum of the batch in order adds its
// elements of them.
bool add_position_range(const std::vector<SpectrumRows>& batch, int count, int low, int high, std::vector<double>& h,
                        std::vector<double>& e) {
  for (int t = 0; t < count; ++t) {
    const SpectrumRows& s = batch[at(t)];
    if (s.rows == 0) continue;
    const int c_first = static_cast<int>(std::lower_bound(s.active.begin(), s.active.end(), low) - s.active.begin());
    const int c_last = static_cast<int>(std::lower_bound(s.active.begin(), s.active.end(), high) - s.active.begin());
    if (c_first < c_last && !add_columns(s, c_first, c_last, h, e)) return false;
  }
  return true;
}

}  // namespace

bool form_normal_equations(const MinimiserWork& work, std::span<const int> destination, int solved,
                           std::vector<double>& h, std::vector<double>& e, const ValueCallback& value,
                           const DerivativeCallback& derivatives) {
  static std::vector<SpectrumRows> batch;
  static std::vector<double> d;
  const int nspec = work.nspec;
  if (nspec < 1 || solved < 1) return true;
  try {
    d.assign(at(work.nt), 0.0);
    const int threads = spectrum_pass_threads(nspec);
    if (static_cast<int>(batch.size()) < threads) batch.resize(at(threads));
    // Batches of as many spectra as threads keep the rows held at once to that many spectra.
    for (int first = 1; first <= nspec; first += threads) {
      const int count = std::min(threads, nspec - first + 1);
      run_tasks(count, threads, [&](int t) {
        SpectrumRows& s = batch[at(t - 1)];
        s.ok = true;
        derive_rows(s, first + t - 1, work, destination, solved, d, value, derivatives);
      });
      for (int t = 0; t < count; ++t)
        if (!batch[at(t)].ok) return false;
      // The columns of H are shared among the threads; each thread adds the batch's spectra to
      // its columns in spectrum order, so no thread waits for another within the batch.
      const int parts = std::min(pass_thread_count(), std::max(1, solved / (2 * kTileColumns)));
      const std::vector<int> bounds = position_ranges(batch, count, solved, parts);
      const int tasks = static_cast<int>(bounds.size()) - 1;
      std::atomic<bool> added{true};
      run_tasks(tasks, parts, [&](int i) {
        if (!add_position_range(batch, count, bounds[at(i - 1)], bounds[at(i)], h, e)) added = false;
      });
      if (!added) return false;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace pelmar
