// The real and complex transforms against direct discrete Fourier sums evaluated here in long
// double, the round trips over a table of admissible lengths, and the rule of admissible lengths.
#include "numerics/fft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <random>
#include <tuple>
#include <vector>

namespace pelmar {
namespace {

using LComplex = std::complex<long double>;

// e^(sign 2 pi i t/n) for t = 0..n-1, in long double.
std::vector<LComplex> roots(int n, int sign) {
  std::vector<LComplex> r(static_cast<std::size_t>(n));
  const long double two_pi = 2 * std::numbers::pi_v<long double>;
  for (int t = 0; t < n; ++t) {
    const long double a = two_pi * t / n;
    r[static_cast<std::size_t>(t)] = {std::cos(a), sign * std::sin(a)};
  }
  return r;
}

std::vector<double> random_values(std::size_t count, unsigned seed) {
  std::mt19937_64 gen(seed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<double> v(count);
  for (double& x : v) x = dist(gen);
  return v;
}

// Indices at which a length is checked against the direct sum: all of them for short lengths,
// the ends and a spread of others for long ones (a direct sum costs n operations per index).
std::vector<int> check_indices(int count) {
  std::vector<int> idx;
  if (count <= 4097) {
    for (int i = 0; i < count; ++i) idx.push_back(i);
    return idx;
  }
  for (int i = 0; i < 8; ++i) {
    idx.push_back(i);
    idx.push_back(count - 1 - i);
  }
  for (int i = 1; i < 48; ++i) idx.push_back(static_cast<int>((static_cast<std::int64_t>(count) * i * 37 / 48) % count));
  return idx;
}

// The forward coefficient c_k = (2/n) sum x_j e^(+2 pi i jk/n) (k < n/2), c_{n/2} = (1/n) sum
// x_j (-1)^j, summed directly.
LComplex direct_coefficient(const std::vector<double>& x, int n, int k, const std::vector<LComplex>& w) {
  LComplex sum = 0;
  for (int j = 0; j < n; ++j) {
    sum += static_cast<long double>(x[static_cast<std::size_t>(j)]) *
           w[static_cast<std::size_t>((static_cast<std::int64_t>(j) * k) % n)];
  }
  return (k == n / 2 ? 1.0L : 2.0L) / n * sum;
}

// x_j = Re c_0 / 2 + sum_{k=1}^{n/2-1} (Re c_k cos + Im c_k sin)(2 pi jk/n) + Re c_{n/2} (-1)^j.
long double direct_value(const std::vector<double>& c, int n, int j, const std::vector<LComplex>& w) {
  long double sum = c[0] / 2.0L + ((j % 2 == 0) ? 1.0L : -1.0L) * c[static_cast<std::size_t>(n)];
  for (int k = 1; k < n / 2; ++k) {
    const LComplex r = w[static_cast<std::size_t>((static_cast<std::int64_t>(j) * k) % n)];
    sum += c[static_cast<std::size_t>(2 * k)] * r.real() + c[static_cast<std::size_t>(2 * k + 1)] * r.imag();
  }
  return sum;
}

// Admissible lengths: powers of two, 3072, 2*9*2*7*11, lengths with every prime 3..23, odd
// squares, the largest length and long mixed ones.
const int kLengths[] = {4,     6,     8,      16,     64,    256,   512,   1024,  2048,
                        4096,  16384, 131072, 3072,   2772,  210,   420,   286,   374,
                        380,   414,   46,     34,     38,    26,    22,    14,    10,
                        840,   112,   22050,  16928,  28350, 98304, 106496, 4232, 2 * 13 * 13 * 17};

// Each length runs with the kernels the processor allows and with the portable ones.
class RealFftLength : public testing::TestWithParam<std::tuple<int, bool>> {
 protected:
  void SetUp() override { fft_use_portable_kernels(std::get<1>(GetParam())); }
  void TearDown() override { fft_use_portable_kernels(false); }
  static int length() { return std::get<0>(GetParam()); }
};

TEST_P(RealFftLength, ForwardMatchesTheDirectSum) {
  const int n = length();
  ASSERT_EQ(fft_length_ok(n), -1);
  std::vector<double> x = random_values(static_cast<std::size_t>(n), 17u + static_cast<unsigned>(n));
  std::vector<double> data = x;
  data.resize(static_cast<std::size_t>(n) + 2, 123.0);   // the Nyquist pair is written, not read
  int direction = 1;
  real_fft(data.data(), n, direction);
  ASSERT_EQ(direction, 1);
  const std::vector<LComplex> w = roots(n, +1);
  long double max_error = 0, max_value = 0;
  for (int k : check_indices(n / 2 + 1)) {
    const LComplex ref = direct_coefficient(x, n, k, w);
    const LComplex got(data[static_cast<std::size_t>(2 * k)], data[static_cast<std::size_t>(2 * k + 1)]);
    max_error = std::max(max_error, std::abs(got - ref));
    max_value = std::max(max_value, std::abs(ref));
  }
  EXPECT_EQ(data[1], 0.0);
  EXPECT_EQ(data[static_cast<std::size_t>(n) + 1], 0.0);
  EXPECT_LE(max_error, 1e-12L * max_value) << "n = " << n;
}

TEST_P(RealFftLength, InverseMatchesTheDirectSum) {
  const int n = length();
  std::vector<double> c = random_values(static_cast<std::size_t>(n) + 2, 91u + static_cast<unsigned>(n));
  c[1] = 0;
  c[static_cast<std::size_t>(n) + 1] = 0;
  std::vector<double> data = c;
  int direction = -1;
  real_fft(data.data(), n, direction);
  ASSERT_EQ(direction, -1);
  const std::vector<LComplex> w = roots(n, +1);
  long double max_error = 0, max_value = 0;
  for (int j : check_indices(n)) {
    const long double ref = direct_value(c, n, j, w);
    max_error = std::max(max_error, std::abs(data[static_cast<std::size_t>(j)] - ref));
    max_value = std::max(max_value, std::abs(ref));
  }
  EXPECT_LE(max_error, 1e-12L * max_value) << "n = " << n;
}

TEST_P(RealFftLength, ForwardThenInverseReturnsTheInput) {
  const int n = length();
  const std::vector<double> x = random_values(static_cast<std::size_t>(n), 5u + static_cast<unsigned>(n));
  std::vector<double> data = x;
  data.resize(static_cast<std::size_t>(n) + 2);
  int forward = 1, inverse = -1;
  real_fft(data.data(), n, forward);
  real_fft(data.data(), n, inverse);
  double max_error = 0;
  for (int j = 0; j < n; ++j) {
    max_error = std::max(max_error, std::abs(data[static_cast<std::size_t>(j)] - x[static_cast<std::size_t>(j)]));
  }
  EXPECT_LE(max_error, 1e-13) << "n = " << n;
}

INSTANTIATE_TEST_SUITE_P(AdmissibleLengths, RealFftLength,
                         testing::Combine(testing::ValuesIn(kLengths), testing::Bool()));

TEST(RealFft, ConstantAndAlternatingInputsGiveSingleCoefficients) {
  std::vector<double> ones(10, 0.0), alternating(10, 0.0);
  for (int j = 0; j < 8; ++j) {
    ones[static_cast<std::size_t>(j)] = 1.0;
    alternating[static_cast<std::size_t>(j)] = j % 2 == 0 ? 1.0 : -1.0;
  }
  int d1 = 1, d2 = 1;
  real_fft(ones.data(), 8, d1);
  real_fft(alternating.data(), 8, d2);
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_NEAR(ones[i], i == 0 ? 2.0 : 0.0, 1e-15) << i;
    EXPECT_NEAR(alternating[i], i == 8 ? 1.0 : 0.0, 1e-15) << i;
  }
}

TEST(RealFft, InverseOfTheFirstHarmonicIsACosineOrASine) {
  std::vector<double> re_only(10, 0.0), im_only(10, 0.0);
  re_only[2] = 1.0;   // c_1 = (1, 0)
  im_only[3] = 1.0;   // c_1 = (0, 1)
  int d1 = -1, d2 = -1;
  real_fft(re_only.data(), 8, d1);
  real_fft(im_only.data(), 8, d2);
  for (int j = 0; j < 8; ++j) {
    const double a = 2 * std::numbers::pi * j / 8;
    EXPECT_NEAR(re_only[static_cast<std::size_t>(j)], std::cos(a), 1e-15) << j;
    EXPECT_NEAR(im_only[static_cast<std::size_t>(j)], std::sin(a), 1e-15) << j;
  }
}

TEST(RealFft, RefusedLengthsClearTheDirectionAndLeaveTheData) {
  struct Case { int n; int direction; };
  const Case cases[] = {{7, 1}, {7, -1}, {58, 1}, {2 * 2310, -1}, {0, 1}, {-8, 1},
                        {2 * kMaxRealFftLength, 1}, {8, 2}, {8, -3}};
  for (const Case& c : cases) {
    std::vector<double> data = random_values(2 * kMaxRealFftLength + 2, 3);
    const std::vector<double> before = data;
    int direction = c.direction;
    real_fft(data.data(), c.n, direction);
    EXPECT_EQ(direction, 0) << c.n;
    EXPECT_TRUE(data == before) << c.n;
  }
  std::vector<double> data = random_values(10, 4);
  const std::vector<double> before = data;
  int none = 0;
  real_fft(data.data(), 8, none);
  EXPECT_EQ(none, 0);
  EXPECT_TRUE(data == before);
}

// Direct complex DFT with the sign of the exponent given.
std::vector<LComplex> direct_complex(const std::vector<LComplex>& z, int sign) {
  const int n = static_cast<int>(z.size());
  const std::vector<LComplex> w = roots(n, sign);
  std::vector<LComplex> out(z.size());
  for (int k = 0; k < n; ++k) {
    for (int j = 0; j < n; ++j) {
      out[static_cast<std::size_t>(k)] += z[static_cast<std::size_t>(j)] *
                                          w[static_cast<std::size_t>((static_cast<std::int64_t>(j) * k) % n)];
    }
  }
  return out;
}

TEST(ComplexFft, BothSignsOnSeparateArraysMatchTheDirectSum) {
  // Real and imaginary parts in arrays of their own (stride 1), lengths with every radix, with
  // both kernels.
  for (bool portable : {false, true}) {
  fft_use_portable_kernels(portable);
  for (int n : {2, 3, 4, 5, 7, 8, 11, 12, 13, 17, 19, 23, 30, 64, 81, 100, 189, 210, 1000, 1386}) {
    for (int sign : {+1, -1}) {
      const std::vector<double> a = random_values(static_cast<std::size_t>(n), 7u * static_cast<unsigned>(n));
      const std::vector<double> b = random_values(static_cast<std::size_t>(n), 9u * static_cast<unsigned>(n));
      std::vector<LComplex> z(static_cast<std::size_t>(n));
      for (std::size_t j = 0; j < z.size(); ++j) z[j] = {a[j], b[j]};
      const std::vector<LComplex> ref = direct_complex(z, sign);
      std::vector<double> re = a, im = b;
      int isn = sign;
      complex_fft(re.data(), im.data(), n, n, n, isn);
      ASSERT_EQ(isn, sign);
      long double max_error = 0, max_value = 0;
      for (std::size_t k = 0; k < ref.size(); ++k) {
        max_error = std::max(max_error, std::abs(LComplex(re[k], im[k]) - ref[k]));
        max_value = std::max(max_value, std::abs(ref[k]));
      }
      EXPECT_LE(max_error, 1e-13L * max_value) << "n = " << n << " sign " << sign;
    }
  }
  }
  fft_use_portable_kernels(false);
}

TEST(ComplexFft, TransformsEitherIndexOfATwoDimensionalArray) {
  // A 6 x 5 array stored row after row (column index fastest), interleaved (isn = 2).
  constexpr int rows = 6, cols = 5;
  const std::vector<double> v = random_values(2 * rows * cols, 21);
  auto at = [](const std::vector<double>& a, int r, int c) {
    return LComplex(a[static_cast<std::size_t>(2 * (r * cols + c))],
                    a[static_cast<std::size_t>(2 * (r * cols + c) + 1)]);
  };
  // Along the column index: 6 transforms of 5 consecutive points.
  std::vector<double> along_cols = v;
  int isn = 2;
  complex_fft(along_cols.data(), along_cols.data() + 1, rows * cols, cols, cols, isn);
  ASSERT_EQ(isn, 2);
  // Along the row index: 5 transforms of 6 points, 5 apart.
  std::vector<double> along_rows = v;
  isn = -2;
  complex_fft(along_rows.data(), along_rows.data() + 1, rows * cols, rows, rows * cols, isn);
  ASSERT_EQ(isn, -2);
  for (int r = 0; r < rows; ++r) {
    std::vector<LComplex> line;
    for (int c = 0; c < cols; ++c) line.push_back(at(v, r, c));
    const std::vector<LComplex> ref = direct_complex(line, +1);
    for (int c = 0; c < cols; ++c) EXPECT_LE(std::abs(at(along_cols, r, c) - ref[static_cast<std::size_t>(c)]), 1e-14L);
  }
  for (int c = 0; c < cols; ++c) {
    std::vector<LComplex> line;
    for (int r = 0; r < rows; ++r) line.push_back(at(v, r, c));
    const std::vector<LComplex> ref = direct_complex(line, -1);
    for (int r = 0; r < rows; ++r) EXPECT_LE(std::abs(at(along_rows, r, c) - ref[static_cast<std::size_t>(r)]), 1e-14L);
  }
}

TEST(ComplexFft, RefusesLengthsOutsideTheFactorLimits) {
  // 29 and 29^2: a prime above 23; 2310 = 2*3*5*7*11 and 462: square-free parts above 210;
  // 65536 * 2: longer than the longest transform.
  for (int n : {29, 29 * 29, 2310, 462, 2 * kMaxComplexFftLength}) {
    std::vector<double> data(2 * static_cast<std::size_t>(n), 1.0);
    int isn = 2;
    complex_fft(data.data(), data.data() + 1, n, n, n, isn);
    EXPECT_EQ(isn, 0) << n;
    EXPECT_TRUE(std::all_of(data.begin(), data.end(), [](double d) { return d == 1.0; })) << n;
  }
  // Inconsistent counts: the span is not a multiple of the length.
  std::vector<double> data(40, 1.0);
  int isn = 2;
  complex_fft(data.data(), data.data() + 1, 20, 4, 6, isn);
  EXPECT_EQ(isn, 0);
  // One point or none: nothing to do.
  isn = 2;
  complex_fft(data.data(), data.data() + 1, 1, 1, 1, isn);
  EXPECT_EQ(isn, 2);
  EXPECT_TRUE(std::all_of(data.begin(), data.end(), [](double d) { return d == 1.0; }));
}

TEST(RealFftUnscramble, ForwardThenInverseStepGivesFourTimesThePoints) {
  // The forward step makes twice the coefficients; the inverse step of those makes the points
  // whose inverse transform is twice the data, i.e. twice twice the points.
  for (int n : {1, 2, 3, 4, 7, 16, 1386}) {
    std::vector<double> v = random_values(2 * static_cast<std::size_t>(n) + 2, 40u + static_cast<unsigned>(n));
    const std::vector<double> before = v;
    real_fft_unscramble(v.data(), v.data() + 1, n, 2);
    real_fft_unscramble(v.data(), v.data() + 1, n, -2);
    for (int i = 0; i < 2 * n; ++i) {
      EXPECT_NEAR(v[static_cast<std::size_t>(i)], 4 * before[static_cast<std::size_t>(i)], 1e-13) << n << " " << i;
    }
  }
}

TEST(RealFftUnscramble, AfterTheComplexTransformGivesTwiceTheUnscaledCoefficients) {
  // The two public steps in a row are the forward real transform without its scaling by 1/n
  // (coefficients 0..n/2-1) and 1/(2n) (Nyquist pair).
  for (int n : {8, 30, 2772}) {
    const std::vector<double> x = random_values(static_cast<std::size_t>(n) + 2, 60u + static_cast<unsigned>(n));
    std::vector<double> steps = x, reference = x;
    int isn = 2;
    complex_fft(steps.data(), steps.data() + 1, n / 2, n / 2, n / 2, isn);
    real_fft_unscramble(steps.data(), steps.data() + 1, n / 2, isn);
    int direction = 1;
    real_fft(reference.data(), n, direction);
    for (int i = 0; i < n + 2; ++i) {
      const double factor = i < n ? n : 2.0 * n;
      EXPECT_NEAR(steps[static_cast<std::size_t>(i)], factor * reference[static_cast<std::size_t>(i)], 1e-12 * n) << n << " " << i;
    }
  }
}

TEST(FftLengthOk, AdmissibleAndRefusedLengths) {
  struct Case { int length; int expected; };
  const Case cases[] = {
      {4, -1}, {6, -1}, {512, -1}, {1024, -1}, {2048, -1}, {3072, -1}, {4096, -1},
      {2 * 9 * 2 * 7 * 11, -1},   // L/2 = 1386: square-free part 154
      {131072, -1}, {2 * 23 * 23, -1}, {2 * 2 * 3 * 5 * 7, -1}, {2 * 8 * 105, -1},
      {2 * 9 * 25 * 49, -1}, {2 * 2 * 23, -1}, {2 * 16 * 16 * 16 * 16, -1},
      {2, 0},                      // L/2 = 1
      {0, 0}, {-4, 0}, {7, 0}, {131071, 0},
      {2 * 29, 0}, {2 * 211, 0}, {2 * 29 * 29, 0},
      {2 * 2 * 3 * 7 * 11, 0},     // L/2 = 462: square-free part 462
      {2 * 11 * 23, 0},            // 253 above 210 although every prime is at most 23
      {2 * 16 * 13 * 17, 0},       // 221 after the factor 16
  };
  for (const Case& c : cases) EXPECT_EQ(fft_length_ok(c.length), c.expected) << c.length;
}

TEST(FftLengthOk, AgreesWithTheLengthsTheTransformAccepts) {
  std::vector<double> data(2 * 3000 + 2);
  for (int n = 4; n <= 2 * 3000; n += 2) {
    std::fill(data.begin(), data.end(), 0.0);
    int direction = 1;
    real_fft(data.data(), n, direction);
    EXPECT_EQ(direction == 1 ? -1 : 0, fft_length_ok(n)) << n;
  }
}

}  // namespace
}  // namespace pelmar
