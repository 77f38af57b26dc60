// Help Topics: the help document from the current folder first, then from the settings folder
// (written there at start when missing), else the message; About shows the version strings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/command_table.h"
#include "app/help_commands.h"
#include "app/shell_state.h"
#include "app/start_up.h"
#include "platform/dialog.h"
#include "platform/help_window.h"
#include "resources/help_document.h"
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

}  // namespace
}  // namespace pelmar
