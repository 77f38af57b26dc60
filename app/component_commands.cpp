/*
 * Runs the Add commands. Each sets the shared placement state, shows the kind's Add dialog for the
 * current spectrum, then either ends the placement at once or enters pick mode, where later clicks
 * complete it. install_component_commands registers these handlers and Change in the command
 * table.
 */
#include "app/component_commands.h"

#include <string>

#include "app/command_table.h"
#include "app/shell_state.h"
#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/repaint.h"
#include "common/state_records.h"
#include "components/add_doublet_dialog.h"
#include "components/add_sextet_dialog.h"
#include "components/add_singlet_dialog.h"
#include "components/component_editing.h"
#include "components/component_placement.h"
#include "components/component_records.h"
#include "graphs/handle_positions.h"
#include "model/component_lookup.h"
#include "model/model_columns.h"
#include "platform/hooks.h"
#include "resources/command_ids.h"

namespace pelmar {

namespace {

constexpr int kPickModeState = 5;

void deselect_components(int k) {
  // Starts at row 0 and stops at the smaller of kSelectionRows and total_components.
  for (int c = 0; c <= kSelectionRows && c <= total_components; ++c) component_selection(c, k) = 0;
}

// Pick mode: the prompt in red, the pick cursor, the markers of the kind.
void start_pick_mode(int k) {
  platform::Hooks& h = platform::hooks();
  h.set_menu_enabled(kCommandPreviousComponent, true);
  h.set_menu_enabled(kCommandNextComponent, true);
  h.set_menu_enabled(kCommandSelectComponent, false);
  h.set_menu_enabled(kCommandSaveComponents, false);
  // Delete and Change are enabled only for a series with one member; otherwise they keep their
  // state.
  if (fit_control.spectrum_count == 1) {
    h.set_menu_enabled(kCommandDelete, true);
    h.set_menu_enabled(kCommandChange, true);
  }
  h.set_button_enabled(kCommandDistribution, false);
  deselect_components(k);
  repaint_main_window();
  repaint_status_strip(kPickModeState);
  h.set_cursor(platform::kCursorPick, true, true);
}

}  // namespace

void run_add_component_command(int command) {
  const int k = shell_state.current_spectrum;
  // These flags are set before the dialog opens and are only partly undone when it is not
  // accepted.
  fit_control.stop_code = -1;
  state_flags.partial_model_shown = false;
  state_flags.component_mode = true;
  state_flags.modify_mode = true;
  placement_state.transmission_corrected = false;
  placement_state.pending_command = command;
  const int result = command == kCommandAddSextet    ? add_sextet_dialog(k)
                     : command == kCommandAddDoublet ? add_doublet_dialog(k)
                                                     : add_singlet_dialog(k);
  // Any result other than 1 cancels. Component and Modify mode are turned off only when plot_left
  // is 0; otherwise every flag set above stays.
  if (result != 1) {
    if (plot_frame.plot_left == 0) {
      state_flags.component_mode = false;
      state_flags.modify_mode = false;
      for (int id : {kCommandShiftUp, kCommandShiftDown}) {
        platform::hooks().set_menu_enabled(id, false);
        platform::hooks().set_toolbar_enabled(id, false);
      }
    }
    return;
  }
  shell_state.prompt_text = std::string(placement_prompt());
  // The current component is read after the dialog has returned, and its parameters are then
  // looked up by the kind's own function.
  const int c = current_component_state.current_component;
  if (command == kCommandAddSextet) {
    find_sextet_params(c);
    current_component_state.current_kind = kKindSextet;
  } else if (command == kCommandAddDoublet) {
    find_doublet_params(c);
    current_component_state.current_kind = kKindDoublet;
  } else {
    find_singlet_params(c);
    current_component_state.current_kind = kKindSinglet;
  }
  // With no clicks pending the placement ends at once, with no pick mode.
  if (placement_state.clicks_pending == 0) {
    end_component_placement(k);
    return;
  }
  start_pick_mode(k);
}

void install_component_commands() {
  set_command_handler(kCommandChange, [] { edit_component(shell_state.current_spectrum); });
  set_command_handler(kCommandAddSextet, [] { run_add_component_command(kCommandAddSextet); });
  set_command_handler(kCommandAddDoublet, [] { run_add_component_command(kCommandAddDoublet); });
  set_command_handler(kCommandAddSinglet, [] { run_add_component_command(kCommandAddSinglet); });
}

}  // namespace pelmar
