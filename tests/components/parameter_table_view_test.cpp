// The parameter table of the current component and its title line: rows, positions, number
// fields and colours for sextets, doublets, a tied and an independent singlet and the background,
// and the distribution rows of distribution sextets and doublets.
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

// Two sextets (2 tied to 1 in intensity, line ratios and widths) or one doublet with its own
// line ratio; every parameter free and not linked unless a test says otherwise.
class KindTableTest : public ::testing::Test {
 protected:
  void load(const std::vector<std::pair<std::string, float>>& slots, int sextets, int doublets) {
    std::vector<std::string> names;
    for (const auto& [name, value] : slots) names.push_back(name);
    load_series(names, 0, doublets, false, false);
    component_counts.component_counts(1) = sextets;
    total_components = sextets + doublets;
    state_flags.velocity_calibrated = true;
    state_flags.isotope_fe57 = true;
    for (int i = 1; i <= static_cast<int>(slots.size()); ++i) {
      parameter_table.values(i, 1) = slots[static_cast<std::size_t>(i - 1)].second;
      parameter_table.errors(i, 1) = 0.01f;
      parameter_table.series_link(i, 1) = 0;
    }
  }
};

TEST_F(KindTableTest, SextetsIndependentAndTied) {
  load({{"B1R1", 1.0f}, {"HI1S01J", 0.2f}, {"HP2S01T", 0.66f}, {"HP3S01T", 0.33f}, {"P01S01F", 3.875f},
        {"P01S01I", 0.1f}, {"P01S01Q", 0.05f}, {"S01S01J", 0.28f}, {"S02S01J", 0.3f},
        {"HR1S02N", 0.5f}, {"P01S02F", 3.0f}, {"P01S02I", 0.4f}},
       2, 0);
  for (auto* table : {&component_relations.IntensityRef, &component_relations.RatioRef, &component_relations.WidthRef}) {
    (*table)(1, 1) = -1;
    (*table)(2, 1) = 1;
  }
  parameter_table.series_link(5, 1) = 2;   // the splitting of sextet 1 follows spectrum 2

  current_component_state.current_component = 1;
  ParameterTableLayout l = parameter_table_layout(1, kTop, kBottom, kWidth);
  EXPECT_EQ(current_component_state.current_kind, 1);
  expect_row(l, 7, "Intensity -", kTableLabelColour);
  expect_row(l, 22, "  absolute", kTableLabelColour);
  expect_row(l, 37, "  1:  0.2000000 ", kFreeColour);
  expect_row(l, 52, "Lines ratio", kTableLabelColour);
  expect_row(l, 67, "  2/1:   0.660000 ", kFreeColour);
  expect_row(l, 82, "  3/1:   0.330000 ", kFreeColour);
  expect_row(l, 135, "Isomer shift", kTableLabelColour);
  expect_row(l, 150, "    0.1000000 ", kFreeColour);
  expect_row(l, 165, "Quadrup. shift", kTableLabelColour);
  expect_row(l, 180, "    0.1000000 ", kFreeColour);   // twice the quadrupole shift
  expect_row(l, 195, "Magnetic spl.", kTableLabelColour);
  expect_row(l, 210, "    3.8750000 ", kLinkedColour);
  expect_row(l, 225, "      (32.658)", kLinkedColour);   // 3.875 mm/s × 8.427827 T per mm/s
  expect_row(l, 247, "Line widths", kTableLabelColour);
  expect_row(l, 262, "    0.2800000 ", kFreeColour);
  expect_row(l, 277, "    0.3000000 ", kFreeColour);
  expect_row(l, 360, " - in sextets", kTableLabelColour);

  // Sextet 2 takes its intensity, ratios and widths from sextet 1: derived values in grey.
  current_component_state.current_component = 2;
  l = parameter_table_layout(1, kTop, kBottom, kWidth);
  expect_row(l, 22, "  ratio (1)", kTableLabelColour);
  expect_row(l, 37, "      0.500000 ", kFreeColour);
  expect_row(l, 52, "  absolute", kDerivedColour);
  expect_row(l, 67, "  1:  0.1000000 ", kDerivedColour);   // 0.5 × 0.2
  expect_row(l, 82, "Lines ratio", kDerivedColour);
  expect_row(l, 97, "  2/1:   0.660000 ", kDerivedColour);
  expect_row(l, 112, "  3/1:   0.330000 ", kDerivedColour);
  expect_row(l, 150, "    0.4000000 ", kFreeColour);
  expect_row(l, 165, "Magnetic spl.", kTableLabelColour);   // no quadrupole shift of its own
  expect_row(l, 180, "    3.0000000 ", kFreeColour);
  expect_row(l, 195, "      (25.283)", kFreeColour);
  expect_row(l, 247, "Line widths", kDerivedColour);
  expect_row(l, 262, "    0.2800000 ", kDerivedColour);
  expect_row(l, 277, "    0.3000000 ", kDerivedColour);

  // A channel spectrum: five decimals and no tesla row.
  state_flags.velocity_calibrated = false;
  l = parameter_table_layout(1, kTop, kBottom, kWidth);
  expect_row(l, 180, "      3.00000 ", kFreeColour);
  EXPECT_EQ(row_at(l, kTop + 195), nullptr);
}

TEST_F(KindTableTest, ADoubletWithItsOwnLineRatio) {
  load({{"B1R1", 1.0f}, {"HI1D01N", 0.2f}, {"HP2D01N", 0.5f}, {"P01D01S", 0.4f}, {"P01D01Q", 0.35f},
        {"S01D01N", 0.3f}},
       0, 1);
  parameter_table.errors(3, 1) = 0.0f;   // the line ratio fixed
  current_component_state.current_component = 1;
  const ParameterTableLayout l = parameter_table_layout(1, kTop, kBottom, kWidth);
  EXPECT_EQ(current_component_state.current_kind, 2);
  expect_row(l, 22, "  absolute", kTableLabelColour);
  expect_row(l, 37, "    0.2000000 ", kFreeColour);
  expect_row(l, 52, "    0.1000000 ", kDerivedColour);   // line 2: 0.2 × 0.5
  expect_row(l, 67, "  ratio", kTableLabelColour);
  expect_row(l, 82, "  2/1:   0.500000 ", kFixedColour);
  expect_row(l, 150, "    0.4000000 ", kFreeColour);
  expect_row(l, 165, "Quadrupole spl.", kTableLabelColour);
  expect_row(l, 180, "    0.7000000 ", kFreeColour);   // twice the half splitting
  expect_row(l, 217, "Line width", kTableLabelColour);
  expect_row(l, 232, "    0.3000000 ", kFreeColour);
  expect_row(l, 360, " - in doublets", kTableLabelColour);
}

// Sextet 2 carries the hyperfine-field distribution (DK1S02F) and doublet 2 the quadrupole-
// splitting one (DK1D02Q), with the width correction on: a distribution component shows, below
// its widths and the correction, "Distribut. width" with its own distribution width and "Coeff.
// for shift" with its own coefficient, each value fixed or free by its error; the components
// before the first distribution component show neither; the title line says "; distribution".
TEST_F(KindTableTest, DistributionComponentsShowTheirWidthAndShiftCoefficient) {
  const std::vector<std::pair<std::string, float>> model = {
      {"B1R1", 1.0f},
      {"HI1S01I", 0.2f},
      {"P01S01I", 0.1f},
      {"P01S01F", 3.3f},
      {"S01S01I", 0.28f},
      {"HI1S02I", 0.1f},
      {"P01S02I", 0.3f},
      {"P01S02F", 2.0f},
      {"S01S02I", 0.29f},
      {"DS1S02I", 0.25f},
      {"DK1S02I", -0.0125f},
      {"DK1S02F", 1.0f},
      {"HI1D01N", 0.05f},
      {"P01D01S", 0.4f},
      {"P01D01Q", 0.35f},
      {"S01D01N", 0.3f},
      {"HI1D02N", 0.04f},
      {"P01D02S", 0.45f},
      {"P01D02Q", 0.5f},
      {"S01D02N", 0.31f},
      {"DS1D02S", 0.15f},
      {"DK1D02S", 0.02f},
      {"DK1D02Q", 1.0f},
      {"SCORR", 0.01f},
  };
  load(model, 2, 2);
  model_description.width_correction = 1;
  refresh_trailing_slots();
  parameter_table.errors(10, 1) = 0.0f;  // DS1S02I fixed
  parameter_table.errors(22, 1) = 0.0f;  // DK1D02S fixed
  component_labels(2) = {' ', ' ', 'S', ':', '_', '_', '2', '\0'};
  component_labels(4) = {' ', ' ', 'D', ':', '_', '_', '2', '\0'};
  const auto has_text = [](const ParameterTableLayout& l, const std::string& text) {
    for (const auto& r : l.rows)
      if (r.text == text) return true;
    return false;
  };

  // Sextet 2 has its width row at 33h/2, doublet 2 (component 4) at 29h/2; below the width the
  // correction, then the distribution rows.
  struct Case {
    int component, first_row;
    const int* distribution;  // the distribution component the refresh found
    const char *width, *distribution_width, *coefficient, *title;
    platform::Colour width_colour, coefficient_colour;
  };
  const Case cases[] = {
      {2, 247, &distribution_fields.distribution_sextet, "    0.2900000 ", "    0.2500000 ", "   -0.0125000 ",
       "  S:  2; distribution", kFixedColour, kFreeColour},
      {4, 217, &distribution_fields.distribution_doublet, "    0.3100000 ", "    0.1500000 ", "    0.0200000 ",
       "  D:  2; distribution", kFreeColour, kFixedColour},
  };
  ParameterTableLayout l;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    current_component_state.current_component = c.component;
    l = parameter_table_layout(1, kTop, kBottom, kWidth);
    EXPECT_EQ(*c.distribution, c.component);
    const int y = c.first_row;
    expect_row(l, y, "Line width", kTableLabelColour);
    expect_row(l, y + 15, c.width, kFreeColour);
    expect_row(l, y + 30, "  correction", kTableLabelColour);
    expect_row(l, y + 45, "    0.0100000 ", kFreeColour);
    expect_row(l, y + 60, "Distribut. width", kTableLabelColour);
    expect_row(l, y + 75, c.distribution_width, c.width_colour);
    expect_row(l, y + 90, "Coeff. for shift", kTableLabelColour);
    expect_row(l, y + 105, c.coefficient, c.coefficient_colour);
    EXPECT_EQ(component_title_line(), c.title);
  }
  // In channels the distribution width of sextet 2 has five decimals and its coefficient six.
  current_component_state.current_component = 2;
  state_flags.velocity_calibrated = false;
  l = parameter_table_layout(1, kTop, kBottom, kWidth);
  expect_row(l, 322, "      0.25000 ", kFixedColour);
  expect_row(l, 352, "    -0.012500 ", kFreeColour);
  state_flags.velocity_calibrated = true;

  // The components before the first distribution component of their kind have no such rows.
  current_component_state.current_component = 1;
  l = parameter_table_layout(1, kTop, kBottom, kWidth);
  EXPECT_FALSE(has_text(l, "Distribut. width"));
  EXPECT_FALSE(has_text(l, "Coeff. for shift"));
  current_component_state.current_component = 3;
  l = parameter_table_layout(1, kTop, kBottom, kWidth);
  EXPECT_FALSE(has_text(l, "Distribut. width"));
  distribution_fields.distribution_doublet = 0;  // the compiler's cell, left as the other tests expect it
}

}  // namespace
}  // namespace pelmar
