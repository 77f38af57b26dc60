// Mixed-radix in-place FFT: decimation in frequency over the prime factors of the length (fours,
// a two, odd primes up to 23, arranged as a palindrome), followed by the digit-reversal
// permutation.  The twiddle factors and the permutation are tabulated once per length and kept
// in a small cache, so that repeated transforms of the lengths of a fit never allocate.
#include "numerics/fft.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

namespace pelmar {
namespace {

constexpr int kMaxFactor = 23;              // largest prime factor of a complex length
constexpr int kMaxSquareFreeProduct = 210;  // largest square-free part of a complex length
constexpr int kMaxStages = 20;              // 65536 = 4^8: at most 16 stages
constexpr int kPlanSlots = 4;               // lengths kept tabulated at once
constexpr int kCacheBlock = 2048;           // complex points transformed depth-first together
constexpr int kTiledLength = 4096;          // lengths from which the permutation moves tiles
constexpr int kTileSide = 16;               // smallest side of a tile
constexpr int kMaxTileSide = 64;

// True when n (complex points) lies within the factor limits of the transform: every factor 16
// and every odd square p^2 (p <= 23) come out as square factors, then one factor 4 when the rest
// exceeds 4; the remaining square-free part must not exceed 210 nor hold a prime above 23.
bool complex_length_ok(int n) {
  if (n < 1 || n > kMaxComplexFftLength) return false;
  int k = n;
  while (k % 16 == 0) k /= 16;
  for (int j = 3; j * j <= k; j += 2) {
    while (k % (j * j) == 0) {
      if (j > kMaxFactor) return false;
      k /= j * j;
    }
  }
  if (k > 4 && k % 4 == 0) k /= 4;
  if (k > kMaxSquareFreeProduct) return false;
  if (k % 2 == 0) k /= 2;
  for (int j = 3; j <= k; j += 2) {
    if (k % j == 0) {
      if (j > kMaxFactor) return false;
      k /= j;
    }
  }
  return true;
}

// e^(+2 pi i num/den) with the angle reduced to the first octant, so that every entry of a table
// is accurate to the last bit or two whatever its index.
void unit_root(std::int64_t num, std::int64_t den, double& re, double& im) {
  num %= den;
  if (num < 0) num += den;
  // Work in eighths of a turn: 8 num = q den + r, angle = 2 pi (q den + r) / (8 den).
  const std::int64_t scaled = 8 * num;
  const std::int64_t q = scaled / den;
  const std::int64_t r = scaled % den;
  const double pi = std::numbers::pi;
  double c, s;
  if (q % 2 == 0) {
    const double a = (pi / 4) * static_cast<double>(r) / static_cast<double>(den);
    c = std::cos(a);
    s = std::sin(a);
  } else {
    const double a = (pi / 4) * static_cast<double>(den - r) / static_cast<double>(den);
    c = std::sin(a);
    s = std::cos(a);
  }
  // (c, s) is the root rotated back into the first octant pair; rotate by q div 2 quarter turns.
  switch (q / 2) {
    case 0: re = c; im = s; break;
    case 1: re = -s; im = c; break;
    case 2: re = -c; im = -s; break;
    default: re = s; im = -c; break;
  }
}

struct Stage {
  int radix = 0;
  int span = 0;        // points of one sub-transform entering the stage
  int stride = 0;      // span / radix: distance of the points of one butterfly
  std::size_t twiddle_offset = 0;   // into Plan::twiddles, in doubles
};

// Everything a complex transform of one length needs, tabulated once.
struct Plan {
  int n = 0;
  int stage_count = 0;
  std::array<Stage, kMaxStages> stages{};
  // Per stage with stride > 1: for r = 1..radix-1 a row of `stride` roots e^(+2 pi i j r/span),
  // as (re, im) pairs.
  std::vector<double> twiddles;
  // The digit-reversal permutation as cycles: the positions of each cycle, then -1; or, for long
  // lengths, by tiles of tile x tile points (see build_plan).
  std::vector<std::int32_t> cycles;
  int tile = 0;
  std::vector<std::int32_t> tile_low, tile_high, tile_cycles;
  mutable std::vector<double> tile_scratch;
  // e^(+i pi k/n), k = 0..n/2, for the real-transform step.
  std::vector<double> half_turns;
  std::uint64_t last_use = 0;
};

void build_plan(Plan& plan, int n) {
  plan.n = n;
  plan.stage_count = 0;
  plan.twiddles.clear();
  plan.cycles.clear();
  plan.tile = 0;
  plan.tile_low.clear();
  plan.tile_high.clear();
  plan.tile_cycles.clear();
  plan.tile_scratch.clear();
  plan.half_turns.clear();

  // Radices in the order of the stages, arranged as far as possible as a palindrome: of every
  // radix that occurs twice or more, half of the occurrences at the front and the mirror image
  // at the back, the radices left over in the middle.  The fours go to the ends, so that the
  // strides of all but the last stages are multiples of 4 (whole vectors), and the permutation
  // at the end can move square tiles of points (digits at both ends mirrored).
  int twos = 0;
  int k = n;
  while (k % 2 == 0) { ++twos; k /= 2; }
  std::array<int, kMaxStages> front{}, middle{};
  int front_count = 0, middle_count = 0;
  for (int i = 0; i < twos / 4; ++i) front[front_count++] = 4;
  if ((twos / 2) % 2 == 1) middle[middle_count++] = 4;
  if (twos % 2 == 1) middle[middle_count++] = 2;
  for (int p = 3; k > 1; p += 2) {
    int times = 0;
    while (k % p == 0) { ++times; k /= p; }
    for (int i = 0; i < times / 2; ++i) front[front_count++] = p;
    if (times % 2 == 1) middle[middle_count++] = p;
  }
  std::array<int, kMaxStages> radices{};
  int count = 0;
  for (int i = 0; i < front_count; ++i) radices[count++] = front[i];
  for (int i = 0; i < middle_count; ++i) radices[count++] = middle[i];
  for (int i = front_count - 1; i >= 0; --i) radices[count++] = front[i];

  int span = n;
  for (int i = 0; i < count; ++i) {
    Stage& st = plan.stages[i];
    st.radix = radices[i];
    st.span = span;
    st.stride = span / st.radix;
    st.twiddle_offset = plan.twiddles.size();
    if (st.stride > 1) {
      for (int r = 1; r < st.radix; ++r) {
        for (int j = 0; j < st.stride; ++j) {
          double re, im;
          unit_root(static_cast<std::int64_t>(j) * r, span, re, im);
          plan.twiddles.push_back(re);
          plan.twiddles.push_back(im);
        }
      }
    }
    span = st.stride;
  }
  plan.stage_count = count;

  // After the stages the coefficient of frequency f = d1 + p1 (d2 + p2 (d3 + ...)) lies at
  // position d1 s1 + d2 s2 + ..., s_i the stride of stage i.  source[f] is that position.
  std::vector<std::int32_t> source(static_cast<std::size_t>(n));
  for (int f = 0; f < n; ++f) {
    int rest = f;
    int pos = 0;
    for (int i = 0; i < count; ++i) {
      pos += (rest % plan.stages[i].radix) * plan.stages[i].stride;
      rest /= plan.stages[i].radix;
    }
    source[static_cast<std::size_t>(f)] = pos;
  }
  // Long lengths with mirrored end digits move whole tiles: with T the product of the first t
  // radices (t of the mirrored front digits, T at least kTileSide) and M = n / T^2, the frequency
  // f = c + T b + T M a comes from position high[a] + T middle[b] + T M low[c], so tile b (rows a,
  // columns c) of the result is tile middle[b] of the data with rows and columns exchanged.
  int tile = 1, t = 0;
  while (t < front_count && tile < kTileSide) tile *= radices[t++];
  if (n >= kTiledLength && tile >= kTileSide && tile <= kMaxTileSide) {
    const int m = n / (tile * tile);
    plan.tile = tile;
    plan.tile_low.resize(static_cast<std::size_t>(tile));
    plan.tile_high.resize(static_cast<std::size_t>(tile));
    for (int c = 0; c < tile; ++c) {
      plan.tile_low[static_cast<std::size_t>(c)] = source[static_cast<std::size_t>(c)] / (tile * m);
      plan.tile_high[static_cast<std::size_t>(c)] = source[static_cast<std::size_t>(c) * static_cast<std::size_t>(tile * m)];
    }
    std::vector<char> seen(static_cast<std::size_t>(m), 0);
    for (int b = 0; b < m; ++b) {
      if (seen[static_cast<std::size_t>(b)]) continue;
      int c = b;
      while (!seen[static_cast<std::size_t>(c)]) {
        seen[static_cast<std::size_t>(c)] = 1;
        plan.tile_cycles.push_back(c);
        c = source[static_cast<std::size_t>(c) * static_cast<std::size_t>(tile)] / tile;
      }
      plan.tile_cycles.push_back(-1);
    }
    plan.tile_scratch.assign(2 * static_cast<std::size_t>(tile) * static_cast<std::size_t>(tile), 0.0);
  } else {
    std::vector<char> done(static_cast<std::size_t>(n), 0);
    for (int f = 0; f < n; ++f) {
      if (done[static_cast<std::size_t>(f)] || source[static_cast<std::size_t>(f)] == f) continue;
      int c = f;
      while (!done[static_cast<std::size_t>(c)]) {
        done[static_cast<std::size_t>(c)] = 1;
        plan.cycles.push_back(c);
        c = source[static_cast<std::size_t>(c)];
      }
      plan.cycles.push_back(-1);
    }
  }

  for (int j = 0; j <= n / 2; ++j) {
    double re, im;
    unit_root(j, 2 * static_cast<std::int64_t>(n), re, im);
    plan.half_turns.push_back(re);
    plan.half_turns.push_back(im);
  }
}

// The tabulated plans; the least recently used one is rebuilt for a new length.
Plan& plan_for(int n) {
  static thread_local std::array<Plan, kPlanSlots> plans;
  static thread_local std::uint64_t clock = 0;
  ++clock;
  Plan* oldest = &plans[0];
  for (Plan& p : plans) {
    if (p.n == n) {
      p.last_use = clock;
      return p;
    }
    if (p.last_use < oldest->last_use) oldest = &p;
  }
  build_plan(*oldest, n);
  oldest->last_use = clock;
  return *oldest;
}

// The kernels, portable and (on x86-64 processors that have them) with 32-byte vectors.
namespace portable {
#define PELMAR_WIDE_POINTS 1
#include "numerics/fft_kernels.inc"
#undef PELMAR_WIDE_POINTS
}  // namespace portable

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define PELMAR_FFT_WIDE 1
#pragma GCC push_options
#pragma GCC target("avx2")
namespace wide {
#define PELMAR_WIDE_POINTS 2
#include "numerics/fft_kernels.inc"
#undef PELMAR_WIDE_POINTS
}  // namespace wide
#pragma GCC pop_options
#endif

bool portable_only = false;

#ifdef PELMAR_FFT_WIDE
bool use_wide_kernels() {
  static const bool available = __builtin_cpu_supports("avx2");
  return available && !portable_only;
}
#endif

void transform(double* x, const Plan& plan, bool negative) {
#ifdef PELMAR_FFT_WIDE
  if (use_wide_kernels()) return wide::transform(x, plan, negative);
#endif
  portable::transform(x, plan, negative);
}

void unscramble_interleaved(double* x, int n, bool inverse, double scale, double nyquist_scale) {
  const double* w = plan_for(n).half_turns.data();
#ifdef PELMAR_FFT_WIDE
  if (use_wide_kernels()) return wide::unscramble(x, n, w, inverse, scale, nyquist_scale);
#endif
  portable::unscramble(x, n, w, inverse, scale, nyquist_scale);
}

// Scratch for transforms whose points are not interleaved pairs: gathered, transformed, scattered.
std::vector<double>& gather_scratch() {
  static thread_local std::vector<double> scratch;
  return scratch;
}

template <bool kNeg>
void unscramble_strided(double* re, double* im, std::ptrdiff_t s, int n, const double* w) {
  // Index k of re/im is k*s.
  if constexpr (!kNeg) {
    const double a = re[0], b = im[0];
    re[0] = 2 * (a + b);
    im[0] = 0;
    re[n * s] = 2 * (a - b);
    im[n * s] = 0;
  } else {
    const double ar = re[0], ai = im[0];
    const double br = re[n * s], bi = -im[n * s];
    // Y_0 = (d_0 + conj d_n) + i (d_0 - conj d_n)
    const double pr = ar + br, pi_ = ai + bi;
    const double mr = ar - br, mi = ai - bi;
    re[0] = pr - mi;
    im[0] = pi_ + mr;
  }
  for (int k = 1; 2 * k <= n; ++k) {
    const int l = n - k;
    const double ar = re[k * s], ai = im[k * s];
    const double br = re[l * s], bi = -im[l * s];   // B = conj(value at n - k)
    const double pr = ar + br, pi_ = ai + bi;
    const double mr = ar - br, mi = ai - bi;
    const double wr = w[2 * k], wi = w[2 * k + 1];
    double dr, di;
    if constexpr (!kNeg) {
      // D = w^k * (-i (A - B))
      const double er = mi, ei = -mr;
      dr = wr * er - wi * ei;
      di = wr * ei + wi * er;
    } else {
      // D = conj(w^k) * (i (A - B))
      const double er = -mi, ei = mr;
      dr = wr * er + wi * ei;
      di = wr * ei - wi * er;
    }
    // value_k = P + D, value_{n-k} = conj(P - D)
    re[k * s] = pr + dr;
    im[k * s] = pi_ + di;
    if (l != k) {
      re[l * s] = pr - dr;
      im[l * s] = -(pi_ - di);
    }
  }
}

}  // namespace

void complex_fft(double* re, double* im, int ntot, int n, int nspan, int& isn) {
  if (isn == 0 || n < 2) return;
  if (!complex_length_ok(n) || nspan < n || nspan % n != 0 || ntot < nspan || ntot % nspan != 0) {
    isn = 0;
    return;
  }
  const Plan& plan = plan_for(n);
  const bool negative = isn < 0;
  const std::ptrdiff_t stride = negative ? -static_cast<std::ptrdiff_t>(isn) : isn;
  if (im == re + 1 && stride == 2 && ntot == n) {
    transform(re, plan, negative);
    return;
  }
  std::vector<double>& scratch = gather_scratch();
  if (scratch.size() < 2 * static_cast<std::size_t>(n)) scratch.resize(2 * static_cast<std::size_t>(n));
  double* buf = scratch.data();
  const std::ptrdiff_t step = stride * (nspan / n);   // between the points of one transform
  for (std::ptrdiff_t span0 = 0; span0 < ntot; span0 += nspan) {
    for (std::ptrdiff_t inner = 0; inner < nspan / n; ++inner) {
      const std::ptrdiff_t first = (span0 + inner) * stride;
      for (int j = 0; j < n; ++j) {
        buf[2 * j] = re[first + j * step];
        buf[2 * j + 1] = im[first + j * step];
      }
      transform(buf, plan, negative);
      for (int j = 0; j < n; ++j) {
        re[first + j * step] = buf[2 * j];
        im[first + j * step] = buf[2 * j + 1];
      }
    }
  }
}

void real_fft_unscramble(double* re, double* im, int n, int isn) {
  if (isn == 0 || n < 1 || n > kMaxComplexFftLength) return;
  const std::ptrdiff_t stride = isn < 0 ? -static_cast<std::ptrdiff_t>(isn) : isn;
  const double* w = plan_for(n).half_turns.data();
  if (isn > 0) unscramble_strided<false>(re, im, stride, n, w);
  else unscramble_strided<true>(re, im, stride, n, w);
}

void real_fft(double* values, int n, int& direction) {
  if (direction == 0) return;
  if ((direction != 1 && direction != -1) || n < 2 || n > kMaxRealFftLength || n % 2 != 0 ||
      !complex_length_ok(n / 2)) {
    direction = 0;
    return;
  }
  // The scaling of the result is folded into the real-transform step.
  const int half = n / 2;
  if (direction > 0) {
    int isn = 2;
    complex_fft(values, values + 1, half, half, half, isn);
    unscramble_interleaved(values, half, false, 1.0 / n, 0.5 / n);
  } else {
    values[n] *= 2;
    values[n + 1] *= 2;
    unscramble_interleaved(values, half, true, 0.5, 0.5);
    int isn = -2;
    complex_fft(values, values + 1, half, half, half, isn);
  }
}

void fft_use_portable_kernels(bool on) { portable_only = on; }

int fft_length_ok(int length) {
  if (length % 2 != 0 || length / 2 < 2) return 0;
  int m = length / 2;
  while (m % 16 == 0) m /= 16;
  for (int c = 3; c * c <= m; c += 2) {
    while (m % (c * c) == 0) {
      if (c > kMaxFactor) return 0;
      m /= c * c;
    }
  }
  if (m <= 4) return -1;
  if (m % 4 == 0) m /= 4;
  if (m > kMaxSquareFreeProduct) return 0;
  if (m % 2 == 0) m /= 2;
  for (int e = 3; e <= m; e += 2) {
    if (m % e == 0) {
      if (e > kMaxFactor) return 0;
      m /= e;
    }
  }
  return -1;
}

}  // namespace pelmar
