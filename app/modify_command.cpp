/*
 * Enters modify mode: compiles the model of the current spectrum, chooses the current component,
 * marks only that component selected in every spectrum, then enables menus, toolbar and buttons
 * and posts Zero. With no components none is current; in component mode the saved one is current;
 * otherwise the first is, and only then do the width and ratio link modes follow the relation
 * tables.
 */
#include "app/modify_command.h"

#include <algorithm>

#include "app/command_enabling.h"
#include "app/level_bar.h"
#include "app/shell_state.h"
#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/state_records.h"
#include "common/tool_settings.h"
#include "components/component_records.h"
#include "components/parameter_names.h"
#include "graphs/handle_positions.h"
#include "model/compile_model.h"
#include "model/component_lookup.h"
#include "model/model_columns.h"
#include "platform/hooks.h"
#include "resources/command_ids.h"

namespace pelmar {

namespace {

// Clears rows 1 to total_components, clamped to kSelectionRows, in every spectrum and marks the
// given row current; a value outside 1 to kSelectionRows marks nothing, so 0 only clears.
void select_only(int current) {
  const int spectra = fit_control.series();
  const int last = std::clamp(total_components, 0, kSelectionRows);
  for (int k = 1; k <= spectra; ++k) {
    for (int c = 1; c <= last; ++c) component_selection(c, k) = 0;
    if (current >= 1 && current <= kSelectionRows) component_selection(current, k) = kSelectedCurrent;
  }
}

// The link modes of the tables follow component 1 of the kind: on when it determines the width
// (or the line ratio) of every other component of the kind.
void follow_link_modes(int kind) {
  const int count = component_counts.component_counts(kind);
  // A kind with zero or one component leaves both modes as they were.
  if (count <= 1) return;
  const auto follows_first = [count, kind](const RelationTable& table, bool& mode) {
    // A non-negative entry for component 1 leaves the mode untouched; otherwise the mode is on
    // only when each of components 2 to count, capped at kMaxComponentsOfKind, has entry 1. With
    // count 3 and entries −1, 1, 2 the mode turns off at component 3.
    if (table(1, kind) >= 0) return;
    mode = true;
    for (int n = 2; n <= std::min(count, kMaxComponentsOfKind); ++n)
      if (table(n, kind) != 1) {
        mode = false;
        return;
      }
  };
  follows_first(component_relations.WidthRef, state_flags.width_link_mode);
  follows_first(component_relations.RatioRef, state_flags.ratio_link_mode);
}

}  // namespace

void modify_command() {
  platform::Hooks& h = platform::hooks();
  StateFlags& s = state_flags;
  CurrentComponent& current = current_component_state;
  h.set_cursor(platform::kCursorWait, true, true);
  fit_control.stop_code = -1;
  s.partial_model_shown = false;
  s.modify_mode = true;
  const int k = current_spectrum();
  int errors = 0, warnings = 0, comments = 0;
  compile_model(k, errors, warnings, comments, kCommandModify, tool_settings.accuracy_q,
                tool_settings.accuracy_alpha);
  // The counts read here are those this compilation filled.
  total_components = component_counts.sextets() + component_counts.doublets() + component_counts.singlets();
  current.current_kind = -1;
  if (total_components == 0) {
    const int shape = background_model.background_shape;
    // With no components the marker count follows the background shape, 2 for shapes 3 and 6 and 1
    // otherwise, and current_kind stays −1.
    placement_state.marker_count = shape == 3 || shape == 6 ? 2 : 1;
    current.current_component = 0;
  } else if (s.component_mode) {
    // The saved component is clamped into range, e.g. a saved 7 with 4 components gives 4;
    // marker_count is not recomputed on this branch.
    current.current_component = std::clamp(current_component_record.saved_current_component, 1, total_components);
    current.current_kind = kind_of_component(current.current_component);
    select_only(current.current_component);
  } else {
    current.current_component = 1;
    current.current_kind = kind_of_component(1);
    placement_state.marker_count = kDragHandlesPerKind[current.current_kind - 1];
    select_only(1);
    follow_link_modes(current.current_kind);
  }
  find_component_params(current.current_kind, current.current_component);
  // component_mode is on from here, whatever it was before.
  s.component_mode = true;
  build_modify_layout();

  for (int id : {kCommandComparison, kCommandHideComparison, kCommandModify}) h.set_menu_enabled(id, false);
  h.set_menu_enabled(kCommandBasicGraph, true);
  h.set_toolbar_enabled(kCommandBasicGraph, true);
  // A series gets the summary graph; a single spectrum gets the model-editing commands.
  if (fit_control.spectrum_count > 1) {
    h.set_menu_enabled(kCommandSeriesSummaryGraph, true);
    h.set_toolbar_enabled(kCommandSeriesSummaryGraph, true);
  } else {
    for (int id : {kCommandBackground, kCommandAddSinglet, kCommandAddDoublet, kCommandAddSextet,
                   kCommandDelete, kCommandChange})
      h.set_menu_enabled(id, true);
  }
  h.set_button_enabled(kCommandDistribution, false);
  // current_kind stays −1 when there are no components, which skips the component commands.
  if (current.current_kind > 0) {
    update_shift_commands();
    for (int id : {kCommandPreviousComponent, kCommandNextComponent, kCommandTransmission,
                   kCommandWidthCorrection, kCommandFitting})
      h.set_menu_enabled(id, true);
    h.set_menu_enabled(kCommandSelectComponent, false);
    h.set_menu_enabled(kCommandSaveComponents, false);
  }
  h.focus_main_window(0);
  for (int id : {kCommandZero, kCommandEdit, kCommandFittingButton}) h.set_button_enabled(id, true);
  platform::post_command(kCommandZero);
}

}  // namespace pelmar
