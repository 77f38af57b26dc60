#include <gtest/gtest.h>

#include "graphs/plot_coordinates.h"

#include <limits>

namespace pelmar {
namespace {

struct ToPixel {
  float low, high;
  int first, last;
  float v;
  int expected;
};

TEST(PlotCoordinates, ValueToPixelRoundsHalvesUpAndTruncatesNegativesTowardZero) {
  const ToPixel cases[] = {
      {0, 10, 0, 100, 5, 50},         // the middle of the range
      {0, 10, 100, 0, 5, 50},         // a y axis: the pixel range runs backwards
      {0, 1, 400, 100, 0.2f, 340},    // 400.5 − 60
      {0, 10, 0, 100, -1, -9},        // −9.5 truncated toward zero
      {0, 10, 0, 100, -0.06f, 0},     // −0.1 truncated toward zero
      {0, 10, 0, 100, 0.05f, 1},      // 0.5 + 0.5 rounds up
      {-10, 10, 0, 800, 10, 800},     // the upper end
      {0, 10, 0, 100, 1e30f, 1 << 30},   // held inside the int range
  };
  for (const ToPixel& c : cases)
    EXPECT_EQ(value_to_pixel(c.low, c.high, c.first, c.last, c.v), c.expected)
        << c.low << ".." << c.high << " -> " << c.first << ".." << c.last << " at " << c.v;
}

TEST(PlotCoordinates, ValueToPixelOfAnEmptyRangeOrABadValueIsTheFirstPixelOrTheLimit) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const ToPixel cases[] = {
      {3, 3, 17, 400, 3, 17},               // zero-width window
      {1e15f, 1e15f, 17, 400, 5, 17},
      {0, 10, 17, 400, nan, 17},            // not a number
      {nan, 10, 17, 400, 5, 17},
      {0, inf, 17, 400, 5, 17},             // a window end that is not finite
      {-inf, inf, 17, 400, 5, 17},
      {0, 10, 0, 100, inf, 1 << 30},        // beyond every pixel
      {0, 10, 0, 100, -inf, -(1 << 30)},
      {0, 10, 100, 0, inf, -(1 << 30)},
      {1e15f, -1e15f, 680, 600, 0, 640},    // the start values of an empty residual range
      {0, 10, 0, 100, 1e15f, 1 << 30},
      {0, 10, 0, 100, -1e15f, -(1 << 30)},
      {0, 1e-30f, 0, 1000, 1, 1 << 30},     // a tiny window
  };
  for (const ToPixel& c : cases)
    EXPECT_EQ(value_to_pixel(c.low, c.high, c.first, c.last, c.v), c.expected)
        << c.low << ".." << c.high << " -> " << c.first << ".." << c.last << " at " << c.v;
  EXPECT_FLOAT_EQ(pixel_to_value(2.5f, 2.5f, 0, 100, 50), 2.5f);   // zero-width window: its value
}

TEST(PlotCoordinates, PixelToValueIsTheInverseMapping) {
  EXPECT_FLOAT_EQ(pixel_to_value(0, 10, 0, 100, 25), 2.5f);
  EXPECT_FLOAT_EQ(pixel_to_value(-10, 10, 0, 800, 200), -5.0f);
  EXPECT_FLOAT_EQ(pixel_to_value(0, 10, 0, 100, 150), 15.0f);   // no clamping
  // 5001 points spread evenly over a range, as the distribution areas use them.
  EXPECT_FLOAT_EQ(pixel_to_value(1, 2, 1, 5001, 2501), 1.5f);
  EXPECT_FLOAT_EQ(pixel_to_value(1, 2, 1, 5001, 5001), 2.0f);
  EXPECT_FLOAT_EQ(pixel_to_value(4, 8, 3, 3, 3), 4.0f);   // an empty pixel range
}

}  // namespace
}  // namespace pelmar
