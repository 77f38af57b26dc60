// The transmission nonlinearity: T and its slope for each transmission mode, the cut of the
// exponential, the slope against central differences, and the unchanged value of call mode 1.
#include "fit/transmission.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/model_description.h"
#include "numeric_checks.h"

namespace pelmar {
namespace {

class Transmission : public testing::Test {
 protected:
  // Sets the global transmission mode before each call, because transmission_function reads the
  // mode from there rather than taking it. With call mode 0 it returns T and overwrites its
  // argument with the slope, which is copied out.
  static double apply(int transmission_mode, double s, double* slope) {
    model_description.transmission_mode = transmission_mode;
    double v = s;
    const double t = transmission_function(0, v);
    *slope = v;
    return t;
  }
};

// Mode 0 is the identity, mode 1 gives 1 − e^(−s) and mode −1 gives e^s − 1. At s = 1000, mode 1
// is cut to T = 1 with slope 0, while at 900 it is still computed. Modes 2 and −3 give 0 and leave
// the argument at s.
TEST_F(Transmission, ValueAndSlopeOfEachMode) {
  struct Case { int mode; double s, t, slope; };
  for (const Case c : {Case{0, 0.37, 0.37, 1.0}, Case{0, -2.0, -2.0, 1.0},
                       Case{1, 0.0, 0.0, 1.0}, Case{1, 1.0, 1.0 - std::exp(-1.0), std::exp(-1.0)},
                       Case{1, 1000.0, 1.0, 0.0}, Case{1, 900.0, 1.0 - std::exp(-900.0), std::exp(-900.0)},
                       Case{-1, 0.5, std::exp(0.5) - 1.0, std::exp(0.5)}, Case{-1, -1000.0, -1.0, 0.0},
                       Case{2, 0.5, 0.0, 0.5}, Case{-3, 0.5, 0.0, 0.5}}) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " s " << c.s);
    double slope = 0.0;
    EXPECT_DOUBLE_EQ(apply(c.mode, c.s, &slope), c.t);
    EXPECT_DOUBLE_EQ(slope, c.slope);
  }
}

// Float arguments and a central-difference step of 1e-3 must reproduce the returned slope within
// 1e-8.
TEST_F(Transmission, SlopeIsTheDerivativeOfT) {
  for (const int mode : {0, 1, -1}) {
    for (const float s : {-0.8f, 0.0f, 0.3f, 2.5f}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " s " << s);
      double slope = 0.0;
      apply(mode, s, &slope);
      auto f = [&](float v) {
        double ignored = 0.0;
        return apply(mode, v, &ignored);
      };
      EXPECT_NEAR(slope, fit_testing::central_difference(f, s, 1e-3), 1e-8);
    }
  }
}

TEST_F(Transmission, CallMode1ReturnsTheValueUntouched) {
  model_description.transmission_mode = 1;
  double s = 0.625;
  EXPECT_EQ(transmission_function(1, s), 0.625);
  EXPECT_EQ(s, 0.625);
}

// s = −1e30 in mode 1 and +1e30 in mode −1 must give finite values beyond 1e37 in size rather than
// infinities.
TEST_F(Transmission, NegativeAbsorptionOfAnySizeStaysFinite) {
  double slope = 0.0;
  const double t = apply(1, -1e30, &slope);
  EXPECT_TRUE(std::isfinite(t));
  EXPECT_TRUE(std::isfinite(slope));
  EXPECT_LT(t, -1e37);
  const double e = apply(-1, 1e30, &slope);
  EXPECT_TRUE(std::isfinite(e));
  EXPECT_GT(e, 1e37);
}

}  // namespace
}  // namespace pelmar
