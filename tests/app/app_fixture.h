// A start of the program without a display: the settings folder in a fresh temporary folder; and
// a one-spectrum task made of an example's files, set up as the Settings dialog leaves it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/command_table.h"
#include "app/message_loop.h"
#include "app/shell_state.h"
#include "app/start_up.h"
#include "common/fit_control.h"
#include "common/record_file.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "common/tool_settings.h"
#include "driver/run_files.h"
#include "model/compile_model.h"
#include "model/parameter_file.h"
#include "platform/dialog.h"
#include "platform/hooks.h"
#include "platform/window.h"
#include "spectra/spectrum_data.h"
#include "support/examples.h"
#include "support/temp_dir.h"

namespace pelmar {

class AppStart : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* v = std::getenv("XDG_CONFIG_HOME")) saved_ = v;
    setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    reset_command_handlers();
    reset_fit_run_link();
  }
  void TearDown() override {
    if (saved_) setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    reset_command_handlers();
    reset_fit_run_link();
    EXPECT_EQ(platform::unexpected_dialogs(), 0);
  }
  std::string settings_path() const { return dir.file("pelmar/Mirlex.ini"); }

  testing_support::TempDir dir;

 private:
  std::optional<std::string> saved_;
};

// The program started and the task `name` made of an example's data file and a parameter file
// (the example's own unless the test gives the text), named as the Settings dialog names a task of
// one spectrum in model mode.  The steps that the dialog then takes (reading the data, reading
// and compiling the model) are the test's to choose.
class ExampleTask : public AppStart {
 protected:
  inline static const std::string kExamples = testing_support::example("");
  inline static const std::string kStandardMatrix = std::string(PELMAR_FIXTURES) + "/../../resources/stdmx.qx";

  std::vector<platform::MessageBoxRequest> boxes;
  int answer = platform::kIdOk;

  void TearDown() override {
    posted();
    AppStart::TearDown();
  }

  void open_example_task(const std::string& example, const std::string& name,
                         const std::optional<std::string>& par = std::nullopt) {
    ASSERT_EQ(start_up({}), 1);
    name_ = name;
    testing_support::write_bytes(file(".exp"), testing_support::read_bytes(kExamples + example + ".exp"));
    testing_support::write_bytes(file(".par"), par ? *par : testing_support::read_bytes(kExamples + example + ".par"));
    series_files.task_names(1) = name;
    series_files.data_files(1) = file(".exp");
    series_files.par_files(1) = file(".par");
    series_files.data_folder = dir.path().string() + "/";
    series_files.par_folder = dir.path().string() + "/";
    series_files.model_spec_path_settings = kStandardMatrix;
    shell_state.current_spectrum = 1;
    state_flags.experiment_only_mode = false;
    state_flags.component_mode = false;
    fit_control.spectrum_count = 1;
  }

  // A file of the task: its name with the extension.
  std::string file(const char* extension) const { return dir.file(name_ + extension); }

  // Message boxes are kept in `boxes` and answered with `answer`.
  void record_message_boxes() {
    platform::hooks().message_box = [this](const platform::MessageBoxRequest& r) {
      boxes.push_back(r);
      return answer;
    };
  }

  // The data file read, as the Settings command reads it.
  void read_task_data() {
    RecordFile& data = unit(data_unit(1));
    ASSERT_EQ(data.open(file(".exp"), FileStatus::Old, FileAction::Read), kIoOk);
    read_spectrum_data(1);
    data.close();
  }

  // The model in memory as the Settings dialog reads it, compiled.
  void compile_task() {
    RecordFile& par = unit(par_unit(1));
    ASSERT_EQ(par.open(file(".par"), FileStatus::Old, FileAction::Read), kIoOk);
    read_header_record(par_unit(1));
    read_parameter_file(1);
    par.close();
    int errors = 0, warnings = 0, comments = 0;
    ASSERT_EQ(compile_model(1, errors, warnings, comments, 0, tool_settings.accuracy_q, tool_settings.accuracy_alpha),
              kCompileOk);
  }

  // The commands posted since the last call, in order.
  static std::vector<int> posted() {
    std::vector<int> v;
    for (int c = 0; platform::take_posted_command(c);) v.push_back(c);
    return v;
  }

 private:
  std::string name_;
};

}  // namespace pelmar
