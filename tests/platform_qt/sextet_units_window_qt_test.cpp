// The units of the sextet dialogs and of the sextets summary in the real main window, as a user
// meets them on the α-iron example: after Settings the Sextet dialog opens in mm/s with "[T]"
// unchecked; the user's switch to tesla stays from one dialog to the next until Settings opens
// again; the summary table shows the hyperfine induction in tesla from the start of each task,
// and its own head switch leaves the dialogs' choice alone.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <string>
#include <vector>

#include "app/settings_dialog.h"
#include "components/component_records.h"
#include "graphs/handle_positions.h"
#include "platform/hooks.h"
#include "platform/qt/dialog_renderer.h"
#include "platform_qt/main_view_fixture.h"
#include "resources/component_dialogs.h"
#include "summary/summary_records.h"

namespace pelmar::platform::qt {
namespace {

using namespace resources;

// What a dialog showed of the splitting when it opened.
struct Shown {
  std::string title, splitting;
  bool tesla = false;
};

class SextetUnitsWindowQt : public MainViewWindow {
 protected:
  void TearDown() override {
    set_dialog_shown_callback({});
    reset_summary_host();
    MainViewWindow::TearDown();
  }

  // Settings from the menu with the example's files; leaving the task before keeps its files.
  void settings() {
    hooks().message_box = [](const MessageBoxRequest& r) {
      EXPECT_EQ(r.text, "Do you want to clean after the last task?");
      return kIdNo;
    };
    settings_with({{kSetData, dir.file("alpha-fe.exp")}, {kSetPar, dir.file("alpha-fe.par")}});
    settle();   // the Zero that Settings posts
    main_window_host()->client()->update_now();
  }

  // The Sextet dialog opened as a user opens it (Modify, a double click on a handle of the
  // sextet); `act` works in it before it closes.  What it showed at opening.
  Shown edit_sextet(const std::function<void(RenderedDialog&)>& act) {
    EXPECT_TRUE(send_command(kCommandModify));  // Modify: the handles of the current sextet
    settle();
    ClientWidget* client = main_window_host()->client();
    client->update_now();
    Shown shown;
    set_dialog_shown_callback([&](RenderedDialog& d) {
      set_dialog_shown_callback({});
      shown.title = d.windowTitle().toStdString();
      shown.splitting = qobject_cast<QLineEdit*>(d.control(kSextetSplittingField))->text().toStdString();
      shown.tesla = qobject_cast<QCheckBox*>(d.control(kSextetSplittingTesla))->isChecked();
      act(d);
    });
    const QPoint handle(handle_positions.handle_x(1, 5, 1), handle_positions.handle_y(1, 5, 1));
    QTest::mouseDClick(client, Qt::LeftButton, {}, handle);
    QCoreApplication::processEvents();
    settle();
    client->update_now();
    return shown;
  }

  // Summary > Sextets: the head and the cell of the hyperfine induction as the table opens;
  // with `switch_head` the head is clicked (the column to the other unit), and the table closed.
  std::vector<std::string> summary(bool switch_head) {
    std::vector<std::string> shown;
    set_dialog_shown_callback([&](RenderedDialog& d) {
      set_dialog_shown_callback({});
      shown.push_back(qobject_cast<QLabel*>(d.control(summary_table.head(5)))->text().toStdString());
      shown.push_back(qobject_cast<QLineEdit*>(d.control(std::abs(summary_table.cell(5, 1))))->text().toStdString());
      if (switch_head) QTest::mouseClick(d.control(summary_table.head(5)), Qt::LeftButton);
      QTest::mouseClick(d.control(kIdCancel), Qt::LeftButton);
    });
    EXPECT_TRUE(send_command(kCommandSextetSummary));
    settle();
    return shown;
  }
};

TEST_F(SextetUnitsWindowQt, SettingsOpensTheSextetDialogInMmPerSecondWhileTheSummaryKeepsTesla) {
  start_active();
  main_window_host()->resize(1200, 800);
  settings();
  const std::string in_mms = "    3.850000";   // the example's splitting, 3.85 mm/s
  const std::string in_tesla = "   32.447132";  // 3.85 x 8.427827 T/(mm/s) in single precision

  // Opened after Settings: mm/s, "[T]" unchecked.  The user switches to tesla and takes it.
  Shown shown = edit_sextet([](RenderedDialog& d) {
    QTest::mouseClick(d.control(kSextetSplittingTesla), Qt::LeftButton);
    QTest::mouseClick(d.control(kIdOk), Qt::LeftButton);
  });
  EXPECT_EQ(shown.title, "Sextet 1");
  EXPECT_EQ(shown.splitting, in_mms);
  EXPECT_FALSE(shown.tesla);

  // The next dialog keeps the user's choice.
  shown = edit_sextet([](RenderedDialog& d) { QTest::mouseClick(d.control(kIdCancel), Qt::LeftButton); });
  EXPECT_EQ(shown.splitting, in_tesla);
  EXPECT_TRUE(shown.tesla);

  // The summary has units of its own: tesla from the start of the task; its head switch to mm/s
  // is the table's and leaves the dialogs in tesla.
  EXPECT_EQ(summary(true), (std::vector<std::string>{"Hyperfine induct. [T]", in_tesla}));
  EXPECT_EQ(summary(false), (std::vector<std::string>{"Hyperfine induction", in_mms}));
  shown = edit_sextet([](RenderedDialog& d) { QTest::mouseClick(d.control(kIdCancel), Qt::LeftButton); });
  EXPECT_TRUE(shown.tesla);

  // Settings again: the dialogs open in mm/s, the summary of the new task in tesla.
  settings();
  shown = edit_sextet([](RenderedDialog& d) { QTest::mouseClick(d.control(kIdCancel), Qt::LeftButton); });
  EXPECT_EQ(shown.splitting, in_mms);
  EXPECT_FALSE(shown.tesla);
  EXPECT_EQ(summary(false), (std::vector<std::string>{"Hyperfine induct. [T]", in_tesla}));
}

}  // namespace
}  // namespace pelmar::platform::qt
