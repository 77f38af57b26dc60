// The window procedure's routing, the file dialogs' help texts, and the frame resources as the
// window uses them (accelerators, mnemonics, tooltips).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/command_table.h"
#include "app/main_window.h"
#include "app/start_up.h"
#include "platform/frame.h"
#include "platform/mnemonics.h"
#include "platform/window.h"
#include "resources/accelerators.h"
#include "resources/main_menu.h"
#include "resources/toolbar.h"

namespace pelmar {
namespace {

using MainWindow = AppStart;

TEST_F(MainWindow, NumbersWithoutAnEntryGoToTheDefaultProcedure) {
  ASSERT_EQ(start_up({}), 1);
  // None of these numbers has an entry, so send_command returns false for each, yet the window
  // still records it as the last command id; 0 and -1 are included in the same way.
  for (int id : {79, 87, 88, 90, 132, 137, 147, 152, 157, 199, 206, 208, 301, 303, 0, -1}) {
    EXPECT_FALSE(platform::send_command(id)) << id;
    EXPECT_EQ(ui_handles.last_command_id, id);
  }
  std::vector<int> ran;
  // Every registered id except Exit gets a handler that records it, and send_command must return
  // true for each one.
  for (int id : command_ids()) {
    if (id == 105) continue;   // Exit: its own test
    set_command_handler(id, [&ran, id] { ran.push_back(id); });
    EXPECT_TRUE(platform::send_command(id)) << id;
  }
  // One recorded call per id, Exit excluded, proves that each entry reached its own handler.
  EXPECT_EQ(ran.size(), command_ids().size() - 1);
  // set_command_handler returns false for a number that has no entry in the table.
  EXPECT_FALSE(set_command_handler(87, [] {}));
}

TEST_F(MainWindow, TheCommandNumberIsTheLowWordTakenAsSigned) {
  ASSERT_EQ(start_up({}), 1);
  platform::push_dialog_user("FileBox", [](platform::Dialog& d) { d.user_escape(); });   // Files
  // 0x10000 + 80 carries 80 in its low word and 1 in its high word; only the low word picks the
  // command, so 80 runs and its FileBox dialog is escaped by the queued user.
  EXPECT_TRUE(main_window_command(0x10000 + 80));
  EXPECT_EQ(ui_handles.last_command_id, 80);
  // 0xFFFF read as a signed 16-bit value is -1, which has no entry, so the call fails and -1 is
  // recorded.
  EXPECT_FALSE(main_window_command(0xFFFF));
  EXPECT_EQ(ui_handles.last_command_id, -1);
}

TEST_F(MainWindow, EveryMenuToolbarAndAcceleratorCommandHasAnEntry) {
  std::set<int> used;
  // Ids come from both menus, the toolbar (buttons with command 0 skipped), the accelerators and
  // the push buttons; each must be a registered command.
  for (int id : platform::menu_commands(resources::main_menu())) used.insert(id);
  for (int id : platform::menu_commands(resources::context_menu())) used.insert(id);
  for (const auto& b : resources::main_toolbar())
    if (b.command != 0) used.insert(b.command);
  for (const auto& a : resources::main_accelerators()) used.insert(a.command);
  for (const auto& b : resources::push_buttons()) used.insert(b.id);
  for (int id : used) EXPECT_TRUE(is_command(id)) << id;
  // Only the posted commands have no item of their own.
  for (int id : command_ids()) {
    if (used.count(id) == 0) {
      EXPECT_TRUE(id == 81 || id == 119) << id;
    }
  }
}

// Accelerators of commands without a menu item must always arrive; all others belong to a menu
// item, whose grey state then silences them.
TEST_F(MainWindow, AcceleratorsWithoutMenuItemsAreThoseOfTheButtons) {
  const auto menu = platform::menu_commands(resources::main_menu());
  // A set of menu ids lets each accelerator be looked up once; the leftovers must be exactly seven
  // ids.
  const std::set<int> in_menu(menu.begin(), menu.end());
  std::set<int> without;
  for (const auto& a : resources::main_accelerators())
    if (in_menu.count(a.command) == 0) without.insert(a.command);
  EXPECT_EQ(without, (std::set<int>{200, 201, 202, 203, 204, 205, 207}));
}

TEST_F(MainWindow, NoShownMarkClashesWithAnAccelerator) {
  const auto& accels = resources::main_accelerators();
  std::vector<std::string> titles;
  for (const auto& popup : resources::main_menu())
    titles.push_back(platform::menu_title_text(popup.text, accels));
  // Of the expected titles only Compute shows no mark; each title that is built must keep clear of
  // every accelerator key.
  EXPECT_EQ(titles, (std::vector<std::string>{"Ex&periment", "&Model", "Compute", "&Customize",
                                              "&Help"}));
  for (const auto& t : titles) EXPECT_FALSE(platform::mnemonic_clashes(t, accels)) << t;
  // A push button's text, once its mark is removed, must give no mnemonic key at all.
  for (const auto& b : resources::push_buttons())
    EXPECT_EQ(platform::mnemonic_key(platform::remove_mnemonic(b.text)), 0) << b.text;
}

TEST_F(MainWindow, ToolbarTooltipsComeFromTheStringTable) {
  for (const auto& b : resources::main_toolbar()) {
    if (b.command == 0) continue;
    // Three toolbar commands have no tooltip; every other non-zero command must have one from the
    // string table.
    const bool none = b.command == 146 || b.command == 150 || b.command == 151;
    EXPECT_EQ(b.tooltip.empty(), none) << b.command;
  }
  EXPECT_EQ(resources::main_toolbar()[18].tooltip, "About the MIRLEX 2000 application...");
}

TEST_F(MainWindow, FileDialogHelpChoosesItsTextByTheLastCommandAndTheCombineStep) {
  struct Shown {
    std::string text;
    platform::Point at;
  };
  std::vector<Shown> shown;
  ASSERT_EQ(start_up({}), 1);
  // The hook stores each help text with its point instead of showing it, and returns 1.
  platform::hooks().help_popup = [&](std::string_view text, platform::Point at) {
    shown.push_back({std::string(text), at});
    return 1;
  };
  struct Case {
    int command;
    int combine_step;
    std::vector<const char*> begins;
  } cases[] = {
      {102, 0, {"This dialogue serves for setting of the calibration file name."}},
      {104, 0, {"This dialogue serves for setting of the calibration file name."}},
      {112, 0, {"This dialogue serves for setting of the file name containing data"}},
      {140, 0, {"This dialogue is used to set the name of the text file"}},
      {143, 0, {"This dialogue is used to set the name of the file the resulting report in the RTF"}},
      {144, 0, {"This dialogue is used to set the name of the BMP file"}},
      {99, 0, {}},
      {117, 2, {"Opens up to 256 files that will be added to the basic one."}},
      {118, 6, {"Path and name of the file the result of subtraction will be saved to."}},
      {143, 1, {"This dialogue is used to set the name of the file the resulting report",
                "Path and name of the file the all other spectra will be added to."}},
      {80, 7, {}},
  };
  // Fitting is only wanted as the last command here: run with no task, it would write the
  // verification listing of a task without a name (.pr, .m) into the working folder.
  set_command_handler(99, [] {});
  for (const auto& c : cases) {
    shown.clear();
    // Command 80 opens FileBox, so a queued user escapes it and the test does not block.
    if (c.command == 80) platform::push_dialog_user("FileBox", [](platform::Dialog& d) { d.user_escape(); });
    // The command runs first so that it becomes the last command; the combine step is set
    // afterwards, and the help handler then reads both.
    main_window_command(c.command);
    shell_state.combine_dialog_step = c.combine_step;
    platform::window_procedure().on_file_dialog_help();
    // An empty list expects no popup; command 143 at combine step 1 expects two texts in order.
    ASSERT_EQ(shown.size(), c.begins.size()) << c.command;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      // rfind with position 0 returning 0 means the text starts with the expected prefix.
      EXPECT_EQ(shown[i].text.rfind(c.begins[i], 0), 0u) << shown[i].text;
      // Every popup is expected at the same point, 750 by 500.
      EXPECT_EQ(shown[i].at, (platform::Point{750, 500}));
    }
  }
  // The full text for command 102 is searched, not just its prefix, for the quoted Save button.
  EXPECT_NE(file_dialog_help_text(102).find("clicking on the “Save” button."), std::string::npos);
}

}  // namespace
}  // namespace pelmar
