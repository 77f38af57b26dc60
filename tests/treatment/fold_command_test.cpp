// The Fold command: the folding dialog, the overwrite question, and the folding series over the
// rest of a multiple selection of spectrometer files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "common/tool_settings.h"
#include "platform/dialog.h"
#include "platform/hooks.h"
#include "resources/fold_dialogs.h"
#include "resources/title_dialogs.h"
#include "spectra/file_dialogs.h"
#include "support/scripted_boxes.h"
#include "support/temp_dir.h"
#include "treatment/fold_command.h"
#include "treatment_fixtures.h"

namespace pelmar {
namespace {

using platform::Dialog;
using platform::push_dialog_user;
using testing_support::read_bytes;
using testing_support::ScriptedBoxes;
using testing_support::TempDir;
using testing_support::write_bytes;
namespace r = resources;

constexpr const char* kProcessing = "M\xC3\xB6ssbauer spectra processing";

// Sweeps mirror-symmetric about the middle with the count 500000 - 1000 * m in both channels of
// mirror pair m, so that a fold about the middle gives 1000000 - 2000 * m.  (The counts fall
// towards the middle, so the importer sees no reversed scale.)
std::vector<int> pair_sweep(int n) {
  std::vector<int> c(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) c[static_cast<std::size_t>(i - 1)] = 500000 - 1000 * std::min(i, n + 1 - i);
  return c;
}

std::string folded_text(const std::string& title, int n) {
  std::string text = " " + std::to_string(n / 2) + " " + title + "\r\n 1\r\n";
  for (int m = 1; m <= n / 2; ++m)
    text += " " + std::to_string(m) + " " + std::to_string(m) + " " +
            std::to_string(1000000 - 2000 * m) + "\r\n";
  return text + " 0\r\n 0\r\n";
}

class FoldCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::reset_hooks();
    for (int i = 1; i <= 26; ++i) tool_settings.fold_points(i) = 250.5f;
    folder = dir.path().string() + "/";
    series_files.data_folder = folder;
    file_dialog_paths.binary_folder = folder;
    series_files.task_names(1) = "fe-01";
    series_files.titles(1) = "source-Fe-01";
    series_files.data_files(1) = folder + "fe-01.exp";
    write_bytes(folder + "fe-01.exp", testing_support::channel_exp_text("source-Fe-01", pair_sweep(500)));
  }
  void TearDown() override {
    EXPECT_EQ(platform::unexpected_dialogs(), 0);
    EXPECT_EQ(platform::pending_dialog_users(), 0);
    platform::reset_hooks();
  }
  static void press_fold() {
    push_dialog_user("FoldBox", [](Dialog& d) { d.user_enter(); });
  }
  TempDir dir;
  std::string folder;
};

TEST_F(FoldCommand, FoldsTheCurrentSpectrumAfterTheOverwriteQuestion) {
  press_fold();
  ScriptedBoxes boxes;
  boxes.expect(kProcessing, "File " + folder + "fe-01.exp exists!\n\nOverwrite it?", platform::kIdYes);
  EXPECT_EQ(run_fold_command(1), 1);
  EXPECT_EQ(read_bytes(folder + "fe-01.exp"), folded_text("source-Fe-01", 500));
  EXPECT_EQ(run_state.display_state, kDisplayImported);

  // No keeps the file; Cancel in the dialog asks nothing.
  const std::string before = testing_support::channel_exp_text("source-Fe-01", pair_sweep(500));
  write_bytes(folder + "fe-01.exp", before);
  press_fold();
  boxes.expect(kProcessing, "Overwrite it?", platform::kIdNo);
  EXPECT_EQ(run_fold_command(1), 0);
  push_dialog_user("FoldBox", [](Dialog& d) { d.user_escape(); });
  EXPECT_EQ(run_fold_command(1), 0);
  EXPECT_EQ(read_bytes(folder + "fe-01.exp"), before);
}

TEST_F(FoldCommand, TheSeriesFoldsTheRestOfTheSelectionAtTheStoredPoint) {
  // The selection: fe-01 (folded by hand), fe-02 and fe-03 with EXP files already there, a file
  // of 400 channels, and fe-05 whose title dialog is cancelled.
  const char* names[] = {"fe-01.mcs", "fe-02.mcs", "fe-03.mcs", "short.mcs", "fe-05.mcs", ""};
  for (int j = 0; j < 6; ++j) file_dialog_paths.raw_file_list(j + 1) = names[j];
  write_bytes(folder + "fe-02.mcs", testing_support::mcs_bytes(pair_sweep(500), ""));
  write_bytes(folder + "fe-03.mcs", testing_support::mcs_bytes(pair_sweep(500), "Fe foil 3"));
  write_bytes(folder + "short.mcs", testing_support::mcs_bytes(pair_sweep(400), ""));
  write_bytes(folder + "fe-05.mcs", testing_support::mcs_bytes(pair_sweep(500), ""));
  write_bytes(folder + "fe-02.exp", "old 2");
  write_bytes(folder + "fe-03.exp", "old 3");

  push_dialog_user("FoldBox", [](Dialog& d) {
    d.user_click(r::kFoldComputeYes);   // the series itself never searches
    d.user_enter();
  });
  push_dialog_user("DelExpBox", [&](Dialog& d) {
    EXPECT_EQ(d.item_text(r::kDelExpText), "File " + folder + "fe-02.exp exists!\n\nOverwrite it?");
    d.user_click(r::kDelExpYesToAll);
  });
  push_dialog_user("NameBox", [](Dialog& d) {
    // The proposal: as many characters of the last title as the task name has up to its
    // last "-", then the task name.
    EXPECT_EQ(d.item_text(r::kNameTitle), "soufe-02");
    d.user_type(r::kNameTitle, "second");
    d.user_enter();
  });
  push_dialog_user("NameBox", [](Dialog& d) {
    EXPECT_EQ(d.item_text(r::kNameTitle), "Fe foil 3");   // the file's sample identification
    d.user_enter();
  });
  push_dialog_user("NameBox", [](Dialog& d) { d.user_escape(); });
  ScriptedBoxes boxes;
  boxes.expect(kProcessing, "Overwrite it?", platform::kIdYes)
      .expect("Folding", "Resulting folding point:")
      .expect("Folding series", "Continue with next files of series?", platform::kIdYes)
      .expect("Attention!", "reversed velocity scale", platform::kIdNo)   // the 400 channels
      .expect("Error", "Error in number of points data!");
  std::string caption;
  platform::hooks().set_caption = [&](const std::string& c) { caption = c; };

  EXPECT_EQ(run_fold_command(1), 1);
  EXPECT_EQ(read_bytes(folder + "fe-02.exp"), folded_text("second", 500));
  EXPECT_EQ(read_bytes(folder + "fe-03.exp"), folded_text("Fe foil 3", 500));
  EXPECT_FALSE(std::filesystem::exists(folder + "short.exp"));
  // A cancelled title dialog keeps the proposal.
  EXPECT_EQ(read_bytes(folder + "fe-05.exp"), folded_text("Fe fe-05", 500));
  EXPECT_EQ(series_files.task_names(1).view(), "fe-05");
  EXPECT_EQ(series_files.data_files(1).view(), folder + "fe-05.exp");
  EXPECT_EQ(caption, "Task: fe-05");
  EXPECT_EQ(tool_settings.fold_point_computation, 0);
}

TEST_F(FoldCommand, NoOrCancelInTheSeriesSkipsOrEndsIt) {
  const char* names[] = {"fe-01.mcs", "fe-02.mcs", "fe-03.mcs", ""};
  for (int j = 0; j < 4; ++j) file_dialog_paths.raw_file_list(j + 1) = names[j];
  for (const char* stem : {"fe-02", "fe-03"}) {
    write_bytes(folder + stem + ".mcs", testing_support::mcs_bytes(pair_sweep(500), ""));
    write_bytes(folder + stem + ".exp", "old");
  }
  press_fold();
  push_dialog_user("DelExpBox", [](Dialog& d) { d.user_click(r::kDelExpNo); });
  push_dialog_user("DelExpBox", [](Dialog& d) { d.user_escape(); });
  ScriptedBoxes boxes;
  boxes.expect(kProcessing, "Overwrite it?", platform::kIdYes)
      .expect("Folding series", "Continue with next files of series?", platform::kIdYes);
  std::string caption;
  platform::hooks().set_caption = [&](const std::string& c) { caption = c; };
  EXPECT_EQ(run_fold_command(1), 1);
  EXPECT_EQ(read_bytes(folder + "fe-02.exp"), "old");
  EXPECT_EQ(read_bytes(folder + "fe-03.exp"), "old");
  EXPECT_EQ(caption, "Task: fe-01");
  EXPECT_EQ(run_state.display_state, kDisplayImported);
}

}  // namespace
}  // namespace pelmar
