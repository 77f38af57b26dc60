// The whole routine at the end of a fit, with the model compiled from real task files: two
// singlets, the second one's intensity a ratio to the first.  The subspectra are the closed-form
// Lorentzians with absolute intensities, the user's parameter file is never changed (no copy is
// left), every compilation writes its listing to ".pr1", the model file and the protocol are
// reopened; a model without ratios touches nothing and leaves those units closed.
#include "results/results_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/compiled_model.h"
#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/plot_ranges.h"
#include "common/record_file.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "fit/evaluation_grid.h"
#include "fit/model_components.h"
#include "fit/model_value.h"
#include "fit/paged_storage.h"
#include "graphs/handle_positions.h"
#include "graphs/result_handles.h"
#include "model/compile_test_support.h"
#include "model/model_columns.h"
#include "results/component_subspectra.h"

namespace pelmar {
namespace {

using namespace testing_support;

struct Parameter {
  const char* name;
  float value;
};

class ResultsTable : public testing::Test {
 protected:
  void SetUp() override { use_standard_matrix(); }
  void TearDown() override {
    close_paged_storage(true);
    close_units();
  }

  // The task "two" (and for a series "two2", ...) with its data file (16 points from −8 mm/s)
  // and parameter file, the state a fit leaves: the parameters in memory, member 1 compiled, the
  // model evaluated at every point, the protocol, model-file and results-table units of member
  // `k` open.
  void fitted_task(const std::string& code, const std::vector<Parameter>& parameters, int members = 1, int k = 1) {
    std::string par = code + "\r\nIron foil 295 K\r\n";
    for (std::size_t i = 0; i < parameters.size(); ++i)
      par += std::string(parameters[i].name) + " = " + number_text(parameters[i].value) + " + 1" +
             (i + 1 < parameters.size() ? ",\r\n" : "\r\n");
    par += "@\r\n";
    par_bytes_ = par;
    model_description.model_code = code;
    state_flags.velocity_calibrated = true;
    fit_control.spectrum_count = members;
    fit_control.point_count = 16;
    fit_control.param_count = static_cast<int>(parameters.size());
    for (int m = 1; m <= members; ++m) {
      write_member(dir_, m, task(m), read_bytes(compiler_fixture("iron16.exp")), par);
      series_files.titles(m) = "Iron foil 295 K";
      for (int i = 1; i <= fit_control.param_count; ++i) {
        parameter_table.names(i) = parameters[static_cast<std::size_t>(i - 1)].name;
        parameter_table.values(i, m) = parameters[static_cast<std::size_t>(i - 1)].value;
        parameter_table.errors(i, m) = 1.0f;
      }
      for (int j = 1; j <= 16; ++j) {
        spectrum_points.x(m, j) = -8.0f + static_cast<float>(j - 1);
        spectrum_points.measured(m, j) = 1000.0f;
        spectrum_points.weight(m, j) = 1.0f;
      }
    }
    const CompileRun run = compile_member(1);
    ASSERT_EQ(run.result, kCompileOk) << run.listing_bytes;
    ASSERT_EQ(setup_model_grid(1, 1), kGridOk);
    ASSERT_GE(open_paged_storage(transform_work, kPagingUnit, dir_.file(kPagingFileName), paging_control.matrix_rows,
                                 paging_control.matrix_columns + 3),
              0);
    place_kernel_column(transform_work);
    for (int m = 1; m <= members; ++m)
      for (int j = 1; j <= 16; ++j)
        spectrum_points.model(m, j) = model_value_at_point(kMaxPoints, m, spectrum_points.x, j);
    unit(protocol_unit(k)).open(dir_.file(task(k) + ".pr"), FileStatus::Unknown, FileAction::Write, true);
    unit(kModelFileUnit).open(dir_.file(task(k) + ".m"), FileStatus::Unknown, FileAction::ReadWrite);
    unit(results_unit(k)).open(dir_.file(task(k) + ".gr"), FileStatus::Replace, FileAction::Write);
    std::filesystem::remove(dir_.file(task(k) + ".pr1"));
  }
  static std::string task(int m) { return m == 1 ? "two" : "two" + std::to_string(m); }

  void expect_singlet_curve(int c, double height, double position, double width, int k = 1) {
    for (int j = 1; j <= 16; ++j) {
      const double x = spectrum_points.x(k, j);
      const double h = 2.0 * (x - position) / width;
      EXPECT_NEAR(component_curves(j, k, c), 1000.0 * (1.0 - height / (1.0 + h * h)), 2e-3)
          << "component " << c << " at x = " << x;
    }
  }

  TempDir dir_;
  std::string par_bytes_;
};

TEST_F(ResultsTable, ARatioModelIsEvaluatedFromACopyWithAbsoluteIntensities) {
  fitted_task("000002", {{"B1R1", 1000.0f},
                         {"HI1L01O", 0.2f},
                         {"P01L01O", -1.5f},
                         {"S01L01O", 0.4f},
                         {"HR1L02N", 0.5f},
                         {"P01L02N", 2.0f},
                         {"S01L02N", 0.3f}});
  ASSERT_GE(determining_list.intensity_determining_list(1, 3), 1);

  ASSERT_TRUE(write_results_table(1, 1, 1));
  place_result_handles(1);

  expect_singlet_curve(1, 0.2, -1.5, 0.4);
  expect_singlet_curve(2, 0.2 * 0.5, 2.0, 0.3);
  EXPECT_FLOAT_EQ(mean_background_level, 1000.0f);
  EXPECT_FLOAT_EQ(plot_ranges.x_min, -9.0f);   // one step before the first point
  EXPECT_FLOAT_EQ(plot_ranges.x_max, 7.0f);
  EXPECT_FLOAT_EQ(plot_ranges.x_step, 16.0f / 15.0f);
  // The fitted model again: the parameters as they were, the model compiled from the user's file.
  EXPECT_EQ(read_bytes(dir_.file("two.par")), par_bytes_);
  EXPECT_FALSE(std::filesystem::exists(dir_.file("two.par.tmp")));
  EXPECT_EQ(series_files.par_files(1).str(), dir_.file("two.par"));
  EXPECT_EQ(parameter_table.names(5), "HR1L02N");
  EXPECT_FLOAT_EQ(parameter_table.values(2, 1), 0.2f);
  EXPECT_FLOAT_EQ(parameter_table.values(5, 1), 0.5f);
  EXPECT_EQ(fit_control.param_count, 7);
  EXPECT_GE(compiled_model.line_count, 2);
  EXPECT_FALSE(state_flags.results_recompile);
  EXPECT_TRUE(std::filesystem::exists(dir_.file("two.pr1")));
  EXPECT_TRUE(unit(kModelFileUnit).is_open());
  EXPECT_TRUE(unit(protocol_unit(1)).is_open());
  EXPECT_FALSE(unit(par_unit(1)).is_open());
  // The handles: singlet 2 at x = 2 lies on the column of its position.
  EXPECT_EQ(placement_state.marker_count, 1);
  unit(results_unit(1)).close();
  const std::vector<std::string> gr = split_records(read_bytes(dir_.file("two.gr")));
  ASSERT_EQ(gr.size(), 3u + 16u);
  EXPECT_NE(gr[2].find("  L:__1         L:__2 "), std::string::npos);
}

// In a series the compilation of a later member compares its model with member 1's.  Doublet 2
// is tied to doublet 1, which has a line-2 intensity: the restructured model has one parameter
// more, and member 2 compiles it only when compared with its own names; member 1's names stay
// the reference afterwards.
TEST_F(ResultsTable, TheRestructuredModelOfALaterSeriesMemberCompiles) {
  fitted_task("000200",
              {{"B1R1", 1000.0f},
               {"HI1D01O", 0.2f},
               {"HI2D01O", 0.15f},
               {"P01D01O", -3.0f},
               {"P02D01O", -1.0f},
               {"S01D01O", 0.4f},
               {"S02D01O", 0.4f},
               {"HR1D02S", 0.5f},
               {"P01D02S", 3.0f},
               {"P01D02Q", 1.0f},
               {"S01D02S", 0.3f}},
              2, 2);
  write_results_table(2, 1, 1);
  // Two Lorentzian lines per doublet: heights, positions, width.
  auto expect_doublet = [&](int c, double h1, double p1, double h2, double p2, double w) {
    for (int j = 1; j <= 16; ++j) {
      const double x = spectrum_points.x(2, j);
      const double u1 = 2.0 * (x - p1) / w, u2 = 2.0 * (x - p2) / w;
      EXPECT_NEAR(component_curves(j, 2, c), 1000.0 * (1.0 - h1 / (1.0 + u1 * u1) - h2 / (1.0 + u2 * u2)), 2e-3)
          << "component " << c << " at x = " << x;
    }
  };
  expect_doublet(1, 0.2, -3.0, 0.15, -1.0, 0.4);
  expect_doublet(2, 0.5 * 0.2, 2.0, 0.5 * 0.15, 4.0, 0.3);
  EXPECT_EQ(series_reference.param_count, 11);
  EXPECT_EQ(series_reference.names(8), "HR1D02S");
  EXPECT_EQ(fit_control.param_count, 11);
  EXPECT_EQ(read_bytes(dir_.file("two2.par")), par_bytes_);
  EXPECT_GE(compiled_model.line_count, 4);
}

TEST_F(ResultsTable, AModelWithoutRatiosTouchesNoFileAndLeavesTheUnitsClosed) {
  fitted_task("000002", {{"B1R1", 1000.0f},
                         {"HI1L01N", 0.2f},
                         {"P01L01N", -1.5f},
                         {"S01L01N", 0.4f},
                         {"HI1L02N", 0.1f},
                         {"P01L02N", 2.0f},
                         {"S01L02N", 0.3f}});
  const auto written = std::filesystem::last_write_time(dir_.file("two.par"));

  write_results_table(1, 1, 1);

  expect_singlet_curve(1, 0.2, -1.5, 0.4);
  expect_singlet_curve(2, 0.1, 2.0, 0.3);
  EXPECT_EQ(read_bytes(dir_.file("two.par")), par_bytes_);
  EXPECT_EQ(std::filesystem::last_write_time(dir_.file("two.par")), written);
  EXPECT_FALSE(unit(kModelFileUnit).is_open());
  EXPECT_FALSE(unit(protocol_unit(1)).is_open());
  EXPECT_TRUE(std::filesystem::exists(dir_.file("two.pr1")));
  EXPECT_FALSE(state_flags.results_recompile);
}

TEST_F(ResultsTable, NothingHappensWithoutAResultsTableUnit) {
  fitted_task("000002", {{"B1R1", 1000.0f},
                         {"HI1L01N", 0.2f},
                         {"P01L01N", -1.5f},
                         {"S01L01N", 0.4f},
                         {"HI1L02N", 0.1f},
                         {"P01L02N", 2.0f},
                         {"S01L02N", 0.3f}});
  unit(results_unit(1)).close();
  plot_ranges.x_min = 123.0f;
  write_results_table(1, 1, 1);
  EXPECT_EQ(plot_ranges.x_min, 123.0f);
  EXPECT_TRUE(unit(protocol_unit(1)).is_open());
  EXPECT_FALSE(std::filesystem::exists(dir_.file("two.pr1")));
}

}  // namespace
}  // namespace pelmar
