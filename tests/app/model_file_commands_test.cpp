// Undo, Redo and Delete on real parameter files: the two backups and the two redo files rotate
// whole files, Undo past the oldest backup returns the task to the bare spectrum, a copy that
// cannot be written stops the command with the parameter file in place, and a deleted component
// or a deleted model comes back byte for byte with Undo.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/command_table.h"
#include "app/delete_command.h"
#include "app/shell_state.h"
#include "app/start_up.h"
#include "app/undo_redo.h"
#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/record_file.h"
#include "driver/run_files.h"
#include "model/parameter_file.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "common/tool_settings.h"
#include "common/undo_store.h"
#include "model/compile_model.h"
#include "model/model_columns.h"
#include "platform/frame.h"
#include "platform/hooks.h"
#include "support/folder_files.h"

namespace pelmar {
namespace {

using testing_support::read_bytes;
using testing_support::write_bytes;


class ModelFiles : public ExampleTask {
 protected:
  void SetUp() override {
    ExampleTask::SetUp();
    open_example_task("tin-oxides", "tin");
    run_state.display_state = kDisplayMain;
    answer = platform::kIdYes;
    record_message_boxes();
    drop_posted();
  }

  bool exists(const char* extension) const { return std::filesystem::exists(file(extension)); }
  void drop_posted() { posted(); }

  // States A (oldest), B and C (current) as two changes with backup leave them (member m, for
  // Undo to step to).
  void three_states(int m = 1) {
    write_bytes(file(".bk1"), "A\r\n");
    write_bytes(file(".bak"), "B\r\n");
    write_bytes(file(".par"), "C\r\n");
    note_backup(m);
    note_backup(m);
  }
};

TEST_F(ModelFiles, TwoUndosGoBackTwoStepsAndTwoRedosComeForward) {
  three_states();
  ASSERT_TRUE(run_command(115));
  EXPECT_EQ(read_bytes(file(".par")), "B\r\n");
  EXPECT_EQ(read_bytes(file(".bak")), "A\r\n");
  EXPECT_FALSE(exists(".bk1"));
  EXPECT_EQ(read_bytes(file(".$$$")), "C\r\n");
  EXPECT_EQ(posted(), (std::vector<int>{204}));
  EXPECT_EQ(platform::frame_state().menu_state(116), 0);   // Redo offered

  ASSERT_TRUE(run_command(115));
  EXPECT_EQ(read_bytes(file(".par")), "A\r\n");
  EXPECT_EQ(read_bytes(file(".$$$")), "B\r\n");
  EXPECT_EQ(read_bytes(file(".$$1")), "C\r\n");
  EXPECT_NE(platform::frame_state().menu_state(115), 0);   // the last backup level is used
  drop_posted();

  ASSERT_TRUE(run_command(116));
  EXPECT_EQ(read_bytes(file(".par")), "B\r\n");
  EXPECT_EQ(read_bytes(file(".$$$")), "C\r\n");
  EXPECT_FALSE(exists(".$$1"));
  EXPECT_EQ(platform::frame_state().menu_state(116), 0);
  ASSERT_TRUE(run_command(116));
  EXPECT_EQ(read_bytes(file(".par")), "C\r\n");
  EXPECT_EQ(read_bytes(file(".bak")), "B\r\n");
  EXPECT_EQ(read_bytes(file(".bk1")), "A\r\n");
  EXPECT_NE(platform::frame_state().menu_state(116), 0);   // the last redo level is used
  EXPECT_EQ(platform::frame_state().menu_state(115), 0);
  EXPECT_EQ(posted(), (std::vector<int>{204, 204}));
  EXPECT_TRUE(boxes.empty());
}

// In a series every change of the model is saved into each member's parameter file, each with
// its own backups; Undo and Redo step all of them, so the members keep one model.  A member
// without a state to step to keeps its files.
TEST_F(ModelFiles, UndoAndRedoStepEveryMemberOfASeries) {
  three_states();
  const auto member = [this](const char* task, const char* extension) {
    return dir.file(std::string(task) + extension);
  };
  write_bytes(member("two", ".bk1"), "a\r\n");
  write_bytes(member("two", ".bak"), "b\r\n");
  write_bytes(member("two", ".par"), "c\r\n");
  note_backup(2);
  note_backup(2);
  write_bytes(member("three", ".par"), "z\r\n");
  series_files.task_names(2) = "two";
  series_files.par_files(2) = member("two", ".par");
  series_files.task_names(3) = "three";
  series_files.par_files(3) = member("three", ".par");
  fit_control.spectrum_count = 3;
  shell_state.current_spectrum = 2;

  ASSERT_TRUE(run_command(115));
  EXPECT_EQ(read_bytes(file(".par")), "B\r\n");
  EXPECT_EQ(read_bytes(member("two", ".par")), "b\r\n");
  EXPECT_EQ(read_bytes(member("two", ".bak")), "a\r\n");
  EXPECT_EQ(read_bytes(member("two", ".$$$")), "c\r\n");
  EXPECT_EQ(read_bytes(file(".$$$")), "C\r\n");
  EXPECT_EQ(read_bytes(member("three", ".par")), "z\r\n");
  EXPECT_FALSE(std::filesystem::exists(member("three", ".$$$")));

  ASSERT_TRUE(run_command(116));
  EXPECT_EQ(read_bytes(file(".par")), "C\r\n");
  EXPECT_EQ(read_bytes(member("two", ".par")), "c\r\n");
  EXPECT_EQ(read_bytes(member("two", ".bak")), "b\r\n");
  EXPECT_EQ(read_bytes(member("two", ".bk1")), "a\r\n");
  EXPECT_EQ(read_bytes(member("three", ".par")), "z\r\n");
  EXPECT_EQ(posted(), (std::vector<int>{204, 204}));
  EXPECT_TRUE(boxes.empty());
}

// A copy that cannot be written (here its target is a folder) is named, and the command stops
// with every file as it was.
TEST_F(ModelFiles, ACopyThatCannotBeWrittenStopsWithTheFilesInPlace) {
  struct Case {
    const char* blocked;
    int command;
  };
  for (const Case c : {Case{".$$$", 115}, Case{".bk1", 116}}) {
    three_states();
    std::filesystem::remove_all(file(".$$$"));
    std::filesystem::remove_all(file(".bk1"));
    if (c.command == 116) {
      write_bytes(file(".$$$"), "D\r\n");
      undo_store.in_front[1].push(KeptState::kFile);  // as an Undo leaves it
    }
    std::filesystem::create_directory(file(c.blocked));
    boxes.clear();
    ASSERT_TRUE(run_command(c.command));
    EXPECT_EQ(read_bytes(file(".par")), "C\r\n") << c.blocked;
    EXPECT_EQ(read_bytes(file(".bak")), "B\r\n") << c.blocked;
    ASSERT_EQ(boxes.size(), 1u) << c.blocked;
    EXPECT_EQ(boxes[0].text, "File " + file(c.blocked) + " cannot be created! It is a folder.");
    EXPECT_TRUE(posted().empty());
    std::filesystem::remove_all(file(c.blocked));
  }
}

TEST_F(ModelFiles, UndoPastTheOldestBackupLeavesTheBareSpectrumAndRedoBringsTheModelBack) {
  const std::string model = read_bytes(file(".par"));
  note_created(1);  // the change that created the parameter file
  for (int id : {201, 203, 204}) platform::hooks().set_button_enabled(id, true);
  ASSERT_TRUE(run_command(115));
  EXPECT_FALSE(exists(".par"));
  EXPECT_EQ(read_bytes(file(".$$$")), model);
  EXPECT_TRUE(state_flags.experiment_only_mode);
  EXPECT_EQ(current_component_state.current_kind, -1);
  for (int id : {201, 203, 204}) EXPECT_FALSE(platform::frame_state().button_enabled(id)) << id;
  EXPECT_TRUE(posted().empty());

  ASSERT_TRUE(run_command(116));
  EXPECT_EQ(read_bytes(file(".par")), model);
  EXPECT_FALSE(state_flags.experiment_only_mode);
  EXPECT_EQ(posted(), (std::vector<int>{204}));
}

TEST_F(ModelFiles, UndoWhileAComponentIsEditedReadsTheFileAndPostsModify) {
  compile_task();
  const std::string before = read_bytes(file(".par"));
  write_bytes(file(".bak"), before);
  note_backup(1);
  parameter_table.values(2, 1) = 0.5f;
  state_flags.component_mode = true;
  current_component_state.current_kind = 2;
  ASSERT_TRUE(run_command(115));
  EXPECT_FLOAT_EQ(parameter_table.values(2, 1), 0.06f);   // HI1D01S as the file holds it
  EXPECT_EQ(posted(), (std::vector<int>{126}));
}

TEST_F(ModelFiles, DeletingTheSingletAndUndoRestoreTheFileByteForByte) {
  compile_task();
  const std::string model = read_bytes(file(".par"));
  state_flags.component_mode = true;
  current_component_state.current_component = 2;
  current_component_state.current_kind = 3;
  answer = platform::kIdNo;
  ASSERT_TRUE(run_command(127));
  EXPECT_EQ(read_bytes(file(".par")), model);
  EXPECT_TRUE(posted().empty());

  answer = platform::kIdYes;
  ASSERT_TRUE(run_command(127));
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "Are you sure of deleting the component?");
  EXPECT_EQ(boxes[1].caption, "Question");
  const std::string deleted = read_bytes(file(".par"));
  EXPECT_EQ(deleted.substr(0, 6), "000100");
  EXPECT_EQ(deleted.find("L01"), std::string::npos);
  EXPECT_EQ(read_bytes(file(".bak")), model);
  EXPECT_EQ(posted(), (std::vector<int>{204}));   // the first of its kind: no Previous
  EXPECT_EQ(current_component_state.current_component, 1);   // the doublet before it
  EXPECT_EQ(current_component_state.current_kind, 2);

  state_flags.component_mode = false;
  ASSERT_TRUE(run_command(115));
  EXPECT_EQ(read_bytes(file(".par")), model);
  ASSERT_TRUE(run_command(116));
  EXPECT_EQ(read_bytes(file(".par")), deleted);
}

// Fitted values are written without a backup: deleting the whole model keeps the file as ".bak"
// first, so that Undo brings it back.
TEST_F(ModelFiles, DeletingTheWholeModelKeepsItForUndo) {
  compile_task();
  write_bytes(file(".bak"), "older\r\n");
  const std::string model = read_bytes(file(".par"));
  state_flags.component_mode = true;
  current_component_state.current_component = 0;
  current_component_state.current_kind = -1;
  ASSERT_TRUE(run_command(127));
  EXPECT_FALSE(exists(".par"));
  EXPECT_EQ(read_bytes(file(".bak")), model);
  EXPECT_EQ(read_bytes(file(".bk1")), "older\r\n");
  EXPECT_TRUE(state_flags.experiment_only_mode);
  EXPECT_EQ(background_model.background_param_count, 1);
  EXPECT_EQ(platform::frame_state().menu_state(115), 0);
  EXPECT_TRUE(posted().empty());

  ASSERT_TRUE(run_command(115));
  EXPECT_EQ(read_bytes(file(".par")), model);
  EXPECT_EQ(read_bytes(file(".bak")), "older\r\n");
  EXPECT_FALSE(state_flags.experiment_only_mode);
  EXPECT_EQ(posted(), (std::vector<int>{204}));
}

// Another run holds the task (its lock on the parameter file): deleting the whole model is refused
// before the question, with what is in the way, and every file of the folder keeps its bytes.
TEST_F(ModelFiles, DeletingTheWholeModelOfAHeldTaskIsRefused) {
  compile_task();
  write_bytes(file(".bak"), "older\r\n");
  write_bytes(file(".bk1"), "oldest\r\n");
  state_flags.component_mode = true;
  current_component_state.current_component = 0;
  current_component_state.current_kind = -1;
  const auto before = testing_support::folder_files(dir.path());
  const int holder = ::open(file(".par").c_str(), O_RDONLY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  boxes.clear();
  ASSERT_TRUE(run_command(127));
  ::close(holder);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].text, "Error in file " + file(".par") + "\n\nIt is in use by another application.");
  EXPECT_EQ(testing_support::changed_files(before, testing_support::folder_files(dir.path())),
            std::vector<std::string>{});
  EXPECT_FALSE(state_flags.experiment_only_mode);
  EXPECT_TRUE(posted().empty());
}

}  // namespace
}  // namespace pelmar
