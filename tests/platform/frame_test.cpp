// Frame state, mnemonic marks, dialog-unit scaling and the settings folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/frame.h"
#include "platform/geometry.h"
#include "platform/mnemonics.h"
#include "platform/settings_folder.h"
#include "support/temp_dir.h"

namespace pelmar::platform {
namespace {

// menu_state gives 0 for an enabled, unchecked item, kMenuGrayed for one made with the third
// argument true, -1 for an id not in the menu, and ORs the flags when several apply.
TEST(FrameState, MenuStateAnswersAbsentGreyAndChecked) {
  FrameState s;
  s.add_menu({menu_popup("&File", {menu_command(80, "Fi&les..."), menu_separator(),
                                   menu_popup("Sub", {menu_command(117, "Add", true)})})});
  EXPECT_EQ(s.menu_state(80), 0);
  EXPECT_EQ(s.menu_state(117), kMenuGrayed);
  EXPECT_EQ(s.menu_state(111), -1);
  s.set_menu_enabled(111, true);   // absent: no effect, no entry made
  EXPECT_EQ(s.menu_state(111), -1);
  s.set_menu_checked(80, true);
  s.set_menu_enabled(80, false);
  EXPECT_EQ(s.menu_state(80), kMenuGrayed | kMenuChecked);
}

TEST(Mnemonics, MarksAreFoundAndDroppedWhereTheyClash) {
  const std::vector<Accelerator> accels = {{'O', kVirtKey | kAlt, 202},
                                           {'S', kVirtKey | kControl, 112}};
  // A doubled ampersand is a literal one, so the mark is the letter after a single ampersand,
  // returned upper case, or 0 when there is none.
  EXPECT_EQ(mnemonic_key("C&ompute"), 'O');
  EXPECT_EQ(mnemonic_key("Fish && &Chips"), 'C');
  EXPECT_EQ(mnemonic_key("none &&"), 0);
  // Alt+O of C&ompute clashes with accelerator 202, so its mark is dropped; &Save keeps its mark
  // because Ctrl+S is not an Alt key.
  EXPECT_EQ(menu_title_text("C&ompute", accels), "Compute");
  EXPECT_EQ(menu_title_text("&Save", accels), "&Save");   // Ctrl+S is no Alt key
  EXPECT_EQ(remove_mnemonic("Distr&."), "Distr.");
}

TEST(Geometry, MulDivRoundsHalfAwayFromZero) {
  // 10 * 96 / 72 = 13.33 gives 13, 1.5 gives 2 and -1.5 gives -2; a zero divisor returns -1.
  EXPECT_EQ(mul_div(10, 96, 72), 13);    // 13.33
  EXPECT_EQ(mul_div(3, 1, 2), 2);        // 1.5
  EXPECT_EQ(mul_div(-3, 1, 2), -2);
  EXPECT_EQ(mul_div(5, 7, 0), -1);
  EXPECT_EQ(mul_div(1 << 30, 8, 16), 1 << 29);   // the product does not overflow
  // A control at (7, 30) of 85 x 14 units with base units 7 x 16.
  const Rect r = dialog_units_to_pixels(7, 30, 85, 14, 7, 16);
  EXPECT_EQ(r, (Rect{12, 60, 12 + 149, 60 + 28}));
}

class SettingsFolder : public ::testing::Test {
 protected:
  // Saves both variables so TearDown can restore the old values, or unset those that were absent,
  // before the next test runs.
  void SetUp() override {
    for (const char* name : {"XDG_CONFIG_HOME", "HOME"}) {
      const char* v = std::getenv(name);
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  void TearDown() override {
    const char* names[] = {"XDG_CONFIG_HOME", "HOME"};
    for (int i = 0; i < 2; ++i) {
      if (saved_[i]) setenv(names[i], saved_[i]->c_str(), 1);
      else unsetenv(names[i]);
    }
  }
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(SettingsFolder, XdgConfigHomeThenHomeConfigAndTheFolderIsCreated) {
  testing_support::TempDir dir;
  const std::string xdg = dir.file("xdg");
  // The trailing slash given here does not appear in the returned folder.
  setenv("XDG_CONFIG_HOME", (xdg + "/").c_str(), 1);
  EXPECT_EQ(settings_folder(), xdg + "/pelmar");
  EXPECT_TRUE(std::filesystem::is_directory(xdg + "/pelmar"));

  setenv("XDG_CONFIG_HOME", "relative/path", 1);   // ignored: not absolute
  setenv("HOME", dir.path().c_str(), 1);
  EXPECT_EQ(settings_folder(), dir.file(".config") + "/pelmar");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(settings_folder(), dir.file(".config") + "/pelmar");
  EXPECT_TRUE(std::filesystem::is_directory(dir.file(".config/pelmar")));
}

}  // namespace
}  // namespace pelmar::platform
