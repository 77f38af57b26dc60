// Adding and subtracting spectra through the file dialogs, questions and the title dialog as a
// user answers them; the saved result byte for byte.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "platform/dialog.h"
#include "platform/file_dialog.h"
#include "platform/hooks.h"
#include "spectra/title_dialogs.h"
#include "support/scripted_boxes.h"
#include "support/temp_dir.h"
#include "treatment/spectrum_combination.h"

namespace pelmar {
namespace {

using testing_support::read_bytes;
using testing_support::ScriptedBoxes;
using testing_support::TempDir;
using testing_support::write_bytes;

// The file dialogs answer with the given paths in turn and keep what they were asked.
struct ScriptedFileDialogs {
  // Each answer is one dialog's list of paths, used front first; asked records every request,
  // whether it was answered or not.
  std::deque<std::vector<std::string>> answers;
  std::vector<platform::FileDialogRequest> asked;
  ScriptedFileDialogs() {
    // The hook captures this, so the object must stay where it is built while the hook is
    // installed. The destructor resets every hook, not only this one.
    platform::hooks().file_dialog = [this](const platform::FileDialogRequest& r) {
      asked.push_back(r);
      platform::FileDialogResult result;
      // With no answers left, the result stays as it was default-constructed.
      if (!answers.empty()) {
        result.paths = answers.front();
        answers.pop_front();
        // An empty path list counts as no choice.
        result.chosen = !result.paths.empty();
      }
      return result;
    };
  }
  ~ScriptedFileDialogs() { platform::reset_hooks(); }
};

// Unlike channel_exp_text, four blanks follow the channel count and the file ends with a single 0
// line; x equals the channel number.
std::string channel_file(const char* title, std::vector<long> counts) {
  // Blanks in columns 5 and 6 mark the free form of the file.
  std::string s = " " + std::to_string(counts.size()) + "    " + title + "\r\n 1\r\n";
  for (std::size_t j = 1; j <= counts.size(); ++j)
    s += " " + std::to_string(j) + " " + std::to_string(j) + " " + std::to_string(counts[j - 1]) + "\r\n";
  return s + " 0\r\n";
}

// Velocities and values are passed as strings so the file carries exactly those spellings; the
// title is always v.
std::string velocity_file(std::vector<std::pair<const char*, const char*>> points) {
  std::string s = " " + std::to_string(points.size()) + "    v\r\n 1\r\n";
  for (std::size_t j = 1; j <= points.size(); ++j)
    s += " " + std::to_string(j) + " " + points[j - 1].first + " " + points[j - 1].second + "\r\n";
  return s + " 0\r\n";
}

// Queues the user's part for the next TitleBox dialog: the title is typed into its first control,
// then OK is clicked.
void confirm_title(const char* title) {
  platform::push_dialog_user("TitleBox", [title = std::string(title)](platform::Dialog& d) {
    d.user_type(d.dialog_template().controls.front().id, title);
    d.user_click(platform::kIdOk);
  });
}

// The basic file comes from a single-select dialog and the others from one multi-select dialog.
// After Yes to both questions, the sum is saved where the third dialog points. The counts stay
// integers: 8388609 + 8388608 + 0 = 16777217, 10 + 1 + 100 = 111 and 20 + 2 + 200 = 222.
TEST(SpectrumCombination, AddingChannelSpectraSumsTheCountsExactly) {
  TempDir dir;
  // 2^23 + 1 and 2^23 sum to 2^24 + 1, which single precision cannot hold.
  write_bytes(dir.file("base.exp"), channel_file("base", {8388609, 10, 20}));
  write_bytes(dir.file("more.exp"), channel_file("more", {8388608, 1, 2}));
  write_bytes(dir.file("again.exp"), channel_file("again", {0, 100, 200}));
  ScriptedFileDialogs dialogs;
  dialogs.answers = {{dir.file("base.exp")}, {dir.file("more.exp"), dir.file("again.exp")}, {dir.file("sum.exp")}};
  ScriptedBoxes boxes;
  boxes.expect("Question", "To be continued?", platform::kIdYes).expect("Question", "Save result?", platform::kIdYes);
  confirm_title("the sum");
  ASSERT_EQ(add_spectra(1), 1);
  // The saved file ends with two 0 lines, although each input carries only one.
  EXPECT_EQ(read_bytes(dir.file("sum.exp")),
            " 3 the sum\r\n 1\r\n 1 1 16777217\r\n 2 2 111\r\n 3 3 222\r\n 0\r\n 0\r\n");
  ASSERT_EQ(dialogs.asked.size(), 3u);
  EXPECT_EQ(dialogs.asked[0].title, "Open basic file");
  EXPECT_TRUE(dialogs.asked[1].multi_select);
  EXPECT_EQ(dialogs.asked[1].filter_list, "experimental data files (*.EXP)|*.EXP|all files (*.*)|*.*||");
  // The save dialog suggests the basic file's name with an x added.
  EXPECT_EQ(dialogs.asked[2].initial_file, dir.file("basex.exp"));
  // Task 1 then points at the saved sum and carries its new title.
  EXPECT_EQ(series_files.data_files(1).view(), dir.file("sum.exp"));
  EXPECT_EQ(series_files.titles(1).view(), "the sum");
  EXPECT_EQ(raw_spectrum.point_count, 3);
  EXPECT_EQ(raw_spectrum.y(2), 111.0f);
}

TEST(SpectrumCombination, VelocitySpectraAreAveragedOnTheirMeanScale) {
  TempDir dir;
  write_bytes(dir.file("a.exp"), velocity_file({{"-10.00000", "0.9000000"}, {"10.000000", "1.2000000"}}));
  write_bytes(dir.file("b.exp"), velocity_file({{"-10.01000", "1.0000000"}, {"10.010000", "1.0000000"}}));
  write_bytes(dir.file("c.exp"), velocity_file({{"-9.990000", "1.1000000"}, {"9.9900000", "0.8000000"}}));
  ScriptedFileDialogs dialogs;
  dialogs.answers = {{dir.file("a.exp")}, {dir.file("b.exp"), dir.file("c.exp")}};
  ScriptedBoxes boxes;
  boxes.expect("Question", "To be continued?", platform::kIdYes).expect("Question", "Save result?", platform::kIdNo);
  confirm_title("mean");
  ASSERT_EQ(add_spectra(1), 1);
  EXPECT_FLOAT_EQ(raw_spectrum.x(1), -10.0f);
  EXPECT_FLOAT_EQ(raw_spectrum.x(2), 10.0f);
  EXPECT_FLOAT_EQ(raw_spectrum.y(1), 1.0f);
  EXPECT_FLOAT_EQ(raw_spectrum.y(2), 1.0f);
}

// A first point of -5 against -10 is a different scale, and one channel against two is a different
// count.
TEST(SpectrumCombination, RefusesFilesThatDoNotMatch) {
  TempDir dir;
  write_bytes(dir.file("a.exp"), velocity_file({{"-10.00000", "1.0"}, {"10.000000", "1.0"}}));
  write_bytes(dir.file("far.exp"), velocity_file({{"-5.000000", "1.0"}, {"10.000000", "1.0"}}));
  write_bytes(dir.file("short.exp"), channel_file("s", {1}));
  write_bytes(dir.file("x.wis"), "anything");
  struct Case {
    std::string basic, other;
    const char* message;
  } cases[] = {
      {dir.file("a.exp"), dir.file("far.exp"), "Different scale for data in file "},
      {dir.file("a.exp"), dir.file("short.exp"), "Different nuber of channels in file "},
      {dir.file("x.wis"), "", "Input data error!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ScriptedFileDialogs dialogs;
    dialogs.answers = {{c.basic}, {c.other}};
    ScriptedBoxes boxes;
    // An unreadable basic file is reported before the continue question. The mismatch cases name
    // the other file, followed by an exclamation mark.
    if (c.other.empty()) {
      boxes.expect("Error", c.message);
    } else {
      boxes.expect("Question", "To be continued?", platform::kIdYes).expect("Error", c.message + c.other + "!");
    }
    EXPECT_EQ(add_spectra(1), 0);
  }
  // A difference of 0.01 between scales is tolerated, but one of 5 is not.
  EXPECT_FALSE(scales_differ(-10.00, -10.01));
  EXPECT_TRUE(scales_differ(-10.0, -5.0));
  // The kind is the lower-cased extension, with the digit of ms2 dropped.
  EXPECT_EQ(combination_file_kind("/d/sample.ms2"), "ms");
  EXPECT_EQ(combination_file_kind("/d/sample.B"), "b");
  EXPECT_EQ(combination_file_kind("/d/sample.MCS"), "mcs");
}

// Differences are taken point by point: 500 - 100 = 400, 400 - 400 = 0 and 300 - 50 = 250, so a
// single zero point is kept.
TEST(SpectrumCombination, SubtractingGivesTheDifferenceOrRefusesIt) {
  TempDir dir;
  write_bytes(dir.file("a.exp"), channel_file("a", {500, 400, 300}));
  write_bytes(dir.file("b.exp"), channel_file("b", {100, 400, 50}));
  write_bytes(dir.file("big.exp"), channel_file("big", {600, 400, 300}));
  write_bytes(dir.file("v.exp"), velocity_file({{"-10.00000", "0.9000000"}, {"10.000000", "1.2000000"}}));
  {
    ScriptedFileDialogs dialogs;
    dialogs.answers = {{dir.file("a.exp")}, {dir.file("b.exp")}, {dir.file("d.exp")}};
    ScriptedBoxes boxes;
    boxes.expect("Question", "To be continued?", platform::kIdYes).expect("Question", "Save result?", platform::kIdYes);
    confirm_title("difference");
    ASSERT_EQ(subtract_spectra(1), 1);
    EXPECT_EQ(read_bytes(dir.file("d.exp")), " 3 difference\r\n 1\r\n 1 1 400\r\n 2 2 0\r\n 3 3 250\r\n 0\r\n 0\r\n");
    EXPECT_EQ(dialogs.asked[1].title, "Open file to be subtracted");
  }
  {  // A velocity spectrum minus itself is 1 at every point.
    ScriptedFileDialogs dialogs;
    dialogs.answers = {{dir.file("v.exp")}, {dir.file("v.exp")}};
    ScriptedBoxes boxes;
    boxes.expect("Question", "To be continued?", platform::kIdYes).expect("Question", "Save result?", platform::kIdNo);
    confirm_title("ones");
    ASSERT_EQ(subtract_spectra(1), 1);
    EXPECT_EQ(raw_spectrum.y(1), 1.0f);
    EXPECT_EQ(raw_spectrum.y(2), 1.0f);
  }
  // a minus itself is all zero, and a minus big gives -100 at point 1. Each is refused with its
  // message and 0 is returned.
  for (const auto& [other, message] : {std::pair{std::string("a.exp"), "Zero result!"},
                                       std::pair{std::string("big.exp"), "Negative result!"}}) {
    ScriptedFileDialogs dialogs;
    dialogs.answers = {{dir.file("a.exp")}, {dir.file(other)}};
    ScriptedBoxes boxes;
    boxes.expect("Question", "To be continued?", platform::kIdYes).expect("Error", message);
    EXPECT_EQ(subtract_spectra(1), 0);
    EXPECT_EQ(raw_spectrum.y(1), 500.0f);   // the basic spectrum stays shown
  }
}

}  // namespace
}  // namespace pelmar
