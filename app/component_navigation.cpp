/*
 * Handles moving among model components and the distribution views of the main window: Show
 * components, Previous and Next, Select, the Distr. button, and the isotope and decimal-separator
 * commands. They work on the selection column of the current spectrum, the current component
 * record and the state flags. Most end by repainting the window; Select posts a command instead
 * when a partial model is shown. A row's selection value marks it as current, marked or both, and
 * is negated to put it in a partial model. The Distr. button steps from the field view to the
 * splitting view and back to the spectrum. It saves the current component on entering a view and
 * restores it on leaving.
 */
#include "app/component_navigation.h"

#include <algorithm>

#include "app/command_enabling.h"
#include "app/command_table.h"
#include "app/delete_command.h"
#include "app/shell_state.h"
#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/repaint.h"
#include "common/state_records.h"
#include "components/component_records.h"
#include "components/parameter_names.h"
#include "graphs/distribution_graphs.h"
#include "model/component_lookup.h"
#include "model/model_columns.h"
#include "platform/frame.h"
#include "platform/hooks.h"
#include "results/distribution_tables.h"
#include "resources/command_ids.h"

namespace pelmar {

namespace {


// The component count clamped into the row range of the selection column.
int components() { return std::clamp(total_components, 0, kSelectionRows); }

// A number outside 0..kSelectionRows is clamped, so it reads or writes row 0 or the last row
// instead.
int& selection(int c) { return component_selection(std::clamp(c, 0, kSelectionRows), current_spectrum()); }

// One step among the distribution components first..last of a distribution view (numbers within
// the kind); the global number shown.
int step_within(int first, int last, int step) {
  // The position is kept in distribution_view_component between calls and wraps around; example:
  // first 2, last 4, at 4 with step +1 gives 2.
  int& c = distribution_view_component;
  c += step;
  if (c < first) c = last;
  if (c > last) c = first;
  return c;
}

}  // namespace

void show_components() {
  platform::Hooks& h = platform::hooks();
  fit_control.stop_code = -1;
  state_flags.partial_model_shown = false;
  state_flags.component_mode = false;
  for (int c = 1; c <= components(); ++c) selection(c) = 0;
  CurrentComponent& current = current_component_state;
  current.current_component = 1;
  // Component 1 becomes current even when there are no components; its kind then comes from
  // kind_of_component(1).
  selection(1) = kSelectedCurrent;
  current.current_kind = kind_of_component(1);
  for (int id : {kCommandPreviousComponent, kCommandNextComponent, kCommandSelectComponent, kCommandBasicGraph}) h.set_menu_enabled(id, true);
  h.set_toolbar_enabled(kCommandBasicGraph, true);
  h.set_menu_enabled(kCommandSaveComponents, false);
  // 128 and 129 are Shift Up and Shift Down; both are greyed in menu and toolbar.
  for (int id : {128, 129}) {
    h.set_menu_enabled(id, false);
    h.set_toolbar_enabled(id, false);
  }
  const DistributionParameterSlots& d = distribution_parameter_slots;
  if (d.distribution_sextet > 0 || d.distribution_doublet > 0) h.set_button_enabled(kCommandDistribution, true);
  repaint_main_window();
}

void step_component(int step) {
  platform::Hooks& h = platform::hooks();
  CurrentComponent& current = current_component_state;
  const StateFlags& s = state_flags;
  const DistributionParameterSlots& d = distribution_parameter_slots;
  const int sextets = component_counts.sextets();
  // In a distribution view the step stays within that kind's distribution components, and no
  // selection changes.
  if (s.field_distribution_view) {
    current.current_component = step_within(d.distribution_sextet, sextets, step);
    repaint_main_window();
    return;
  }
  if (s.qs_distribution_view) {
    // Doublets are numbered after the sextets, so the step works on the number within the doublets
    // and the sextet count is added back. Example: 3 sextets and a first distribution doublet of 5
    // give a start of 2 within the doublets.
    current.current_component = sextets + step_within(d.distribution_doublet - sextets, component_counts.doublets(), step);
    repaint_main_window();
    return;
  }
  int c = std::clamp(current.current_component, 0, kSelectionRows);
  // A positive value, or any value in component mode, is cleared first; the current-marked test
  // then sees only what is left.
  if (selection(c) > 0 || s.component_mode) selection(c) = 0;
  if (selection(c) == kSelectedCurrentMarked) selection(c) = kSelectedMarked;

  const int last = components();
  c += step;
  // Component mode wraps over 0..last, so row 0 can be current; otherwise the range is 1..last.
  // Example: last 3, at 3, step +1 gives 0 in component mode and 1 otherwise.
  if (s.component_mode) {
    if (c < 0) c = last;
    if (c > last) c = 0;
  } else {
    if (c <= 0) c = last;
    if (c > last) c = 1;
  }
  current.current_component = c;
  if (selection(c) == 0 || s.component_mode) selection(c) = kSelectedCurrent;
  if (selection(c) == kSelectedMarked) selection(c) = kSelectedCurrentMarked;

  if (s.component_mode) {
    current.current_kind = kind_of_component(c);
    // A row with no kind takes one marker, or two for background shapes 3 and 6.
    if (current.current_kind == kKindNone) {
      const int shape = background_model.background_shape;
      placement_state.marker_count = shape == 3 || shape == 6 ? 2 : 1;
    }
    // Delete is greyed for a row with no kind only when components exist; with none, the else
    // branch runs and looks up parameters for kind none.
    if (current.current_kind == kKindNone && last > 0) {
      h.set_menu_enabled(kCommandDelete, false);
    } else {
      if (fit_control.spectrum_count == 1) h.set_menu_enabled(kCommandDelete, true);
      find_component_params(current.current_kind, c);
      // kDragHandlesPerKind is indexed by kind minus 1, so this is used only for kinds from 1 up.
      if (current.current_kind > 0) placement_state.marker_count = kDragHandlesPerKind[current.current_kind - 1];
      for (int id : {128, 129}) {
        h.set_menu_enabled(id, true);
        h.set_toolbar_enabled(id, true);
      }
      update_shift_commands();
    }
  }
  repaint_main_window();
  // Only a backward step checks the deletion flags; when any is set, all are cleared and the wait
  // cursor is shown.
  if (step < 0 && std::any_of(deletion_flags.begin(), deletion_flags.end(), [](bool f) { return f; })) {
    deletion_flags.fill(false);
    h.set_cursor(platform::kCursorWait, true, true);
  }
}

void select_component() {
  const int c = std::clamp(current_component_state.current_component, 0, kSelectionRows);
  // Select flips the sign of the current row; a negative row belongs to the partial model.
  selection(c) = -selection(c);
  // The flag becomes true at the first negative row and false once the last row proves positive;
  // with no components the loop does not run and the flag keeps its value.
  for (int i = 1; i <= components(); ++i) {
    if (selection(i) < 0) {
      state_flags.partial_model_shown = true;
      break;
    }
    if (i == components()) state_flags.partial_model_shown = false;
  }
  // With a partial model the window is focused and Model of the selected components is posted
  // instead of a repaint here.
  if (state_flags.partial_model_shown) {
    platform::hooks().focus_main_window(0);
    platform::post_command(kCommandSelectedModel);
    return;
  }
  platform::hooks().set_menu_enabled(kCommandSaveComponents, false);
  repaint_main_window();
}

void leave_distribution_view() {
  platform::Hooks& h = platform::hooks();
  StateFlags& s = state_flags;
  s.field_distribution_view = false;
  s.qs_distribution_view = false;
  fit_control.stop_code = 0;
  s.partial_model_shown = false;
  s.component_mode = false;
  for (int c = 1; c <= components(); ++c) selection(c) = 0;
  // Restores the component saved on entering a distribution view.
  current_component_state.current_component = current_component_record.saved_current_component;
  // The label names the view the next press opens: the field view when a sextet distribution
  // exists, the splitting view otherwise.
  h.set_button_text(kCommandDistribution,
                    distribution_parameter_slots.distribution_sextet > 0 ? "Distr&.S" : "Distr&.D");
  h.set_menu_enabled(kCommandShowComponents, true);
  h.set_menu_enabled(kCommandPreviousComponent, false);
  h.set_menu_enabled(kCommandNextComponent, false);
}

void distribution_button() {
  platform::Hooks& h = platform::hooks();
  // A press while the button is greyed does nothing, not even a repaint.
  if (!platform::frame_state().button_enabled(kCommandDistribution)) return;
  StateFlags& s = state_flags;
  CurrentComponent& current = current_component_state;
  const DistributionParameterSlots& d = distribution_parameter_slots;
  const bool field = d.distribution_sextet > 0, splitting = d.distribution_doublet > 0;
  const int sextets = component_counts.sextets();
  int& saved = current_component_record.saved_current_component;
  // Views go field, then splitting, then back to the spectrum; the field view is left directly
  // when there is no splitting distribution.
  if (s.qs_distribution_view || (s.field_distribution_view && !splitting)) {
    leave_distribution_view();
  } else if (field && !s.field_distribution_view && !s.qs_distribution_view) {
    s.field_distribution_view = true;
    s.qs_distribution_view = false;
    h.set_button_text(kCommandDistribution, splitting ? "Distr&.D" : "Spectr&.");
    distribution_view_component = d.distribution_sextet;
    saved = current.current_component;
    current.current_component = d.distribution_sextet;
    for (int id : {kCommandShowComponents, kCommandSelectComponent, kCommandSaveComponents}) h.set_menu_enabled(id, false);
    // Previous and Next are enabled only when the first distribution sextet is below the sextet
    // count.
    const bool several = d.distribution_sextet < sextets;
    h.set_menu_enabled(kCommandPreviousComponent, several);
    h.set_menu_enabled(kCommandNextComponent, several);
  } else if (splitting && !s.qs_distribution_view) {
    s.qs_distribution_view = true;
    s.field_distribution_view = false;
    h.set_button_text(kCommandDistribution, "Spectr&.");
    distribution_view_component = d.distribution_doublet - sextets;
    // This branch with a field distribution is reached only from the field view, whose entry
    // already saved the spectrum's component, so it is saved only without one.
    if (!field) saved = current.current_component;
    current.current_component = d.distribution_doublet;
    for (int id : {kCommandShowComponents, kCommandSelectComponent, kCommandSaveComponents}) h.set_menu_enabled(id, false);
    const bool several = d.distribution_doublet - sextets < component_counts.doublets();
    h.set_menu_enabled(kCommandPreviousComponent, several);
    h.set_menu_enabled(kCommandNextComponent, several);
  }
  repaint_main_window();
}

void install_navigation_commands() {
  set_command_handler(kCommandDistribution, distribution_button);
  set_command_handler(kCommandShowComponents, show_components);
  set_command_handler(kCommandPreviousComponent, [] { step_component(-1); });
  set_command_handler(kCommandNextComponent, [] { step_component(+1); });
  set_command_handler(kCommandSelectComponent, select_component);
  // Both menu checks are set, so one isotope item is ticked; the default line width also depends
  // on the velocity calibration.
  const auto isotope = [](bool fe57) {
    platform::hooks().set_menu_checked(kCommandIron57, fe57);
    platform::hooks().set_menu_checked(kCommandTin119, !fe57);
    state_flags.isotope_fe57 = fe57;
    component_dialog_values.default_line_width =
        default_line_width_for(fe57, state_flags.velocity_calibrated);
  };
  set_command_handler(kCommandIron57, [isotope] { isotope(true); });
  set_command_handler(kCommandTin119, [isotope] { isotope(false); });
  // The separator follows the same pattern: one of the two items is ticked and the flag is set.
  const auto separator = [](bool comma) {
    platform::hooks().set_menu_checked(kCommandDecimalPoint, !comma);
    platform::hooks().set_menu_checked(kCommandDecimalComma, comma);
    state_flags.decimal_comma = comma;
  };
  set_command_handler(kCommandDecimalPoint, [separator] { separator(false); });
  set_command_handler(kCommandDecimalComma, [separator] { separator(true); });
}

}  // namespace pelmar
