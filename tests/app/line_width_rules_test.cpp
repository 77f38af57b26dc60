// The widths a sideways drag after a line click sets, by the kind being placed and the clicks
// still pending: the dragged width itself, the mean with the width already set, and with the
// transmission integral the share D/(D + G) of it (D the dialog's width, G the source's Gaussian
// width) with the intensity raised by the inverse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/line_width_preview.h"
#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "components/component_records.h"
#include "model/model_columns.h"

namespace pelmar {
namespace {

// A model of one sextet, one doublet and one singlet, each with its own widths, and the three
// source parameters of the transmission integral at the end.
class LineWidthRules : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<std::string> names = {
        "B1R1    ", "HI1S01I ", "P01S01F ", "P01S01I ", "S01S01I ", "S02S01I ", "HI1D01N ", "P01D01N ",
        "P01D01Q ", "S01D01N ", "HI1L01N ", "P01L01N ", "S01L01N ", "SRCS    ", "SRCWG   ", "SRCWL   "};
    for (std::size_t i = 0; i < names.size(); ++i) {
      const int slot = static_cast<int>(i) + 1;
      parameter_table.names(slot) = names[i];
      parameter_table.values(slot, 1) = 1.0f;
      parameter_table.errors(slot, 1) = 1.0f;
    }
    fit_control.param_count = static_cast<int>(names.size());
    background_model.background_param_count = 1;
    component_counts.component_counts(1) = 1;
    component_counts.component_counts(2) = 1;
    component_counts.component_counts(3) = 1;
    model_description.transmission_mode = 0;
    model_description.width_correction = false;
    model_description.source_param(1) = 14;
    model_description.source_param(2) = 15;
    model_description.source_param(3) = 16;
    parameter_table.values(15, 1) = 0.1f;   // G
    component_dialog_values.default_line_width = 0.2f;   // D
  }
  void TearDown() override {
    model_description.transmission_mode = 0;
  }
  static float& v(int slot) { return parameter_table.values(slot, 1); }
  static void place(int command, int component, int pending, float w) {
    current_component_state.current_component = component;
    placement_state.pending_command = command;
    set_dragged_width(command, pending, w, 1);
  }
};

TEST_F(LineWidthRules, TheDraggedWidthByKindAndClick) {
  place(125, 3, 0, 0.3f);
  EXPECT_FLOAT_EQ(v(13), 0.3f);   // S01L

  v(10) = 0.5f;
  place(124, 2, 1, 0.3f);         // the doublet's first line
  EXPECT_FLOAT_EQ(v(10), 0.3f);
  place(124, 2, 0, 0.5f);         // one width for both lines: the mean of the two drags
  EXPECT_FLOAT_EQ(v(10), (0.5f + 0.3f) / 2.0f);

  place(123, 1, 2, 0.3f);         // the sextet's lines 1 and 6, then 2 and 5 ...
  EXPECT_FLOAT_EQ(v(5), 0.3f);
  place(123, 1, 1, 0.5f);
  EXPECT_FLOAT_EQ(v(5), 0.4f);
  place(123, 1, 0, 0.7f);         // ... and its second width from the third line
  EXPECT_FLOAT_EQ(v(6), 0.7f);
  EXPECT_FLOAT_EQ(v(5), 0.4f);

  parameter_table.errors(5, 1) = 0.0f;   // a width the dialog fixed is not dragged
  place(123, 1, 2, 0.9f);
  EXPECT_FLOAT_EQ(v(5), 0.4f);
}

TEST_F(LineWidthRules, WithTheTransmissionIntegralTheLineKeepsItsShareOfTheWidth) {
  model_description.transmission_mode = 1;
  v(11) = 0.06f;                  // HI1L
  place(125, 3, 0, 0.3f);
  EXPECT_FLOAT_EQ(v(13), 0.3f * 0.2f / 0.3f);
  EXPECT_FLOAT_EQ(v(11), 0.06f * 0.3f / 0.2f);

  v(10) = 0.5f;
  v(7) = 0.04f;                   // HI1D
  place(124, 2, 0, 0.3f);
  EXPECT_FLOAT_EQ(v(10), (0.3f + 0.5f) / 2.0f * 0.2f / 0.3f);
  EXPECT_FLOAT_EQ(v(7), 0.04f * 0.3f / 0.2f);
}

}  // namespace
}  // namespace pelmar
