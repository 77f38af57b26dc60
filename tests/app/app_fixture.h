// A start of the program without a display: the settings folder in a fresh temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/command_table.h"
#include "app/message_loop.h"
#include "app/shell_state.h"
#include "platform/dialog.h"
#include "platform/hooks.h"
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

}  // namespace pelmar
