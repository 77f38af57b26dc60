// Mixed-radix in-place FFT: decimation in frequency over the prime factors of the length (fours
// first, then a two, then the odd primes up to 23), followed by the digit-reversal permutation.
// The twiddle factors and the permutation cycles are tabulated once per length and kept in a
// small cache, so that repeated transforms of the lengths of a fit never allocate.
#include "fit/fft.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

namespace pelmar {
namespace {

constexpr int kMaxFactor = 23;              // largest prime factor of a complex length
constexpr int kMaxSquareFreeProduct = 210;  // largest square-free part of a complex length
constexpr int kMaxStages = 20;              // 65536 = 4^8: at most 16 stages
constexpr int kPlanSlots = 4;               // lengths kept tabulated at once
constexpr int kCacheBlock = 2048;           // complex points transformed depth-first together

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
  // The digit-reversal permutation as cycles: the positions of each cycle, then -1.
  std::vector<std::int32_t> cycles;
  // e^(+i pi k/n), k = 0..n/2, for the real-transform step.
  std::vector<double> half_turns;
  std::uint64_t last_use = 0;
};

void build_plan(Plan& plan, int n) {
  plan.n = n;
  plan.stage_count = 0;
  plan.twiddles.clear();
  plan.cycles.clear();
  plan.half_turns.clear();

  // Radices in the order of the stages.
  std::array<int, kMaxStages> radices{};
  int count = 0;
  int k = n;
  while (k % 4 == 0) { radices[count++] = 4; k /= 4; }
  if (k % 2 == 0) { radices[count++] = 2; k /= 2; }
  for (int p = 3; k > 1; p += 2) {
    while (k % p == 0) { radices[count++] = p; k /= p; }
  }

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

  for (int j = 0; j <= n / 2; ++j) {
    double re, im;
    unit_root(j, 2 * static_cast<std::int64_t>(n), re, im);
    plan.half_turns.push_back(re);
    plan.half_turns.push_back(im);
  }
}

// The tabulated plans; the least recently used one is rebuilt for a new length.
Plan& plan_for(int n) {
  static std::array<Plan, kPlanSlots> plans;
  static std::uint64_t clock = 0;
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

// ---- Butterflies.  x holds interleaved complex points; kNeg selects the exponent sign. ----

// Multiplies (re, im) by the root (wr, wi), conjugated for the negative sign.
template <bool kNeg>
inline void rotate(double& re, double& im, double wr, double wi) {
  if constexpr (kNeg) wi = -wi;
  const double t = re * wr - im * wi;
  im = re * wi + im * wr;
  re = t;
}

template <bool kNeg>
void stage_radix2(double* x, const Stage& st, int range, const double* tw) {
  const int s = st.stride;
  for (int blk = 0; blk < range; blk += st.span) {
    double* a = x + 2 * blk;
    double* b = a + 2 * s;
    for (int j = 0; j < s; ++j) {
      const double ar = a[2 * j], ai = a[2 * j + 1];
      const double br = b[2 * j], bi = b[2 * j + 1];
      a[2 * j] = ar + br;
      a[2 * j + 1] = ai + bi;
      double yr = ar - br, yi = ai - bi;
      if (s > 1) rotate<kNeg>(yr, yi, tw[2 * j], tw[2 * j + 1]);
      b[2 * j] = yr;
      b[2 * j + 1] = yi;
    }
  }
}

template <bool kNeg>
void stage_radix4(double* x, const Stage& st, int range, const double* tw) {
  const int s = st.stride;
  const double* t1 = tw;
  const double* t2 = tw + 2 * s;
  const double* t3 = tw + 4 * s;
  for (int blk = 0; blk < range; blk += st.span) {
    double* x0 = x + 2 * blk;
    double* x1 = x0 + 2 * s;
    double* x2 = x1 + 2 * s;
    double* x3 = x2 + 2 * s;
    for (int j = 0; j < s; ++j) {
      const double a0r = x0[2 * j], a0i = x0[2 * j + 1];
      const double a1r = x1[2 * j], a1i = x1[2 * j + 1];
      const double a2r = x2[2 * j], a2i = x2[2 * j + 1];
      const double a3r = x3[2 * j], a3i = x3[2 * j + 1];
      const double s02r = a0r + a2r, s02i = a0i + a2i;
      const double d02r = a0r - a2r, d02i = a0i - a2i;
      const double s13r = a1r + a3r, s13i = a1i + a3i;
      // i*sign*(a1 - a3)
      double e13r = -(a1i - a3i), e13i = a1r - a3r;
      if constexpr (kNeg) { e13r = -e13r; e13i = -e13i; }
      double y0r = s02r + s13r, y0i = s02i + s13i;
      double y2r = s02r - s13r, y2i = s02i - s13i;
      double y1r = d02r + e13r, y1i = d02i + e13i;
      double y3r = d02r - e13r, y3i = d02i - e13i;
      if (s > 1) {
        rotate<kNeg>(y1r, y1i, t1[2 * j], t1[2 * j + 1]);
        rotate<kNeg>(y2r, y2i, t2[2 * j], t2[2 * j + 1]);
        rotate<kNeg>(y3r, y3i, t3[2 * j], t3[2 * j + 1]);
      }
      x0[2 * j] = y0r; x0[2 * j + 1] = y0i;
      x1[2 * j] = y1r; x1[2 * j + 1] = y1i;
      x2[2 * j] = y2r; x2[2 * j + 1] = y2i;
      x3[2 * j] = y3r; x3[2 * j + 1] = y3i;
    }
  }
}

template <bool kNeg>
void stage_radix3(double* x, const Stage& st, int range, const double* tw) {
  const int s = st.stride;
  const double sin60 = kNeg ? -std::numbers::sqrt3 / 2 : std::numbers::sqrt3 / 2;
  const double* t1 = tw;
  const double* t2 = tw + 2 * s;
  for (int blk = 0; blk < range; blk += st.span) {
    double* x0 = x + 2 * blk;
    double* x1 = x0 + 2 * s;
    double* x2 = x1 + 2 * s;
    for (int j = 0; j < s; ++j) {
      const double a0r = x0[2 * j], a0i = x0[2 * j + 1];
      const double a1r = x1[2 * j], a1i = x1[2 * j + 1];
      const double a2r = x2[2 * j], a2i = x2[2 * j + 1];
      const double sr = a1r + a2r, si = a1i + a2i;
      const double tr = a0r - 0.5 * sr, ti = a0i - 0.5 * si;
      const double ur = -sin60 * (a1i - a2i), ui = sin60 * (a1r - a2r);
      double y1r = tr + ur, y1i = ti + ui;
      double y2r = tr - ur, y2i = ti - ui;
      if (s > 1) {
        rotate<kNeg>(y1r, y1i, t1[2 * j], t1[2 * j + 1]);
        rotate<kNeg>(y2r, y2i, t2[2 * j], t2[2 * j + 1]);
      }
      x0[2 * j] = a0r + sr; x0[2 * j + 1] = a0i + si;
      x1[2 * j] = y1r; x1[2 * j + 1] = y1i;
      x2[2 * j] = y2r; x2[2 * j + 1] = y2i;
    }
  }
}

template <bool kNeg>
void stage_radix5(double* x, const Stage& st, int range, const double* tw) {
  const int s = st.stride;
  const double pi = std::numbers::pi;
  const double c1 = std::cos(2 * pi / 5), c2 = std::cos(4 * pi / 5);
  const double s1 = kNeg ? -std::sin(2 * pi / 5) : std::sin(2 * pi / 5);
  const double s2 = kNeg ? -std::sin(4 * pi / 5) : std::sin(4 * pi / 5);
  for (int blk = 0; blk < range; blk += st.span) {
    double* p0 = x + 2 * blk;
    for (int j = 0; j < s; ++j) {
      double* q[5];
      for (int t = 0; t < 5; ++t) q[t] = p0 + 2 * (t * s + j);
      const double a0r = q[0][0], a0i = q[0][1];
      const double s1r = q[1][0] + q[4][0], s1i = q[1][1] + q[4][1];
      const double d1r = q[1][0] - q[4][0], d1i = q[1][1] - q[4][1];
      const double s2r = q[2][0] + q[3][0], s2i = q[2][1] + q[3][1];
      const double d2r = q[2][0] - q[3][0], d2i = q[2][1] - q[3][1];
      const double a1r = a0r + c1 * s1r + c2 * s2r, a1i = a0i + c1 * s1i + c2 * s2i;
      const double a2r = a0r + c2 * s1r + c1 * s2r, a2i = a0i + c2 * s1i + c1 * s2i;
      // i*(s1 d1 + s2 d2) and i*(s2 d1 - s1 d2)
      const double b1r = -(s1 * d1i + s2 * d2i), b1i = s1 * d1r + s2 * d2r;
      const double b2r = -(s2 * d1i - s1 * d2i), b2i = s2 * d1r - s1 * d2r;
      double y[5][2] = {{a0r + s1r + s2r, a0i + s1i + s2i},
                        {a1r + b1r, a1i + b1i},
                        {a2r + b2r, a2i + b2i},
                        {a2r - b2r, a2i - b2i},
                        {a1r - b1r, a1i - b1i}};
      if (s > 1) {
        for (int r = 1; r < 5; ++r) {
          const double* w = tw + 2 * ((r - 1) * s + j);
          rotate<kNeg>(y[r][0], y[r][1], w[0], w[1]);
        }
      }
      for (int t = 0; t < 5; ++t) {
        q[t][0] = y[t][0];
        q[t][1] = y[t][1];
      }
    }
  }
}

// Any odd prime radix p <= 23, by pairing the inputs q and p - q.
template <bool kNeg>
void stage_odd(double* x, const Stage& st, int range, const double* tw) {
  const int p = st.radix;
  const int s = st.stride;
  const int h = (p - 1) / 2;
  double cosines[kMaxFactor], sines[kMaxFactor];
  for (int t = 0; t < p; ++t) {
    double re, im;
    unit_root(t, p, re, im);
    cosines[t] = re;
    sines[t] = kNeg ? -im : im;
  }
  double sr[kMaxFactor], si[kMaxFactor], dr[kMaxFactor], di[kMaxFactor];
  double yr[kMaxFactor], yi[kMaxFactor];
  for (int blk = 0; blk < range; blk += st.span) {
    double* p0 = x + 2 * blk;
    for (int j = 0; j < s; ++j) {
      const double a0r = p0[2 * j], a0i = p0[2 * j + 1];
      double sum_r = a0r, sum_i = a0i;
      for (int q = 1; q <= h; ++q) {
        const double* u = p0 + 2 * (q * s + j);
        const double* v = p0 + 2 * ((p - q) * s + j);
        sr[q] = u[0] + v[0]; si[q] = u[1] + v[1];
        dr[q] = u[0] - v[0]; di[q] = u[1] - v[1];
        sum_r += sr[q];
        sum_i += si[q];
      }
      yr[0] = sum_r;
      yi[0] = sum_i;
      for (int r = 1; r <= h; ++r) {
        double ar = a0r, ai = a0i, br = 0, bi = 0;
        int t = 0;
        for (int q = 1; q <= h; ++q) {
          t += r;
          if (t >= p) t -= p;
          ar += cosines[t] * sr[q];
          ai += cosines[t] * si[q];
          br += sines[t] * dr[q];
          bi += sines[t] * di[q];
        }
        // y_r = a + i b, y_{p-r} = a - i b
        yr[r] = ar - bi; yi[r] = ai + br;
        yr[p - r] = ar + bi; yi[p - r] = ai - br;
      }
      for (int r = 0; r < p; ++r) {
        double vr = yr[r], vi = yi[r];
        if (r > 0 && s > 1) {
          const double* w = tw + 2 * ((r - 1) * s + j);
          rotate<kNeg>(vr, vi, w[0], w[1]);
        }
        double* out = p0 + 2 * (r * s + j);
        out[0] = vr;
        out[1] = vi;
      }
    }
  }
}

template <bool kNeg>
void run_stage(double* x, const Plan& plan, const Stage& st, int range) {
  const double* tw = plan.twiddles.data() + st.twiddle_offset;
  switch (st.radix) {
    case 2: stage_radix2<kNeg>(x, st, range, tw); break;
    case 3: stage_radix3<kNeg>(x, st, range, tw); break;
    case 4: stage_radix4<kNeg>(x, st, range, tw); break;
    case 5: stage_radix5<kNeg>(x, st, range, tw); break;
    default: stage_odd<kNeg>(x, st, range, tw); break;
  }
}

void permute(double* x, const Plan& plan) {
  const std::int32_t* c = plan.cycles.data();
  const std::int32_t* end = c + plan.cycles.size();
  while (c < end) {
    const std::int32_t first = *c;
    const double tr = x[2 * first], ti = x[2 * first + 1];
    std::int32_t to = first;
    ++c;
    while (*c >= 0) {
      x[2 * to] = x[2 * *c];
      x[2 * to + 1] = x[2 * *c + 1];
      to = *c;
      ++c;
    }
    x[2 * to] = tr;
    x[2 * to + 1] = ti;
    ++c;
  }
}

// Transform of plan.n interleaved complex points at x.
template <bool kNeg>
void transform_interleaved(double* x, const Plan& plan) {
  int i = 0;
  const int n = plan.n;
  for (; i < plan.stage_count && plan.stages[i].span > kCacheBlock; ++i) {
    run_stage<kNeg>(x, plan, plan.stages[i], n);
  }
  if (i < plan.stage_count) {
    const int block = plan.stages[i].span;
    for (int base = 0; base < n; base += block) {
      for (int t = i; t < plan.stage_count; ++t) {
        run_stage<kNeg>(x + 2 * base, plan, plan.stages[t], block);
      }
    }
  }
  permute(x, plan);
}

// Scratch for transforms whose points are not interleaved pairs: gathered, transformed, scattered.
std::vector<double>& gather_scratch() {
  static std::vector<double> scratch;
  return scratch;
}

template <bool kNeg>
void unscramble(double* re, double* im, std::ptrdiff_t s, int n, const double* w) {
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
    if (negative) transform_interleaved<true>(re, plan);
    else transform_interleaved<false>(re, plan);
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
      if (negative) transform_interleaved<true>(buf, plan);
      else transform_interleaved<false>(buf, plan);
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
  if (isn > 0) unscramble<false>(re, im, stride, n, w);
  else unscramble<true>(re, im, stride, n, w);
}

void real_fft(double* values, int n, int& direction) {
  if (direction == 0) return;
  if ((direction != 1 && direction != -1) || n < 2 || n > kMaxRealFftLength || n % 2 != 0 ||
      !complex_length_ok(n / 2)) {
    direction = 0;
    return;
  }
  const int half = n / 2;
  const double scale = 1.0 / n;
  if (direction > 0) {
    int isn = 2;
    complex_fft(values, values + 1, half, half, half, isn);
    real_fft_unscramble(values, values + 1, half, 2);
    for (int i = 0; i < n; ++i) values[i] *= scale;
    values[n] *= 0.5 * scale;
    values[n + 1] *= 0.5 * scale;
  } else {
    values[n] *= 2;
    values[n + 1] *= 2;
    real_fft_unscramble(values, values + 1, half, -2);
    int isn = -2;
    complex_fft(values, values + 1, half, half, half, isn);
    for (int i = 0; i < n; ++i) values[i] *= 0.5;
  }
}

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
