// The parameter table of the current component and its title line: rows, positions, number
// fields and colours for a tied and an independent singlet and for the background.
#include "components/parameter_table_view.h"

#include <gtest/gtest.h>

#include "common/state_records.h"
#include "components/slot_edits.h"
#include "model/model_columns.h"
#include "results/area_fractions.h"
#include "series_fixture.h"

namespace pelmar {
namespace {

using namespace testing_support;

// frame_top 40, frame_bottom 740: h = (3·740 - 2·40)/140 = 15.
constexpr int kTop = 40, kBottom = 740, kWidth = 130;

const TableText* row_at(const ParameterTableLayout& l, int y) {
  for (const auto& r : l.rows)
    if (r.y == y) return &r;
  return nullptr;
}

void expect_row(const ParameterTableLayout& l, int y, const std::string& text, platform::Colour c) {
  const TableText* r = row_at(l, kTop + y);
  ASSERT_NE(r, nullptr) << "no row at " << y;
  EXPECT_EQ(r->text, text) << y;
  EXPECT_EQ(r->colour, c) << y;
  EXPECT_EQ(r->x, 1);
}

class ParameterTableViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    load_singlet_series();   // doublet 1, singlets 2..4
    refresh_trailing_slots();
    state_flags.velocity_calibrated = true;
    parameter_table.values(2, 1) = 0.2f;    // HI1L01O
    parameter_table.values(4, 1) = 0.3f;    // S01L01O
    parameter_table.values(6, 1) = 0.5f;    // HR1L02N
    parameter_table.values(7, 1) = 1.25f;   // P01L02N, free, linked in the fixture
    parameter_table.values(11, 1) = 0.01f;  // SCORR
    component_area_shares.share_in_kind(3) = 0.25f;
    component_area_shares.share_in_spectrum(3) = 0.125f;
  }
  void TearDown() override {
    state_flags = StateFlags{};
    component_area_shares = ComponentAreaShares{};
    component_labels.fill(ComponentLabel{});
    determining_list = DeterminingList{};
    reset_model_records();
  }
};

TEST_F(ParameterTableViewTest, ATiedSingletShowsItsRatioAndTheDerivedValuesInGrey) {
  current_component_state.current_component = 3;
  const ParameterTableLayout l = parameter_table_layout(1, kTop, kBottom, kWidth);
  EXPECT_EQ(l.font_height, 15);
  EXPECT_EQ(l.font_width, 10);
  EXPECT_EQ(current_component_state.current_kind, 3);
  expect_row(l, 7, "Intensity -", kTableLabelColour);
  expect_row(l, 22, "  ratio", kTableLabelColour);
  expect_row(l, 37, "    0.5000000 ", kFreeColour);
  expect_row(l, 52, "  absolute", kDerivedColour);
  expect_row(l, 67, "    0.1000000 ", kDerivedColour);   // 0.5 × 0.2
  expect_row(l, 135, "Isomer shift", kTableLabelColour);
  expect_row(l, 150, "    1.2500000 ", kLinkedColour);
  expect_row(l, 217, "Line width", kDerivedColour);
  expect_row(l, 232, "    0.3000000 ", kDerivedColour);   // the determining singlet's width
  expect_row(l, 247, "  correction", kTableLabelColour);
  expect_row(l, 262, "    0.0100000 ", kFreeColour);
  expect_row(l, 345, "Component share", kTableLabelColour);
  expect_row(l, 360, " - in singlets", kTableLabelColour);
  expect_row(l, 375, "    0.2500000 ", kShareColour);
  expect_row(l, 405, "    0.1250000 ", kShareColour);
  // The refresh found the singlets' determining parameters in the names.
  EXPECT_EQ(determining_list.intensity_determining_list(1, 3), 2);
  EXPECT_EQ(determining_list.width_determining_list(1, 3), 2);
  EXPECT_EQ(model_description.source_param(kSourceArea), 12);
}

TEST_F(ParameterTableViewTest, AnIndependentSingletInChannels) {
  state_flags.velocity_calibrated = false;
  current_component_state.current_component = 4;
  parameter_table.errors(8, 1) = 0.0f;   // HI1L03N fixed
  parameter_table.values(9, 1) = 250.5f;
  parameter_table.series_link(9, 1) = 0;
  const ParameterTableLayout l = parameter_table_layout(1, kTop, kBottom, kWidth);
  EXPECT_EQ(row_at(l, kTop + 22)->text, "  absolute");
  expect_row(l, 37, "   81.0000000 ", kFixedColour);
  expect_row(l, 150, "    250.50000 ", kFreeColour);   // V5: five decimals in channels
  expect_row(l, 217, "Line width", kTableLabelColour);
}

TEST_F(ParameterTableViewTest, TheBackgroundTable) {
  current_component_state.current_component = 0;
  background_model.background_shape = 3;
  parameter_table.values(1, 1) = 12345.75f;
  parameter_table.errors(1, 1) = 0.0f;
  state_flags.velocity_calibrated = false;
  ParameterTableLayout l = parameter_table_layout(1, kTop, kBottom, kWidth);
  EXPECT_EQ(current_component_state.current_kind, -1);
  expect_row(l, 7, "Background - 3 ", kTableLabelColour);
  expect_row(l, 22, "  relative", kTableLabelColour);
  expect_row(l, 37, " 1:     12345 ", kFixedColour);
  state_flags.velocity_calibrated = true;
  parameter_table.values(1, 1) = 0.99f;
  l = parameter_table_layout(1, kTop, kBottom, kWidth);
  expect_row(l, 37, " 1: 0.9900000 ", kFixedColour);
  EXPECT_EQ(component_title_line(), "");
}

TEST_F(ParameterTableViewTest, TitleLinesNameTheRelations) {
  component_labels(2) = {' ', ' ', 'L', ':', '_', '_', '1', '\0'};
  component_labels(3) = {' ', ' ', 'L', ':', '_', '_', '2', '\0'};
  current_component_state.current_component = 2;
  EXPECT_EQ(component_title_line(), "  L:  1, transmission, determining for intensity, width");
  current_component_state.current_component = 3;
  EXPECT_EQ(component_title_line(), "  L:  2, transmission, dependent intensity (1), width (1)");
  model_description.transmission_mode = 0;
  component_relations.IntensityRef(2, 3) = 0;
  EXPECT_EQ(component_title_line(), "  L:  2, dependent width (1)");
}

}  // namespace
}  // namespace pelmar
