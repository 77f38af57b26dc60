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
  if (command != 99) return;
  StateFlags& s = state_flags;
  CurrentComponent& current = current_component_state;
  const int components = std::clamp(total_components, 0, kSelectionRows);
  button(204, false);
  if (model_description.approximations_limit > 0) {
    for (int spectrum = 1; spectrum <= std::clamp(fit_control.spectrum_count, 1, kMaxSpectra); ++spectrum)
      for (int i = 1; i <= components; ++i) component_selection(i, spectrum) = 0;
    current.current_kind = 0;
    s.component_mode = false;
    button(201, false);
    button(200, true);
    for (int id : {125, 124, 123}) menu(id, false);
    menu_and_toolbar(128, false);
    menu_and_toolbar(129, false);
  } else {
    if (total_components == 0) current.current_kind = -1;
    if (current.current_kind > 0) {
      menu(122, true);
      menu(142, true);
    }
    menu(121, true);
    if (s.component_mode && current.current_kind > 0) update_shift_commands();
  }
  menu(120, true);
  if (s.velocity_calibrated) menu(141, true);
  menu_and_toolbar(140, true);
  menu(100, true);
  menu_and_toolbar(101, true);
  if (s.velocity_calibrated || s.calibration_file_present) menu(143, true);
  for (int id : {144, 107, 91}) menu(id, true);
  if (s.comparison_shown) menu(92, true);
  menu(126, true);
  if (component_counts.sextets() > 0) menu(93, true);
  if (component_counts.doublets() > 0) menu(94, true);
  if (component_counts.singlets() > 0) menu(95, true);
  const int shape = background_model.background_shape;
  if ((shape == 2 || shape == 8) && param_count >= 2 && k >= 1 && k <= kMaxSpectra &&
      parameter_table.values(2, k) != 0.0f)
    menu(97, true);
  if (!s.calibration_spectrum) menu(96, true);
  if (!s.component_mode)
    for (int id : {108, 109, 110, 112}) menu(id, false);
  const DistributionParameterSlots& d = distribution_parameter_slots;
  if (d.distribution_sextet == 0 && d.distribution_doublet == 0) button(205, false);
  const bool fe57 = s.isotope_fe57;
  menu(102, fe57 && (code_begins("000006") || code_begins("000004") || code_begins("000002")));
  menu(103, fe57 && code_begins("000002"));
  run_state.fit_run_state = 1;
}

void update_shift_commands() {
  const StateFlags& s = state_flags;
  const CurrentComponent& current = current_component_state;
  const int kind = current.current_kind;
  menu_and_toolbar(128, true);
  menu_and_toolbar(129, true);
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
    menu_and_toolbar(128, false);
    menu_and_toolbar(129, false);
    return;
  }
  const DistributionParameterSlots& d = distribution_parameter_slots;
  const int global = current.current_component;
  if (n == count || (I(n) > 0 && I(n + 1) <= 0) || (R(n) > 0 && R(n + 1) <= 0) || (W(n) > 0 && W(n + 1) <= 0) ||
      (kind == 1 && global == d.distribution_sextet - 1) || (kind == 2 && global == d.distribution_doublet - 1))
    menu_and_toolbar(129, false);
  if (n <= 0) return;
  if (n == 1) {
    menu_and_toolbar(128, false);
    return;
  }
  const bool follows_determining = (I(n) == 0 && I(n - 1) > 0) || (R(n) == 0 && R(n - 1) > 0) ||
                                   (W(n) == 0 && W(n - 1) > 0);
  const bool tied = I(n) != 0 || (R(n) != 0 && !s.ratio_link_mode) || (W(n) != 0 && !s.width_link_mode);
  if ((I(n) > 0 && I(n - 1) < 0) || (R(n) > 0 && R(n - 1) < 0 && !s.ratio_link_mode) ||
      (W(n) > 0 && W(n - 1) < 0 && !s.width_link_mode) || (follows_determining && tied) ||
      (kind == 1 && global == d.distribution_sextet) || (kind == 2 && global == d.distribution_doublet))
    menu_and_toolbar(128, false);
}

}  // namespace pelmar
