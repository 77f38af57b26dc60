// The coordinates text under the pointer, by the x axis and the mode: signs, integer columns,
// fractions without the zero before the point and held below .999/.9999 on the velocity axis.
#include <gtest/gtest.h>

#include <string>

#include "app/pointer_feedback.h"

namespace pelmar {
namespace {

TEST(PointerFeedback, CoordinatesTextsByAxisAndMode) {
  struct Case {
    CoordinateLayout layout;
    float x, y;
    const char* text;
  };
  const Case cases[] = {
      {CoordinateLayout::Velocity, -12.345f, 0.05f, "-12.345,   0.0500  "},
      {CoordinateLayout::Velocity, 9.9996f, 0.99996f, " 9.999,   0.9999  "},   // never rounded up to 10
      {CoordinateLayout::Velocity, 0.5f, -0.125f, " 0.500, - 0.1250  "},
      {CoordinateLayout::ChannelCounts, 511.6f, 12345.0f, "  512,    12345 "},
      {CoordinateLayout::Channel, 100.2f, 0.0125f, " 100,   0.0125  "},
      {CoordinateLayout::Channel, 7.0f, -0.5f, "   7, - 0.5000  "},
      {CoordinateLayout::ChannelCalibration, 300.0f, 12.25f, " 300,   12.2500  "},
  };
  for (const Case& c : cases) EXPECT_EQ(coordinates_text(c.layout, c.x, c.y), c.text) << c.text;
}

}  // namespace
}  // namespace pelmar
