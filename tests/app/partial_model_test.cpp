// The partial model: the curve of the marked components alone on the background.  With the thin
// absorber the lines add, so the curves of two disjoint markings add up to the curve of both
// plus the bare background; a component tied by an intensity ratio shows its full intensity
// although its determining component is not marked; the parameter file is never touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/partial_model.h"
#include "app/shell_state.h"
#include "app/start_up.h"
#include "common/component_state.h"
#include "common/fit_control.h"
#include "spectra/spectrum_data.h"
#include "common/record_file.h"
#include "driver/run_files.h"
#include "model/parameter_file.h"
#include "common/model_description.h"
#include "common/parameter_table.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "common/tool_settings.h"
#include "model/compile_model.h"
#include "model/model_columns.h"
#include "platform/hooks.h"
#include "results/component_subspectra.h"

namespace pelmar {
namespace {

using testing_support::read_bytes;
using testing_support::write_bytes;


// Two singlets of the tin example's data: 1 determining in intensity, 2 tied to it by a ratio.
const char* const kTiedSinglets =
    "000002              \r\n"
    "two singlets\r\n"
    "B1R1     =0.9990000     + 1.000000     ,   \r\n"
    "HI1L01O  =0.9000000E-01 + 1.000000     ,   \r\n"
    "HR1L02N  =0.5000000     + 1.000000     ,   \r\n"
    "P01L01N  = 0.000000     + 1.000000     ,   \r\n"
    "P01L02N  = 2.600000     + 1.000000     ,   \r\n"
    "S01L01N  =0.9500000     + 1.000000     ,   \r\n"
    "S01L02N  = 1.000000     + 1.000000         \r\n"
    "@\r\n";

class PartialModel : public ExampleTask {
 protected:
  void open(const std::string& par) {
    open_example_task("tin-oxides", "tin", par);
    record_message_boxes();
    read_task_data();
    compile_task();
    ASSERT_GT(fit_control.point_count, 10);
  }

  // The curve with the given components marked.
  std::vector<float> curve(std::initializer_list<int> marked) {
    for (int c = 1; c <= total_components; ++c) component_selection(c, 1) = 0;
    for (int c : marked) component_selection(c, 1) = kSelectedMarked;
    EXPECT_TRUE(build_partial_model());
    std::vector<float> y;
    for (int j = 1; j <= fit_control.point_count; ++j) y.push_back(component_curves(j, 1, 0));
    return y;
  }

  // P(1) + P(2) − P(1 and 2) is the bare background B1R1 = 0.999 at every point, and each
  // component's curve dips below it.
  void expect_lines_add() {
    const std::vector<float> one = curve({1}), two = curve({2}), both = curve({1, 2}), none = curve({});
    float dip_one = 1.0f, dip_two = 1.0f;
    for (std::size_t j = 0; j < one.size(); ++j) {
      EXPECT_NEAR(none[j], 0.999f, 1e-6f) << j;
      EXPECT_NEAR(one[j] + two[j] - both[j], 0.999f, 2e-6f) << j;
      dip_one = std::min(dip_one, one[j]);
      dip_two = std::min(dip_two, two[j]);
    }
    EXPECT_LT(dip_one, 0.99f);
    EXPECT_LT(dip_two, 0.99f);
  }
};

TEST_F(PartialModel, TheCurvesOfTheComponentsAddUp) {
  open(read_bytes(kExamples + "tin-oxides.par"));
  expect_lines_add();
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PartialModel, ATiedSingletShowsItsFullIntensityAndTheFileStaysAsItWas) {
  open(kTiedSinglets);
  const std::vector<std::string> names_before = {"B1R1", "HI1L01O", "HR1L02N"};
  expect_lines_add();
  EXPECT_EQ(read_bytes(dir.file("tin.par")), kTiedSinglets);
  EXPECT_FALSE(std::filesystem::exists(dir.file("tin.par.tmp")));
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(parameter_table.names(i), names_before[static_cast<std::size_t>(i - 1)]);
  EXPECT_FLOAT_EQ(parameter_table.values(3, 1), 0.5f);
  EXPECT_EQ(fit_control.param_count, 7);
}

// A model that does not compile (its data file went) shows no curve and changes no file.
TEST_F(PartialModel, ACompilationThatFailsLeavesTheFileByteIdentical) {
  open(kTiedSinglets);
  std::filesystem::remove(dir.file("tin.exp"));
  component_selection(2, 1) = kSelectedMarked;
  EXPECT_FALSE(build_partial_model());
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, "Input data error!");
  EXPECT_EQ(read_bytes(dir.file("tin.par")), kTiedSinglets);
  EXPECT_EQ(parameter_table.names(3), "HR1L02N");
  EXPECT_FLOAT_EQ(parameter_table.values(3, 1), 0.5f);
}

}  // namespace
}  // namespace pelmar
