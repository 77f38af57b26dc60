// The Add doublet dialog on the real widgets: typed with keys and clicked with the mouse as a
// user does it, the copy of the line-1 intensity into line 2, the positions given as two lines,
// and the doublet OK inserts.  The rendered dialog is saved as a picture beside the test output.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPixmap>
#include <QTest>
#include <string>

#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/state_records.h"
#include "components/add_doublet_dialog.h"
#include "components/component_records.h"
#include "common/plot_ranges.h"
#include "platform/dialog.h"
#include "platform/qt/dialog_renderer.h"
#include "platform_qt/qt_fixture.h"
#include "resources/component_dialogs.h"

namespace pelmar::platform::qt {
namespace {

using namespace resources;

class DoubletDialogQt : public QtPlatform {
 protected:
  void SetUp() override {
    QtPlatform::SetUp();
    parameter_table.names(1) = "B1R1";
    fit_control.param_count = 1;
    fit_control.spectrum_count = 1;
    background_model.background_param_count = 1;
    shell.display_format = "(f12.6,a)";
    plot_ranges.x_min = -4.0f;
    plot_ranges.x_max = 4.0f;
  }
  void TearDown() override {
    set_dialog_shown_callback({});
    QtPlatform::TearDown();
  }
};

QLineEdit* edit(RenderedDialog& d, int id) { return qobject_cast<QLineEdit*>(d.control(id)); }

TEST_F(DoubletDialogQt, TypedAndClickedAsAUserDoesItInsertsADoubletOfTwoLines) {
  set_dialog_shown_callback([](RenderedDialog& d) {
    set_dialog_shown_callback({});
    EXPECT_EQ(d.windowTitle().toStdString(), "Doublet 1");
    if (!found_or_close(d, edit(d, kDoubletIntensityField))) return;
    QTest::keyClicks(edit(d, kDoubletIntensityField), "0.5");
    EXPECT_EQ(edit(d, kDoubletIntensity2Field)->text().toStdString(), "0.5");
    QTest::mouseClick(d.control(kDoubletIndependentLines), Qt::LeftButton);
    QTest::keyClicks(edit(d, kDoubletPositionField), "-1.1");
    QTest::keyClicks(edit(d, kDoubletPosition2Field), "0.6");
    d.grab().save(QString::fromStdString(std::string(PELMAR_TEST_OUTPUT) + "/dublbox.png"));
    QTest::mouseClick(d.control(1), Qt::LeftButton);
  });
  EXPECT_EQ(add_doublet_dialog(1), 1);
  EXPECT_EQ(parameter_table.names(2), "HI1D01S");
  EXPECT_EQ(parameter_table.names(3), "P01D01N");
  EXPECT_EQ(parameter_table.names(4), "P02D01N");
  EXPECT_FLOAT_EQ(parameter_table.values(3, 1), -1.1f);
  EXPECT_FLOAT_EQ(parameter_table.values(4, 1), 0.6f);
  EXPECT_EQ(placement_state.clicks_pending, 0);
}

}  // namespace
}  // namespace pelmar::platform::qt
