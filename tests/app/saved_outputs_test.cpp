// Save results and Save components as the window runs them: the intermediate-results file of the
// current spectrum byte for byte (the model code without run counters, the member's title, its
// parameters), the curves of the marked components of the current spectrum, and a file that
// cannot be created named in the message with nothing else touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/command_fixture.h"
#include "app/command_table.h"
#include "app/output_commands.h"
#include "app/shell_state.h"
#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/parameter_table.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "model/model_columns.h"
#include "platform/file_dialog.h"
#include "platform/hooks.h"
#include "results/component_subspectra.h"
#include "support/scripted_boxes.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using testing_support::read_bytes;
using testing_support::ScriptedBoxes;
using testing_support::write_bytes;

class SavedOutputs : public CommandFixture {
 protected:
  void SetUp() override {
    CommandFixture::SetUp();
    install_output_commands();
    answer_file_dialogs();
    // Spectrum 2 of a series is shown: a doublet of a nitroprusside-like absorber.
    shell_state.current_spectrum = 2;
    series_files.task_names(2) = "snp";
    series_files.titles(2) = "SNP 295 K";
    series_files.titles(1) = "another member";
    model_description.model_code = "000100";
    fit_control.spectrum_count = 2;
    fit_control.param_count = 5;
    const char* names[] = {"B1R1", "HI1D01S", "P01D01Q", "P01D01S", "S01D01S"};
    const float values[] = {0.998f, 0.1f, 0.8f, -0.2f, 0.3f};
    for (int i = 1; i <= 5; ++i) {
      parameter_table.names(i) = names[i - 1];
      parameter_table.values(i, 2) = values[i - 1];
      parameter_table.errors(i, 2) = 1.0f;
      parameter_table.lower(i, 2) = 0.0f;
      parameter_table.upper(i, 2) = 0.0f;
      parameter_table.values(i, 1) = 5.0f;   // member 1's values are not the ones saved
    }
    parameter_table.lower(4, 2) = -1.0f;       // the shift bounded from below
    parameter_table.first_approximation(2) = 0;
    parameter_table.approximation(2) = 0;
  }
};

TEST_F(SavedOutputs, SaveResultsWritesTheCurrentSpectrumInTheLayoutOfAParameterFile) {
  ASSERT_TRUE(run_command(140));   // cancelled: nothing is written
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  chosen = dir.file("snp.p");
  ASSERT_TRUE(run_command(140));
  EXPECT_EQ(read_bytes(chosen),
            "000100              \r\n"
            "SNP 295 K\r\n"
            "B1R1     =0.9980000     + 1.000000     ,   \r\n"
            "HI1D01S  =0.1000000     + 1.000000     ,   \r\n"
            "P01D01Q  =0.8000000     + 1.000000     ,   \r\n"
            "P01D01S  =-.2000000     + 1.000000     FROM-1.000000     ,   \r\n"
            "S01D01S  =0.3000000     + 1.000000         \r\n"
            "@\r\n");
}

TEST_F(SavedOutputs, SaveComponentsWritesTheMarkedCurvesOfTheCurrentSpectrum) {
  fit_control.point_count = 2;
  total_components = 2;
  component_labels(1) = {' ', ' ', 'D', ':', '_', '_', '1', '\0'};
  component_labels(2) = {' ', ' ', 'L', ':', '_', '_', '1', '\0'};
  component_selection(2, 2) = kSelectedMarked;
  component_selection(1, 1) = kSelectedMarked;   // a mark of the spectrum not shown
  for (int i = 1; i <= 2; ++i) {
    spectrum_points.x(2, i) = static_cast<float>(i);
    component_curves(i, 2, 2) = 0.25f;
    component_curves(i, 2, 0) = 0.75f;
  }
  chosen = dir.file("snp.bln");
  ASSERT_TRUE(run_command(112));
  EXPECT_EQ(read_bytes(chosen),
            "     X      " "    L:__1     " "    SUM       " "\r\n"
            "   1.000    " "  0.250000    " "  0.750000    " "\r\n"
            "   2.000    " "  0.250000    " "  0.750000    " "\r\n");
}

TEST_F(SavedOutputs, AFileThatCannotBeCreatedIsNamedAndAnOldOneKept) {
  const std::string blocker = dir.file("plain");
  write_bytes(blocker, "not a folder");
  for (int command : {140, 112}) {
    chosen = blocker + "/out.x";
    ScriptedBoxes boxes;
    answer_file_dialogs();
    boxes.expect("Error", "File " + chosen + " cannot be created! Its folder does not exist.");
    ASSERT_TRUE(run_command(command));
  }
  EXPECT_EQ(read_bytes(blocker), "not a folder");
}

}  // namespace
}  // namespace pelmar
