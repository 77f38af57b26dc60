// The counts of a task at the edges of their ranges: each count just inside is accepted, each just
// outside refused with the message the user is shown for it.
#include <gtest/gtest.h>

#include <string>

#include "model/fit_control_check.h"

namespace pelmar {
namespace {

TEST(FitControlCheck, EachCountIsRefusedJustOutsideItsRangeWithItsMessage) {
  const std::string end = "\n\nComputation will be terminated!";
  struct Case {
    int spectra, params, points;
    std::string message;  // empty: accepted
  } cases[] = {
      {1, 1, 1, ""},
      {16, 205, 2048, ""},
      {0, 10, 512, "Number of spectra 0 is out of the range 1 to 16!"},
      {17, 10, 512, "Number of spectra 17 is out of the range 1 to 16!"},
      {-3, 10, 512, "Number of spectra -3 is out of the range 1 to 16!"},
      {2, 0, 512, "Zero number of parameters or their constrains." + end},
      {2, 206, 512, "Maximum number of parameters or their constrains exceeded." + end},
      {2, 10, 0, "Error in the number of points declaration." + end},
      {2, 10, 2049, "Inacceptable number of experimental points." + end},
      // The series count is named first, then the parameters, then the points.
      {17, 0, 0, "Number of spectra 17 is out of the range 1 to 16!"},
      {2, 206, 2049, "Maximum number of parameters or their constrains exceeded." + end},
  };
  for (const Case& c : cases) {
    FitControl fc;
    fc.spectrum_count = c.spectra;
    fc.param_count = c.params;
    fc.point_count = c.points;
    EXPECT_EQ(checked(fc), c.message) << c.spectra << " " << c.params << " " << c.points;
    EXPECT_EQ(checked_series_count(c.spectra).empty(), c.spectra >= 1 && c.spectra <= 16) << c.spectra;
  }
}

}  // namespace
}  // namespace pelmar
