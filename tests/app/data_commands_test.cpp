// The data commands as the window runs them: Files with the caption and the commands it greys,
// the reload of the data file after an edit, the comparison spectrum read from a results table,
// and Title, which rewrites the data file with the new title.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "app/command_table.h"
#include "app/data_commands.h"
#include "app/shell_state.h"
#include "common/fit_control.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "graphs/comparison_spectrum.h"
#include "platform/dialog.h"
#include "platform/file_dialog.h"
#include "platform/file_times.h"
#include "platform/hooks.h"
#include "resources/files_dialog.h"
#include "resources/title_dialogs.h"
#include "support/scripted_boxes.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using testing_support::read_bytes;
using testing_support::ScriptedBoxes;
using testing_support::TempDir;
using testing_support::write_bytes;

// Each test starts from a command table holding only the data commands and from reset platform
// hooks; the hooks record every enable call by id, and the last caption, so a test can check what
// a command greyed or named.
class DataCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // Handlers are cleared before install, so a test runs only what install_data_commands
    // registers and nothing left from an earlier test.
    reset_command_handlers();
    install_data_commands();
    platform::reset_hooks();
    platform::hooks().set_menu_enabled = [this](int id, bool on) { menu[id] = on; };
    platform::hooks().set_toolbar_enabled = [this](int id, bool on) { toolbar[id] = on; };
    platform::hooks().set_button_enabled = [this](int id, bool on) { buttons[id] = on; };
    platform::hooks().set_caption = [this](const std::string& c) { caption = c; };
    // The tests put their files in member 1 of series_files, so spectrum 1 is made current.
    shell_state.current_spectrum = 1;
  }
  void TearDown() override {
    // A test fails when a dialog opened that no pushed user answered, or when a pushed user was
    // never used.
    EXPECT_EQ(platform::unexpected_dialogs(), 0);
    EXPECT_EQ(platform::pending_dialog_users(), 0);
    platform::clear_dialog_users();
    platform::reset_hooks();
    reset_command_handlers();
  }
  TempDir dir;
  // The maps are keyed by command or control id; at() on an id the code never set throws, so each
  // check also proves the command touched that id.
  std::map<int, bool> menu, toolbar, buttons;
  std::string caption;
};

TEST_F(DataCommands, FilesNamesTheTaskInTheCaptionAndGreysTheModelCommands) {
  const std::string exp = dir.file("hematite.exp");
  write_bytes(exp, " 2 HEMATITE\r\n 1\r\n 1 1 5\r\n 2 2 6\r\n 0\r\n 0\r\n");
  // The first run escapes the file box, so the checks that follow show that Cancel neither sets
  // the caption nor touches a menu entry.
  platform::push_dialog_user("FileBox", [](platform::Dialog& d) { d.user_escape(); });
  ASSERT_TRUE(run_command(80));
  EXPECT_TRUE(caption.empty()) << "Cancel changes nothing";
  EXPECT_TRUE(menu.empty());

  platform::push_dialog_user("FileBox", [&exp](platform::Dialog& d) {
    d.user_type(resources::kFilesExpField, exp);
    d.user_click(1);
  });
  ASSERT_TRUE(run_command(80));
  EXPECT_EQ(caption, "Task: hematite");
  // Every listed id must have been set, and set to false.
  for (int id : {115, 116, 121, 97, 122, 142, 125, 124, 123, 127, 111, 91, 92, 126, 93, 94, 95, 141, 140,
                 100, 101, 143, 144, 102, 103, 104, 107, 108, 109, 110, 112})
    EXPECT_FALSE(menu.at(id)) << id;
  for (int id : {115, 116, 140, 101}) EXPECT_FALSE(toolbar.at(id)) << id;
  EXPECT_FALSE(buttons.at(205));
  EXPECT_TRUE(buttons.at(203));   // Edit opens the data file
  EXPECT_EQ(run_state.display_state, kDisplayImported);
}

TEST_F(DataCommands, TheReloadReadsTheEditedDataFileOrSaysItCannot) {
  const std::string exp = dir.file("edited.exp");
  // A count of 3, the title, then records of index, channel and counts, so y(2) is 4 from the
  // record "2 2 4".
  write_bytes(exp, " 3 FE EDITED\r\n 1\r\n 1 1 10\r\n 2 2 4\r\n 3 3 12\r\n 0\r\n 0\r\n");
  series_files.data_files(1) = exp;
  series_files.watched_data_file = exp;
  run_state.display_state = kDisplayImported;
  ASSERT_TRUE(run_command(81));
  EXPECT_EQ(raw_spectrum.point_count, 3);
  EXPECT_EQ(raw_spectrum.y(2), 4.0f);
  EXPECT_EQ(series_files.titles(1).view(), "FE EDITED");
  EXPECT_EQ(shell.watched_data_time, platform::last_write_time(exp));
  EXPECT_FALSE(buttons.at(201));
  EXPECT_FALSE(buttons.at(204));

  // A file that no longer parses gives the error box naming its path, and the command still
  // reports that it was handled.
  write_bytes(exp, "not an exp file\r\n");
  ScriptedBoxes boxes;
  boxes.expect("Error", "Error in file " + exp);
  ASSERT_TRUE(run_command(81));
}

// A results table: page feed, title record, five records, the column header with the x label,
// then n point records on the velocity or the channel scale.
std::string results_table(const std::string& title_record, const std::string& label, int n, bool velocity) {
  // The page feed "1", the title record, then five records: job, date and three empty ones.
  std::string t = "1\r\n" + title_record + "\r\n job\r\n date\r\n\r\n\r\n\r\n";
  t += "    N     " + label + "        FIT\r\n";
  char record[80];
  for (int i = 1; i <= n; ++i) {
    // Point i has x = -5 + 0.01i and y = 1 - 0.0001i on the velocity scale, so i = 1 gives -4.99
    // and i = 5 gives 0.9995; on the channel scale x = i and y = 1000 + i, so i = 2 gives 2 and
    // 1002.
    if (velocity)
      std::snprintf(record, sizeof record, "%6d%12.4f%14.6f", i, -5.0 + 0.01 * i, 1.0 - 0.0001 * i);
    else
      std::snprintf(record, sizeof record, "%6d%10.1f%16.6f", i, 1.0 * i, 1000.0 + i);
    t += std::string(record) + "\r\n";
  }
  return t;
}

TEST_F(DataCommands, TheComparisonSpectrumComesFromAResultsTableOfTheSameScale) {
  // The title is what follows the first 20 characters, with trailing blanks cut: FE FOIL-RUN5.
  const std::string title = " MIRLEX PROCESSING: FE FOIL-RUN5   ";
  struct Case {
    std::string label;
    bool velocity_table;
    bool velocity_spectrum;
    int rows;
    int result;
    int count;
  } cases[] = {
      {" X[MM/S]", true, true, 5, 1, 5},
      {" X[MM/S]", true, false, 5, -1, 0},
      {"   X    ", false, true, 5, -1, 0},
      {"   X    ", false, false, 3000, 1, 2048},
      {" CHANNEL", false, false, 2, 1, 2},   // any other label is accepted
  };
  // A table is accepted only when its scale matches the spectrum's; a mismatch returns -1 with the
  // message, and 3000 channel rows are cut to 2048 points.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label + (c.velocity_spectrum ? " velocity" : " channels"));
    const std::string path = dir.file("ref.gr");
    std::string table = results_table(title, c.label, c.rows, c.velocity_table);
    // The distribution table after the blank record is not read as points: five rows still give a
    // count of 5.
    write_bytes(path, table + "\r\n    distribution table\r\n 1 2 3\r\n");
    // Both are reset before each case, so the count and the flag come from this read alone.
    comparison_spectrum.comparison_count = 0;
    state_flags.comparison_shown = false;
    ScriptedBoxes boxes;
    if (c.result == -1) boxes.expect("Error", "Different independent variables!");
    EXPECT_EQ(read_comparison_spectrum(path, c.velocity_spectrum), c.result);
    EXPECT_EQ(state_flags.comparison_shown, c.result == 1);
    if (c.result != 1) continue;
    EXPECT_EQ(comparison_spectrum.comparison_count, c.count);
    EXPECT_EQ(comparison_spectrum.comparison_title.view(), "FE FOIL-RUN5");
    if (c.velocity_table) {
      EXPECT_FLOAT_EQ(comparison_spectrum.comparison_x(1), -4.99f);
      EXPECT_FLOAT_EQ(comparison_spectrum.comparison_y(5), 0.9995f);
    } else {
      EXPECT_FLOAT_EQ(comparison_spectrum.comparison_x(2), 2.0f);
      EXPECT_FLOAT_EQ(comparison_spectrum.comparison_y(2), 1002.0f);
    }
  }
  // A title record of only 20 characters gives an empty title; a missing table the file message.
  write_bytes(dir.file("short.gr"), results_table(" MIRLEX PROCESSING: ", " X[MM/S]", 1, true));
  EXPECT_EQ(read_comparison_spectrum(dir.file("short.gr"), true), 1);
  EXPECT_EQ(comparison_spectrum.comparison_title.view(), "");
  ScriptedBoxes boxes;
  boxes.expect("Error", "Error in file " + dir.file("none.gr"));
  EXPECT_EQ(read_comparison_spectrum(dir.file("none.gr"), true), 0);
}

TEST_F(DataCommands, ComparativeSpectrumAndHideComparisonRecomputeTheView) {
  const std::string path = dir.file("ref.gr");
  write_bytes(path, results_table(" MIRLEX PROCESSING: REF", "   X    ", 4, false));
  // The hook answers the open dialog with path, after checking its title.
  platform::hooks().file_dialog = [&path](const platform::FileDialogRequest& r) {
    EXPECT_EQ(r.title, "Open reference file");
    platform::FileDialogResult result;
    result.chosen = true;
    result.paths = {path};
    return result;
  };
  ASSERT_TRUE(run_command(91));
  EXPECT_TRUE(state_flags.comparison_shown);
  EXPECT_EQ(comparison_spectrum.comparison_count, 4);
  int posted = 0;
  ASSERT_TRUE(platform::take_posted_command(posted));
  EXPECT_EQ(posted, 204);
  ASSERT_TRUE(run_command(92));
  EXPECT_FALSE(state_flags.comparison_shown);
  // Hide greys its own menu entry once the comparison is gone.
  EXPECT_FALSE(menu.at(92));
  ASSERT_TRUE(platform::take_posted_command(posted));
  EXPECT_EQ(posted, 204);
  EXPECT_EQ(comparison_spectrum.comparison_count, 4) << "hiding keeps the spectrum";
}

TEST_F(DataCommands, TitleRewritesTheDataFileWithTheNewTitle) {
  const std::string exp = dir.file("foil.EXP");   // the extension in either case: the same file
  // The last record "0 12.500" comes back as " 0", while the point records keep their values.
  write_bytes(exp, " 3 FE OLD\r\n 1\r\n 1 1 100\r\n 2 2 90\r\n 3 3 100\r\n 0\r\n 0 12.500\r\n");
  series_files.data_files(1) = exp;
  series_files.task_names(1) = "foil";
  state_flags.experiment_only_mode = true;
  run_state.display_state = kDisplayImported;
  platform::push_dialog_user("TitleBox", [](platform::Dialog& d) {
    // The title box opens with the title read from the data file.
    EXPECT_EQ(d.item_text(resources::kTitleField), "FE OLD");
    d.user_type(resources::kTitleField, "Fe foil 25um-FOIL");
    d.user_click(1);
  });
  ASSERT_TRUE(run_command(120));
  EXPECT_EQ(read_bytes(exp), " 3 Fe foil 25um-FOIL\r\n 1\r\n 1 1 100\r\n 2 2 90\r\n 3 3 100\r\n 0\r\n 0\r\n");
  EXPECT_EQ(series_files.titles(1).view(), "Fe foil 25um-FOIL");
  EXPECT_FALSE(std::filesystem::exists(dir.file("foil.exp")));

  // Cancel leaves the file alone.
  platform::push_dialog_user("TitleBox", [](platform::Dialog& d) { d.user_click(2); });
  ASSERT_TRUE(run_command(120));
  EXPECT_EQ(read_bytes(exp).substr(0, 21), " 3 Fe foil 25um-FOIL\r");
}

}  // namespace
}  // namespace pelmar
