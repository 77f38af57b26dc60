// The measurement-title dialogs driven headlessly: proposal, the 64-character limit, Cancel,
// the read-only material, and the help texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/hooks.h"
#include "resources/title_dialogs.h"
#include "spectra/title_dialogs.h"
#include "support/scripted_boxes.h"

namespace pelmar {
namespace {

using platform::Dialog;
using platform::push_dialog_user;
using testing_support::ScriptedBoxes;

// SetUp puts distinct texts into title_buffer and edit_title, so each test can tell which of the
// two a dialog wrote. TearDown fails the test unless both platform counts, of unexpected dialogs
// and of pending dialog users, are zero.
class TitleDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    title_buffer = "proposal";
    edit_title = "current title";
  }
  void TearDown() override {
    EXPECT_EQ(platform::unexpected_dialogs(), 0);
    EXPECT_EQ(platform::pending_dialog_users(), 0);
  }
};

// With 64 typed characters, title_box returns 1 and title_buffer holds them all. edit_title keeps
// its SetUp text, so TitleBox writes only title_buffer.
TEST_F(TitleDialogs, TitleBoxKeepsExactly64CharactersAndLeavesEditTitleAlone) {
  const std::string title64(64, 'T');
  push_dialog_user("TitleBox", [&](Dialog& d) {
    EXPECT_EQ(d.item_text(resources::kTitleField), "proposal");
    EXPECT_EQ(d.focus(), resources::kTitleField);
    d.user_type(resources::kTitleField, title64);
    d.user_enter();
  });
  EXPECT_EQ(title_box(), 1);
  EXPECT_EQ(title_buffer.view(), title64);
  EXPECT_EQ(edit_title.view(), "current title");
}

TEST_F(TitleDialogs, SixtyFiveCharactersAreRefusedAndCancelKeepsTheProposal) {
  ScriptedBoxes boxes;
  boxes.expect("Error", "Number of character is greater then 64!");
  push_dialog_user("TitleBox", [](Dialog& d) {
    d.user_type(resources::kTitleField, std::string(65, 'x'));
    // Focus is moved to button 1 before the click, so the later check shows that the refusal puts
    // focus back on the title field.
    d.user_focus(1);
    d.user_click(1);
    EXPECT_TRUE(d.is_open());
    EXPECT_EQ(d.focus(), resources::kTitleField);
    // Only after the refused OK does button 2 close the dialog. That is why title_box returns 0
    // and title_buffer still holds "proposal".
    d.user_click(2);
  });
  EXPECT_EQ(title_box(), 0);
  EXPECT_EQ(boxes.shown().front().icon, platform::kIconWarning);
  EXPECT_EQ(title_buffer.view(), "proposal");
}

// An empty title passes the 64-character check and replaces the proposal.
TEST_F(TitleDialogs, AnEmptyTitleIsAccepted) {
  push_dialog_user("TitleBox", [](Dialog& d) {
    d.user_type(resources::kTitleField, "");
    d.user_click(1);
  });
  EXPECT_EQ(title_box(), 1);
  EXPECT_EQ(title_buffer.view(), "");
}

TEST_F(TitleDialogs, NameBoxShowsTheIdentificationsReadOnlyAndSetsEditTitle) {
  push_dialog_user("NameBox", [](Dialog& d) {
    EXPECT_EQ(d.item_text(resources::kNameSampleId), "Fe foil 25um");
    EXPECT_EQ(d.item_text(resources::kNameDetectorId), "Kr counter");
    // The sample field is read-only, so item_text below still returns the identification that
    // name_box was given.
    d.user_type(resources::kNameSampleId, "changed");   // read-only: ignored
    // The user copies the sample identification into the title.
    d.user_type(resources::kNameTitle,
                "Co/Rh - " + d.item_text(resources::kNameSampleId) + " - " +
                    d.item_text(resources::kNameDetectorId));
    d.user_enter();   // the default push button is OK
  });
  // On OK, NameBox writes the typed title into both title_buffer and edit_title, unlike TitleBox.
  EXPECT_EQ(name_box("Fe foil 25um", "Kr counter"), 1);
  EXPECT_EQ(title_buffer.view(), "Co/Rh - Fe foil 25um - Kr counter");
  EXPECT_EQ(edit_title.view(), "Co/Rh - Fe foil 25um - Kr counter");
}

TEST_F(TitleDialogs, WebTitleBoxShowsTheSixHeaderLines) {
  std::vector<std::string> lines;
  for (int j = 1; j <= 6; ++j) lines.push_back("line " + std::to_string(j) + std::string(66, ' '));
  // The views point into lines, which must outlive the web_title_box call below.
  const std::array<std::string_view, 6> views = {lines[0], lines[1], lines[2],
                                                 lines[3], lines[4], lines[5]};
  push_dialog_user("WEBTitBox", [&](Dialog& d) {
    for (int j = 0; j < 6; ++j)
      EXPECT_EQ(d.item_text(resources::kWebFirstLine + j), lines[static_cast<std::size_t>(j)]);
    EXPECT_EQ(d.item_text(resources::kWebTitle), "proposal");
    d.user_click(1);
  });
  EXPECT_EQ(web_title_box(views), 1);
  EXPECT_EQ(edit_title.view(), "proposal");
}

TEST_F(TitleDialogs, CancelOfNameBoxKeepsBothTexts) {
  push_dialog_user("NameBox", [](Dialog& d) {
    d.user_type(resources::kNameTitle, "new");
    // Escape closes like Cancel: the result is 0 and the typed "new" reaches neither text.
    d.user_escape();
  });
  EXPECT_EQ(name_box("a", "b"), 0);
  EXPECT_EQ(title_buffer.view(), "proposal");
  EXPECT_EQ(edit_title.view(), "current title");
}

TEST_F(TitleDialogs, HelpTextsPerControlAtTheMousePosition) {
  struct Shown {
    std::string text;
    platform::Point at;
  };
  std::vector<Shown> shown;
  // The hook records each popup's text and point instead of showing it. Each case must produce
  // exactly one entry.
  platform::hooks().help_popup = [&](std::string_view text, platform::Point at) {
    shown.push_back({std::string(text), at});
    return 1;
  };
  struct Case {
    const char* dialog;
    int control;
    const char* begins;
  } cases[] = {
      {"NameBox", 340, "The *.MCS file contains character strings with sample"},
      {"NameBox", 342, "The *.MCS file contains character strings with detector"},
      {"NameBox", 344, "Here the final title of measurement should be set. It can be edited"},
      {"NameBox", 341, "No help subject is associated with this item."},
      {"WEBTitBox", 335, "The file *.B contains among others 6 lines"},
      {"WEBTitBox", 339, "Here the final title of measurement should be set. For its editing"},
      {"TitleBox", 475, "This edit field allows setting or changing the title"},
      {"TitleBox", 1, "Closes this dialogue window saving the realized changes."},
      {"TitleBox", 2, "Closes this dialogue window without saving the realized changes."},
      {"TitleBox", 999, "No help subject is associated with this item."},
  };
  // For each case, one scripted user is pushed and then its dialog is opened. The user asks help
  // for the control at (321, 123) and escapes. Controls without a help text (341, 999) get the
  // common fallback sentence.
  for (const auto& c : cases) {
    shown.clear();
    push_dialog_user(c.dialog, [&](Dialog& d) {
      d.user_help(c.control, {321, 123});
      d.user_escape();
    });
    const std::string name = c.dialog;
    // Empty identifications and header lines are enough here, because only the help popup is
    // checked.
    if (name == "NameBox") name_box("", "");
    else if (name == "WEBTitBox") web_title_box({});
    else title_box();
    ASSERT_EQ(shown.size(), 1u) << c.dialog << " " << c.control;
    // rfind with position 0 matches only at the start, so this is a prefix test.
    EXPECT_EQ(shown[0].text.rfind(c.begins, 0), 0u) << shown[0].text;
    EXPECT_EQ(shown[0].at, (platform::Point{321, 123}));
  }
}

}  // namespace
}  // namespace pelmar
