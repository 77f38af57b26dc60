// Saving the parameter file: the two-level backup over successive saves with the states the undo
// store takes, the results of a save, and the sorts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/undo_store.h"
#include "model/par_backup.h"
#include "model_test_support.h"
#include "platform/hooks.h"
#include "support/scripted_boxes.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using testing_support::read_bytes;
using testing_support::TempDir;

// The states the undo store holds behind member 1's parameter file, oldest first, and how many
// are in front of it.
std::string kept_states() {
  const KeptStates& behind = undo_store.behind[1];
  std::string states;
  for (int i = 0; i < behind.count; ++i)
    states += behind.states[static_cast<std::size_t>(i)] == KeptState::kFile ? "file " : "no-file ";
  return states + "| " + std::to_string(undo_store.in_front[1].count);
}

class ParBackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    series_files.par_folder = dir.path().string();
    series_files.task_names(1) = "task";
    series_files.par_files(1) = dir.file("task.par");
    series_files.titles(1) = "Title";
    model_description.model_code = "000001";
    fit_control.param_count = 1;
    parameter_table.names(1) = "B1R1";
    undo_store.in_front[1].push(KeptState::kFile);  // a state undone before the saves
  }
  void TearDown() override { testing_support::close_units(); }

  bool exists(const char* name) const { return std::filesystem::exists(dir.file(name)); }

  TempDir dir;
};

TEST_F(ParBackupTest, ThreeSavesRotateTheTwoBackups) {
  testing_support::write_bytes(dir.file("task.par"), "version 0\r\n");
  std::vector<std::string> versions = {read_bytes(dir.file("task.par"))};
  for (int save = 1; save <= 3; ++save) {
    parameter_table.values(1, 1) = static_cast<float>(save);
    ASSERT_EQ(save_par_with_backup(1, true, false), 1);
    versions.push_back(read_bytes(dir.file("task.par")));
    SCOPED_TRACE(save);
    EXPECT_EQ(read_bytes(dir.file("task.bak")), versions[static_cast<std::size_t>(save - 1)]);
    if (save == 1) {
      EXPECT_FALSE(exists("task.bk1"));
    } else {
      EXPECT_EQ(read_bytes(dir.file("task.bk1")), versions[static_cast<std::size_t>(save - 2)]);
    }
  }
  EXPECT_EQ(versions[3], testing_support::padded("000001", 20) + "\r\nTitle\r\nB1R1     = 3.000000     + 0.000000" +
                            std::string(9, ' ') + "\r\n@\r\n");
  // Each save keeps a state to undo to (two at most, as there are two backups) and leaves
  // nothing to redo.
  EXPECT_EQ(kept_states(), "file file | 0");
}

// Undo of the change that created the file removes it again: it is offered.
TEST_F(ParBackupTest, FirstSaveOfANewFileSucceedsWithoutBackup) {
  EXPECT_EQ(save_par_with_backup(1, true, false), 1);
  EXPECT_TRUE(exists("task.par"));
  EXPECT_FALSE(exists("task.bak"));
  EXPECT_EQ(kept_states(), "no-file | 0");
}

TEST_F(ParBackupTest, SaveWithoutBackupTouchesNoBackupAndNoCommand) {
  testing_support::write_bytes(dir.file("task.par"), "old\r\n");
  EXPECT_EQ(save_par_with_backup(1, false, false), 1);
  EXPECT_FALSE(exists("task.bak"));
  EXPECT_EQ(kept_states(), "| 1");
}

// A summary table saves as the main window does: the state is kept for Undo all the same.
TEST_F(ParBackupTest, AnotherOwnerKeepsTheStateAsTheMainWindowDoes) {
  testing_support::write_bytes(dir.file("task.par"), "old\r\n");
  EXPECT_EQ(save_par_with_backup(1, true, false), 1);
  EXPECT_EQ(kept_states(), "file | 0");
}

TEST_F(ParBackupTest, FileThatCannotBeWrittenGivesZeroAfterAMessage) {
  testing_support::ScriptedBoxes boxes;
  boxes.expect("Error", "missing-folder/task.par cannot be created! Its folder does not exist.");
  series_files.par_files(1) = dir.file("missing-folder/task.par");
  EXPECT_EQ(save_par_with_backup(1, true, false), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].icon, platform::kIconWarning);
  EXPECT_EQ(kept_states(), "| 1");  // nothing kept, and the state in front stays
  EXPECT_EQ(save_par_with_backup(0, false, false), 0);
  EXPECT_EQ(save_par_with_backup(17, false, false), 0);
}

TEST_F(ParBackupTest, SortMovesEveryMembersValuesWithTheirNames) {
  const std::vector<std::string> names = {"B1R1",    "S01S01S", "HI1S01I", "P01S01F", "DS1S01I",
                                          "HP2S01S", "SCORR",   "SRCS",    "SRCWG",   "SRCWL"};
  fit_control.param_count = static_cast<int>(names.size());
  background_model.background_param_count = 1;
  model_description.transmission_mode = 1;
  model_description.width_correction = true;
  ParameterTable& t = parameter_table;
  for (int i = 1; i <= 10; ++i) {
    t.names(i) = names[static_cast<std::size_t>(i - 1)];
    for (int k = 1; k <= 3; ++k) {   // three members: each value tells its slot and member
      t.values(i, k) = static_cast<float>(10 * i + k);
      t.errors(i, k) = static_cast<float>(100 * i + k);
      t.lower(i, k) = static_cast<float>(-i);
      t.upper(i, k) = static_cast<float>(1000 * i + k);
      t.series_link(i, k) = 10 * i + k;
    }
  }
  ASSERT_EQ(save_par_with_backup(1, false, true), 1);

  const std::vector<std::string> sorted = {"B1R1",    "DS1S01I", "HI1S01I", "HP2S01S", "P01S01F",
                                           "S01S01S", "SCORR",   "SRCS",    "SRCWG",   "SRCWL"};
  for (int i = 1; i <= 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t.names(i), sorted[static_cast<std::size_t>(i - 1)]);
    const int old = 1 + static_cast<int>(std::find(names.begin(), names.end(),
                                                   sorted[static_cast<std::size_t>(i - 1)]) -
                                         names.begin());
    for (int k = 1; k <= 3; ++k) {
      EXPECT_EQ(t.values(i, k), static_cast<float>(10 * old + k));
      EXPECT_EQ(t.errors(i, k), static_cast<float>(100 * old + k));
      EXPECT_EQ(t.lower(i, k), static_cast<float>(-old));
      EXPECT_EQ(t.upper(i, k), static_cast<float>(1000 * old + k));
      EXPECT_EQ(t.series_link(i, k), 10 * old + k);
    }
  }
  const auto records = testing_support::split_records(read_bytes(dir.file("task.par")));
  ASSERT_EQ(records.size(), 13u);
  EXPECT_EQ(records[3].substr(0, 8), "DS1S01I ");
  EXPECT_EQ(records[8].substr(0, 8), "SCORR   ");
}

TEST(Sorts, NamesAndValuesCarryTheirCompanions) {
  std::vector<ParameterName> names;
  for (const char* n : {"P01S01I", "HI1S02I", "DK1S01F", "HI1S01I", "S01S01S", "HI1S02I", "DS1S01I"}) {
    names.emplace_back(n);
  }
  std::vector<int> index = {1, 2, 3, 4, 5, 6, 7};
  const std::vector<ParameterName> before = names;
  sort_names(names, index, 1, 7);
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(names[i], before[static_cast<std::size_t>(index[i] - 1)]);
    if (i > 0) {
      EXPECT_LE(names[i - 1].view(), names[i].view());
    }
  }
  EXPECT_EQ(names[0], "DK1S01F");
  EXPECT_EQ(names[6], "S01S01S");

  // A part of the list only; entries outside it stay.
  std::vector<float> keys = {9, 5, 3, 5, 1, 8, 0};
  std::vector<float> companion = {90, 50, 30, 51, 10, 80, 0};
  sort_values(keys, companion, 2, 6);
  EXPECT_EQ(keys, (std::vector<float>{9, 1, 3, 5, 5, 8, 0}));
  EXPECT_EQ(companion[0], 90);
  EXPECT_EQ(companion[1], 10);
  EXPECT_EQ(companion[2], 30);
  EXPECT_EQ(companion[5], 80);
  EXPECT_EQ(companion[6], 0);
  EXPECT_EQ(std::min(companion[3], companion[4]), 50);
  EXPECT_EQ(std::max(companion[3], companion[4]), 51);

  std::vector<float> channels = {3.5f, -1.0f, 2.0f};
  std::vector<int> numbers = {1, 2, 3};
  sort_values(channels, numbers, 1, 3);
  EXPECT_EQ(numbers, (std::vector<int>{2, 3, 1}));

  // A long sorted and a long constant run sort without deep recursion.
  std::vector<float> many(5000), paired(5000);
  for (int i = 0; i < 5000; ++i) many[static_cast<std::size_t>(i)] = static_cast<float>(i % 2 == 0 ? 1 : i);
  paired = many;
  sort_values(many, paired, 1, 5000);
  EXPECT_TRUE(std::is_sorted(many.begin(), many.end()));
  EXPECT_EQ(many, paired);
}

}  // namespace
}  // namespace pelmar
