#include "app/command_enabling.h"

#include <algorithm>
#include <string_view>

#include "app/shell_state.h"
#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/state_records.h"
#include "model/model_columns.h"
#include "platform/hooks.h"
#include "results/distribution_tables.h"
#include "resources/command_ids.h"

namespace pelmar {

namespace {

void menu(int id, bool enabled) { platform::hooks().set_menu_enabled(id, enabled); }

void menu_and_toolbar(int id, bool enabled) {
  platform::hooks().set_menu_enabled(id, enabled);
  platform::hooks().set_toolbar_enabled(id, enabled);
}

void button(int id, bool enabled) { platform::hooks().set_button_enabled(id, enabled); }

bool code_begins(std::string_view prefix) { return model_description.model_code.view().substr(0, prefix.size()) == prefix; }

}  // namespace

void finish_compute_command(int param_count, int k, int command) {
  if (command != kCommandFitting) return;
  StateFlags& s = state_flags;
  CurrentComponent& current = current_component_state;
  const int components = std::clamp(total_components, 0, kSelectionRows);
  button(kCommandZero, false);
  if (model_description.approximations_limit > 0) {
    for (int spectrum = 1; spectrum <= std::clamp(fit_control.spectrum_count, 1, kMaxSpectra); ++spectrum)
      for (int i = 1; i <= components; ++i) component_selection(i, spectrum) = 0;
    current.current_kind = 0;
    s.component_mode = false;
    button(kCommandFittingButton, false);
    button(kCommandStop, true);
    for (int id : {kCommandAddSinglet, kCommandAddDoublet, kCommandAddSextet}) menu(id, false);
    menu_and_toolbar(kCommandShiftUp, false);
    menu_and_toolbar(kCommandShiftDown, false);
  } else {
    if (total_components == 0) current.current_kind = -1;
    if (current.current_kind > 0) {
      menu(kCommandTransmission, true);
      menu(kCommandWidthCorrection, true);
    }
    menu(kCommandBackground, true);
    if (s.component_mode && current.current_kind > 0) update_shift_commands();
  }
  menu(kCommandTitle, true);
  if (s.velocity_calibrated) menu(kCommandRecalculate, true);
  menu_and_toolbar(kCommandSaveResults, true);
  menu(kCommandPageSetup, true);
  menu_and_toolbar(kCommandPrint, true);
  if (s.velocity_calibrated || s.calibration_file_present) menu(kCommandSaveRtf, true);
  for (int id : {kCommandSaveBmp, kCommandShowComponents, kCommandComparison}) menu(id, true);
  if (s.comparison_shown) menu(kCommandHideComparison, true);
  menu(kCommandModify, true);
  if (component_counts.sextets() > 0) menu(kCommandSextetSummary, true);
  if (component_counts.doublets() > 0) menu(kCommandDoubletSummary, true);
  if (component_counts.singlets() > 0) menu(kCommandSingletSummary, true);
  const int shape = background_model.background_shape;
  if ((shape == 2 || shape == 8) && param_count >= 2 && k >= 1 && k <= kMaxSpectra &&
      parameter_table.values(2, k) != 0.0f)
    menu(kCommandLevelled, true);
  if (!s.calibration_spectrum) menu(kCommandDroppedPoints, true);
  if (!s.component_mode)
    for (int id :
         {kCommandPreviousComponent, kCommandNextComponent, kCommandSelectComponent,
          kCommandSaveComponents})
      menu(id, false);
  const DistributionParameterSlots& d = distribution_parameter_slots;
  if (d.distribution_sextet == 0 && d.distribution_doublet == 0) button(kCommandDistribution, false);
  const bool fe57 = s.isotope_fe57;
  menu(kCommandCalibrationIron,
       fe57 && (code_begins("000006") || code_begins("000004") || code_begins("000002")));
  menu(kCommandCalibrationSnp, fe57 && code_begins("000002"));
  run_state.fit_run_state = 1;
}

void update_shift_commands() {
  const StateFlags& s = state_flags;
  const CurrentComponent& current = current_component_state;
  const int kind = current.current_kind;
  menu_and_toolbar(kCommandShiftUp, true);
  menu_and_toolbar(kCommandShiftDown, true);
  if (kind < 1 || kind > kRelationKinds) return;
  int n = current.current_component;
  if (kind > 1) n -= component_counts.sextets();
  if (kind > 2) n -= component_counts.doublets();
  const int count = component_counts.component_counts(kind);
  const ComponentRelations& r = component_relations;
  // Entries outside the tables count as independent components.
  const auto entry = [kind](const RelationTable& table, int m) {
    return m >= 0 && m <= kMaxKindComponents ? table(m, kind) : 0;
  };
  const auto I = [&](int m) { return entry(r.IntensityRef, m); };
  const auto R = [&](int m) { return entry(r.RatioRef, m); };
  const auto W = [&](int m) { return entry(r.WidthRef, m); };
  const int k = std::clamp(shell_state.current_spectrum, 1, kMaxSpectra);
  bool linked = false;
  for (int i = 1; i <= std::clamp(fit_control.param_count, 0, kMaxSlots); ++i)
    if (parameter_table.series_link(i, k) != 0) linked = true;
  if (I(n) < 0 || (R(n) < 0 && !s.ratio_link_mode) || (W(n) < 0 && !s.width_link_mode) || linked) {
    menu_and_toolbar(kCommandShiftUp, false);
    menu_and_toolbar(kCommandShiftDown, false);
    return;
  }
  const DistributionParameterSlots& d = distribution_parameter_slots;
  const int global = current.current_component;
  if (n == count || (I(n) > 0 && I(n + 1) <= 0) || (R(n) > 0 && R(n + 1) <= 0) || (W(n) > 0 && W(n + 1) <= 0) ||
      (kind == 1 && global == d.distribution_sextet - 1) || (kind == 2 && global == d.distribution_doublet - 1))
    menu_and_toolbar(kCommandShiftDown, false);
  if (n <= 0) return;
  if (n == 1) {
    menu_and_toolbar(kCommandShiftUp, false);
    return;
  }
  const bool follows_determining = (I(n) == 0 && I(n - 1) > 0) || (R(n) == 0 && R(n - 1) > 0) ||
                                   (W(n) == 0 && W(n - 1) > 0);
  const bool tied = I(n) != 0 || (R(n) != 0 && !s.ratio_link_mode) || (W(n) != 0 && !s.width_link_mode);
  if ((I(n) > 0 && I(n - 1) < 0) || (R(n) > 0 && R(n - 1) < 0 && !s.ratio_link_mode) ||
      (W(n) > 0 && W(n - 1) < 0 && !s.width_link_mode) || (follows_determining && tied) ||
      (kind == 1 && global == d.distribution_sextet) || (kind == 2 && global == d.distribution_doublet))
    menu_and_toolbar(kCommandShiftUp, false);
}

}  // namespace pelmar
