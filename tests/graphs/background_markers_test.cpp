/*
 * Checks how place_background_markers sets the handle positions and the marker count for spectrum
 * 2 from its background factors. Shapes 3 and 6 get a left handle averaging points 3..5 and a
 * right one averaging points N−4..N−2. Shape 1 gets only the left handle, and shape 9 leaves the
 * count as it was. The fixture's frame maps one data unit to one row, so a handle's row is 450.5
 * minus the mean, truncated: 450.5 − 98.67 gives 351. Spectra with fewer than six points get no
 * handles and a count of 0.
 */
#include <gtest/gtest.h>

#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/plot_ranges.h"
#include "common/state_records.h"
#include "fit/model_value.h"
#include "graphs/background_markers.h"
#include "graphs/handle_positions.h"

namespace pelmar {
namespace {

class BackgroundMarkers : public testing::Test {
 protected:
  void SetUp() override {
    // Frame 100..900 x 50..455: y_min 0 lies on row 450, y_max 400 on row 50.
    plot_frame.table_width = 100;
    plot_frame.plot_right = 900;
    plot_frame.frame_top = 50;
    plot_frame.frame_bottom = 455;
    plot_ranges.y_min = 0.0f;
    plot_ranges.y_max = 400.0f;
    fit_control.point_count = 10;
    const double b1[10] = {90, 95, 100, 101, 102, 150, 200, 200, 203, 500};
    // Point 10's value of 500 lies outside both averaged ranges when N = 10, so it never shows in
    // a handle row.
    for (int j = 1; j <= 10; ++j) model_value_cache.background_factor(2, j) = b1[j - 1];
  }
};

TEST_F(BackgroundMarkers, ShapesThreeAndSixGetASecondHandleAtTheRightEnd) {
  for (int shape : {3, 6}) {
    background_model.background_shape = shape;
    place_background_markers(2);
    EXPECT_EQ(placement_state.marker_count, 2);
    EXPECT_EQ(handle_positions.handle_x(0, 1, 2), 108);   // frame_left + 16/2
    EXPECT_EQ(handle_positions.handle_y(0, 1, 2), 349);   // 450.5 − (100 + 101 + 102)/3
    EXPECT_EQ(handle_positions.handle_x(0, 2, 2), 892);   // frame_right − 16/2
    EXPECT_EQ(handle_positions.handle_y(0, 2, 2), 267);   // 450.5 − (150 + 200 + 200)/3, points 6..8
  }
}

TEST_F(BackgroundMarkers, OtherShapesGetOneHandleAndAnUnknownShapeKeepsTheCount) {
  // The count is preset to 4 so the test can tell shape 1 resetting it to 1 apart from shape 9
  // leaving it untouched.
  placement_state.marker_count = 4;
  background_model.background_shape = 1;
  place_background_markers(2);
  EXPECT_EQ(placement_state.marker_count, 1);
  EXPECT_EQ(handle_positions.handle_y(0, 1, 2), 349);
  EXPECT_EQ(handle_positions.handle_x(0, 2, 2), 0);   // no second handle placed

  placement_state.marker_count = 4;
  background_model.background_shape = 9;
  place_background_markers(2);
  EXPECT_EQ(placement_state.marker_count, 4);
  EXPECT_EQ(handle_positions.handle_x(0, 1, 2), 108);
}

TEST_F(BackgroundMarkers, ASpectrumTooShortForTheHandlePointsGetsNone) {
  background_model.background_shape = 3;
  placement_state.marker_count = 2;
  for (int n : {0, 1, 5}) {
    fit_control.point_count = n;   // handles stand on points 3..5 and N−4..N−2
    // Reset on each round so a handle left from an earlier call cannot pass the zero check.
    handle_positions = HandlePositions{};
    place_background_markers(2);
    EXPECT_EQ(placement_state.marker_count, 0) << n;
    EXPECT_EQ(handle_positions.handle_x(0, 1, 2), 0) << n;
  }
  fit_control.point_count = 6;   // the shortest with both: points 3..5 and 2..4
  place_background_markers(2);
  EXPECT_EQ(placement_state.marker_count, 2);
  EXPECT_EQ(handle_positions.handle_y(0, 1, 2), 349);   // 450.5 − (100 + 101 + 102)/3
  EXPECT_EQ(handle_positions.handle_y(0, 2, 2), 351);   // 450.5 − (95 + 100 + 101)/3
}

}  // namespace
}  // namespace pelmar
