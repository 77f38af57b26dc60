// Help Topics: the help document from the current folder first, then from the settings folder
// (written there at start when missing), else the message; About shows the version strings.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/command_table.h"
#include "app/help_commands.h"
#include "app/shell_state.h"
#include "app/start_up.h"
#include "app/window_painting.h"
#include "platform/dialog.h"
#include "platform/frame.h"
#include "platform/help_window.h"
#include "resources/help_document.h"
#include "resources/main_menu.h"
#include "resources/version.h"
#include "support/scripted_boxes.h"

namespace pelmar {
namespace {

using testing_support::read_bytes;

class HelpCommands : public AppStart {
 protected:
  std::vector<std::string> tried;
  void TearDown() override {
    platform::set_help_document_viewer({});
    AppStart::TearDown();
  }
};

TEST_F(HelpCommands, TheSettingsFolderCopyIsShownWhenTheCurrentFolderHasNone) {
  ASSERT_EQ(start_up({}), 1);
  const std::string shipped = dir.file("pelmar/ZezivizE.dev");
  EXPECT_EQ(read_bytes(shipped), std::string(help_document_text()));
  platform::set_help_document_viewer([this, shipped](const std::string& path) {
    tried.push_back(path);
    return path == shipped;
  });
  run_command(302);
  ASSERT_EQ(tried.size(), 2u);
  EXPECT_NE(tried[0], shipped);
  EXPECT_EQ(tried[1], shipped);
}

TEST_F(HelpCommands, NoHelpWindowGivesTheMessage) {
  ASSERT_EQ(start_up({}), 1);
  platform::set_help_document_viewer([](const std::string&) { return false; });
  testing_support::ScriptedBoxes boxes;
  boxes.expect("Error", "Unable to activate help!");
  run_command(302);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].system_modal);
}

TEST_F(HelpCommands, AboutShowsTheVersionStrings) {
  ASSERT_EQ(start_up({}), 1);
  std::string version;
  platform::push_dialog_user("AboutBox", [&version](platform::Dialog& d) {
    version = d.item_text(1003);
    d.user_enter();
  });
  run_command(300);
  EXPECT_EQ(version, std::string(resources::product_version()));
}

// The start screen and About name the same platform, the one the program runs on.
TEST_F(HelpCommands, TheStartScreenAndAboutNameThisPlatform) {
  ASSERT_EQ(start_up({}), 1);
  std::string platform_line;
  platform::push_dialog_user("AboutBox", [&platform_line](platform::Dialog& d) {
    platform_line = d.item_text(1000);   // the platform line
    d.user_enter();
  });
  run_command(300);
  EXPECT_EQ(platform_line, "for Linux");
  const std::string start = start_screen_line();
  EXPECT_NE(start.find(" " + platform_line + " - "), std::string::npos) << start;
  EXPECT_EQ(start.find("Windows"), std::string::npos) << start;
}

// Every "(Name menu" of the help document is a menu of the menu bar, and a command it places
// there ("(Name menu, Command)") is an entry of that menu.
TEST_F(HelpCommands, TheMenusTheHelpNamesExist) {
  auto plain = [](std::string text) {
    std::string out;
    for (char c : text.substr(0, text.find_first_of("\t\b"))) {
      if (c != '&') out += c;
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
    return out;
  };
  std::set<std::string> menus;
  std::set<std::pair<std::string, std::string>> commands;
  for (const platform::MenuItem& popup : resources::main_menu()) {
    menus.insert(plain(popup.text));
    for (const platform::MenuItem& item : popup.items) commands.insert({plain(popup.text), plain(item.text)});
  }
  const std::string help(help_document_text());
  const std::regex named(R"(\((\w+) menu(, (\w+)\))?)");
  int seen = 0;
  for (auto it = std::sregex_iterator(help.begin(), help.end(), named); it != std::sregex_iterator(); ++it) {
    ++seen;
    const std::string menu = (*it)[1];
    EXPECT_TRUE(menus.count(menu)) << it->str();
    if ((*it)[3].matched) {
      EXPECT_TRUE(commands.count({menu, (*it)[3].str()})) << it->str();
    }
  }
  EXPECT_GE(seen, 3);
}

}  // namespace
}  // namespace pelmar
