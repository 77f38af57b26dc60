// The commands of a measurement series as the window runs them: the list file of a series saved
// byte for byte and loaded back (member 1 current, Settings posted), lists that are short, hand
// written, too long, empty or missing, a list that cannot be created, and the previous and next
// spectrum with their wrap and the marks of the spectrum moved to.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/command_fixture.h"
#include "app/command_table.h"
#include "app/series_commands.h"
#include "app/series_list_file.h"
#include "app/shell_state.h"
#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/series_files.h"
#include "model/model_columns.h"
#include "platform/dialog.h"
#include "platform/file_dialog.h"
#include "platform/hooks.h"
#include "summary/summary_records.h"
#include "support/scripted_boxes.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using testing_support::read_bytes;
using testing_support::ScriptedBoxes;
using testing_support::write_bytes;

// A record of a list: the path, NUL and blanks to 512 characters, CR-LF.
std::string field(const std::string& path) {
  // Each record is the path, one NUL and enough blanks to fill 512 characters, then CR-LF, so 514
  // bytes in all; "/d/a.exp" (8 characters) gets 512 − 8 − 1 = 503 blanks. The path must be
  // shorter than 512 characters, or the count of blanks wraps around as an unsigned value.
  return path + '\0' + std::string(512 - path.size() - 1, ' ') + "\r\n";
}

// Runs the series commands on a series of two members with a calibration file and member 2
// current. The recorded menu, toolbar and button switches and the posted commands show what each
// command set off.
class SeriesCommands : public CommandFixture {
 protected:
  void SetUp() override {
    // The base fixture's setup runs first; the series commands and the hooks are installed on top
    // of it.
    CommandFixture::SetUp();
    install_series_commands();
    install_hooks();
    // A series of two members in force, with its calibration.
    fit_control.spectrum_count = 2;
    series_files.member_count = 2;
    series_files.data_files(1) = "/old/a.exp";
    series_files.par_files(1) = "/old/a.par";
    series_files.data_files(2) = "/old/b.exp";
    series_files.par_files(2) = "/old/b.par";
    series_files.calibration_file = "/old/x.cal";
    // Member 2 is current so that a successful load can be seen resetting it to 1, and a failed
    // one keeping it at 2.
    shell_state.current_spectrum = 2;
  }
  // The window's hooks; a ScriptedBoxes resets every hook when it ends, so a test that uses one
  // installs them again.
  void install_hooks() {
    platform::hooks().set_menu_enabled = [this](int id, bool on) { menu[id] = on; };
    platform::hooks().set_toolbar_enabled = [this](int id, bool on) { toolbar[id] = on; };
    platform::hooks().set_button_enabled = [this](int id, bool on) { buttons[id] = on; };
    answer_file_dialogs();
  }

  // Takes posted commands until none is left, so a second call right after returns an empty list.
  std::vector<int> posted() {
    std::vector<int> list;
    for (int id = 0; platform::take_posted_command(id);) list.push_back(id);
    return list;
  }
  // Reads members 1..spectrum_count, so a comparison also checks the count that a load set.
  std::vector<std::pair<std::string, std::string>> members() const {
    std::vector<std::pair<std::string, std::string>> list;
    for (int k = 1; k <= fit_control.spectrum_count; ++k)
      list.emplace_back(series_files.data_files(k).str(), series_files.par_files(k).str());
    return list;
  }

  // Each map keeps the last state set for an id; an id never set reads as false through
  // operator[].
  std::map<int, bool> menu, toolbar, buttons;
};

TEST_F(SeriesCommands, ASeriesOfThreeIsSavedAsSixRecordsAndLoadedBackWithMemberOneCurrent) {
  fit_control.spectrum_count = 3;
  const std::vector<std::pair<std::string, std::string>> three = {
      {"/data/fe3 295k.exp", "/work/fe3 295k.par"},
      {"/data/fe3-80k.exp", "/work/fe3-80k.par"},
      {"/data/fe3-4k.EXP", "/work/fe3-4k.P03"}};
  for (int k = 1; k <= 3; ++k) {
    series_files.data_files(k) = three[static_cast<std::size_t>(k - 1)].first;
    series_files.par_files(k) = three[static_cast<std::size_t>(k - 1)].second;
  }
  chosen = dir.file("fe3.srs");
  ASSERT_TRUE(run_command(156));
  EXPECT_EQ(titles.back(), "Save measurement series as");
  const std::string bytes = read_bytes(chosen);
  // Three members with a data and a parameter record each make six records of 514 bytes.
  EXPECT_EQ(bytes.size(), 6u * 514u);
  EXPECT_EQ(bytes, field("/data/fe3 295k.exp") + field("/work/fe3 295k.par") +
                       field("/data/fe3-80k.exp") + field("/work/fe3-80k.par") +
                       field("/data/fe3-4k.EXP") + field("/work/fe3-4k.P03"));
  EXPECT_TRUE(posted().empty());

  // Another series in force; the list brings the three back, member 1 current, no calibration.
  fit_control.spectrum_count = 2;
  // Member 3 is cleared so that only the load can bring it back.
  series_files.data_files(3) = "";
  series_files.calibration_file = "/old/x.cal";
  shell_state.current_spectrum = 2;
  ASSERT_TRUE(run_command(155));
  EXPECT_EQ(titles.back(), "Open file with the list of measurement series");
  EXPECT_EQ(members(), three);
  EXPECT_EQ(series_files.member_count, 3);
  EXPECT_EQ(shell_state.current_spectrum, 1);
  EXPECT_EQ(series_files.calibration_file.view(), "");
  // Command 98 is posted exactly once after a successful load.
  EXPECT_EQ(posted(), (std::vector<int>{98}));   // the user checks the series in Settings
}

TEST_F(SeriesCommands, ListsAsTheyComeAreLoadedUpToSixteenMembers) {
  std::string seventeen;
  std::vector<std::pair<std::string, std::string>> sixteen;
  for (int k = 1; k <= 17; ++k) {
    const std::string n = std::to_string(k);
    seventeen += field("/d/s" + n + ".exp") + field("/d/s" + n + ".par");
    if (k <= 16) sixteen.emplace_back("/d/s" + n + ".exp", "/d/s" + n + ".par");
  }
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::pair<std::string, std::string>> members;
    const char* message;   // a fragment of the warning, or none
  };
  // The first case keeps a member whose parameter record is missing, with an empty parameter path;
  // the blank and the too-long records stop reading, and what was read before them is kept.
  const Case cases[] = {
      {"the last parameter record missing", field("/d/a.exp") + field("/d/a.par") + field("/d/b.exp"),
       {{"/d/a.exp", "/d/a.par"}, {"/d/b.exp", ""}}, nullptr},
      {"written by hand: no NUL, trailing blanks, LF ends",
       "/d/a b.exp   \n/d/a b.par\n/d/c.exp\r\n/d/c.par   \r\n",
       {{"/d/a b.exp", "/d/a b.par"}, {"/d/c.exp", "/d/c.par"}}, nullptr},
      {"a blank record ends the list", field("/d/a.exp") + field("/d/a.par") + "   \r\n" + field("/d/b.exp"),
       {{"/d/a.exp", "/d/a.par"}}, nullptr},
      {"a path too long for its field ends the list",
       field("/d/a.exp") + field("/d/a.par") + "/" + std::string(600, 'p') + "\r\n" + field("/d/b.par"),
       {{"/d/a.exp", "/d/a.par"}}, nullptr},
      {"seventeen pairs: sixteen kept", seventeen, sixteen, "names more than 16 spectra"},
  };
  for (const Case& c : cases) {
    chosen = dir.file("list.srs");
    write_bytes(chosen, c.bytes);
    // A ScriptedBoxes resets the hooks when it ends, so each pass installs them again after
    // creating its own.
    ScriptedBoxes boxes;
    install_hooks();
    if (c.message != nullptr) boxes.expect("Warning", c.message);
    ASSERT_TRUE(run_command(155));
    EXPECT_EQ(members(), c.members) << c.what;
    EXPECT_EQ(posted(), (std::vector<int>{98})) << c.what;
    // No member past the loaded count survives from an earlier case or from the fixture.
    for (int k = static_cast<int>(c.members.size()) + 1; k <= 16; ++k)
      EXPECT_TRUE(series_files.data_files(k).empty()) << c.what << ": member " << k;
  }
}

TEST_F(SeriesCommands, AListThatCannotBeReadOrNamesNoSpectrumLeavesTheSeriesAsItWas) {
  // Every failure below must leave these two members, the calibration file and the current
  // spectrum untouched.
  const auto before = members();
  using namespace std::string_literals;
  struct Case {
    const char* what;
    bool present;
    std::string bytes;
    const char* message;
  };
  const Case cases[] = {
      {"missing", false, "", "cannot be read!"},
      {"empty", true, "", "names no spectrum!"},
      {"a first record without a path", true, "\0   \r\n/d/a.par\r\n"s, "names no spectrum!"},
  };
  for (const Case& c : cases) {
    chosen = dir.file(std::string(c.what) + ".srs");
    if (c.present) write_bytes(chosen, c.bytes);
    ScriptedBoxes boxes;
    install_hooks();
    boxes.expect("Error", "File " + chosen + " " + c.message);
    ASSERT_TRUE(run_command(155));
    EXPECT_EQ(members(), before) << c.what;
    EXPECT_EQ(series_files.calibration_file.view(), "/old/x.cal") << c.what;
    EXPECT_EQ(shell_state.current_spectrum, 2) << c.what;
    EXPECT_TRUE(posted().empty()) << c.what;
  }
  // A cancelled dialog: nothing at all.
  chosen.clear();
  ASSERT_TRUE(run_command(155));
  ASSERT_TRUE(run_command(156));
  EXPECT_EQ(members(), before);
}

TEST_F(SeriesCommands, AListThatCannotBeCreatedIsNamedAndTheOldOneKept) {
  // A regular file stands where a folder is expected, so no path under it can be created.
  const std::string blocker = dir.file("plain");
  write_bytes(blocker, "not a folder");
  chosen = blocker + "/run.srs";
  {
    ScriptedBoxes boxes;
    install_hooks();
    boxes.expect("Error", "File " + chosen + " cannot be created! Its folder does not exist.");
    ASSERT_TRUE(run_command(156));
  }
  // The boxes of the block above reset the hooks when they ended, so the hooks are installed
  // again.
  install_hooks();
  // An existing list is replaced whole or not at all.
  chosen = dir.file("kept.srs");
  write_bytes(chosen, "old list");
  // The old contents are replaced entirely by the fixture's two members, with nothing left over
  // from "old list".
  ASSERT_TRUE(run_command(156));
  EXPECT_EQ(read_bytes(chosen), field("/old/a.exp") + field("/old/a.par") + field("/old/b.exp") +
                                    field("/old/b.par"));
}

TEST_F(SeriesCommands, PreviousAndNextSpectrumWrapAndClearTheMarksOfTheSpectrumMovedTo) {
  struct Case {
    int count, from, command, to;
  };
  // 151 moves forward and 150 back; moving forward from the last member wraps to 1 ({4, 4, 151,
  // 1}), and moving back from 1 wraps to the last ({4, 1, 150, 4}).
  const Case cases[] = {{4, 4, 151, 1}, {4, 1, 150, 4}, {4, 2, 151, 3}, {4, 3, 150, 2}, {2, 1, 151, 2}};
  total_components = 3;
  // Component 2 is the current one, so on the spectrum moved to it becomes kSelectedCurrent while
  // the other components lose their marks.
  current_component_state.current_component = 2;
  for (const Case& c : cases) {
    fit_control.spectrum_count = c.count;
    shell_state.current_spectrum = c.from;
    for (int k = 1; k <= 4; ++k)
      for (int comp = 1; comp <= 3; ++comp) component_selection(comp, k) = kSelectedMarked;
    menu.clear();
    buttons.clear();
    ASSERT_TRUE(run_command(c.command));
    EXPECT_EQ(shell_state.current_spectrum, c.to) << c.from << " by " << c.command;
    EXPECT_EQ(summary_view.current_spectrum, c.to);
    EXPECT_EQ(component_selection(1, c.to), 0);
    EXPECT_EQ(component_selection(2, c.to), kSelectedCurrent);
    EXPECT_EQ(component_selection(3, c.to), 0);
    EXPECT_EQ(component_selection(1, c.from), kSelectedMarked) << "the spectrum left keeps its marks";
    EXPECT_TRUE(menu[146] && toolbar[146] && buttons[203] && buttons[204]);
    // Each move posts command 204 exactly once.
    EXPECT_EQ(posted(), (std::vector<int>{204}));
  }
  // One spectrum: nothing moves and nothing follows.
  fit_control.spectrum_count = 1;
  shell_state.current_spectrum = 1;
  menu.clear();
  for (int id : {150, 151}) ASSERT_TRUE(run_command(id));
  EXPECT_EQ(shell_state.current_spectrum, 1);
  EXPECT_TRUE(menu.empty());
  EXPECT_TRUE(posted().empty());
}

}  // namespace
}  // namespace pelmar
