// F1 in the dialogs the main window's commands open, as a user asks for help on a control of
// an open task: the popup shows that control's own text (or the text every control without one
// gets), and asking for help changes nothing: the dialog is cancelled after it and every file
// of the folder keeps its bytes.  A dialog opened from another one (the series links from an
// edit dialog's "=") is reached through its owner; a file dialog shows its help by its Help
// button.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/command_table.h"
#include "app/compute_commands.h"
#include "app/external_editor.h"
#include "app/settings_dialog.h"
#include "common/component_state.h"
#include "components/series_link_dialog.h"
#include "graphs/plot_coordinates.h"
#include "platform/file_dialog.h"
#include "platform/qt/dialog_renderer.h"
#include "platform/qt/file_dialog.h"
#include "platform_qt/main_view_fixture.h"
#include "resources/command_ids.h"
#include "resources/component_dialogs.h"
#include "resources/laser_correction_dialog.h"
#include "resources/model_option_dialogs.h"
#include "resources/print_box.h"
#include "resources/title_dialogs.h"
#include "support/folder_files.h"
#include "support/fringe_measurement.h"
#include "support/temp_dir.h"

namespace pelmar::platform::qt {
namespace {

const std::string kAllows = "Allows you  to browse folders to find suitable file.";
const std::string kFixed =
    "After checking this field, the corresponding value will not be changed during the iteration "
    "process.";
// The series-link texts of the edit dialogs (the system shows them in English).
const std::string kLinkButton =
    "Opens a dialogue where this parameter can be linked with the corresponding parameter or parameters of other "
    "spectra of the measurement series.";
const std::string kMeanButton =
    "Links this parameter for all spectra of the series and puts the mean value of the parameter everywhere.";

// One request for help: how the dialog is opened (its menu command, unless `open` says how), the
// buttons clicked on the way in the dialogs that lead to it, and the control asked about.  A
// file dialog's help is asked for by its Help button.
struct HelpCase {
  std::string what;
  int command = 0;
  std::function<void()> open;
  std::vector<int> through;
  int control = 0;
  std::string text;
  bool file_dialog = false;
  bool compiles = false;  // the command compiles the model first: only the task's data and
                          // parameter files are compared
};

class DialogHelpWindow : public MainViewWindow {
 protected:
  // No message box is expected unless a test says so.
  void SetUp() override {
    MainViewWindow::SetUp();
    hooks().message_box = [](const MessageBoxRequest& r) {
      ADD_FAILURE() << r.caption << ": " << r.text;
      return kIdNo;
    };
  }
  // Runs the requests one after the other on the open task.
  void ask(const std::vector<HelpCase>& cases, const std::string& task) {
    for (const HelpCase& c : cases) {
      SCOPED_TRACE(c.what);
      std::vector<std::string> shown;
      hooks().help_popup = [&shown](std::string_view text, Point) {
        shown.emplace_back(text);
        return 1;
      };
      auto before = testing_support::folder_files(dir.path());
      if (c.file_dialog) before.erase("QtProject.conf");
      bool opened = false;
      std::size_t level = 0;
      if (c.file_dialog) {
        when_modal([&opened](QWidget* w) {
          auto* dialog = qobject_cast<QFileDialog*>(w);
          if (!found_or_close(*w, dialog)) return;
          auto* box = dialog->findChild<QDialogButtonBox*>("buttonBox");
          QPushButton* help = box != nullptr ? box->button(QDialogButtonBox::Help) : nullptr;
          if (!found_or_close(*w, help)) return;
          opened = true;
          QTest::mouseClick(help, Qt::LeftButton);
          dialog->reject();
        });
      } else {
        set_dialog_shown_callback([&c, &opened, &level](RenderedDialog& d) {
          const std::size_t here = level++;
          d.activateWindow();
          EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
          if (here < c.through.size()) {
            // The dialog that leads to the one asked about: its button opens that one, which
            // this callback answers too; then it is cancelled as well.
            QWidget* button = d.control(c.through[here]);
            if (!found_or_close(d, button)) return;
            QTest::mouseClick(button, Qt::LeftButton);
            d.reject();
            return;
          }
          set_dialog_shown_callback({});
          opened = true;
          QWidget* control = d.control(c.control);
          if (control == nullptr) {
            ADD_FAILURE() << "no control " << c.control;
          } else {
            control->setFocus();
            QTest::keyClick(control, Qt::Key_F1);
          }
          d.reject();
        });
      }
      if (c.open) {
        c.open();
      } else {
        ASSERT_TRUE(main_window_host()->menu_action(c.command)->isEnabled());
        main_window_host()->menu_action(c.command)->trigger();
      }
      settle();
      set_dialog_shown_callback({});
      EXPECT_TRUE(opened);
      EXPECT_EQ(shown, std::vector<std::string>{c.text});
      auto after = testing_support::folder_files(dir.path());
      // Qt's file dialog keeps its own history in the settings folder, the test's folder here.
      if (c.file_dialog) after.erase("QtProject.conf");
      if (c.compiles) {
        for (const char* ext : {".exp", ".par"}) {
          const std::string name = task + ext;
          EXPECT_EQ(after[name], before.at(name)) << name;
        }
      } else {
        EXPECT_EQ(after, before);
      }
    }
  }
  // Change on component c of the current spectrum, as the context menu gives it.
  static std::function<void()> change(int c) {
    return [c] {
      current_component_state.current_component = c;
      ASSERT_TRUE(run_command(kCommandChange));
    };
  }
};

TEST_F(DialogHelpWindow, F1OnAControlShowsItsTextAndChangesNothing) {
  std::vector<HelpCase> cases = {
      {"Settings: calibration file", kCommandSettings, {}, {}, kSetCalibration,
       "Path and name of the file *.CAL with calibration coefficients. This specification is essential for the "
       "computing of final physical characteristics in the case of an untransformed fitted spectrum only "
       "(velocity scale in channels). In case of an already transformed (calibrated) spectrum, the further "
       "calibration can be used e.g. for a shift of the spectrum middle to an integer channel value."},
      {"Settings: Browse", kCommandSettings, {}, {}, kSetDataBrowse, kAllows},
      {"Print: overview", kCommandPrint, {}, {}, resources::kPrintOverview,
       "Overview of the most important physical results with their characteristics and their values including "
       "errors is printed. Required is either the treatment of a spectrum already transformed into the absolute "
       "velocity scale, or a setting of a calibration file before the treatment."},
      {"Print: Cancel", kCommandPrint, {}, {}, 2, "Closes this dialogue window without saving the realized changes."},
      {"Editor: Browse", kCommandEditorChoice, {}, {}, kEditorBrowse, kAllows},
      {"Editor: OK", kCommandEditorChoice, {}, {}, 1, "Closes this dialogue window saving the realized changes."},
      {"Title", kCommandTitle, {}, {}, resources::kTitleField, "This edit field allows setting or changing the title of measurement as a part of fitting parameter file."},
      {"Background: shape 8", kCommandBackground, {}, {}, resources::kBackgroundShape1 + 7, "Straight line through the spectrum middle."},
      {"Background: OK", kCommandBackground, {}, {}, 1, "Closes this dialogue window saving the realized changes."},
      {"Add spectra: the basic file", kCommandAddSpectra, {}, {}, 0,
       "Path and name of the file the all other spectra will be added to. The file can be in any of acceptable "
       "formats, also in a velocity scale.",
       true},
      {"Subtract spectra: the basic file", kCommandSubtractSpectra, {}, {}, 0, "Opens file, the next spectrum will be subtracted from. The file can be in any of acceptable formats.", true},
  };
  // Settings on an open task first asks about cleaning after it: No keeps every file.
  hooks().message_box = [](const MessageBoxRequest& r) {
    if (r.text != "Do you want to clean after the last task?") ADD_FAILURE() << r.caption << ": " << r.text;
    return kIdNo;
  };
  open_and_zero();
  install_settings_command();  // the fixture opened the task in its place
  ask(cases, "alpha-fe");
  main_window_host()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main_window_host()));
}

// The component and model-option dialogs, offered once Modify (Ctrl+F) shows the components.
TEST_F(DialogHelpWindow, F1InTheComponentAndModelOptionDialogs) {
  open_and_zero();
  main_window_host()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main_window_host()));
  QTest::keyClick(main_window_host()->client(), Qt::Key_F, Qt::ControlModifier);
  settle();
  ASSERT_TRUE(state_flags.component_mode);
  ask({{"Add sextet: intensity", kCommandAddSextet, {}, {}, resources::kSextetIntensityField,
        "This value sets the sextet intensity either independently, or relatively to the determining sextet. (When "
        "the transmission integral or distribution is used, this value is not directly connected with the position "
        "of the line peak!)"},
       {"Add sextet: distribution", kCommandAddSextet, {}, {}, resources::kSextetDistribution,
        "At he given sextet its intensity will be distributed using the Gaussian distribution. With the independent "
        "variable of the distribution, the magnetic splitting and isomer shift are connected through the respective "
        "coefficients. \xE2\x80\x93 Otherwise, for both splitting and shift only single values will be used."},
       {"Add doublet: intensity", kCommandAddDoublet, {}, {}, resources::kDoubletIntensityField,
        "This value sets the doublet intensity (its first line, eventually) either independently, or relatively to "
        "the determining doublet. (When the transmission integral or distribution is used, this value is not "
        "directly connected with the position of the line peak!)"},
       {"Add singlet: intensity", kCommandAddSinglet, {}, {}, resources::kSingletIntensityField,
        "This value sets the singlet intensity either independently or relatively to the determining singlet. (When "
        "the transmission integral or distribution is used, this value is not directly connected with the position "
        "of the line peak!)"},
       {"Add singlet: fix position", kCommandAddSinglet, {}, {}, resources::kSingletPositionFix, kFixed},
       {"Transmission: yes", kCommandTransmission, {}, {}, resources::kTransmissionYes, "For the model, the line-shape will be computed using the transmission integral."},
       {"Widths correction: coefficient", kCommandWidthCorrection, {}, {}, resources::kWidthCorrectionField,
        "The value of the correction coefficient has to be set. It characterises the instrumental broadening of all "
        "spectra lines in dependence on their distance from the spectrum middle (on the absolute transducer "
        "velocity). The parameter can be introduced or renewed by setting its non-zero value and removing its "
        "fixing."},
       {"Edit sextet: splitting in tesla", 0, change(1), {}, resources::kSextetSplittingTesla, "For calibrated spectra (with a velocity scale), the magnetic splitting can be alternatively given in Tesla."},
       {"Edit sextet: Cancel", 0, change(1), {}, 2, "Closes this dialogue window without saving the realized changes."}},
      "alpha-fe");
}

// The test box of Compute: its Show button's text; the model of the task warns when compiled.
TEST_F(DialogHelpWindow, F1InTheComputeTestBox) {
  std::string par;
  {
    std::ifstream in(dir.file("alpha-fe.par"), std::ios::binary);
    par.assign(std::istreambuf_iterator<char>(in), {});
  }
  par.insert(par.rfind('@'), ", *OPTION = 'ABCDEFGHIJKL'\r\n");
  std::ofstream(dir.file("alpha-fe.par"), std::ios::binary) << par;
  open_and_zero();
  shell_state.force_recompile = true;
  ask({{"Compute test box: Show log", kCommandFitting, {}, {}, kTestBoxShow, "Opens the log-file, where details about the problem can be found.", false, true},
       {"Compute test box: Start", kCommandFitting, [] {
          shell_state.force_recompile = true;
          main_window_host()->menu_action(kCommandFitting)->trigger();
        },
        {},
        1,
        "Continues immediately starting the process.",
        false,
        true}},
      "alpha-fe");
}

// The edit dialogs of a doublet and of a singlet (the tin example: doublet 1, singlet 2).
TEST_F(DialogHelpWindow, F1InTheDoubletAndSingletEditDialogs) {
  open_and_zero("tin-oxides");
  ask({{"Edit doublet: position", 0, change(1), {}, resources::kDoubletPositionField,
        "This value sets either the position (isomer shift) of the doublet, or the position of its first line (in "
        "channels, or in mm/s, when calibrated)."},
       {"Edit singlet: position", 0, change(2), {}, resources::kSingletPositionField, "The given singlet will have the position of this value (in channels, or in mm/s, when calibrated)."},
       {"Edit singlet: width fix", 0, change(2), {}, resources::kSingletWidthFix, kFixed}},
      "tin-oxides");
}

// In a series the edit dialogs link a parameter across the spectra: the "=" button's own text, and
// the series-link dialog it opens, whose requests for help reach the edit dialog.
TEST_F(DialogHelpWindow, F1OnTheSeriesLinksOfAnEditDialog) {
  copy_example("fe3-295k");
  copy_example("fe3-80k");
  open_series({"fe3-295k", "fe3-80k"});
  ask({{"Edit doublet: =", 0, change(1), {}, resources::kDoubletIntensityLink, kLinkButton},
       {"Series links: mean value", 0, change(1), {resources::kDoubletIntensityLink}, kLinkMeanButton, kMeanButton},
       {"Series links: Cancel", 0, change(1), {resources::kDoubletPositionLink}, 2, "Closes this dialogue window without saving the realized changes."}},
      "fe3-295k");
}

// The geometry correction box that follows the four clicks of a laser calibration (with
// calibrator ..., on a calibration measurement opened without a model); the result box that
// follows it is confirmed and its file not saved.
TEST_F(DialogHelpWindow, F1InTheGeometryCorrectionBoxOfALaserCalibration) {
  testing_support::write_bytes(dir.file("laser.exp"), testing_support::fringe_measurement());
  std::vector<std::string> boxes;
  hooks().message_box = [&boxes](const MessageBoxRequest& r) {
    boxes.push_back(r.caption);
    return kIdOk;
  };
  int saves = 0;
  hooks().file_dialog = [&saves](const FileDialogRequest& r) {
    ++saves;
    EXPECT_EQ(r.title, "Save in the calibration file");
    return FileDialogResult{};
  };
  start_active();
  main_window_host()->resize(1200, 800);
  settings_with({{kSetData, dir.file("laser.exp")}, {kSetPar, dir.file("laser.par")}});
  settle();
  ASSERT_TRUE(state_flags.calibration_spectrum);
  ASSERT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
  const auto calibrate = [] {
    main_window_host()->menu_action(kCommandCalibrationCalibrator)->trigger();
    QCoreApplication::processEvents();
    // Two windows of channels either side of the middle (channel 256 of 512).
    for (const float channel : {40.0f, 200.0f, 310.0f, 480.0f}) {
      const int x = value_to_pixel(plot_ranges.x_min, plot_ranges.x_max, plot_frame.plot_left,
                                   plot_frame.plot_right, channel);
      QTest::mouseClick(main_window_host()->client(), Qt::LeftButton, {},
                        QPoint(x, (plot_frame.frame_top + plot_frame.axis_row) / 2));
    }
  };
  ask({{"Geometry correction: source diameter", 0, calibrate, {}, resources::kLaserSourceDiameter,
        "Sets the diameter of the active area of the sealed M\xC3\xB6ssbauer radioactive source in millimetres. By "
        "setting of the zero value the computing of geometry correction will be suppressed."}},
      "laser");
  EXPECT_EQ(boxes, std::vector<std::string>{"Result"});
  EXPECT_EQ(saves, 1);
}

// The later file dialogs of Add and Subtract spectra: the files of α-iron's folder answer the
// dialogs before the one asked about, which is the real file dialog; every question is answered
// Yes and the title is confirmed, and nothing is saved.
TEST_F(DialogHelpWindow, F1InTheLaterFileDialogsOfACombination) {
  copy_example("fe3-295k");
  copy_example("fe3-80k");
  std::deque<std::string> answers;  // the files the dialogs before the real one choose
  hooks().file_dialog = [this, &answers](const FileDialogRequest& r) {
    if (answers.empty()) return show_file_dialog(r);
    FileDialogResult result{true, 0, {dir.file(answers.front())}};
    answers.pop_front();
    return result;
  };
  std::vector<std::string> boxes;
  hooks().message_box = [&boxes](const MessageBoxRequest& r) {
    boxes.push_back(r.text);
    return r.buttons == kYesNo ? kIdYes : kIdOk;
  };
  open_and_zero();
  const auto answered = [&answers](int command, std::deque<std::string> files) {
    return [&answers, command, files] {
      answers = files;
      set_dialog_shown_callback([](RenderedDialog& d) {  // the title of the result
        set_dialog_shown_callback({});
        QTest::mouseClick(d.control(1), Qt::LeftButton);
      });
      main_window_host()->menu_action(command)->trigger();
    };
  };
  ask({{"Add spectra: the files to add", 0, answered(kCommandAddSpectra, {"fe3-295k.exp"}), {}, 0,
        "Opens up to 256 files that will be added to the basic one. The files must not differ from the basic file in "
        "the length, eventually, their velocity range must be close enough to those of the basic file.",
        true},
       {"Subtract spectra: the file to subtract", 0, answered(kCommandSubtractSpectra, {"fe3-295k.exp"}), {}, 0,
        "Opens file that will be subtracted from the basic one. The file must not differ from the basic file in the "
        "length, eventually, its velocity range must be close enough to those of the basic file.",
        true},
       {"Add spectra: the result", 0, answered(kCommandAddSpectra, {"fe3-295k.exp", "fe3-80k.exp"}), {}, 0, "Path and name of the file the result of summation will be saved to.", true},
       {"Subtract spectra: the result", 0, answered(kCommandSubtractSpectra, {"fe3-295k.exp", "fe3-80k.exp"}), {}, 0, "Path and name of the file the result of subtraction will be saved to.", true}},
      "alpha-fe");
  // Each basic file read asks whether to go on, and each result whether to save it.
  EXPECT_EQ(boxes, (std::vector<std::string>{"To be continued?", "To be continued?", "To be continued?", "Save result?",
                                             "To be continued?", "Save result?"}));
}

}  // namespace
}  // namespace pelmar::platform::qt
