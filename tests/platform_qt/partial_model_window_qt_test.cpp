// The model of the selected components from the menu, in the real main window: Compute >
// Components > Show, Next and Previous, and Select marking or unmarking the current component.
// The tin example's doublet and singlet, fitted: both marked give the whole fitted model;
// with the thin absorber the lines add, so the curves of the doublet alone and of the singlet
// alone together exceed that of both by the bare background; Save is offered while a component
// is marked; the task's files keep their bytes, the protocol of the last fit among them; a model
// that no longer compiles shows no curve.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/parameter_table.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "platform_qt/main_view_fixture.h"
#include "platform_qt/recorded_boxes.h"
#include "resources/command_ids.h"
#include "results/component_subspectra.h"
#include "support/folder_files.h"

namespace pelmar::platform::qt {
namespace {

class PartialModelWindow : public MainViewWindow {
 protected:
  static void menu(int command) {
    QAction* action = main_window_host()->menu_action(command);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled()) << command;
    action->trigger();
    settle();
  }
  // The curve the window shows in place of the fit.
  static std::vector<float> partial_curve() {
    std::vector<float> y;
    for (int j = 1; j <= fit_control.point_count; ++j) y.push_back(component_curves(j, 1, 0));
    return y;
  }
};

TEST_F(PartialModelWindow, SelectFromTheMenuShowsTheModelOfTheMarkedComponents) {
  copy_example("tin-oxides");
  open_task("tin-oxides");
  main_window_host()->resize(1200, 800);
  QCoreApplication::processEvents();
  compute(false);  // fitted: the protocol of the fit is in tin-oxides.pr
  ASSERT_TRUE(std::filesystem::exists(dir.file("tin-oxides.pr")));
  const int n = fit_control.point_count;
  ASSERT_GT(n, 100);
  std::vector<float> whole;
  for (int j = 1; j <= n; ++j) whole.push_back(spectrum_points.model(1, j));
  const auto files = testing_support::folder_files(dir.path());

  menu(kCommandShowComponents);
  ASSERT_EQ(current_component_state.current_component, 1);  // the doublet
  EXPECT_FALSE(main_window_host()->menu_action(kCommandSaveComponents)->isEnabled());
  menu(kCommandSelectComponent);
  EXPECT_TRUE(state_flags.partial_model_shown);
  EXPECT_TRUE(main_window_host()->menu_action(kCommandSaveComponents)->isEnabled());
  const std::vector<float> doublet = partial_curve();

  menu(kCommandNextComponent);
  ASSERT_EQ(current_component_state.current_component, 2);  // the singlet
  menu(kCommandSelectComponent);
  const std::vector<float> both = partial_curve();

  menu(kCommandPreviousComponent);
  menu(kCommandSelectComponent);  // the doublet unmarked: the singlet alone
  EXPECT_EQ(component_selection(1, 1), kSelectedCurrent);
  EXPECT_EQ(component_selection(2, 1), kSelectedMarked);
  EXPECT_TRUE(state_flags.partial_model_shown);
  const std::vector<float> singlet = partial_curve();

  const float background = parameter_table.values(1, 1);  // B1R1 as fitted
  ASSERT_NE(background, 0.999f);                          // not the start value
  float dip_doublet = 1.0f, dip_singlet = 1.0f;
  for (int j = 0; j < n; ++j) {
    SCOPED_TRACE(j + 1);
    EXPECT_NEAR(both[j], whole[j], 2e-6f);
    EXPECT_NEAR(doublet[j] + singlet[j] - both[j], background, 2e-6f);
    dip_doublet = std::min(dip_doublet, doublet[j]);
    dip_singlet = std::min(dip_singlet, singlet[j]);
  }
  EXPECT_LT(dip_doublet, background - 0.01f);
  EXPECT_LT(dip_singlet, background - 0.01f);

  menu(kCommandNextComponent);
  menu(kCommandSelectComponent);  // the last mark removed: no partial model, Save greyed
  EXPECT_FALSE(state_flags.partial_model_shown);
  EXPECT_FALSE(main_window_host()->menu_action(kCommandSaveComponents)->isEnabled());
  EXPECT_EQ(testing_support::folder_files(dir.path()), files);

  // A model that no longer compiles (its data file went): Select says so and shows no curve.
  std::vector<std::string> boxes;
  record_boxes(boxes, kIdOk);
  std::filesystem::remove(dir.file("tin-oxides.exp"));
  menu(kCommandSelectComponent);
  EXPECT_EQ(boxes, std::vector<std::string>{"Error: Input data error!"});
  EXPECT_FALSE(state_flags.partial_model_shown);
  EXPECT_FALSE(main_window_host()->menu_action(kCommandSaveComponents)->isEnabled());
}

}  // namespace
}  // namespace pelmar::platform::qt
