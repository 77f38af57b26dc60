/*
 * Checks the floating point guard and two headless hooks. Inside run_trapped, a zero divide or an
 * invalid operation prints the message fp_exception_message builds for that kind and ends the
 * process with exit code 3, while a quiet NaN comparison passes. The headless message_box answers
 * with its default button, and posted commands come back first in, first out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/fp_trap.h"
#include "platform/hooks.h"

namespace {

using namespace pelmar::platform;

// Volatile keeps the compiler from folding 1.0 / 0.0 or sqrt(-1.0), so each operation runs at run
// time inside the guard.
volatile double g_zero = 0.0;

TEST(FpTrapDeathTest, ZeroDivideInsideGuardShowsMessageAndEnds) {
  EXPECT_EXIT(run_trapped([] { volatile double r = 1.0 / g_zero; (void)r; }),
              testing::ExitedWithCode(3), "Error: In the program following floating point "
              "exception occures:\n \"zero divide\"\n\nProgram will be terminated!");
}

TEST(FpTrapDeathTest, InvalidOperationInsideGuardEnds) {
  EXPECT_EXIT(run_trapped([] { volatile double r = std::sqrt(-1.0 + g_zero); (void)r; }),
              testing::ExitedWithCode(3), "invalid number");
}

TEST(FpTrap, NanComparedWithIslessDoesNotTrap) {
  bool less = true;
  run_trapped([&] {
    volatile double nan = std::numeric_limits<double>::quiet_NaN();
    // std::isless compares quietly and raises no invalid operation on a NaN, so no trap fires;
    // both terms are false and less ends false.
    less = std::isless(nan, 1.0) || std::isnan(nan) == false;
  });
  EXPECT_FALSE(less);
}

TEST(FpTrap, MessageNamesEveryKind) {
  const struct { int code; const char* kind; } cases[] = {
      {kFpInvalid, "\"invalid number\""}, {kFpDenormal, "\"denormalized number\""},
      {kFpZeroDivide, "\"zero divide\""}, {kFpOverflow, "\"overflow\""},
      {kFpUnderflow, "\"underflow\""},    {kFpInexact, "\"inexact precision\""},
      {7, "\"non-IEEE type\""}};
  for (const auto& c : cases)
    EXPECT_EQ(fp_exception_message(c.code),
              std::string("In the program following floating point exception occures:\n ") +
                  c.kind + "\n\nProgram will be terminated!");
}

TEST(Hooks, HeadlessMessageBoxAnswersWithItsDefaultButton) {
  EXPECT_EQ(message_box("t", "c", kOkCancel, kIconError), kIdOk);
  // The last argument picks the default button by position: 2 of Yes/No answers No, 3 of
  // Yes/No/Cancel answers Cancel, and without it the first, OK.
  EXPECT_EQ(message_box("t", "c", kYesNo, kIconQuestion, 2), kIdNo);
  EXPECT_EQ(message_box("t", "c", kYesNoCancel, kIconQuestion, 3), kIdCancel);
}

TEST(Hooks, PostedCommandsArriveInOrder) {
  post_command(204);
  post_command(126);
  int c = 0;
  ASSERT_TRUE(take_posted_command(c));
  EXPECT_EQ(c, 204);
  ASSERT_TRUE(take_posted_command(c));
  EXPECT_EQ(c, 126);
  EXPECT_FALSE(take_posted_command(c));
}

}  // namespace
