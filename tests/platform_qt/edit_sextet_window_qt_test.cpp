// Editing sextets in the real main window as a user meets it.  α-iron: Modify, a double click on
// a handle of the sextet opens the Sextet dialog with the sextet's values; the splitting switched
// to tesla and OK rewrite the parameter file and post Zero, which evaluates the model again (the
// dialog is saved as a picture beside the test output).  Magnetite: Change on the B site ties its
// widths to the A site; the sextets summary opens after the redraw and the model fits.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/component_state.h"
#include "common/parameter_table.h"
#include "app/command_table.h"
#include "fit/stop_tests.h"
#include "components/component_records.h"
#include "graphs/handle_positions.h"
#include "platform/hooks.h"
#include "platform/qt/dialog_renderer.h"
#include "platform_qt/main_view_fixture.h"
#include "resources/component_dialogs.h"

namespace pelmar::platform::qt {
namespace {

using namespace resources;

class EditSextetWindowQt : public MainViewWindow {
 protected:
  void TearDown() override {
    set_dialog_shown_callback({});
    MainViewWindow::TearDown();
  }
  std::string par(const std::string& task = "alpha-fe") const {
    std::ifstream in(dir.file(task + ".par"), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

TEST_F(EditSextetWindowQt, ADoubleClickOnTheSextetOpensItsDialogAndOkRewritesTheModel) {
  open_task();
  main_window_host()->resize(1200, 800);
  QCoreApplication::processEvents();
  compute(true);
  ASSERT_TRUE(send_command(kCommandModify));  // Modify: the handles of the current sextet
  compute(true);
  ClientWidget* client = main_window_host()->client();
  client->update_now();
  const QPoint handle(handle_positions.handle_x(1, 5, 1), handle_positions.handle_y(1, 5, 1));

  bool shown = false;
  set_dialog_shown_callback([&](RenderedDialog& d) {
    shown = true;
    EXPECT_EQ(d.windowTitle().toStdString(), "Sextet 1");
    auto* splitting = qobject_cast<QLineEdit*>(d.control(kSextetSplittingField));
    if (!found_or_close(d, splitting)) return;
    // The splitting opens in mm/s; the switch turns it to tesla (T per mm/s, single precision).
    EXPECT_EQ(splitting->text().toStdString(), "    3.850000");
    QTest::mouseClick(d.control(kSextetSplittingTesla), Qt::LeftButton);
    EXPECT_NEAR(splitting->text().toDouble(), 3.85 * 8.427827, 5e-6);
    d.grab().save(QString::fromStdString(std::string(PELMAR_TEST_OUTPUT) + "/sextbox_edit.png"));
    QTest::mouseClick(d.control(1), Qt::LeftButton);
  });
  const std::string before = par();
  QTest::mouseDClick(client, Qt::LeftButton, {}, handle);
  QCoreApplication::processEvents();
  ASSERT_TRUE(shown);
  EXPECT_TRUE(component_flags.splitting_in_tesla);   // the user's choice stays
  EXPECT_TRUE(std::filesystem::exists(dir.file("alpha-fe.bak")));   // rewritten after its backup
  EXPECT_EQ(std::filesystem::file_size(dir.file("alpha-fe.bak")), before.size());
  EXPECT_NE(par().find("P01S01F"), std::string::npos);
  // The Zero that OK posted evaluates the model again.
  compute(true);
  EXPECT_EQ(run_state.fit_run_state, 0);
}

TEST_F(EditSextetWindowQt, TyingTheWidthsOfTheMagnetiteBSiteReopensTheSummaryAndTheModelFits) {
  open_task("magnetite");
  main_window_host()->resize(1200, 800);
  QCoreApplication::processEvents();
  compute(true);
  std::vector<std::string> shown;
  set_dialog_shown_callback([&](RenderedDialog& d) {
    shown.push_back(d.windowTitle().toStdString());
    if (d.windowTitle().startsWith("Sextet ")) {
      QTest::mouseClick(d.control(kSextetWidthSame), Qt::LeftButton);
      EXPECT_FALSE(d.control(kSextetWidthField)->isEnabled());
      QTest::mouseClick(d.control(1), Qt::LeftButton);
    } else {
      d.reject();   // the summary table: closed
    }
  });
  shell_state.current_spectrum = 1;
  current_component_state.current_component = 2;
  ASSERT_TRUE(run_command(kCommandChange));
  compute(true);   // the Zero that OK posted; its repaint asks for the sextets summary
  main_window_host()->client()->update_now();
  QCoreApplication::processEvents();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "Sextet 2");
  EXPECT_EQ(shown[1].rfind("Sextets summary", 0), 0u) << shown[1];
  const std::string file = par("magnetite");
  EXPECT_NE(file.find("S01S01J"), std::string::npos);
  EXPECT_EQ(file.find("S01S02"), std::string::npos);
  compute(false);   // Fitting
  EXPECT_TRUE(fit_control.stop_code == kStopRTest || fit_control.stop_code == kStopQTest) << fit_control.stop_code;
}

}  // namespace
}  // namespace pelmar::platform::qt
