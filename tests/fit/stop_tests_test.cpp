// The stop tests in their order, the convergence criteria Q and R, and the run clock.
#include "fit/stop_tests.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "fit_test_support.h"

namespace pelmar {
namespace {

using fit_testing::fake_ms;

struct CheckStopCase {
  const char* name;
  int preset_code;
  float rlim; int nrlim; float r; int r_count;
  float qlim; int nqlim; float q; int q_count;
  float dlim; float objective;
  int alim; int approximation;
  int timlim; std::int64_t elapsed_ms;
  int code;            // expected stop code
  int r_count_after;
  int q_count_after;
  int elapsed_s;       // expected elapsed seconds
};

class CheckStop : public ::testing::TestWithParam<CheckStopCase> {
 protected:
  void SetUp() override { fit_testing::reset_fit_state(1, 3, 10); }
};

TEST_P(CheckStop, FirstTestThatFiresSetsTheCode) {
  const CheckStopCase& c = GetParam();
  FitControl& fc = fit_control;
  clock_value(kClockStart);   // at 0 ms
  fake_ms = c.elapsed_ms;
  fc.stop_code = c.preset_code;
  fc.rlim = c.rlim; fc.nrlim = c.nrlim; fc.r_value = c.r; fc.r_count = c.r_count;
  fc.qlim = c.qlim; fc.nqlim = c.nqlim; fc.q_value = c.q; fc.q_count = c.q_count;
  fc.dlim = c.dlim; fc.objective = c.objective;
  fc.alim = c.alim; fc.approximation_no = c.approximation;
  fc.timlim = c.timlim;
  check_stop();
  EXPECT_EQ(fc.stop_code, c.code);
  EXPECT_EQ(fc.r_count, c.r_count_after);
  EXPECT_EQ(fc.q_count, c.q_count_after);
  EXPECT_EQ(fc.elapsed_s, c.elapsed_s);
}

// Columns: preset | RLIM NRLIM R r_count | QLIM NQLIM Q q_count | DLIM F | ALIM approx |
//          TIMLIM elapsed ms | code r_count q_count elapsed s
INSTANTIATE_TEST_SUITE_P(
    Table, CheckStop,
    ::testing::Values(
        // A code already set is kept; the clock is still read.
        CheckStopCase{"CodeSetIsKept", 6, 100000, 2, 1e6f, 1, 100, 2, 1e3f, 1, 0, 0, 5, 9,
                      10, 20000, 6, 1, 1, 20},
        // R fires on its second count; Q is then not advanced.
        CheckStopCase{"RFiresFirst", 0, 100000, 2, 1e6f, 1, 100, 2, 1e3f, 1, 0, 1, 50, 1,
                      1000, 0, 1, 2, 1, 0},
        // R counts without firing, then Q fires.
        CheckStopCase{"QAfterR", 0, 100000, 2, 1e6f, 0, 100, 2, 1e3f, 1, 0, 1, 50, 1, 1000, 0,
                      2, 1, 2, 0},
        // Below their limits both counters start again.
        CheckStopCase{"CountersReset", 0, 100000, 2, 5.0f, 3, 100, 2, 99.9f, 5, 0, 1, 50, 1,
                      1000, 0, 0, 0, 0, 0},
        // Objective, approximation limit and time met together: the objective comes first.
        CheckStopCase{"ObjectiveFirst", 0, 100000, 2, 1, 0, 100, 2, 1, 0, 0.5f, 0.5f, 3, 3, 1,
                      5000, 3, 0, 0, 5},
        // A DLIM of 0 stops an objective of 0, not a small positive one.
        CheckStopCase{"ZeroObjective", 0, 100000, 2, 1, 0, 100, 2, 1, 0, 0, 0, 50, 1, 1000, 0,
                      3, 0, 0, 0},
        CheckStopCase{"SmallObjective", 0, 100000, 2, 1, 0, 100, 2, 1, 0, 0, 1e-30f, 50, 1,
                      1000, 0, 0, 0, 0, 0},
        // The approximation limit before the time limit.
        CheckStopCase{"ApproximationsBeforeTime", 0, 100000, 2, 1, 0, 100, 2, 1, 0, 0, 1, 3, 3,
                      1, 5000, 4, 0, 0, 5},
        CheckStopCase{"AlimNegativeIsOff", 0, 100000, 2, 1, 0, 100, 2, 1, 0, 0, 1, -1, 1000,
                      1000, 0, 0, 0, 0, 0},
        // Elapsed time is rounded, halves up: 999.5 s is 1000 s, 999.499 s is 999 s.
        CheckStopCase{"TimeLimitAtHalf", 0, 100000, 2, 1, 0, 100, 2, 1, 0, 0, 1, 50, 1, 1000,
                      999500, 5, 0, 0, 1000},
        CheckStopCase{"TimeLimitBelowHalf", 0, 100000, 2, 1, 0, 100, 2, 1, 0, 0, 1, 50, 1,
                      1000, 999499, 0, 0, 0, 999},
        CheckStopCase{"TimlimNegativeIsOff", 0, 100000, 2, 1, 0, 100, 2, 1, 0, 0, 1, 50, 1, -1,
                      99999000, 0, 0, 0, 99999},
        // A test switched off leaves its counter as it is.
        CheckStopCase{"RlimNegativeIsOff", 0, -1, 2, 1e9f, 7, 100, 2, 1, 0, 0, 1, 50, 1, 1000,
                      0, 0, 7, 0, 0},
        CheckStopCase{"NrlimNegativeIsOff", 0, 100000, -1, 1e9f, 7, 100, 2, 1e3f, 1, 0, 1, 50,
                      1, 1000, 0, 2, 7, 2, 0},
        CheckStopCase{"QlimNegativeIsOff", 0, 100000, 2, 1, 0, -1, 2, 1e9f, 4, 0, 1, 50, 1,
                      1000, 0, 0, 0, 4, 0}),
    [](const ::testing::TestParamInfo<CheckStopCase>& info) {
      return std::string(info.param.name);
    });

class StopTests : public ::testing::Test {
 protected:
  void SetUp() override { fit_testing::reset_fit_state(1, 3, 10); }
};

TEST_F(StopTests, ObjectiveThatIsNotANumberNeverFires) {
  fit_control.dlim = 1e30f;
  fit_control.rlim = -1;
  fit_control.qlim = -1;
  fit_control.alim = -1;
  fit_control.timlim = -1;
  fit_control.objective = std::numeric_limits<float>::quiet_NaN();
  check_stop();
  EXPECT_EQ(fit_control.stop_code, 0);
}

TEST_F(StopTests, QTestNeedsTwoApproximationsInARow) {
  FitControl& fc = fit_control;
  fc.qlim = 100; fc.nqlim = 2; fc.rlim = -1; fc.alim = -1; fc.timlim = -1; fc.objective = 1;
  const float q[] = {150, 50, 150, 150};
  const int expected[] = {0, 0, 0, kStopQTest};
  for (int i = 0; i < 4; ++i) {
    fc.q_value = q[i];
    check_stop();
    EXPECT_EQ(fc.stop_code, expected[i]) << i;
  }
}

TEST_F(StopTests, QIsTheSmallestErrorToCorrectionRatioOfAFreeParameter) {
  FitControl& fc = fit_control;
  fc.qlim = 100;
  fc.rlim = 100000;
  fc.objective = 8.0f;
  // Ratios: |0.5/-0.25| = 2, fixed, |3/1| = 3, zero correction, |1/0.8| = 1.25.
  const std::vector<float> errors = {0.5f, 0.0f, 3.0f, 2.0f, 1.0f};
  const std::vector<double> delta = {-0.25, 1e-9, 1.0, 0.0, 0.8};
  update_q_r(errors, delta, 10.0f);
  EXPECT_FLOAT_EQ(fc.q_value, 1.25f);
  EXPECT_EQ(fc.q_limiting_param, -5);
  // R = |F / (F0 - F)| = 8 / 2.
  EXPECT_FLOAT_EQ(fc.r_value, 4.0f);
}

TEST_F(StopTests, QAndRLimitsCases) {
  FitControl& fc = fit_control;
  fc.objective = 8.0f;
  const std::vector<float> errors = {1.0f};
  const std::vector<double> tiny = {1e-300};
  // A correction so small that the ratio exceeds every float: Q stays big_value, no parameter.
  fc.qlim = 100; fc.rlim = 100000;
  update_q_r(errors, tiny, 8.0f);
  EXPECT_EQ(fc.q_value, kBigValue);
  EXPECT_EQ(fc.q_limiting_param, 0);
  // No decrease: R is big_value.
  EXPECT_EQ(fc.r_value, kBigValue);
  // No parameters at all.
  update_q_r({}, {}, 9.0f);
  EXPECT_EQ(fc.q_value, kBigValue);
  EXPECT_EQ(fc.q_limiting_param, 0);
  // QLIM negative: Q is left alone and no parameter is named; RLIM not positive: R is 0.
  fc.qlim = -1; fc.rlim = 0; fc.q_value = 0; fc.q_limiting_param = -3;
  const std::vector<double> delta = {0.5};
  update_q_r(errors, delta, 9.0f);
  EXPECT_EQ(fc.q_value, 0.0f);
  EXPECT_EQ(fc.q_limiting_param, 0);
  EXPECT_EQ(fc.r_value, 0.0f);
}

TEST_F(StopTests, RunClockCountsWholeSecondsFromItsStart) {
  fake_ms = 86399000;   // one second before midnight: the monotonic clock does not wrap
  EXPECT_EQ(clock_value(kClockStart), 0);
  const std::int64_t offsets[] = {0, 499, 500, 1499, 1500, 3600000};
  const int seconds[] = {0, 0, 1, 1, 2, 3600};
  for (int i = 0; i < 6; ++i) {
    fake_ms = 86399000 + offsets[i];
    EXPECT_EQ(clock_value(kClockElapsed), seconds[i]) << offsets[i];
  }
  EXPECT_EQ(clock_value(0), 0);
}

TEST(StopReasonTable, TextsArePaddedTo36) {
  const char* texts[] = {"R-TEST", "Q-TEST", "OBJECT FUNCTION", "NUMBER OF APPROXIMATIONS",
                         "TIME LIMIT", "OPERATOR REQUEST", "PARAMETER BOUNDS", "METHOD FAILURE",
                         "ZERO GRADIENT", "ZERO APPROX. RESTRICTION", "UNKNOWN REASON",
                         "METHOD FAILURE"};
  for (int code = 1; code <= 12; ++code) {
    std::string expected = texts[code - 1];
    expected.resize(36, ' ');
    EXPECT_EQ(std::string(kStopReasonTable(code).view()), expected) << code;
    EXPECT_EQ(std::string(stop_reason(code).view()), expected) << code;
  }
  EXPECT_EQ(std::string(stop_reason(0).view()), std::string(36, ' '));
  EXPECT_EQ(std::string(stop_reason(13).view()), std::string(36, ' '));
}

}  // namespace
}  // namespace pelmar
