// F1 in the dialogs the main window's commands open, as a user asks for help on a control of
// an open task: the popup shows that control's own text (or the text every control without one
// gets), and asking for help changes nothing: the dialog is cancelled after it and every file
// of the folder keeps its bytes.
#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

#include "app/external_editor.h"
#include "app/settings_dialog.h"
#include "platform/qt/dialog_renderer.h"
#include "platform_qt/main_view_fixture.h"
#include "resources/command_ids.h"
#include "resources/model_option_dialogs.h"
#include "resources/print_box.h"
#include "resources/title_dialogs.h"
#include "support/folder_files.h"

namespace pelmar::platform::qt {
namespace {

class DialogHelpWindow : public MainViewWindow {};

TEST_F(DialogHelpWindow, F1OnAControlShowsItsTextAndChangesNothing) {
  struct Case {
    int command;
    int control;
    std::string text;
  };
  const std::string allows = "Allows you  to browse folders to find suitable file.";
  const Case cases[] = {
      {kCommandSettings, kSetCalibration,
       "Path and name of the file *.CAL with calibration coefficients. This specification is essential for the "
       "computing of final physical characteristics in the case of an untransformed fitted spectrum only "
       "(velocity scale in channels). In case of an already transformed (calibrated) spectrum, the further "
       "calibration can be used e.g. for a shift of the spectrum middle to an integer channel value."},
      {kCommandSettings, kSetDataBrowse, allows},
      {kCommandPrint, resources::kPrintOverview,
       "Overview of the most important physical results with their characteristics and their values including "
       "errors is printed. Required is either the treatment of a spectrum already transformed into the absolute "
       "velocity scale, or a setting of a calibration file before the treatment."},
      {kCommandPrint, 2, "Closes this dialogue window without saving the realized changes."},
      {kCommandEditorChoice, kEditorBrowse, allows},
      {kCommandEditorChoice, 1, "Closes this dialogue window saving the realized changes."},
      {kCommandTitle, resources::kTitleField,
       "This edit field allows setting or changing the title of measurement as a part of fitting parameter file."},
      {kCommandBackground, resources::kBackgroundShape1 + 7, "Straight line through the spectrum middle."},
      {kCommandBackground, 1, "Closes this dialogue window saving the realized changes."},
  };
  // Settings on an open task first asks about cleaning after it: No keeps every file.
  hooks().message_box = [](const MessageBoxRequest& r) {
    if (r.text != "Do you want to clean after the last task?") ADD_FAILURE() << r.caption << ": " << r.text;
    return kIdNo;
  };
  open_and_zero();
  install_settings_command();  // the fixture opened the task in its place
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.command) + " " + std::to_string(c.control));
    std::vector<std::string> shown;
    hooks().help_popup = [&shown](std::string_view text, Point) {
      shown.emplace_back(text);
      return 1;
    };
    const auto before = testing_support::folder_files(dir.path());
    bool opened = false;
    set_dialog_shown_callback([&c, &opened](RenderedDialog& d) {
      set_dialog_shown_callback({});
      opened = true;
      d.activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
      QWidget* control = d.control(c.control);
      if (control == nullptr) {
        ADD_FAILURE() << "no control " << c.control;
      } else {
        control->setFocus();
        QTest::keyClick(control, Qt::Key_F1);
      }
      d.reject();
    });
    ASSERT_TRUE(main_window_host()->menu_action(c.command)->isEnabled());
    main_window_host()->menu_action(c.command)->trigger();
    settle();
    EXPECT_TRUE(opened);
    EXPECT_EQ(shown, std::vector<std::string>{c.text});
    EXPECT_EQ(testing_support::folder_files(dir.path()), before);
  }
}

}  // namespace
}  // namespace pelmar::platform::qt
