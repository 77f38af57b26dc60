// Alias sums of an integrand with a known closed form: the set of alias frequencies for the
// counts above and below that each Alpha gives, the phase of each alias at the grid start, the
// order in which the derivative indices are asked, and the request restored.
#include "fit/alias_sum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace pelmar {
namespace {

struct Call {
  int slot;
  int part;
  float t;
};
std::vector<Call> calls;

// (slot + 1)·e^(i·s) + slot·s (real part), a different complex function per slot.
std::complex<double> known(int slot, double s) {
  return static_cast<double>(slot + 1) * std::polar(1.0, s) + static_cast<double>(slot) * s;
}

double recording_integrand(LineRequest& request, const ParameterValues&, float t) {
  calls.push_back({request.slot, request.part, t});
  const std::complex<double> v = known(request.slot, t);
  return request.part == kImaginaryPart ? v.imag() : v.real();
}

struct AliasCase {
  int alpha;
  int above;   // (Alpha − 1) div 2
  int below;   // Alpha div 2
};

class AliasSum : public testing::TestWithParam<AliasCase> {};

TEST_P(AliasSum, SumsEveryAliasWithItsPhaseAtTheGridStart) {
  const AliasCase c = GetParam();
  ASSERT_EQ(c.above, (c.alpha - 1) / 2);
  ASSERT_EQ(c.below, c.alpha / 2);
  const float t = 0.3f;
  const float step = 2.5f;
  const int top_slot = 3;
  for (const double cycles : {0.0, 0.5, 0.25, -3.7, 1234.3}) {
    SCOPED_TRACE(testing::Message() << "Alpha " << c.alpha << " cycles " << cycles);
    calls.clear();
    AliasSums sums;
    LineRequest request{top_slot, kImaginaryPart, 0};
    ParameterValues params;
    float out_re = 0.0f;
    float out_im = 0.0f;
    sum_over_grid(out_re, out_im, sums, recording_integrand, request, params, t, step, c.above, c.below, cycles);
    EXPECT_EQ(request.slot, top_slot);
    EXPECT_EQ(request.part, kImaginaryPart);
    // The aliases t + a·step, a = −below..above (formed by repeated single-precision addition),
    // each turned by e^(−2πi·a·cycles).
    std::vector<float> expected_frequencies = {t};
    std::vector<int> alias_numbers = {0};
    float s = t;
    for (int a = 1; a <= c.above; ++a) {
      s = s + step;
      expected_frequencies.push_back(s);
      alias_numbers.push_back(a);
    }
    s = t;
    for (int a = 1; a <= c.below; ++a) {
      s = s - step;
      expected_frequencies.push_back(s);
      alias_numbers.push_back(-a);
    }
    for (int m = 1; m <= top_slot + 1; ++m) {
      std::complex<double> expected;
      for (std::size_t i = 0; i < alias_numbers.size(); ++i) {
        const double turns = alias_numbers[i] * cycles;
        expected += known(m - 1, expected_frequencies[i]) *
                    std::polar(1.0, -2.0 * std::numbers::pi * (turns - std::round(turns)));
      }
      EXPECT_NEAR(sums.re(m), expected.real(), 1e-12 * (1.0 + std::abs(expected))) << "index " << m;
      EXPECT_NEAR(sums.im(m), expected.imag(), 1e-12 * (1.0 + std::abs(expected))) << "index " << m;
      if (m == top_slot + 1) {
        EXPECT_EQ(out_re, static_cast<float>(sums.re(m)));
        EXPECT_EQ(out_im, static_cast<float>(sums.im(m)));
      }
    }
    // Every frequency is asked for all indices, highest first, real part before imaginary.
    ASSERT_EQ(calls.size(), static_cast<std::size_t>(2 * (top_slot + 1) * c.alpha));
    std::vector<float> frequencies;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      const std::size_t within = i % static_cast<std::size_t>(2 * (top_slot + 1));
      EXPECT_EQ(calls[i].slot, top_slot - static_cast<int>(within / 2));
      EXPECT_EQ(calls[i].part, within % 2 == 0 ? kRealPart : kImaginaryPart);
      EXPECT_EQ(calls[i].t, calls[i - within].t);
      if (within == 0) frequencies.push_back(calls[i].t);
    }
    EXPECT_EQ(frequencies, expected_frequencies);
  }
}

INSTANTIATE_TEST_SUITE_P(Alphas, AliasSum,
                         testing::Values(AliasCase{1, 0, 0}, AliasCase{2, 0, 1}, AliasCase{3, 1, 1},
                                         AliasCase{4, 1, 2}, AliasCase{8, 3, 4}),
                         [](const testing::TestParamInfo<AliasCase>& info) {
                           return "Alpha" + std::to_string(info.param.alpha);
                         });

TEST(AliasSumValue, TheValueRequestAsksOnlyIndexZero) {
  calls.clear();
  AliasSums sums;
  LineRequest request{0, kRealPart, 0};
  ParameterValues params;
  float re = 0.0f;
  float im = 0.0f;
  sum_over_grid(re, im, sums, recording_integrand, request, params, 1.0f, 4.0f, 1, 1, 0.5);
  ASSERT_EQ(calls.size(), 6u);
  for (const Call& call : calls) EXPECT_EQ(call.slot, 0);
  // Aliases at 5 and −3 with the phases −1 (a half cycle each).
  const std::complex<double> expected = known(0, 1.0) - known(0, 5.0) - known(0, -3.0);
  EXPECT_NEAR(re, expected.real(), 1e-6);
  EXPECT_NEAR(im, expected.imag(), 1e-6);
}

}  // namespace
}  // namespace pelmar
