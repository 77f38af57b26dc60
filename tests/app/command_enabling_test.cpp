// The enabling rules after a computation and after a change of the current component, as tables
// over made-up states of the model and the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_enabling.h"
#include "app/shell_state.h"
#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/record_reset.h"
#include "common/state_records.h"
#include "model/model_columns.h"
#include "platform/frame.h"
#include "platform/hooks.h"
#include "resources/main_menu.h"
#include "resources/toolbar.h"
#include "results/distribution_tables.h"

namespace pelmar {
namespace {

// A menu item counts as on when the grayed bit of its state is clear; any other state bits are
// ignored.
bool menu_on(int id) { return (platform::frame_state().menu_state(id) & platform::kMenuGrayed) == 0; }
bool toolbar_on(int id) { return platform::frame_state().toolbar_enabled(id); }
bool button_on(int id) { return platform::frame_state().button_enabled(id); }

// Each test starts with a menu, a toolbar and the buttons 200 to 205 in the frame. The model has
// 20 parameters over two spectra, an approximation limit of 50 and no series link.
class CommandEnabling : public testing::Test {
 protected:
  // Each case of a table calls SetUp again: it starts from the start state of the records.
  void SetUp() override {
    // The shared records are reset before the values below are written, so a reset cannot
    // overwrite them.
    reset_shared_records();
    platform::reset_hooks();
    platform::frame_state().add_menu(resources::main_menu());
    platform::frame_state().add_toolbar(resources::main_toolbar());
    // These are six buttons, ids 200 through 205, the only ids the tests query with button_on.
    for (int id = 200; id <= 205; ++id) platform::frame_state().add_button(id, "", {}, false);
    state_flags.experiment_only_mode = false;
    // A nonzero entry here turns shifting off (see the "a series link" row), so every test starts
    // with none.
    parameter_table.series_link.data.fill(0);
    // Two spectra make a series, and a series turns Shift off; the shifting tests drop this to 1.
    fit_control.spectrum_count = 2;
    fit_control.param_count = 20;
    // A nonzero limit makes finish_compute_command treat the run as a fit; the Zero test sets it
    // to 0.
    model_description.approximations_limit = 50;
    model_description.model_code = "000004";
    background_model.background_shape = 1;
    // -1 is the idle state: finishing command 99 as a fit moves it to 1, while command 98 leaves
    // it at -1.
    run_state.fit_run_state = -1;
    shell_state.current_spectrum = 1;
  }
  // shell_state is global, so the current spectrum is put back for the tests that run later.
  void TearDown() override {
    platform::reset_hooks();
    shell_state.current_spectrum = 1;
  }
  // Indices 1, 2 and 3 hold the sextet, doublet and singlet counts, and their sum goes to
  // total_components; for example counts(1, 0, 2) gives 3.
  void counts(int sextets, int doublets, int singlets) {
    component_counts.component_counts(1) = sextets;
    component_counts.component_counts(2) = doublets;
    component_counts.component_counts(3) = singlets;
    total_components = sextets + doublets + singlets;
  }
};

TEST_F(CommandEnabling, AFitDeselectsTheComponentsAndEnablesStopAndTheResultCommands) {
  // With one sextet and two singlets, the components 2 and 3 marked below exist.
  counts(1, 0, 2);
  state_flags.component_mode = true;
  current_component_state.current_kind = 3;
  // Two entries are marked in different ways, one current and marked, one only marked; the fit
  // must clear both to 0.
  component_selection(2, 1) = kSelectedCurrentMarked;
  component_selection(3, 2) = kSelectedMarked;
  // The Add and Shift items are switched on first, so the test sees the fit turn them off rather
  // than inherit them off.
  for (int id : {123, 124, 125, 128, 129}) platform::hooks().set_menu_enabled(id, true);
  platform::hooks().set_button_enabled(201, true);
  platform::hooks().set_button_enabled(204, true);
  // The third argument is the command being finished; 99 is handled here, while 98 is left alone
  // (see TheConditionalResultCommands).
  finish_compute_command(20, 1, 99);

  EXPECT_EQ(run_state.fit_run_state, 1);
  EXPECT_EQ(component_selection(2, 1), 0);
  EXPECT_EQ(component_selection(3, 2), 0);
  EXPECT_FALSE(state_flags.component_mode);
  EXPECT_EQ(current_component_state.current_kind, 0);
  // Button 200 is the one that stops a running fit (see the compute tests), so it alone stays on.
  EXPECT_TRUE(button_on(200));
  for (int id : {201, 204, 205}) EXPECT_FALSE(button_on(id)) << id;
  for (int id : {123, 124, 125, 128, 129, 108, 109, 110, 112, 94}) EXPECT_FALSE(menu_on(id)) << id;
  EXPECT_FALSE(toolbar_on(128));
  for (int id : {120, 140, 100, 101, 144, 107, 91, 126, 93, 95, 96}) EXPECT_TRUE(menu_on(id)) << id;
  for (int id : {140, 101}) EXPECT_TRUE(toolbar_on(id)) << id;
  EXPECT_FALSE(menu_on(121));   // Background only after Zero
}

TEST_F(CommandEnabling, ZeroKeepsTheAddItemsAndEnablesBackgroundAndTheComponentOptions) {
  counts(0, 1, 0);
  // A limit of 0 makes this finish a Zero run instead of a fit.
  model_description.approximations_limit = 0;
  current_component_state.current_kind = 2;
  current_component_state.current_component = 1;
  state_flags.component_mode = true;
  // The Add items get opposite states before the call; after Zero each keeps its own, unlike after
  // a fit.
  platform::hooks().set_menu_enabled(124, true);
  platform::hooks().set_menu_enabled(125, false);
  finish_compute_command(20, 1, 99);
  EXPECT_TRUE(menu_on(124));
  EXPECT_FALSE(menu_on(125));
  for (int id : {121, 122, 142, 94}) EXPECT_TRUE(menu_on(id)) << id;
  // Zero is a single evaluation, so there is nothing left for the stop button to stop.
  EXPECT_FALSE(button_on(200));
  EXPECT_TRUE(state_flags.component_mode);
  // The only doublet: no shifting either way.
  EXPECT_FALSE(menu_on(128));
  EXPECT_FALSE(menu_on(129));

  // Without components the background becomes current.
  counts(0, 0, 0);
  current_component_state.current_kind = 0;
  finish_compute_command(20, 1, 99);
  // -1 puts the background in the place of the current component.
  EXPECT_EQ(current_component_state.current_kind, -1);
}

TEST_F(CommandEnabling, TheCalibrationItemsFollowTheModelAndTheIsotope) {
  // With iron takes an α-iron foil fitted as six, four or two singlets (model codes beginning
  // 000006, 000004, 000002) or as one sextet; with SNP two singlets or one doublet; both only on
  // 57Fe.
  const struct {
    const char* code;
    int sextets, doublets, singlets;
    bool fe57;
    // These are the expected states of menu items 102 (with iron) and 103 (with SNP).
    bool with_iron, with_snp;
  } cases[] = {
      {"000006", 0, 0, 6, true, true, false},
      {"000004", 0, 0, 4, true, true, false},
      {"000002", 0, 0, 2, true, true, true},
      {"000006&TR", 0, 0, 6, true, true, false},
      {"000006", 0, 0, 6, false, false, false},
      {"000002", 0, 0, 2, false, false, false},
      {"000001", 0, 0, 1, true, false, false},
      {"000003", 0, 0, 3, true, false, false},
      {"000005", 0, 0, 5, true, false, false},
      {"010006", 1, 0, 6, true, false, false},
      {"010000", 1, 0, 0, true, true, false},
      {"000100", 0, 1, 0, true, false, true},
      {"010000", 1, 0, 0, false, false, false},
      {"000100", 0, 1, 0, false, false, false},
      {"020000", 2, 0, 0, true, false, false},
      {"010100", 1, 1, 0, true, false, false},
      {"000101", 0, 1, 1, true, false, false},
      {"000200", 0, 2, 0, true, false, false},
  };
  for (const auto& c : cases) {
    // A false fe57 flag is traced as 119Sn.
    SCOPED_TRACE(std::string(c.code) + (c.fe57 ? " 57Fe" : " 119Sn"));
    // The rows show that "000006&TR" enables the same as "000006", and that six singlets beside a
    // sextet ("010006") enable neither item.
    model_description.model_code = c.code;
    counts(c.sextets, c.doublets, c.singlets);
    state_flags.isotope_fe57 = c.fe57;
    finish_compute_command(20, 1, 99);
    EXPECT_EQ(menu_on(102), c.with_iron);
    EXPECT_EQ(menu_on(103), c.with_snp);
  }
}

TEST_F(CommandEnabling, TheConditionalResultCommands) {
  const struct {
    bool velocity, calibration_file, comparison, calibration_spectrum;
    int shape;
    // This value is written to parameter_table.values(2, 2) before the call.
    float second_background;
    bool recalculate, rtf, hide_comparison, levelled, dropped_points;
  } cases[] = {
      {true, false, false, false, 2, 0.5f, true, true, false, true, true},
      {false, true, true, false, 8, 0.0f, false, true, true, false, true},
      {false, false, false, true, 3, 0.5f, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    // The hooks and records are reset so no menu state or flag from the previous row carries over.
    platform::reset_hooks();
    SetUp();
    state_flags.velocity_calibrated = c.velocity;
    state_flags.calibration_file_present = c.calibration_file;
    state_flags.comparison_shown = c.comparison;
    state_flags.calibration_spectrum = c.calibration_spectrum;
    background_model.background_shape = c.shape;
    parameter_table.values(2, 2) = c.second_background;
    // All five items are grayed first, so an expected true can only come from
    // finish_compute_command.
    for (int id : {141, 143, 92, 97, 96}) platform::hooks().set_menu_enabled(id, false);
    // Unlike the other calls in this file, this one passes 2 as the second argument.
    finish_compute_command(20, 2, 99);
    EXPECT_EQ(menu_on(141), c.recalculate);
    EXPECT_EQ(menu_on(143), c.rtf);
    EXPECT_EQ(menu_on(92), c.hide_comparison);
    EXPECT_EQ(menu_on(97), c.levelled);
    EXPECT_EQ(menu_on(96), c.dropped_points);
  }
  // Other commands are not handled here.
  run_state.fit_run_state = -1;
  // Command 98 is not finished here, so the run state stays at its idle -1.
  finish_compute_command(20, 1, 98);
  EXPECT_EQ(run_state.fit_run_state, -1);
}

TEST_F(CommandEnabling, ShiftingFollowsThePositionAndTheTiesOfTheCurrentComponent) {
  // Four singlets after two sextets and one doublet: singlet n is global component 3 + n.
  struct Case {
    const char* what;
    int n;
    std::vector<int> intensity, ratio, width;   // entries of singlets 1..4
    // The two link modes and the series-link flag are set before update_shift_commands runs.
    bool ratio_mode, width_mode, linked;
    bool up, down;
  };
  const Case cases[] = {
      {"first of its kind", 1, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, false, false, false, false, true},
      {"last of its kind", 4, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, false, false, false, true, false},
      {"in the middle", 2, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, false, false, false, true, true},
      {"a determining intensity", 2, {0, -1, 2, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, false, false, false, false, false},
      {"a determining width", 2, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, -1, 2, 0}, false, false, false, false, false},
      {"a determining width in width link mode", 2, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, -1, 2, 0}, false, true, false,
       true, true},
      {"a series link", 2, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, false, false, true, false, false},
      {"the last tied one", 3, {-1, 1, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, false, false, false, true, false},
      {"the first tied one", 2, {-1, 1, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, false, false, false, false, true},
      {"an independent one after a tied one", 4, {-1, 1, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, false, false, false,
       true, false},
  };
  for (const Case& c : cases) {
    SetUp();
    counts(2, 1, 4);
    current_component_state.current_kind = 3;
    // With two sextets and one doublet ahead, singlet n is global component 3 + n; for example n =
    // 2 gives 5.
    current_component_state.current_component = 3 + c.n;
    for (int m = 1; m <= 4; ++m) {
      // Vector index m - 1 holds singlet m's entry, and the second argument 3 is the singlet kind
      // used in counts.
      component_relations.IntensityRef(m, 3) = c.intensity[static_cast<std::size_t>(m - 1)];
      component_relations.RatioRef(m, 3) = c.ratio[static_cast<std::size_t>(m - 1)];
      component_relations.WidthRef(m, 3) = c.width[static_cast<std::size_t>(m - 1)];
    }
    state_flags.ratio_link_mode = c.ratio_mode;
    state_flags.width_link_mode = c.width_mode;
    // A single nonzero series-link entry is enough to turn both directions off in that row.
    if (c.linked) parameter_table.series_link(7, 1) = 1;
    // The check starts with one spectrum, because a series of two turns Shift off outright.
    fit_control.spectrum_count = 1;
    update_shift_commands();
    EXPECT_EQ(menu_on(128), c.up) << c.what;
    EXPECT_EQ(menu_on(129), c.down) << c.what;
    EXPECT_EQ(toolbar_on(128), c.up) << c.what;
    EXPECT_EQ(toolbar_on(129), c.down) << c.what;
    // The same component of a series of two: Shift would renumber one member's file only.
    fit_control.spectrum_count = 2;
    update_shift_commands();
    EXPECT_FALSE(menu_on(128) || menu_on(129) || toolbar_on(128) || toolbar_on(129)) << c.what << " in a series";
    fit_control.spectrum_count = 1;
  }
}

TEST_F(CommandEnabling, TheDistributionSextetCannotMoveAboveItsPredecessorsBoundary) {
  fit_control.spectrum_count = 1;   // a single spectrum: Shift is off in a series
  counts(3, 0, 0);
  // The distribution starts at sextet 2, so sextet 1 is its predecessor.
  distribution_parameter_slots.distribution_sextet = 2;
  current_component_state.current_kind = 1;
  current_component_state.current_component = 2;
  update_shift_commands();
  EXPECT_FALSE(menu_on(128));   // the distribution's first member stays
  EXPECT_TRUE(menu_on(129));
  // Sextet 1 is current now, directly before the distribution's first member.
  current_component_state.current_component = 1;
  update_shift_commands();
  EXPECT_FALSE(menu_on(129));   // the one before it cannot move down into it
}

}  // namespace
}  // namespace pelmar
