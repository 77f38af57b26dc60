// What the real main window makes of a task for the user, besides the model: Calibration > with
// SNP turns the fitted doublet of sodium nitroprusside on channels into the calibration file the
// spectrum was drawn with; Touch up opens the data file in the chosen editor and reads it again only
// when the editor changed it; the decimal-separator items decide the separator of the spreadsheet
// that the next fit writes.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_table.h"
#include "app/external_editor.h"
#include "app/settings_dialog.h"
#include "common/fit_control.h"
#include "common/parameter_table.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "fit/stop_tests.h"
#include "platform/file_dialog.h"
#include "platform/hooks.h"
#include "platform/qt/dialog_renderer.h"
#include "platform/qt/main_window_host.h"
#include "platform_qt/main_view_fixture.h"
#include "platform_qt/recorded_boxes.h"
#include "resources/command_ids.h"
#include "resources/files_dialog.h"
#include "resources/title_dialogs.h"
#include "support/temp_dir.h"
#include "treatment/calibration_file.h"

namespace pelmar::platform::qt {
namespace {

using testing_support::read_bytes;
using testing_support::write_bytes;

class TaskOutputsWindowQt : public MainViewWindow {
 protected:
  std::vector<std::string> boxes;  // caption and text of every message box shown

  void SetUp() override {
    MainViewWindow::SetUp();
    record_boxes(boxes, kIdOk);
    start_active();
    main_window_host()->resize(1200, 800);
  }
  // Settings with the task's data and parameter files typed in, OK, and the Zero it posts.
  void open(const std::string& task) {
    settings_with({{kSetData, dir.file(task + ".exp")}, {kSetPar, dir.file(task + ".par")}});
    settle();
    ASSERT_EQ(series_files.par_files(1).str(), dir.file(task + ".par"));
  }
  static QAction* menu(int id) { return main_window_host()->menu_action(id); }
  // The Fitting button, and the loop until the fit has ended by a convergence test.
  static void fitting() {
    QPushButton* button = main_window_host()->button(kCommandFittingButton);
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    EXPECT_TRUE(fit_control.stop_code == kStopRTest || fit_control.stop_code == kStopQTest) << fit_control.stop_code;
  }
};

// The SNP absorber measured on channels (0.02 mm/s per channel, zero velocity at channel 256.5):
// fitted, Calibration > with SNP (with iron greyed, the model being a doublet) sets the reference
// splitting 1.7048 mm/s against the fitted one, 2 × P01D01Q channels, and the reference shift
// -0.257 mm/s against the fitted centre; the file saved holds those numbers and errors of three
// standard deviations, which cover the scale the spectrum was drawn with.
TEST_F(TaskOutputsWindowQt, CalibrationWithSnpWritesTheScaleOfTheFittedDoublet) {
  copy_example("snp-channels", "snp");
  open("snp");
  fitting();
  const int half = slot_named("P01D01Q"), centre = slot_named("P01D01S");
  ASSERT_GT(half, 0);
  ASSERT_GT(centre, 0);
  const double q = parameter_table.values(half, 1), sq = parameter_table.errors(half, 1);
  const double x = parameter_table.values(centre, 1), sx = parameter_table.errors(centre, 1);
  ASSERT_GT(sq, 0.0);
  ASSERT_GT(sx, 0.0);

  int dialogs = 0;
  hooks().file_dialog = [this, &dialogs](const FileDialogRequest& r) {
    ++dialogs;
    EXPECT_EQ(r.initial_file, "snp.cal");
    FileDialogResult chosen;
    chosen.chosen = true;
    chosen.paths = {dir.file("snp.cal")};
    return chosen;
  };
  EXPECT_FALSE(menu(kCommandCalibrationIron)->isEnabled());
  ASSERT_TRUE(menu(kCommandCalibrationSnp)->isEnabled());
  menu(kCommandCalibrationSnp)->trigger();
  settle();
  EXPECT_EQ(dialogs, 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("Result: Calibration with SNP", 0), 0u) << boxes[0];

  CalibrationValues v;
  ASSERT_EQ(read_calibration_values(dir.file("snp.cal"), v), kCalibrationRead);
  const double c = 1.7048 / (2.0 * q);
  const double sc = c * sq / q;
  const double m = x + 0.257 / c;
  const double sm = std::hypot(sx, 0.257 * sc / (c * c));
  EXPECT_NEAR(v.constant, c, 2e-6);
  EXPECT_NEAR(v.constant_error, 3.0 * sc, 2e-6);
  EXPECT_NEAR(v.zero_channel, m, 2e-4);
  EXPECT_NEAR(v.zero_channel_error, 3.0 * sm, 2e-4);
  EXPECT_NEAR(v.constant, 0.02, v.constant_error);
  EXPECT_NEAR(v.zero_channel, 256.5, v.zero_channel_error);
  // The file is the task's calibration from now on: Transform is offered.
  EXPECT_EQ(series_files.calibration_file.str(), dir.file("snp.cal"));
  EXPECT_TRUE(menu(kCommandTransform)->isEnabled());
}

// The same spectrum fitted as two singlets, one at each line of the doublet: with SNP (and with
// iron, for the inner lines of a foil) is offered; with SNP sets the two fitted positions against
// the lines at -0.257 ∓ 1.7048 / 2 mm/s, which two points fix exactly: c = 1.7048 / (x2 − x1) and
// the zero channel x1 − v1 / c, which cover the scale the spectrum was drawn with.
TEST_F(TaskOutputsWindowQt, CalibrationWithSnpSetsTwoFittedSingletsAgainstTheDoubletsLines) {
  copy_example("snp-channels", "snp");
  write_bytes(dir.file("snp.par"),
              "000002\r\nSNP as two singlets\r\nB1R1 = 998000.0 + 1,\r\nHI1L01N = 0.05 + 1,\r\n"
              "HI1L02N = 0.05 + 1,\r\nP01L01N = 200.0 + 1,\r\nP01L02N = 287.0 + 1,\r\nS01L01N = 13.0 + 1,\r\n"
              "S01L02N = 13.0 + 1\r\n@\r\n");
  open("snp");
  fitting();
  const int p1 = slot_named("P01L01N"), p2 = slot_named("P01L02N");
  ASSERT_GT(p1, 0);
  ASSERT_GT(p2, 0);
  const double x1 = parameter_table.values(p1, 1), x2 = parameter_table.values(p2, 1);
  hooks().file_dialog = [this](const FileDialogRequest&) {
    FileDialogResult chosen;
    chosen.chosen = true;
    chosen.paths = {dir.file("snp.cal")};
    return chosen;
  };
  EXPECT_TRUE(menu(kCommandCalibrationIron)->isEnabled());
  ASSERT_TRUE(menu(kCommandCalibrationSnp)->isEnabled());
  menu(kCommandCalibrationSnp)->trigger();
  settle();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("Fitted as two singlets: the two lines of the doublet"), std::string::npos) << boxes[0];
  CalibrationValues v;
  ASSERT_EQ(read_calibration_values(dir.file("snp.cal"), v), kCalibrationRead);
  const double c = 1.7048 / (x2 - x1);
  EXPECT_NEAR(v.constant, c, 2e-6);
  EXPECT_NEAR(v.zero_channel, x1 - (-0.257 - 1.7048 / 2.0) / c, 2e-4);
  EXPECT_NEAR(v.constant, 0.02, v.constant_error);
  EXPECT_NEAR(v.zero_channel, 256.5, v.zero_channel_error);
}

// Calibration > with SNP where it cannot calibrate: on the spectrum alone (no model yet) and on the
// doublet before a fit it says why, asks for no file and writes none.
TEST_F(TaskOutputsWindowQt, CalibrationWithSnpRefusesASpectrumWithoutAFittedDoublet) {
  copy_example("snp-channels", "snp");
  write_bytes(dir.file("bare.exp"), read_bytes(dir.file("snp.exp")));  // a spectrum without a model
  const struct {
    const char* what;
    bool model;
    const char* box;
  } cases[] = {
      {"no model", false,
       "Error: The calibration with SNP needs a model of one doublet (sodium nitroprusside) with its "
       "quadrupole splitting, or of two singlets (the two lines of the doublet)."},
      {"not fitted", true,
       "Error: Fit the model first: the calibration takes the fitted splitting and centre with their errors "
       "(neither may be fixed)."},
  };
  int dialogs = 0;
  hooks().file_dialog = [&dialogs](const FileDialogRequest&) {
    ++dialogs;
    return FileDialogResult{};
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string task = c.model ? "snp" : "bare";
    settings_with({{kSetData, dir.file(task + ".exp")}, {kSetPar, c.model ? dir.file("snp.par") : ""}});
    settle();
    ASSERT_EQ(state_flags.experiment_only_mode, !c.model);
    boxes.clear();
    ASSERT_TRUE(menu(kCommandCalibrationSnp)->isEnabled());
    menu(kCommandCalibrationSnp)->trigger();
    settle();
    EXPECT_EQ(boxes, std::vector<std::string>{c.box});
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file(task + ".cal")));
    EXPECT_FALSE(menu(kCommandTransform)->isEnabled());
  }
}

// An Ortec MCS sweep of 128 channels (a data file of 100 points or more is read in free form):
// the channel count at bytes 10-11, the counts from byte 256.
std::string mcs_sweep() {
  std::string b(256, '\0');
  b[10] = static_cast<char>(128);
  b[62] = static_cast<char>(0xAA);
  for (int i = 1; i <= 128; ++i) {
    const std::uint32_t count = 1000u + static_cast<std::uint32_t>(i);
    for (int byte = 0; byte < 4; ++byte) b.push_back(static_cast<char>((count >> (8 * byte)) & 0xFF));
  }
  return b;
}

// An MCS sweep imported through Files and titled; the editor chosen in Editor Choice is a script.
// Touch up (Alt+T) opens the data file written by the import in it: a script that saves a new
// title has the window read the file again when it ends; one that leaves the file alone has
// nothing read; a file that cannot be run is reported and changes nothing.
TEST_F(TaskOutputsWindowQt, TouchUpReadsTheDataFileAgainOnlyAfterTheEditorChangedIt) {
  const std::string mcs = dir.file("sweep.mcs");
  write_bytes(mcs, mcs_sweep());
  set_dialog_shown_callback([&mcs](RenderedDialog& d) {
    if (d.windowTitle() == "Files") {
      auto* field = qobject_cast<QLineEdit*>(d.control(resources::kFilesBinaryField));
      if (!found_or_close(d, field)) return;
      QTest::mouseClick(field, Qt::LeftButton);
      QTest::keyClicks(field, QString::fromStdString(mcs));
    } else {
      auto* title = qobject_cast<QLineEdit*>(d.control(resources::kNameTitle));
      if (!found_or_close(d, title)) return;
      title->selectAll();
      QTest::keyClicks(title, "Fe foil sweep");
    }
    QTest::mouseClick(d.control(kIdOk), Qt::LeftButton);
  });
  menu(kCommandFiles)->trigger();
  settle();
  const std::string exp = dir.file("sweep.exp");
  ASSERT_TRUE(std::filesystem::exists(exp));
  ASSERT_EQ(series_files.titles(1).str(), "Fe foil sweep");
  ASSERT_EQ(series_files.watched_data_file.str(), exp);
  ASSERT_TRUE(menu(kCommandTouchUp)->isEnabled());

  int reloads = 0;
  set_command_guard(kCommandReload, [&reloads] {
    ++reloads;
    return false;  // the reload itself runs
  });
  const struct {
    const char* script;
    bool runs;  // the file may be run: else the editor cannot start
    int reloads;
    const char* title;  // the title read
  } cases[] = {
      {"#!/bin/sh\nexit 0\n", true, 0, "Fe foil sweep"},
      {"#!/bin/sh\nsed -i 's/Fe foil sweep/Edited sweep/' \"$1\"\n", false, 0, "Fe foil sweep"},
      {"#!/bin/sh\nsed -i 's/Fe foil sweep/Edited sweep/' \"$1\"\ntouch -d '+10 seconds' \"$1\"\n", true, 1,
       "Edited sweep"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].script);
    const std::string script = dir.file("editor" + std::to_string(i) + ".sh");
    write_bytes(script, cases[i].script);
    std::filesystem::permissions(script, cases[i].runs ? std::filesystem::perms::owner_all
                                                       : std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    set_dialog_shown_callback([&script](RenderedDialog& d) {  // Editor Choice
      auto* name = qobject_cast<QLineEdit*>(d.control(kEditorName));
      if (!found_or_close(d, name)) return;
      name->selectAll();
      QTest::keyClicks(name, QString::fromStdString(script));
      QTest::mouseClick(d.control(kIdOk), Qt::LeftButton);
    });
    menu(kCommandEditorChoice)->trigger();
    settle();
    ASSERT_EQ(series_files.editor_path.str(), script);

    reloads = 0;
    boxes.clear();
    main_window_host()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_window_host()));
    QTest::keyClick(main_window_host()->client(), Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(shell_state.editor_watch, cases[i].runs);
    EXPECT_EQ(boxes, cases[i].runs ? std::vector<std::string>{}
                                   : std::vector<std::string>{"Error: The editor can't be launched!"});
    QElapsedTimer timer;
    timer.start();
    while (shell_state.editor_watch && timer.elapsed() < 20000) {
      QCoreApplication::processEvents();
      idle_pass();
    }
    settle();
    EXPECT_FALSE(shell_state.editor_watch);
    EXPECT_EQ(reloads, cases[i].reloads);
    EXPECT_EQ(series_files.titles(1).str(), cases[i].title);
    EXPECT_EQ(raw_spectrum.point_count, 128);
    EXPECT_EQ(raw_spectrum.y(128), 1128.0f);
  }
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// A fit whose spreadsheet cannot be replaced (a folder in its place) says so in one message naming
// the file, as the command line does.
TEST_F(TaskOutputsWindowQt, AFitWhoseSpreadsheetCannotBeReplacedNamesIt) {
  open("alpha-fe");
  std::filesystem::create_directory(dir.file("alpha-fe.csv"));
  fitting();
  EXPECT_EQ(boxes,
            std::vector<std::string>{"Error: File " + dir.file("alpha-fe.csv") + " cannot be created! It is a folder."});
  EXPECT_NE(read_bytes(dir.file("alpha-fe.pr")).find("*** RESULTANT PHYSICAL QUANTITIES ***"), std::string::npos);
}

// The α-iron example fitted with Customize > Decimal separator > Comma, then with Point: each fit
// rewrites the spreadsheet, its number fields with the separator chosen when it ran, the same
// numbers either way (the second fit, after Zero, starts where the first ended).
TEST_F(TaskOutputsWindowQt, TheDecimalSeparatorItemsDecideTheSeparatorOfTheSpreadsheet) {
  open("alpha-fe");
  // The rows of the spreadsheet's tables: a kind letter, a number or blanks, ";" and the fields.
  const auto rows = [this] {
    std::vector<std::string> v;
    std::istringstream in(read_bytes(dir.file("alpha-fe.csv")));
    for (std::string line; std::getline(in, line);)
      if (line.size() > 4 && line[0] == 'S' && line[3] == ';') v.push_back(line.substr(4));
    return v;
  };
  const auto numbers = [](std::string row, char separator) {
    std::vector<double> v;
    for (char& ch : row)
      if (ch == separator) ch = '.';
    std::istringstream in(row);
    for (std::string field; std::getline(in, field, ';');)
      if (field.find_first_not_of(" \r") != std::string::npos) v.push_back(std::stod(field));
    return v;
  };

  ASSERT_TRUE(menu(kCommandDecimalPoint)->isChecked());
  menu(kCommandDecimalComma)->trigger();
  EXPECT_TRUE(menu(kCommandDecimalComma)->isChecked());
  EXPECT_FALSE(menu(kCommandDecimalPoint)->isChecked());
  fitting();
  const std::vector<std::string> comma = rows();

  menu(kCommandDecimalPoint)->trigger();
  EXPECT_TRUE(menu(kCommandDecimalPoint)->isChecked());
  EXPECT_FALSE(menu(kCommandDecimalComma)->isChecked());
  QTest::mouseClick(main_window_host()->button(kCommandZero), Qt::LeftButton);  // Fitting again after it
  settle();
  fitting();
  const std::vector<std::string> point = rows();

  ASSERT_EQ(comma.size(), 2u);  // the sextet and the sextets' kind row
  ASSERT_EQ(point.size(), comma.size());
  for (std::size_t r = 0; r < comma.size(); ++r) {
    SCOPED_TRACE(comma[r]);
    EXPECT_EQ(comma[r].find('.'), std::string::npos);
    EXPECT_EQ(point[r].find(','), std::string::npos) << point[r];
    EXPECT_EQ(comma[r].find(" ,"), std::string::npos);  // a leading zero before the comma
    const std::vector<double> a = numbers(comma[r], ','), b = numbers(point[r], '.');
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GT(a.size(), 4u);
    for (std::size_t f = 0; f < a.size(); ++f) EXPECT_NEAR(a[f], b[f], 2e-4 + 1e-4 * std::abs(b[f])) << f;
  }
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

}  // namespace
}  // namespace pelmar::platform::qt
