// The subspectrum of one Lorentzian component against its closed form (the other component's
// intensity set to zero), and the handle pixels of a sextet, a doublet and a singlet for a known
// frame, with the handle beyond the last point and the length of a handle on the background row.
#include "results/component_subspectra.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/compiled_model.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/plot_ranges.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "fit/compiled_model_builder.h"
#include "fit/evaluation_grid.h"
#include "fit/model_components.h"
#include "fit/model_value.h"
#include "fit/paged_storage.h"
#include "graphs/handle_positions.h"
#include "graphs/result_handles.h"
#include "model/model_columns.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

class ComponentSubspectra : public testing::Test {
 protected:
  void SetUp() override {
    background_model.background_param_count = 1;
    background_model.background_shape = 1;
    background_model.background_mode = 1;
    fit_control.spectrum_count = 1;
  }
  void TearDown() override {
    close_paged_storage(true);
  }
  void name(int slot, const char* text, float value) {
    parameter_table.names(slot) = text;
    parameter_table.values(slot, 1) = value;
    parameter_table.errors(slot, 1) = 0.1f;
  }
  void kinds(int sextets, int doublets, int singlets) {
    component_counts = ComponentCounts{};
    component_counts.component_kind_count = 3;
    component_counts.component_counts(1) = sextets;
    component_counts.component_counts(2) = doublets;
    component_counts.component_counts(3) = singlets;
  }

  testing_support::TempDir dir_;
};

TEST_F(ComponentSubspectra, ALorentzianComponentOnAFlatBackground) {
  constexpr int n = 64;
  fit_control.point_count = n;
  for (int j = 1; j <= n; ++j) spectrum_points.x(1, j) = -8.0f + 0.25f * static_cast<float>(j - 1);
  name(1, "B1R1", 1000.0f);
  name(2, "HI1L01N", 0.2f);
  name(3, "P01L01N", -1.5f);
  name(4, "S01L01N", 0.4f);
  name(5, "HI1L02N", 0.1f);
  name(6, "P01L02N", 2.0f);
  name(7, "S01L02N", 0.3f);
  fit_control.param_count = 7;
  kinds(0, 0, 2);
  line_intensity_column(1, 1) = 1;   // slot 2
  line_intensity_column(1, 2) = 4;   // slot 5
  fit_testing::DiscreteModelLayout spec;
  spec.lines = {{{{4, 1, 1.0}}, {{2, 1, 1.0}}, {{3, 1, 1.0}}}, {{{7, 1, 1.0}}, {{5, 1, 1.0}}, {{6, 1, 1.0}}}};
  fit_testing::build_discrete_model(spec, kClassDiscrete);
  ASSERT_EQ(setup_model_grid(1, 1), kGridOk);
  ASSERT_GE(open_paged_storage(transform_work, kPagingUnit, dir_.file(kPagingFileName), paging_control.matrix_rows,
                               paging_control.matrix_columns + 3),
            0);
  place_kernel_column(transform_work);
  mean_background_level = 1000.0f;

  ParameterValues saved;
  for (int i = 1; i <= 7; ++i) saved(i) = parameter_table.values(i, 1);
  compute_component_curve(1, 1, saved);
  EXPECT_EQ(parameter_table.values(5, 1), 0.0f);   // the other intensity stays 0
  compute_component_curve(1, 2, saved);
  EXPECT_EQ(parameter_table.values(2, 1), 0.0f);
  EXPECT_EQ(parameter_table.values(5, 1), 0.1f);
  for (int j = 1; j <= n; ++j) {
    const double x = spectrum_points.x(1, j);
    const double h1 = 2.0 * (x + 1.5) / 0.4, h2 = 2.0 * (x - 2.0) / 0.3;
    EXPECT_NEAR(component_curves(j, 1, 1), 1000.0 * (1.0 - 0.2 / (1.0 + h1 * h1)), 2e-3) << "x = " << x;
    EXPECT_NEAR(component_curves(j, 1, 2), 1000.0 * (1.0 - 0.1 / (1.0 + h2 * h2)), 2e-3) << "x = " << x;
  }
}

// Frame 0..1000 × 0..405: x −10..10 on columns 0..1000, y 900..1100 on rows 400..0.
TEST_F(ComponentSubspectra, HandlePixelsForAKnownFrame) {
  constexpr int n = 21;
  fit_control.point_count = n;
  plot_frame.table_width = 0;
  plot_frame.plot_right = 1000;
  plot_frame.frame_top = 0;
  plot_frame.frame_bottom = 405;
  plot_ranges.x_min = -10.0f;
  plot_ranges.x_max = 10.0f;
  plot_ranges.x_step = 1.0f;
  plot_ranges.y_min = 900.0f;
  plot_ranges.y_max = 1100.0f;
  mean_background_level = 1000.0f;
  for (int j = 1; j <= n; ++j) {
    spectrum_points.x(1, j) = static_cast<float>(j - 11);
    model_value_cache.background_factor(1, j) = 1000.0 + j;
    component_curves(j, 1, 1) = 1000.0f - 10.0f * static_cast<float>(j);   // an absorption
    component_curves(j, 1, 2) = 1000.0f + 5.0f * static_cast<float>(j);    // above the background
  }
  name(1, "B1R1", 1000.0f);
  name(2, "P01S01I", 0.3f);
  name(3, "P01S01F", 3.9f);
  name(4, "P01D01S", 1.0f);
  name(5, "P01D01Q", 0.5f);
  name(6, "P01L01N", 12.0f);
  fit_control.param_count = 6;
  kinds(1, 1, 1);
  component_slots = ComponentSlots{};

  std::array<float, 5> p{};
  ASSERT_EQ(component_handle_values(1, 1, p), 5);
  const float sextet[5] = {-4.99101f, 5.59101f, -2.76368f, 3.36368f, 0.3f};
  for (int h = 0; h < 5; ++h) EXPECT_NEAR(p[static_cast<std::size_t>(h)], sextet[h], 1e-5f);

  // Columns 0.5 + (p + 10)·50; the handle's point is the first x above p − 1/2; its row
  // 400.5 − 2·(curve − 1000 + B1 − 900), the length from the row of B1.
  struct Expected {
    int c, h, x, y, length;
  };
  const Expected expected[] = {
      {1, 1, 250, 308, 120}, {1, 2, 780, 506, 340}, {1, 3, 362, 344, 160}, {1, 4, 668, 452, 280},
      {1, 5, 515, 398, 220}, {2, 1, 525, 56, -120}, {2, 2, 575, 44, -130}, {2, 3, 550, 56, -120},
  };
  place_component_handles(1, 1);
  EXPECT_EQ(placement_state.marker_count, 5);
  place_component_handles(1, 2);
  EXPECT_EQ(placement_state.marker_count, 3);
  for (const Expected& e : expected) {
    EXPECT_EQ(handle_positions.handle_x(e.c, e.h, 1), e.x) << e.c << "/" << e.h;
    EXPECT_EQ(handle_positions.handle_y(e.c, e.h, 1), e.y) << e.c << "/" << e.h;
    EXPECT_EQ(handle_positions.handle_length(e.c, e.h, 1), e.length) << e.c << "/" << e.h;
  }

  // The singlet at 12 lies beyond the last point: its handle takes point 21.  Its curve lies just
  // below the background there, on the same row: the length becomes +1 below the half height.
  mean_background_level = 950.0f;
  model_value_cache.background_factor(1, n) = 950.0;
  component_curves(n, 1, 3) = 949.9f;
  place_component_handles(1, 3);
  EXPECT_EQ(placement_state.marker_count, 1);
  EXPECT_EQ(handle_positions.handle_x(3, 1, 1), 1100);
  EXPECT_EQ(handle_positions.handle_y(3, 1, 1), 300);
  EXPECT_EQ(handle_positions.handle_length(3, 1, 1), 1);
  // Above the half height the same case gives −1.
  plot_ranges.y_min = 700.0f;
  plot_ranges.y_max = 900.0f;   // row 400.5 − 2·(949.9 − 700) = −99.3
  place_component_handles(1, 3);
  EXPECT_EQ(handle_positions.handle_length(3, 1, 1), -1);
}

}  // namespace
}  // namespace pelmar
