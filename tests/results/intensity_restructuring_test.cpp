// The restructured model: intensity ratios become absolute intensities of every kind, a doublet
// tied to a determining doublet with a line-2 intensity gets its own line-2 intensity before the
// source parameters, determining modes become ordinary ones, a ratio without a determining
// component keeps its value; the snapshot brings the fitted parameters back.
#include "results/intensity_restructuring.h"

#include <gtest/gtest.h>

#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "model/model_columns.h"

namespace pelmar {
namespace {

class IntensityRestructuring : public testing::Test {
 protected:
  void SetUp() override {
    background_model.background_param_count = 1;
    component_counts.component_kind_count = 3;
  }
  void parameters(std::initializer_list<std::pair<const char*, float>> list) {
    int slot = 0;
    for (const auto& [name, value] : list) {
      ++slot;
      parameter_table.names(slot) = name;
      parameter_table.values(slot, 2) = value;
      parameter_table.errors(slot, 2) = 0.01f * static_cast<float>(slot);
      parameter_table.lower(slot, 2) = -static_cast<float>(slot);
      parameter_table.upper(slot, 2) = static_cast<float>(slot);
    }
    fit_control.param_count = slot;
  }
  std::string name(int slot) const { return std::string(parameter_table.names(slot).trimmed()); }
  float value(int slot) const { return parameter_table.values(slot, 2); }
};

TEST_F(IntensityRestructuring, ADoubletTiedToADoubletWithALineTwoIntensityGetsItsOwn) {
  model_description.transmission_mode = 1;   // SRCS, SRCWG, SRCWL at the end
  component_counts.component_counts(2) = 2;
  determining_list.intensity_determining_list(1, 2) = 1;
  parameters({{"B1R1", 1.0f},
              {"HI1D01T", 1000.0f},
              {"HI2D01O", 800.0f},
              {"P01D01T", 0.3f},
              {"HR1D02S", 0.5f},
              {"P01D02S", -0.2f},
              {"SRCS", 7.0f},
              {"SRCWG", 0.1f},
              {"SRCWL", 0.2f}});
  const ParameterSnapshot fitted(2);
  ASSERT_TRUE(has_intensity_determining_component());

  EXPECT_EQ(restructure_intensities(2), 1);
  EXPECT_EQ(fit_control.param_count, 10);
  EXPECT_EQ(name(2), "HI1D01S");   // determining modes become ordinary ones
  EXPECT_EQ(name(3), "HI2D01N");
  EXPECT_EQ(name(5), "HI1D02N");
  EXPECT_FLOAT_EQ(value(5), 500.0f);
  EXPECT_EQ(name(7), "HI2D02N");   // after the component parameters, before the source ones
  EXPECT_FLOAT_EQ(value(7), 400.0f);
  EXPECT_EQ(name(8), "SRCS");
  EXPECT_FLOAT_EQ(value(8), 7.0f);
  EXPECT_FLOAT_EQ(parameter_table.errors(8, 2), 0.07f);
  EXPECT_FLOAT_EQ(parameter_table.upper(10, 2), 9.0f);
  EXPECT_EQ(name(10), "SRCWL");

  fitted.restore();
  EXPECT_EQ(fit_control.param_count, 9);
  EXPECT_EQ(name(5), "HR1D02S");
  EXPECT_FLOAT_EQ(value(5), 0.5f);
  EXPECT_EQ(name(7), "SRCS");
  EXPECT_FLOAT_EQ(parameter_table.errors(7, 2), 0.07f);
  EXPECT_EQ(name(2), "HI1D01T");
}

TEST_F(IntensityRestructuring, RatiosOfEveryKindBecomeAbsolute) {
  component_counts.component_counts(1) = 3;
  component_counts.component_counts(2) = 1;
  component_counts.component_counts(3) = 2;
  determining_list.intensity_determining_list(1, 1) = 1;
  determining_list.intensity_determining_list(2, 1) = 3;
  determining_list.intensity_determining_list(1, 2) = 4;   // the doublet, without a line-2 intensity
  determining_list.intensity_determining_list(1, 3) = 5;   // singlet 1
  parameters({{"B1R1", 1.0f},
              {"HI1S01J", 0.05f},
              {"HR1S02I", 0.5f},
              {"HI1S03J", 0.2f},
              {"HI1D01T", 0.4f},
              {"HI1L01O", 0.3f},
              {"HR1L02N", 0.25f}});
  EXPECT_EQ(restructure_intensities(2), 0);
  EXPECT_EQ(name(2), "HI1S01I");
  EXPECT_EQ(name(3), "HI1S02I");
  EXPECT_FLOAT_EQ(value(3), 0.025f);   // tied to sextet 1, the last determining one before it
  EXPECT_EQ(name(4), "HI1S03I");
  EXPECT_EQ(name(5), "HI1D01S");
  EXPECT_EQ(name(6), "HI1L01N");
  EXPECT_EQ(name(7), "HI1L02N");
  EXPECT_FLOAT_EQ(value(7), 0.075f);
}

TEST_F(IntensityRestructuring, ARatioWithoutADeterminingComponentKeepsItsValue) {
  component_counts.component_counts(2) = 2;
  determining_list.intensity_determining_list(1, 2) = 2;   // after the ratio doublet 1
  parameters({{"B1R1", 1.0f}, {"HR1D01S", 0.5f}, {"HI1D02T", 900.0f}});
  EXPECT_EQ(restructure_intensities(2), 0);
  EXPECT_EQ(name(2), "HI1D01S");
  EXPECT_FLOAT_EQ(value(2), 0.5f);
  EXPECT_EQ(fit_control.param_count, 3);

  determining_list = DeterminingList{};
  EXPECT_FALSE(has_intensity_determining_component());
}

}  // namespace
}  // namespace pelmar
