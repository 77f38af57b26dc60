// The derivative rows of a batch of spectra are computed side by side, one spectrum per task, and
// kept folded onto the solved positions each spectrum reaches (its "active" positions).  Then the
// columns of H are shared among the threads in ranges of positions; for each spectrum of the
// batch in order, a thread gathers the elements of its columns into a dense block, updates them
// point by point with the spectrum's rows by a register-tiled kernel the compiler vectorises, and
// scatters them back.  A column that only one spectrum reaches needs no order among the spectra:
// when the spectra keep every thread busy, the task that derived the spectrum adds it at once,
// and a series whose spectra share no column runs as one pass of tasks without batches.  Every
// element thus receives its terms in the order of the plain point-by-point loop, so the sums are
// the same to the last bit on any number of threads.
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
// positions (ld entries, the ones past the active count zero), the weight and w·(z − y).  Each
// task has its own record and derivative vector d, on cache lines of their own, so that the
// threads deriving side by side never write to a line another one reads.
struct alignas(64) SpectrumRows {
  int k = 0;
  std::vector<int> active;   // solved positions, ascending
  int ld = 0;
  int rows = 0;
  std::vector<double> g;
  std::vector<double> weight;
  std::vector<double> residual;
  std::vector<double> d;   // the callback's output, indexed by packed index
  bool ok = true;
};

int round_up(int n, int m) { return (n + m - 1) / m * m; }

// Fills the rows of spectrum k, at most `capacity` of them at a time: when they are full, and
// after the last point, flush() takes them (false: stop) and the rows start again empty.
template <typename Flush>
void derive_rows(SpectrumRows& s, int k, const MinimiserWork& work, std::span<const int> destination, int solved,
                 int capacity, const ValueCallback& value, const DerivativeCallback& derivatives, Flush flush) {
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
    const int held = std::max(1, std::min(n, capacity));
    s.ld = round_up(static_cast<int>(s.active.size()), kTileRows);
    s.g.assign(at(held) * at(s.ld), 0.0);
    s.weight.resize(at(held));
    s.residual.resize(at(held));
    s.d.assign(at(work.nt), 0.0);
    const SpectrumPoints& sp = spectrum_points;
    const std::span<double> out(s.d.data(), s.d.size());
    double* const d = s.d.data() + base;
    double* const g = s.g.data();
    const std::size_t ld = at(s.ld);
    int rows = 0;
    for (int j = 1; j <= n; ++j) {
      std::fill(d, d + npar, 0.0);
      derivatives(value, npar, kMaxPoints, sp.x, out, j, k);
      const double weight = sp.weight(k, j);
      if (weight == 0.0) continue;   // adds nothing to H or e
      double* row = g + at(rows) * ld;
      for (int i = 0; i < npar; ++i)
        if (slot_column[at(i)] >= 0) row[slot_column[at(i)]] += d[i];
      s.weight[at(rows)] = weight;
      s.residual[at(rows)] =
          weight * (static_cast<double>(sp.measured(k, j)) - static_cast<double>(sp.model(k, j)));
      if (++rows == held && j < n) {
        s.rows = rows;
        if (!flush()) return;
        std::fill(g, g + at(rows) * ld, 0.0);
        rows = 0;
      }
    }
    s.rows = rows;
    if (!flush()) return;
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

// Columns [c_first, c_last) of the spectrum's elements of H and e as a dense block (leading
// dimension s.ld) and a vector: gathered, updated with the rows held, scattered back.
void gather_columns(const SpectrumRows& s, int c_first, int c_last, const std::vector<double>& h,
                    const std::vector<double>& e, double* block, double* e_block) {
  for (int c2 = c_first; c2 < c_last; ++c2) {
    double* column = block + at(c2 - c_first) * at(s.ld);
    const int b = s.active[at(c2)];
    for (int c1 = 0; c1 <= c2; ++c1) column[c1] = h[packed_index(s.active[at(c1)] + 1, b + 1)];
    e_block[c2 - c_first] = e[at(b)];
  }
}

void update_block(const SpectrumRows& s, int c_first, int c_last, double* block, double* e_block) {
  for (int c2 = c_first; c2 < c_last; ++c2) {
    double eb = e_block[c2 - c_first];
    for (int j = 0; j < s.rows; ++j) {
      const double gb = s.g[at(j) * at(s.ld) + at(c2)];
      if (gb != 0.0) eb += s.residual[at(j)] * gb;
    }
    e_block[c2 - c_first] = eb;
  }
  update_columns(s, c_first, c_last, block);
}

void scatter_columns(const SpectrumRows& s, int c_first, int c_last, const double* block, const double* e_block,
                     std::vector<double>& h, std::vector<double>& e) {
  for (int c2 = c_first; c2 < c_last; ++c2) {
    const double* column = block + at(c2 - c_first) * at(s.ld);
    const int b = s.active[at(c2)];
    for (int c1 = 0; c1 <= c2; ++c1) h[packed_index(s.active[at(c1)] + 1, b + 1)] = column[c1];
    e[at(b)] = e_block[c2 - c_first];
  }
}

// The calling thread's block and vector for the columns [c_first, c_last) of s; false when
// memory is short.
bool column_block(const SpectrumRows& s, int c_first, int c_last, double*& block, double*& e_block) {
  static thread_local std::vector<double> block_store;
  static thread_local std::vector<double> e_store;
  try {
    block_store.assign(at(c_last - c_first) * at(s.ld), 0.0);
    e_store.assign(at(c_last - c_first), 0.0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  block = block_store.data();
  e_block = e_store.data();
  return true;
}

// The task's columns: gathered from h and e, updated, scattered back.  False when memory is short
// (nothing changed).
bool add_columns(const SpectrumRows& s, int c_first, int c_last, std::vector<double>& h, std::vector<double>& e) {
  double* block = nullptr;
  double* e_block = nullptr;
  if (!column_block(s, c_first, c_last, block, e_block)) return false;
  gather_columns(s, c_first, c_last, h, e, block, e_block);
  update_block(s, c_first, c_last, block, e_block);
  scatter_columns(s, c_first, c_last, block, e_block, h, e);
  return true;
}

// Marks the solved positions that the derivatives of more than one spectrum reach.
std::vector<unsigned char> shared_positions(const MinimiserWork& work, std::span<const int> destination, int solved) {
  std::vector<int> reached_by(at(solved), 0);
  std::vector<unsigned char> shared(at(solved), 0);
  for (int k = 1; k <= work.nspec; ++k) {
    const std::size_t base = at((k - 1) * work.npar);
    for (int i = 0; i < work.npar; ++i) {
      const int dest = destination[base + at(i)];
      if (dest < 0) continue;
      int& first = reached_by[at(dest)];
      if (first == 0)
        first = k;
      else if (first != k)
        shared[at(dest)] = 1;
    }
  }
  return shared;
}

// Adds the spectrum's columns c_from..c_to - 1 whose positions are shared (or not shared) in
// runs of neighbouring columns.
bool add_columns_where(const SpectrumRows& s, int c_from, int c_to, const std::vector<unsigned char>& shared,
                       bool want_shared, std::vector<double>& h, std::vector<double>& e) {
  auto wanted = [&](int c) { return (shared[at(s.active[at(c)])] != 0) == want_shared; };
  for (int c = c_from; c < c_to;) {
    if (!wanted(c)) {
      ++c;
      continue;
    }
    int end = c + 1;
    while (end < c_to && wanted(end)) ++end;
    if (!add_columns(s, c, end, h, e)) return false;
    c = end;
  }
  return true;
}

// Splits the shared positions among 0..solved - 1 into at most `parts` ranges of about equal
// work: position b costs, in every spectrum of the batch that reaches it, its rank among the
// spectrum's active positions plus one (the elements of its column) times the spectrum's rows.
// Only the first bound when there is no work.
std::vector<int> position_ranges(const std::vector<SpectrumRows>& batch, int count, int solved,
                                 const std::vector<unsigned char>& shared, int parts) {
  std::vector<double> cost(at(solved), 0.0);
  double total = 0.0;
  for (int t = 0; t < count; ++t) {
    const SpectrumRows& s = batch[at(t)];
    for (std::size_t c = 0; c < s.active.size(); ++c) {
      if (shared[at(s.active[c])] == 0) continue;
      const double w = (static_cast<double>(c) + 1.0) * s.rows;
      cost[at(s.active[c])] += w;
      total += w;
    }
  }
  std::vector<int> bounds{0};
  if (total == 0.0) return bounds;
  double sum = 0.0;
  for (int b = 0; b < solved && static_cast<int>(bounds.size()) < parts; ++b) {
    sum += cost[at(b)];
    if (sum >= total * static_cast<double>(bounds.size()) / parts && b + 1 < solved) bounds.push_back(b + 1);
  }
  bounds.push_back(solved);
  return bounds;
}

// The shared columns of H in the positions [low, high): every spectrum of the batch in order
// adds its elements of them.
bool add_position_range(const std::vector<SpectrumRows>& batch, int count, int low, int high,
                        const std::vector<unsigned char>& shared, std::vector<double>& h, std::vector<double>& e) {
  for (int t = 0; t < count; ++t) {
    const SpectrumRows& s = batch[at(t)];
    if (s.rows == 0) continue;
    const int c_first = static_cast<int>(std::lower_bound(s.active.begin(), s.active.end(), low) - s.active.begin());
    const int c_last = static_cast<int>(std::lower_bound(s.active.begin(), s.active.end(), high) - s.active.begin());
    if (!add_columns_where(s, c_first, c_last, shared, true, h, e)) return false;
  }
  return true;
}

}  // namespace

bool form_normal_equations(const MinimiserWork& work, std::span<const int> destination, int solved,
                           std::vector<double>& h, std::vector<double>& e, const ValueCallback& value,
                           const DerivativeCallback& derivatives) {
  static std::vector<SpectrumRows> batch;
  const int nspec = work.nspec;
  if (nspec < 1 || solved < 1) return true;
  try {
    const int threads = spectrum_pass_threads(nspec);
    if (static_cast<int>(batch.size()) < threads) batch.resize(at(threads));
    // When the spectra keep every thread busy, the task that derives a spectrum also adds the
    // columns of H that no other spectrum reaches: nothing else writes them, so no order among
    // the spectra matters there.  Otherwise every column waits for the column-shared phase,
    // which spreads the work of few spectra over all threads.
    const bool own_columns_in_task = threads >= pass_thread_count();
    const std::vector<unsigned char> shared =
        own_columns_in_task ? shared_positions(work, destination, solved) : std::vector<unsigned char>(at(solved), 1);
    std::atomic<bool> ok{true};
    if (std::none_of(shared.begin(), shared.end(), [](unsigned char c) { return c != 0; })) {
      // No column is shared: one task per spectrum, each with the record of its thread.  The
      // spectrum's columns stay in a block while its rows are derived a few at a time and added,
      // so that the rows never leave the cache and none is kept beyond the task.
      run_tasks(nspec, threads, [&](int k) {
        if (!ok) return;
        SpectrumRows& s = batch[at(std::min(pass_worker(), threads - 1))];
        s.ok = true;
        double* block = nullptr;
        double* e_block = nullptr;
        int columns = 0;
        derive_rows(s, k, work, destination, solved, kPointBlock, value, derivatives, [&] {
          if (block == nullptr) {
            columns = static_cast<int>(s.active.size());
            if (!column_block(s, 0, columns, block, e_block)) {
              s.ok = false;
              return false;
            }
            gather_columns(s, 0, columns, h, e, block, e_block);
          }
          update_block(s, 0, columns, block, e_block);
          return true;
        });
        if (s.ok && block != nullptr) scatter_columns(s, 0, columns, block, e_block, h, e);
        if (!s.ok) ok = false;
      });
      return ok;
    }
    // Batches of as many spectra as threads keep the rows held at once to that many spectra.
    for (int first = 1; first <= nspec; first += threads) {
      const int count = std::min(threads, nspec - first + 1);
      run_tasks(count, threads, [&](int t) {
        SpectrumRows& s = batch[at(t - 1)];
        s.ok = true;
        const int all = fit_control.points();
        derive_rows(s, first + t - 1, work, destination, solved, all, value, derivatives, [] { return true; });
        if (s.ok && own_columns_in_task &&
            !add_columns_where(s, 0, static_cast<int>(s.active.size()), shared, false, h, e))
          s.ok = false;
      });
      for (int t = 0; t < count; ++t)
        if (!batch[at(t)].ok) return false;
      // The shared columns of H are divided among the threads; each thread adds the batch's
      // spectra to its columns in spectrum order, so no thread waits for another within the batch.
      const int parts = std::min(pass_thread_count(), std::max(1, solved / (2 * kTileColumns)));
      const std::vector<int> bounds = position_ranges(batch, count, solved, shared, parts);
      const int tasks = static_cast<int>(bounds.size()) - 1;
      run_tasks(tasks, parts, [&](int i) {
        if (!add_position_range(batch, count, bounds[at(i - 1)], bounds[at(i)], shared, h, e)) ok = false;
      });
      if (!ok) return false;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace pelmar
