// The folding dialog and the overwrite question of the folding series, driven headlessly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/tool_settings.h"
#include "platform/dialog.h"
#include "platform/hooks.h"
#include "resources/fold_dialogs.h"
#include "support/scripted_boxes.h"
#include "support/temp_dir.h"
#include "treatment/fold_dialog.h"
#include "treatment_fixtures.h"

namespace pelmar {
namespace {

using platform::Dialog;
using platform::push_dialog_user;
using testing_support::ScriptedBoxes;
using testing_support::TempDir;
using testing_support::write_bytes;
namespace r = resources;

// The fixture stores 512.5 as the fold point of all 26 spectrometers and selects the first one. It
// makes a 1024-channel symmetric sweep the current data file, so the sweep's middle, (1024 + 1) /
// 2, equals the stored point.
class FoldDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // Resetting the hooks drops scripted dialog users and boxes left over from an earlier test.
    platform::reset_hooks();
    for (int i = 1; i <= 26; ++i) tool_settings.fold_points(i) = 512.5f;
    tool_settings.spectrometer_index = 1;
    path = dir.file("sweep.exp");
    series_files.data_files(1) = path;
    write_sweep(1024);
  }
  void TearDown() override {
    // Every test must consume each dialog user it pushed and open no dialog that nobody scripted.
    EXPECT_EQ(platform::unexpected_dialogs(), 0);
    EXPECT_EQ(platform::pending_dialog_users(), 0);
    platform::reset_hooks();
  }
  // This rewrites the data file, so each case can change the channel count the dialog reads.
  void write_sweep(int n) {
    write_bytes(path, testing_support::channel_exp_text("sweep", testing_support::symmetric_sweep(n)));
  }
  TempDir dir;
  std::string path;
};

TEST_F(FoldDialog, OpensWithTheLettersPointAndComputeOnlyWhenNoPointIsStored) {
  struct Case {
    float stored;
    bool compute;
  };
  for (const Case& k : {Case{512.5f, false}, Case{0.0f, true}}) {
    SCOPED_TRACE(k.stored);
    // Spectrometer index 2 shows as the letter B.
    tool_settings.spectrometer_index = 2;
    tool_settings.fold_points(2) = k.stored;
    push_dialog_user("FoldBox", [&](Dialog& d) {
      EXPECT_EQ(d.dialog_template().caption, "Folding");
      EXPECT_EQ(d.item_text(r::kFoldLetter), "B");
      EXPECT_EQ(d.item_text(r::kFoldPoint), "   512.500");   // no point stored: the sweep's middle
      EXPECT_EQ(d.item_text(r::kFoldStep), "    0.0400");
      EXPECT_EQ(d.item_text(r::kFoldStepCount), "1000");
      // The search radio button starts checked only when the stored point is 0.
      EXPECT_EQ(d.is_checked(r::kFoldComputeYes), k.compute);
      EXPECT_EQ(d.is_checked(r::kFoldComputeNo), !k.compute);
      // The step field, the step-count field and their frames are enabled exactly when the search
      // is chosen.
      for (int id : {r::kFoldStep, r::kFoldStepFrame, r::kFoldStepCount, r::kFoldStepCountFrame})
        EXPECT_EQ(d.is_enabled(id), k.compute) << id;
      // Clicking the other radio button flips the enabled state of the step fields at once.
      d.user_click(k.compute ? r::kFoldComputeNo : r::kFoldComputeYes);
      EXPECT_EQ(d.is_enabled(r::kFoldStep), !k.compute);
      d.user_escape();
    });
    EXPECT_EQ(folding_dialog(), 0);
  }
}

// A stored point outside the sweep (kept for a sweep of another length) gives way to the sweep's
// middle, (n + 1) / 2 in channels numbered from 1; a point inside it is proposed as stored.  The
// letter typed proposes the same way; the stored points stay as they were.
TEST_F(FoldDialog, AStoredPointOutsideTheSweepProposesItsMiddle) {
  struct Case {
    int channels;
    float stored_a, stored_c;
    const char* proposed_a;
    const char* proposed_c;
  };
  // Worked cases. For 512 channels the middle is 256.5, so a stored 512.5 lies past channel 512
  // and is replaced, while 300.25 and 256.75 are kept. A stored 0 also gives way to 256.5. For 700
  // channels, 1024 is replaced by 350.5, but 700.0 is the last channel and stays.
  for (const Case& c : {Case{1024, 512.5f, 515.25f, "   512.500", "   515.250"},
                        Case{512, 512.5f, 300.25f, "   256.500", "   300.250"},
                        Case{512, 256.75f, 0.0f, "   256.750", "   256.500"},
                        Case{700, 1024.0f, 700.0f, "   350.500", "   700.000"}}) {
    SCOPED_TRACE(c.channels);
    write_sweep(c.channels);
    tool_settings.spectrometer_index = 1;
    tool_settings.fold_points(1) = c.stored_a;
    tool_settings.fold_points(3) = c.stored_c;
    push_dialog_user("FoldBox", [&c](Dialog& d) {
      EXPECT_EQ(d.item_text(r::kFoldPoint), c.proposed_a);
      // Typing a letter switches the proposal to that spectrometer's stored point.
      d.user_type(r::kFoldLetter, "C");
      EXPECT_EQ(d.item_text(r::kFoldPoint), c.proposed_c);
      d.user_escape();
    });
    EXPECT_EQ(folding_dialog(), 0);
    // Cancelling leaves both stored points untouched, even those that were replaced in the
    // proposal.
    EXPECT_EQ(tool_settings.fold_points(1), c.stored_a);
    EXPECT_EQ(tool_settings.fold_points(3), c.stored_c);
  }
  // The proposal is what Fold takes: the 512-channel sweep folds about its middle.
  write_sweep(512);
  tool_settings.spectrometer_index = 1;
  tool_settings.fold_points(1) = 512.5f;
  // Item 1 ends the dialog with Fold, so folding_dialog returns 1 and the proposal is stored.
  push_dialog_user("FoldBox", [](Dialog& d) { d.user_click(1); });
  EXPECT_EQ(folding_dialog(), 1);
  EXPECT_EQ(tool_settings.fold_points(1), 256.5f);
}

TEST_F(FoldDialog, TypingALetterChoosesTheSpectrometerEvenWhenCancelled) {
  tool_settings.fold_points(3) = 515.25f;
  ScriptedBoxes boxes;
  boxes.expect("Error", "No more place for this spectrometer!");
  push_dialog_user("FoldBox", [](Dialog& d) {
    d.user_type(r::kFoldLetter, "c");
    // A lower-case letter is shown in upper case.
    EXPECT_EQ(d.item_text(r::kFoldLetter), "C");
    EXPECT_EQ(d.item_text(r::kFoldPoint), "   515.250");
    d.user_type(r::kFoldLetter, "7");   // not a letter: the current one comes back
    EXPECT_EQ(d.item_text(r::kFoldLetter), "C");
    d.user_type(r::kFoldLetter, "[");   // after Z
    // After the refused "[" the proposal stays at spectrometer C's point.
    EXPECT_EQ(d.item_text(r::kFoldPoint), "   515.250");
    d.user_type(r::kFoldLetter, "");
    // Item 2 cancels, so the dialog returns 0.
    d.user_click(2);
  });
  EXPECT_EQ(folding_dialog(), 0);
  // The letter typed before cancelling still chose spectrometer 3.
  EXPECT_EQ(tool_settings.spectrometer_index, 3);
  // The error box carries the warning icon even though its caption is "Error".
  EXPECT_EQ(boxes.shown().at(0).icon, platform::kIconWarning);
}

TEST_F(FoldDialog, EveryFailedCheckIsReportedInOrderAndTheDialogStaysOpen) {
  // A 499-channel sweep makes the number-of-points check fail as the last of the failures.
  write_sweep(499);
  ScriptedBoxes boxes;
  boxes.expect("Error", "No more place for this spectrometer!")   // while typing
      .expect("Error", "No more place for this spectrometer!")     // the checks of Fold
      .expect("Error", "Error in folding point data!")
      .expect("Error", "Error in step length data!")
      .expect("Error", "Number of steps too large!")
      .expect("Error", "Error in number of points data!");
  push_dialog_user("FoldBox", [](Dialog& d) {
    // D selects spectrometer 4. The "{" typed next is refused while typing.
    d.user_type(r::kFoldLetter, "D");
    d.user_type(r::kFoldLetter, "{");
    d.user_type(r::kFoldPoint, "");          // a blank field reads 0: refused
    d.user_click(r::kFoldComputeYes);
    d.user_type(r::kFoldStep, "0.0x");
    // 10001 steps set off "Number of steps too large!".
    d.user_type(r::kFoldStepCount, "10001");
    d.user_click(1);
    // A failed check reports its box and keeps the dialog open instead of returning.
    EXPECT_TRUE(d.is_open());
    d.user_click(2);
  });
  EXPECT_EQ(folding_dialog(), 0);
  // What was read before a later check failed is kept.
  EXPECT_EQ(tool_settings.spectrometer_index, 4);
  // The blank point field was refused, so spectrometer D keeps its stored 512.5.
  EXPECT_FLOAT_EQ(tool_settings.fold_points(4), 512.5f);
  EXPECT_EQ(tool_settings.fold_point_computation, 1);
  // The step count is kept even though its own check failed.
  EXPECT_EQ(tool_settings.fold_step_count, 10001);
  // The data file was read into raw_spectrum before the channel-count check refused it.
  EXPECT_EQ(raw_spectrum.point_count, 499);
}

TEST_F(FoldDialog, PointsStepsAndChannelCountsAtTheirLimits) {
  struct Case {
    int channels;
    const char* point;
    bool compute;
    const char* steps;
    const char* message;   // nullptr: the fold passes
  };
  // 10000 steps pass here because the dialog does not check the search range. With the search off,
  // the step count field may hold junk.
  const Case cases[] = {
      {500, "250.5", false, "1000", nullptr},
      {1024, "512.5", true, "10000", nullptr},   // the search range is checked when it folds
      {1025, "512.5", false, "1000", "Error in number of points data!"},
      {1024, "0", false, "1000", "Error in folding point data!"},
      {1024, "-512.5", false, "1000", "Error in folding point data!"},
      {1024, "abc", false, "1000", "Error in folding point data!"},
      {1024, "100", false, "1000", "too far from the middle"},
      {1024, "512.5", true, "", "Error in step number data!"},
      {1024, "512.5", true, "+12", "Error in step number data!"},
      {1024, "512.5", false, "junk", nullptr},   // not read without a search
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.channels << " " << k.point << " " << k.steps);
    write_sweep(k.channels);
    tool_settings.fold_points(1) = 512.5f;
    ScriptedBoxes boxes;
    if (k.message) boxes.expect("Error", k.message);
    push_dialog_user("FoldBox", [&](Dialog& d) {
      d.user_type(r::kFoldPoint, k.point);
      d.user_click(k.compute ? r::kFoldComputeYes : r::kFoldComputeNo);
      d.user_type(r::kFoldStepCount, k.steps);
      // When the search is off, the step field gets "bad" to show that it is not read.
      d.user_type(r::kFoldStep, k.compute ? "0.04" : "bad");
      d.user_enter();
      // Failed checks keep the dialog open, so the test closes it with Esc to let folding_dialog
      // return.
      if (d.is_open()) d.user_escape();
    });
    EXPECT_EQ(folding_dialog(), k.message ? 0 : 1);
    if (!k.message) {
      // After a passing fold, raw_spectrum holds all the channels of the sweep.
      EXPECT_EQ(raw_spectrum.point_count, k.channels);
    }
  }
}

TEST_F(FoldDialog, AnUnreadableDataFileIsNamed) {
  series_files.data_files(1) = dir.file("missing.exp");
  ScriptedBoxes boxes;
  boxes.expect("Error", "Error in file " + dir.file("missing.exp"));
  push_dialog_user("FoldBox", [](Dialog& d) {
    // Fold tries to read the missing data file, reports it by path and stays open, so Esc follows.
    d.user_enter();
    d.user_escape();
  });
  EXPECT_EQ(folding_dialog(), 0);
}

TEST_F(FoldDialog, HelpTextsOfBothDialogs) {
  std::vector<std::string> shown;
  // The hook records each help text and reports it as shown.
  platform::hooks().help_popup = [&](std::string_view text, platform::Point) {
    shown.emplace_back(text);
    return 1;
  };
  push_dialog_user("FoldBox", [](Dialog& d) {
    d.user_help(r::kFoldLetter, {});
    // The step frame has no help subject of its own, so the general text appears.
    d.user_help(r::kFoldStepFrame, {});
    d.user_escape();
  });
  folding_dialog();
  push_dialog_user("DelExpBox", [](Dialog& d) {
    d.user_help(r::kDelExpYesToAll, {});
    d.user_escape();
  });
  // The question text does not affect the help shown for the buttons.
  delexp_box("q");
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0],
            "The folding points can be computed (and stored) for up to 10 spectrometers (A to J).");
  EXPECT_EQ(shown[1], "No help subject is associated with this item.");
  // Only the first 60 characters of the long help text are compared.
  EXPECT_EQ(shown[2].substr(0, 60),
            "For this measurement and without asking also for the rest of");
}

TEST(DelExpBox, ShowsTheQuestionAndEndsWithTheButtonPressed) {
  struct Case {
    int button;   // 0: Esc
    int result;
  };
  // Yes, Yes to all and No end the box with 762, 763 and 764. Button 2 and Esc both end it with 2.
  const Case cases[] = {{r::kDelExpYes, 762},
                        {r::kDelExpYesToAll, 763},
                        {r::kDelExpNo, 764},
                        {2, 2},
                        {0, 2}};
  for (const Case& k : cases) {
    push_dialog_user("DelExpBox", [&](Dialog& d) {
      EXPECT_EQ(d.dialog_template().caption, "Folding series");
      EXPECT_EQ(d.item_text(r::kDelExpText), "File x.exp exists!\n\nOverwrite it?");
      if (k.button == 0)
        d.user_escape();
      else
        d.user_click(k.button);
    });
    EXPECT_EQ(delexp_box("File x.exp exists!\n\nOverwrite it?"), k.result);
  }
  // This suite has no fixture, so the check for unscripted dialogs is made here.
  EXPECT_EQ(platform::unexpected_dialogs(), 0);
}

}  // namespace
}  // namespace pelmar
