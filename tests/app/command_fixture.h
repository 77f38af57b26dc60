// A command run as the window runs it: the shared records a command changes are put back after
// the test, the command table and the window's hooks start empty, no series is in force and no
// component is marked; a file dialog answers with the path the test chose.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_table.h"
#include "app/shell_state.h"
#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/series_files.h"
#include "model/model_columns.h"
#include "platform/file_dialog.h"
#include "platform/hooks.h"
#include "support/temp_dir.h"

namespace pelmar {

class CommandFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_command_handlers();
    platform::reset_hooks();
  }
  void TearDown() override {
    for (int id = 0; platform::take_posted_command(id);) {}
    shell_state.current_spectrum = 1;
    platform::reset_hooks();
    reset_command_handlers();
  }

  // The file dialog answers with `chosen`, cancelled while it is empty; each title is kept in
  // `titles`.  A ScriptedBoxes resets every hook when it ends, so a test that uses one calls this
  // again.
  void answer_file_dialogs() {
    platform::hooks().file_dialog = [this](const platform::FileDialogRequest& r) {
      titles.push_back(r.title);
      platform::FileDialogResult result;
      result.chosen = !chosen.empty();
      if (result.chosen) result.paths = {chosen};
      return result;
    };
  }

  testing_support::TempDir dir;
  std::string chosen;
  std::vector<std::string> titles;
};

}  // namespace pelmar
