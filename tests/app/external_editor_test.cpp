// The external editor with a fake process table: Edit keeps the backups and starts the editor on
// the parameter file, the watch reloads only after the file really changed (also when the editor
// returns at once), Logfile finds its protocol or says so, and the Editor dialog checks the program
// and takes one chosen with Browse.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/app_fixture.h"
#include "app/command_table.h"
#include "app/external_editor.h"
#include "app/message_loop.h"
#include "app/settings_dialog.h"
#include "app/shell_state.h"
#include "app/start_up.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "platform/dialog.h"
#include "platform/file_dialog.h"
#include "platform/file_times.h"
#include "platform/frame.h"
#include "platform/hooks.h"
#include "platform/window.h"
#include "resources/command_ids.h"
#include "support/examples.h"
#include "support/folder_files.h"
#include "support/scripted_boxes.h"

namespace pelmar {
namespace {

using testing_support::read_bytes;
using testing_support::ScriptedBoxes;
using testing_support::write_bytes;

// The processes the program starts: each runs until the test ends it.
struct FakeProcesses {
  struct Start {
    std::string program;
    std::vector<std::string> args;
  };
  std::vector<Start> starts;
  std::map<int, int> exit_codes;   // kStillActive while running
  std::vector<int> ended;

  void install() {
    platform::Hooks& h = platform::hooks();
    h.start_process = [this](const std::string& program, const std::vector<std::string>& args) {
      starts.push_back({program, args});
      const int handle = static_cast<int>(starts.size());
      exit_codes[handle] = platform::kStillActive;
      return handle;
    };
    h.process_exit_code = [this](int handle, int& code) {
      const auto it = exit_codes.find(handle);
      if (it == exit_codes.end()) return false;
      code = it->second;
      return true;
    };
    h.end_process = [this](int handle) {
      ended.push_back(handle);
      exit_codes.erase(handle);
    };
  }
};

class ExternalEditor : public AppStart {
 protected:
  FakeProcesses processes;
  std::string par, bak, bk1;
  void SetUp() override {
    AppStart::SetUp();
    ASSERT_EQ(start_up({}), 1);
    processes.install();
    par = dir.file("my task.par");
    bak = dir.file("my task.bak");
    bk1 = dir.file("my task.bk1");
    write_bytes(par, "first state\n");
    series_files.par_files(1) = par;
    series_files.task_names(1) = "my task";
    series_files.par_folder = dir.path().string() + "/";
    series_files.data_folder = dir.path().string() + "/";
    series_files.editor_path = "my-editor --wait";
    state_flags.experiment_only_mode = false;
    platform::hooks().set_button_enabled(203, true);
    platform::hooks().set_button_enabled(202, true);
  }
};

TEST_F(ExternalEditor, EditKeepsTheBackupsAndOpensTheParameterFileAsOneArgument) {
  run_command(203);
  ASSERT_EQ(processes.starts.size(), 1u);
  EXPECT_EQ(processes.starts[0].program, "my-editor");
  EXPECT_EQ(processes.starts[0].args, (std::vector<std::string>{"--wait", par}));
  EXPECT_EQ(read_bytes(bak), "first state\n");
  EXPECT_FALSE(std::filesystem::exists(bk1));
  EXPECT_TRUE(shell_state.editor_watch);
  // Edit again: the first editor is ended and the backups rotate.
  write_bytes(par, "second state\n");
  run_command(203);
  EXPECT_EQ(processes.ended, std::vector<int>{1});
  EXPECT_EQ(read_bytes(bak), "second state\n");
  EXPECT_EQ(read_bytes(bk1), "first state\n");
}

// Another program holds a backup that Edit would turn over, and the user gives up the wait: the
// editor runs, and neither backup is written (the files stay the same on the disk).
TEST_F(ExternalEditor, EditWithABackupHeldAndTheWaitGivenUpWritesNoBackup) {
  for (const bool bak_held : {false, true}) {
    SCOPED_TRACE(bak_held ? ".bak held" : ".bk1 held");
    write_bytes(bak, "the state before the last change\n");
    write_bytes(bk1, "the state before that\n");
    const std::string held = bak_held ? bak : bk1;
    struct stat before {};
    ASSERT_EQ(::stat(held.c_str(), &before), 0);
    const int holder = ::open(held.c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    const std::size_t started = processes.starts.size();
    std::vector<std::string> boxes;
    platform::hooks().message_box = [&boxes](const platform::MessageBoxRequest& r) {
      boxes.push_back(r.text);
      return static_cast<int>(platform::kIdCancel);
    };
    run_command(203);
    ::close(holder);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].starts_with("File " + held + " is in use by another application!")) << boxes[0];
    EXPECT_EQ(processes.starts.size(), started + 1);
    EXPECT_EQ(read_bytes(bak), "the state before the last change\n");
    EXPECT_EQ(read_bytes(bk1), "the state before that\n");
    struct stat after {};
    ASSERT_EQ(::stat(held.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
  }
}

TEST_F(ExternalEditor, TheWatchRecomputesOnlyAfterTheFileChanged) {
  run_command(203);
  // An editor that hands the file to a running one returns at once: nothing changed yet.
  processes.exit_codes[1] = 0;
  idle_pass();
  int command = 0;
  EXPECT_FALSE(platform::take_posted_command(command));
  // A real edit: the file is saved (a later time) before the editor ends.
  run_command(203);
  write_bytes(par, "edited\n");
  std::filesystem::last_write_time(
      par, std::filesystem::last_write_time(par) + std::chrono::seconds(10));
  processes.exit_codes[2] = 0;
  idle_pass();
  ASSERT_TRUE(platform::take_posted_command(command));
  EXPECT_EQ(command, 204);
}

// A task opened without a parameter file: Edit opens its data file, keeps no backup and writes
// nothing (Undo stays grey); the data file is read again only when the editor ends after a change.
TEST_F(ExternalEditor, WithoutAParameterFileEditOpensTheDataFileAndKeepsNoBackup) {
  std::filesystem::remove(par);
  const std::string data = dir.file("my task.exp");
  write_bytes(data, read_bytes(testing_support::example("alpha-fe.exp")));
  platform::push_dialog_user("SetBox", [&](platform::Dialog& d) {
    d.user_type(kSetData, data);
    d.user_type(kSetPar, par);
    d.user_click(1);
  });
  run_command(kCommandSettings);
  ASSERT_TRUE(state_flags.experiment_only_mode);
  for (int command = 0; platform::take_posted_command(command);) {
  }
  const auto before = testing_support::folder_files(dir.path());
  run_command(kCommandEdit);
  ASSERT_EQ(processes.starts.size(), 1u);
  EXPECT_EQ(processes.starts[0].program, "my-editor");
  EXPECT_EQ(processes.starts[0].args, (std::vector<std::string>{"--wait", data}));
  EXPECT_TRUE(shell_state.editor_watch);
  EXPECT_EQ(testing_support::changed_files(before, testing_support::folder_files(dir.path())),
            std::vector<std::string>{});
  EXPECT_NE(platform::frame_state().menu_state(kCommandUndo) & platform::kMenuGrayed, 0);
  // The editor ends with the file as it was: nothing to read.
  processes.exit_codes[1] = 0;
  idle_pass();
  int command = 0;
  EXPECT_FALSE(platform::take_posted_command(command));
  // Edited and saved: the data file is read again.
  run_command(kCommandEdit);
  ASSERT_EQ(processes.starts.size(), 2u);
  write_bytes(data, read_bytes(data) + "\r\n");
  std::filesystem::last_write_time(data, std::filesystem::last_write_time(data) + std::chrono::seconds(10));
  processes.exit_codes[2] = 0;
  idle_pass();
  ASSERT_TRUE(platform::take_posted_command(command));
  EXPECT_EQ(command, kCommandReload);
  EXPECT_FALSE(std::filesystem::exists(bak));
  EXPECT_FALSE(std::filesystem::exists(par));
}

TEST_F(ExternalEditor, LogfileOpensTheProtocolOfTheLastComputationOrSaysItIsMissing) {
  {
    ScriptedBoxes boxes;
    boxes.expect("Error", "The log-file not found!");
    platform::hooks().set_button_enabled(202, true);
    run_command(202);
    EXPECT_FALSE(platform::frame_state().button_enabled(202));
    EXPECT_TRUE(processes.starts.empty());
  }
  // The end of the scripted boxes puts the platform back as it starts: the fake processes and
  // the enabled Logfile button again.
  processes.install();
  platform::hooks().create_button(202, "L&ogfile", {}, true);
  write_bytes(dir.file("my task.pr1"), "listing\n");
  shell_state.pr1_protocol = true;
  run_command(202);
  ASSERT_EQ(processes.starts.size(), 1u);
  EXPECT_EQ(processes.starts[0].args.back(), dir.file("my task.pr1"));
  EXPECT_FALSE(shell_state.editor_watch);
}

TEST_F(ExternalEditor, AnEditorThatCannotStartIsReported) {
  platform::hooks().start_process = [](const std::string&, const std::vector<std::string>&) { return 0; };
  ScriptedBoxes boxes;
  boxes.expect("Error", "The editor can't be launched!");
  run_command(203);
  EXPECT_FALSE(shell_state.editor_watch);
}

TEST_F(ExternalEditor, TheEditorDialogKeepsOnlyAProgramThatExists) {
  ScriptedBoxes boxes;
  boxes.expect("Error", "Editor program file not found!");
  platform::push_dialog_user("EditorBox", [](platform::Dialog& d) {
    d.user_type(kEditorName, "/no/such/editor");
    d.user_click(1);
    EXPECT_TRUE(d.is_open());
    EXPECT_EQ(d.focus(), kEditorName);
    d.user_type(kEditorName, "/bin/sh");
    d.user_click(1);
  });
  run_command(106);
  EXPECT_EQ(series_files.editor_path.str(), "/bin/sh");
}

// Browse opens the file dialog of programs (its Help says what the name is for); the program
// chosen there stands in the name field and OK keeps it; a cancelled file dialog leaves the name
// as it was.
TEST_F(ExternalEditor, BrowsePutsTheChosenProgramIntoTheNameThatOkKeeps) {
  const std::string program = dir.file("my editor");
  write_bytes(program, "#!/bin/sh\n");
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  for (const bool chosen : {true, false}) {
    SCOPED_TRACE(chosen ? "chosen" : "cancelled");
    series_files.editor_path = "/bin/sh";
    std::vector<std::pair<std::string, platform::Point>> helps;
    platform::hooks().help_popup = [&helps](std::string_view text, platform::Point at) {
      helps.emplace_back(text, at);
      return 1;
    };
    int asked = 0;
    platform::hooks().file_dialog = [&](const platform::FileDialogRequest& r) {
      ++asked;
      EXPECT_EQ(r.title, "Open editor file");
      EXPECT_FALSE(r.save);
      if (r.on_help) r.on_help();
      if (!chosen) return platform::FileDialogResult{};
      return platform::FileDialogResult{true, 0, {program}};
    };
    platform::push_dialog_user("EditorBox", [&](platform::Dialog& d) {
      EXPECT_EQ(d.item_text(kEditorName), "/bin/sh");
      d.user_click(kEditorBrowse);
      EXPECT_EQ(d.item_text(kEditorName), chosen ? program : "/bin/sh");
      d.user_click(1);
    });
    run_command(106);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(helps.size(), 1u);
    EXPECT_EQ(helps[0].first, "Sets the name of the Editor application that will replace the default Notepad.");
    EXPECT_EQ(helps[0].second.x, 750);
    EXPECT_EQ(helps[0].second.y, 500);
    EXPECT_EQ(series_files.editor_path.str(), chosen ? program : "/bin/sh");
  }
}

TEST_F(ExternalEditor, AnOldNotepadSettingBecomesTheDesktopEditor) {
  setenv("VISUAL", "my-visual", 1);
  series_files.editor_path = "NOTEPAD.EXE";
  use_desktop_editor_for_old_setting();
  EXPECT_EQ(series_files.editor_path.str(), "my-visual");
  series_files.editor_path = "/usr/bin/vi";
  use_desktop_editor_for_old_setting();
  EXPECT_EQ(series_files.editor_path.str(), "/usr/bin/vi");
  unsetenv("VISUAL");
}

}  // namespace
}  // namespace pelmar
