// The normal equations of an approximation against the plain point-by-point sums: a series with
// fixed slots, slots linked to another spectrum's, a slot folded twice into one position, points
// without weight and orders that are no multiple of the kernel's tiles, and a series of spectra
// that share no position, with more points than the rows added at a time; on one thread, on as
// many threads as spectra and on more, the sums are equal to the last bit.
#include "fit/normal_equations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "common/fit_control.h"
#include "common/spectrum_records.h"
#include "numerics/cholesky.h"
#include "fit/minimiser_work.h"

namespace pelmar {
namespace {

constexpr int kSpectra = 3;

// A derivative that is not smooth in any index, so that a misplaced element shows.
double derivative(int k, int j, int i) { return std::sin(1.3 * k + 0.7 * j * i + 0.11 * i) + (i == 2 ? 0.0 : 0.01 * j); }

struct Series {
  MinimiserWork work;
  std::vector<int> destination;
  int solved = 0;
};

// npar slots per spectrum: in spectrum 1 slot 3 fixed; when linked, spectra 2 and 3 link slot 1
// to spectrum 1, spectrum 3 also slot 5 to spectrum 2 (its source is free) and slot 4 to
// spectrum 1's fixed slot 3 (no position); slot 6 of spectrum 2 shares the position of its slot 2.
Series make_series(int npar, bool linked) {
  Series s;
  MinimiserWork& w = s.work;
  w.npar = npar;
  w.nspec = kSpectra;
  w.nt = npar * kSpectra;
  w.errors.assign(static_cast<std::size_t>(w.nt), 1.0f);
  w.links.assign(static_cast<std::size_t>(w.nt), 0);
  auto m = [npar](int k, int i) { return static_cast<std::size_t>((k - 1) * npar + i - 1); };
  w.errors[m(1, 3)] = 0.0f;
  if (linked) {
    w.links[m(2, 1)] = 1;
    w.links[m(3, 1)] = 1;
    w.links[m(3, 5)] = 2;
    w.links[m(3, 4)] = 1;
  }
  s.destination.assign(static_cast<std::size_t>(w.nt), -1);
  std::vector<int> position(static_cast<std::size_t>(w.nt), -1);
  for (int p = 0; p < w.nt; ++p)
    if (w.free(p) && w.links[static_cast<std::size_t>(p)] == 0) position[static_cast<std::size_t>(p)] = s.solved++;
  for (int p = 0; p < w.nt; ++p) {
    const std::size_t u = static_cast<std::size_t>(p);
    if (w.links[u] > 0)
      s.destination[u] = position[static_cast<std::size_t>(w.link_target(p))];
    else if (w.free(p))
      s.destination[u] = position[u];
  }
  s.destination[m(2, 6)] = s.destination[m(2, 2)];
  return s;
}

void set_points(int points) {
  fit_control.point_count = points;
  for (int k = 1; k <= kSpectra; ++k) {
    for (int j = 1; j <= points; ++j) {
      spectrum_points.weight(k, j) = j % 7 == 3 ? 0.0f : 1.0f / static_cast<float>(j + k);
      spectrum_points.measured(k, j) = 1.0f + 0.01f * static_cast<float>(j);
      spectrum_points.model(k, j) = 1.0f + 0.012f * static_cast<float>(j * k % 5);
    }
  }
}

// The sums as a plain loop forms them: point by point, spectrum after spectrum.
void plain_sums(const Series& s, std::vector<double>& h, std::vector<double>& e) {
  const int npar = s.work.npar;
  for (int k = 1; k <= kSpectra; ++k) {
    for (int j = 1; j <= fit_control.point_count; ++j) {
      const double w = spectrum_points.weight(k, j);
      if (w == 0.0) continue;
      std::vector<double> g(static_cast<std::size_t>(s.solved), 0.0);
      for (int i = 1; i <= npar; ++i) {
        const int d = s.destination[static_cast<std::size_t>((k - 1) * npar + i - 1)];
        if (d >= 0) g[static_cast<std::size_t>(d)] += derivative(k, j, i);
      }
      const double r = w * (static_cast<double>(spectrum_points.measured(k, j)) -
                            static_cast<double>(spectrum_points.model(k, j)));
      for (int b = 0; b < s.solved; ++b) {
        const double gb = g[static_cast<std::size_t>(b)];
        if (gb == 0.0) continue;
        e[static_cast<std::size_t>(b)] += r * gb;
        for (int a = 0; a <= b; ++a) h[packed_index(a + 1, b + 1)] += g[static_cast<std::size_t>(a)] * (w * gb);
      }
    }
  }
}

const ValueCallback no_value = [](int, int, const PointX&, int) { return 0.0f; };
const DerivativeCallback rows = [](const ValueCallback&, int npar, int, const PointX&, std::span<double> out,
                                   int j, int k) {
  for (int i = 1; i <= npar; ++i) out[static_cast<std::size_t>((k - 1) * npar + i - 1)] = derivative(k, j, i);
};

TEST(NormalEquations, EqualThePlainSumsToTheLastBitOnAnyNumberOfThreads) {
  struct Case {
    int npar;
    bool linked;
    int points;
  };
  for (const Case c : {Case{6, true, 37}, Case{11, true, 37}, Case{23, true, 37}, Case{11, true, 600},
                       Case{6, false, 37}, Case{23, false, 600}}) {
    const Series s = make_series(c.npar, c.linked);
    set_points(c.points);
    std::vector<double> h_plain(packed_length(s.solved), 0.0), e_plain(static_cast<std::size_t>(s.solved), 0.0);
    plain_sums(s, h_plain, e_plain);
    for (const char* threads : {"1", "3", "8"}) {
      SCOPED_TRACE(testing::Message() << c.npar << " slots, " << (c.linked ? "linked, " : "") << c.points
                                      << " points, " << threads << " threads");
      ASSERT_EQ(setenv("PELMAR_THREADS", threads, 1), 0);
      std::vector<double> h(packed_length(s.solved), 0.0), e(static_cast<std::size_t>(s.solved), 0.0);
      const bool formed = form_normal_equations(s.work, s.destination, s.solved, h, e, no_value, rows);
      unsetenv("PELMAR_THREADS");
      ASSERT_TRUE(formed);
      for (std::size_t p = 0; p < h.size(); ++p) ASSERT_EQ(h[p], h_plain[p]) << "element " << p;
      for (std::size_t p = 0; p < e.size(); ++p) ASSERT_EQ(e[p], e_plain[p]) << "position " << p;
    }
  }
}

}  // namespace
}  // namespace pelmar
