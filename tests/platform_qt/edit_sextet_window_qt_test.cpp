// Editing the α-iron sextet in the real main window as a user meets it: Modify, a double click on
// a handle of the sextet opens the Sextet dialog with the sextet's values; the splitting switched
// to tesla and OK rewrite the parameter file and post Zero, which evaluates the model again.  The
// dialog is saved as a picture beside the test output.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/component_state.h"
#include "common/parameter_table.h"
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
  void SetUp() override {
    MainViewWindow::SetUp();
    state_flags = StateFlags{};
    placement_state = PlacementState{};
    current_component_state = CurrentComponent{};
    component_flags = ComponentFlags{};
  }
  void TearDown() override {
    set_dialog_shown_callback({});
    MainViewWindow::TearDown();
  }
  std::string par() const {
    std::ifstream in(dir.file("alpha-fe.par"), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

TEST_F(EditSextetWindowQt, ADoubleClickOnTheSextetOpensItsDialogAndOkRewritesTheModel) {
  open_task();
  main_window_host()->resize(1200, 800);
  QCoreApplication::processEvents();
  compute(true);
  ASSERT_TRUE(send_command(126));   // Modify: the handles of the current sextet
  compute(true);
  ClientWidget* client = main_window_host()->client();
  client->update_now();
  const QPoint handle(handle_positions.handle_x(1, 5, 1), handle_positions.handle_y(1, 5, 1));

  bool shown = false;
  set_dialog_shown_callback([&](RenderedDialog& d) {
    shown = true;
    EXPECT_EQ(d.windowTitle().toStdString(), "Sextet 1");
    auto* splitting = qobject_cast<QLineEdit*>(d.control(kSextetSplittingField));
    ASSERT_NE(splitting, nullptr);
    EXPECT_EQ(splitting->text().toStdString(), "    3.850000");
    QTest::mouseClick(d.control(kSextetSplittingTesla), Qt::LeftButton);
    EXPECT_NEAR(splitting->text().toDouble(), 3.85 * 8.427827, 5e-6);   // T per mm/s, single precision
    d.grab().save(QString::fromStdString(std::string(PELMAR_TEST_OUTPUT) + "/sextbox_edit.png"));
    QTest::mouseClick(d.control(1), Qt::LeftButton);
  });
  const std::string before = par();
  QTest::mouseDClick(client, Qt::LeftButton, {}, handle);
  QCoreApplication::processEvents();
  ASSERT_TRUE(shown);
  EXPECT_TRUE(component_flags.splitting_in_tesla);
  EXPECT_TRUE(std::filesystem::exists(dir.file("alpha-fe.bak")));   // rewritten after its backup
  EXPECT_EQ(std::filesystem::file_size(dir.file("alpha-fe.bak")), before.size());
  EXPECT_NE(par().find("P01S01F"), std::string::npos);
  // The Zero that OK posted evaluates the model again.
  compute(true);
  EXPECT_EQ(run_state.fit_run_state, 0);
}

}  // namespace
}  // namespace pelmar::platform::qt
