// Model commands of the window that change how a task is drawn or its data file: Widths
// Correction and the sum of squares it leads to, and Dropped down points with the question that
// follows it.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/window_painting.h"
#include "common/parameter_table.h"
#include "graphs/spectrum_graph.h"
#include "platform/recording_canvas.h"
#include "platform_qt/main_view_fixture.h"
#include "resources/model_option_dialogs.h"
#include "support/folder_files.h"

namespace pelmar::platform::qt {
namespace {

using testing_support::read_bytes;
using testing_support::write_bytes;

class ModelTreatmentWindowQt : public MainViewWindow {};

// The lines of a text file with CR-LF records.
std::vector<std::string> records(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Widths Correction 0.05 widens magnetite's outer lines by up to 4 mm/s: the sum of squares of
// the evaluation that follows is far above what three decimals in ten characters hold, and the
// title the window paints shows it in the characters it needs, with its three decimals.
TEST_F(ModelTreatmentWindowQt, WidthsCorrectionLeavesASumOfSquaresTooWideForTheTitlesField) {
  open_and_zero("magnetite");
  main_window_host()->menu_action(kCommandShowComponents)->trigger();  // a current component
  settle();
  QTest::mouseClick(main_window_host()->button(kCommandZero), Qt::LeftButton);
  settle();
  set_dialog_shown_callback([](RenderedDialog& d) {
    set_dialog_shown_callback({});
    auto* edit = qobject_cast<QLineEdit*>(d.control(resources::kWidthCorrectionField));
    if (edit != nullptr) {
      edit->selectAll();
      QTest::keyClicks(edit, "0.05");
    }
    QTest::mouseClick(d.control(1), Qt::LeftButton);  // OK, also when the field was not found
  });
  ASSERT_TRUE(main_window_host()->menu_action(kCommandWidthCorrection)->isEnabled());
  main_window_host()->menu_action(kCommandWidthCorrection)->trigger();
  settle();
  const std::string par = read_bytes(dir.file("magnetite.par"));
  ASSERT_NE(par.find("SCORR    =0.5000000E-01"), std::string::npos) << par;

  const double sum = parameter_table.residual_sum(1);
  ASSERT_GE(sum, 1.0e6);  // beyond F10.3
  RecordingCanvas canvas;
  run_state.display_state = kDisplayMain;
  paint_main_window(canvas, hooks().client_rect());
  const std::vector<DrawOp> titles = canvas.texts_containing("sum of squares: ");
  ASSERT_EQ(titles.size(), 1u);
  const std::string& title = titles.front().text;
  EXPECT_EQ(title.find('*'), std::string::npos) << title;
  const std::size_t from = title.find("squares: ") + 9;
  const std::string shown = title.substr(from, title.find("   /") - from);
  EXPECT_EQ(shown.find_first_not_of(" 0123456789"), shown.size() - 4) << title;   // the point and three decimals
  EXPECT_NEAR(std::stod(shown), sum, 0.0005) << title;
  const double per_degree = std::stod(title.substr(title.find(" /") + 2));
  EXPECT_NEAR(per_degree, sum / (fit_control.point_count - fit_control.param_count), 5e-7) << title;
}

// A dropped point near the start of fitted magnetite's spectrum (point 3 at 0.98, twenty standard
// deviations under the baseline): Yes replaces the points beyond the threshold, that one among
// them, and keeps every other record of the data file as it was, its weight included; the
// question that follows names the backup file.
TEST_F(ModelTreatmentWindowQt, DroppedDownPointsRepairsTheDroppedPointAloneAndNamesItsBackup) {
  copy_example("magnetite");
  std::vector<std::string> original = records(read_bytes(dir.file("magnetite.exp")));
  ASSERT_EQ(original[4], " 3 -10.16000 0.9983470 1001656\r");
  original[4] = " 3 -10.16000 0.9800000 1001656\r";
  std::string spiked;
  for (const std::string& line : original) spiked += line + "\n";
  write_bytes(dir.file("magnetite.exp"), spiked);
  open_and_zero("magnetite");
  compute(false);  // fitted: the model's lines lie where the measured ones do

  std::vector<std::string> questions;
  hooks().message_box = [&questions](const MessageBoxRequest& r) {
    questions.push_back(r.text);
    return kIdYes;
  };
  ASSERT_TRUE(main_window_host()->menu_action(kCommandDroppedPoints)->isEnabled());
  main_window_host()->menu_action(kCommandDroppedPoints)->trigger();
  settle();
  main_window_host()->client()->update_now();
  settle();
  hooks().message_box = nullptr;

  EXPECT_EQ(questions, (std::vector<std::string>{"Do you want to try repairing the jumped-out point?",
                                                 "Continue?\nBackup in the file magnetite.bkd."}));
  EXPECT_EQ(read_bytes(dir.file("magnetite.bkd")), spiked);
  // A record changes only when its point lay more than three standard deviations (1/√E, E the
  // mean weight of points 3..7 and N-6..N-2) from the baseline 1; it then holds the model's
  // background level M and a weight that follows the count, w·y/M.  Every other record, its
  // weight included, stays as it was.
  const std::vector<std::string> repaired = records(read_bytes(dir.file("magnetite.exp")));
  ASSERT_EQ(repaired.size(), original.size());
  auto point = [](const std::string& record) {
    std::array<double, 4> v{};
    std::istringstream(record) >> v[0] >> v[1] >> v[2] >> v[3];
    return v;
  };
  double edge = 0.0;
  for (int j : {3, 4, 5, 6, 7, 506, 507, 508, 509, 510}) edge += point(original[static_cast<std::size_t>(j + 1)])[3];
  const double sigma = 1.0 / std::sqrt(edge / 10.0);
  int changed = 0;
  double level = 0.0;
  for (std::size_t i = 2; i < 514; ++i) {
    if (repaired[i] == original[i]) continue;
    ++changed;
    const auto before = point(original[i]), after = point(repaired[i]);
    if (level == 0.0) level = after[2];
    EXPECT_GT(std::fabs(1.0 - before[2]), 3.0 * sigma) << original[i];
    EXPECT_EQ(after[2], level) << repaired[i];
    EXPECT_EQ(after[3], std::round(before[3] * before[2] / level)) << repaired[i];
  }
  EXPECT_NEAR(level, 1.0, 1e-3);        // the fitted background
  EXPECT_NE(repaired[4], original[4]);  // the dropped point
  EXPECT_LE(changed, 12);
}

// Another program rewrites the data file while a question of Dropped down points is open: Yes to
// "Do you want to try repairing the jumped-out point?" writes nothing over it (no repaired points,
// no backup), and No to "Continue?" puts no backup back over it; the window says so once, naming
// the data file.
struct QuestionOpen {
  const char* name;
  const char* question;   // the start of the question during which the other program writes
  Answer answer;
};

class DroppedDownPointsWithAChange : public ModelTreatmentWindowQt,
                                     public ::testing::WithParamInterface<QuestionOpen> {};

TEST_P(DroppedDownPointsWithAChange, KeepsTheOtherProgramsDataFile) {
  copy_example("magnetite");
  const std::string exp = dir.file("magnetite.exp");
  std::string spiked = read_bytes(exp);
  const std::size_t point = spiked.find(" 3 -10.16000 0.9983470 1001656\r\n");
  ASSERT_NE(point, std::string::npos);
  spiked.replace(point, 22, " 3 -10.16000 0.9800000");
  write_bytes(exp, spiked);
  open_and_zero("magnetite");
  compute(false);

  std::string theirs;
  std::vector<std::string> attention;
  hooks().message_box = [&](const MessageBoxRequest& r) {
    if (r.caption == "Attention!") attention.push_back(r.text);
    if (r.text.starts_with(GetParam().question)) {
      theirs = read_bytes(exp);
      const std::size_t digit = theirs.find(" 3 -10.16000 ") + 15;   // point 3's first decimal
      theirs[digit] = theirs[digit] == '7' ? '6' : '7';
      const auto time = std::filesystem::last_write_time(exp);
      write_bytes(exp, theirs);
      std::filesystem::last_write_time(exp, time + std::chrono::seconds(2));
      return GetParam().answer;
    }
    return r.buttons == kYesNo ? kIdYes : kIdOk;
  };
  main_window_host()->menu_action(kCommandDroppedPoints)->trigger();
  settle();
  main_window_host()->client()->update_now();
  settle();
  hooks().message_box = nullptr;

  ASSERT_FALSE(theirs.empty());
  EXPECT_TRUE(read_bytes(exp) == theirs);
  EXPECT_EQ(attention, std::vector<std::string>{"File " + exp +
                                                " was changed by another application!\n\nThe window has not "
                                                "written over it and reads the task again as it is now. "
                                                "Choose the command again if you still want it."});
}

INSTANTIATE_TEST_SUITE_P(
    Table, DroppedDownPointsWithAChange,
    ::testing::Values(QuestionOpen{"YesToTheRepair", "Do you want to try repairing", kIdYes},
                      QuestionOpen{"NoToContinue", "Continue?", kIdNo}),
    [](const ::testing::TestParamInfo<QuestionOpen>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelmar::platform::qt
