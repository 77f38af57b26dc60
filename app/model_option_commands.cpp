/*
 * Handlers for the commands that change the model through dialogs. Each runs its dialog; on a
 * result of 1 it rewrites parameter files with save_members_with_backup or save_par_with_backup,
 * enables buttons and posts Zero, so recompiling and redrawing happen later from the message loop.
 * Background in experiment-only mode is different: it enters pick mode with run state −1 and waits
 * for the mouse, saving nothing. install_model_option_commands registers the handlers in the
 * command table, with one shared handler for Transmission and Widths Correction and one for the
 * two shifts.
 */
#include "app/model_option_commands.h"

#include <algorithm>
#include <array>

#include "app/command_enabling.h"
#include "app/command_table.h"
#include "app/level_bar.h"
#include "app/pointer_feedback.h"
#include "app/shell_state.h"
#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/repaint.h"
#include "common/state_records.h"
#include "components/background_dialog.h"
#include "components/component_editing.h"
#include "components/component_placement.h"
#include "components/component_records.h"
#include "components/component_shift.h"
#include "components/parameter_names.h"
#include "components/transmission_dialog.h"
#include "components/width_correction_dialog.h"
#include "graphs/background_markers.h"
#include "graphs/handle_positions.h"
#include "model/component_lookup.h"
#include "model/model_columns.h"
#include "model/par_backup.h"
#include "platform/hooks.h"
#include "resources/command_ids.h"

namespace pelmar {

namespace {

// The common end of a change: the parameter files of spectra first..last rewritten with their
// backups, the buttons enabled, Zero posted.
void save_and_zero(int first, int last, bool sort, std::initializer_list<int> buttons) {
  // Files are written before Zero is posted, and Zero runs only after this handler returns.
  save_members_with_backup(first, last, sort);
  platform::Hooks& h = platform::hooks();
  h.focus_main_window(0);
  for (int id : buttons) h.set_button_enabled(id, true);
  platform::post_command(kCommandZero);
}

void wait_cursor() { platform::hooks().set_cursor(platform::kCursorWait, true, false); }

}  // namespace

void change_command() {
  CurrentComponent& current = current_component_state;
  // A current component of a known kind goes to its own edit dialog; with none, the summaries'
  // reopen flags are cleared and the background dialog is shown.
  current.current_kind = kind_of_component(current.current_component);
  if (current.current_kind != kKindNone) {
    // The edit dialogs of the components save and post Zero themselves.
    edit_component(current_spectrum());
    return;
  }
  state_flags.reopen_sextets_summary = false;
  state_flags.reopen_doublets_summary = false;
  state_flags.reopen_singlets_summary = false;
  // Any result other than 1 saves nothing and posts no Zero, but the reopen flags stay cleared.
  if (background_dialog() != 1) return;
  save_and_zero(1, fit_control.series(), true, {kCommandZero, kCommandEdit});
}

void background_command() {
  platform::Hooks& h = platform::hooks();
  // pending_command is set even when the dialog returns something other than 1.
  placement_state.pending_command = kCommandBackground;
  if (background_dialog() != 1) return;
  placement_state.drag_handle = 0;
  state_flags.modify_mode = true;
  const int k = current_spectrum();
  if (state_flags.experiment_only_mode) {
    // The first step of a new model: the background level is picked with the mouse.
    total_components = 0;
    for (int id : {kCommandFittingButton, kCommandEdit, kCommandZero}) h.set_button_enabled(id, false);
    run_state.fit_run_state = -1;
    current_component_state.current_kind = kKindNone;
    build_modify_layout();
    repaint_main_window();
    shell_state.prompt_text = placement_prompt();
    repaint_status_strip(5);
    set_saved_cursor(platform::kCursorPick);
    h.set_cursor(platform::kCursorPick, true, true);
    return;
  }
  // With a model present, the background markers are placed for spectrum k, then every member's
  // file is saved unsorted before Zero is posted.
  place_background_markers(k);
  save_members_with_backup(1, fit_control.series(), false);
  // Delete and Change are enabled only for a single spectrum.
  if (fit_control.spectrum_count == 1) {
    h.set_menu_enabled(kCommandDelete, true);
    h.set_menu_enabled(kCommandChange, true);
  }
  for (int id : {108, 109, kCommandTransmission, kCommandWidthCorrection, 99}) h.set_menu_enabled(id, true);
  h.set_menu_enabled(kCommandSelectComponent, false);
  h.set_menu_enabled(kCommandSaveComponents, false);
  h.set_button_enabled(kCommandDistribution, false);
  h.set_button_enabled(kCommandZero, true);
  platform::post_command(kCommandZero);
  wait_cursor();
}

void model_option_command(int command) {
  const int k = current_spectrum();
  // Any command other than Transmission runs the width-correction dialog.
  const int result = command == kCommandTransmission ? transmission_dialog(k) : width_correction_dialog(k);
  if (result != 1) return;
  save_members_with_backup(1, fit_control.series(), false);
  CurrentComponent& current = current_component_state;
  // With no current component but a model present, component 1 becomes current. Its kind is sextet
  // when any sextet exists, else doublet, else singlet, taken from the counts, not from component
  // 1 itself: with 0 sextets and 2 doublets the kind is doublet. The component is marked current
  // only in spectrum k.
  if (current.current_component == 0 && total_components > 0) {
    state_flags.component_mode = true;
    state_flags.modify_mode = true;
    current.current_kind = component_counts.sextets() > 0    ? kKindSextet
                           : component_counts.doublets() > 0 ? kKindDoublet
                                                             : kKindSinglet;
    placement_state.marker_count = kDragHandlesPerKind[current.current_kind - 1];
    current.current_component = 1;
    component_selection(1, k) = kSelectedCurrent;
    find_component_params(current.current_kind, 1);
  }
  platform::hooks().focus_main_window(0);
  platform::hooks().set_button_enabled(kCommandZero, true);
  platform::post_command(kCommandZero);
}

void shift_command(int command) {
  const int k = current_spectrum();
  const int moved = command == kCommandShiftUp ? shift_component_up(k) : shift_component_down(k);
  // Only a move result of 1 saves spectrum k's file and refreshes the Shift Up and Shift Down
  // enabling.
  if (moved != 1) return;
  save_par_with_backup(k, true, true);
  update_shift_commands();
  platform::Hooks& h = platform::hooks();
  h.focus_main_window(0);
  h.set_button_enabled(kCommandZero, true);
  h.set_button_enabled(kCommandEdit, true);
  platform::post_command(kCommandZero);
}

void install_model_option_commands() {
  set_command_handler(kCommandChange, change_command);
  set_command_handler(kCommandBackground, background_command);
  set_command_handler(kCommandTransmission, [] { model_option_command(kCommandTransmission); });
  set_command_handler(kCommandWidthCorrection, [] { model_option_command(kCommandWidthCorrection); });
  set_command_handler(kCommandShiftUp, [] { shift_command(kCommandShiftUp); });
  set_command_handler(kCommandShiftDown, [] { shift_command(kCommandShiftDown); });
}

}  // namespace pelmar
