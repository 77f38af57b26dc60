/*
 * Sends each mouse event of the main window to the piece of work that the shared state selects. A
 * pointer move feeds whichever drag is live: a handle drag first, then the line-width preview,
 * then the zoom rectangle. A left press records its point in placement_state. In component mode it
 * then tries to grab a handle, then to choose another component by its handle column, else posts
 * Next Component. Outside component mode the press starts a zoom. The release ends the preview or
 * the zoom and then releases any dragged handle. A double click either opens Change on a handle or
 * posts Modify, the right button opens the context menu, and the wheel posts Previous or Next
 * Component.
 */
#include "app/graph_mouse.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "app/command_enabling.h"
#include "app/command_table.h"
#include "app/drag_handles.h"
#include "app/graph_zoom.h"
#include "app/level_bar.h"
#include "app/line_width_preview.h"
#include "app/modify_command.h"
#include "app/pick_mode.h"
#include "app/pointer_feedback.h"
#include "app/shell_state.h"
#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/repaint.h"
#include "common/state_records.h"
#include "components/component_records.h"
#include "components/parameter_names.h"
#include "graphs/handle_positions.h"
#include "graphs/marker_squares.h"
#include "model/component_lookup.h"
#include "model/model_columns.h"
#include "platform/frame.h"
#include "platform/hooks.h"
#include "resources/main_menu.h"
#include "resources/command_ids.h"

namespace pelmar {

namespace {

// A handle is hit within half a marker of its centre.
constexpr int kHalfMarker = 8;

// The handles of a component row of the handle tables (0 the background).
int handles_of(int c) {
  // Row 0 counts the markers currently placed, clamped to the table. Other rows count by kind, and
  // a kind outside 1..3 has no handles, so choose_component_at's loop skips it.
  if (c == 0) return std::clamp(placement_state.marker_count, 0, kMaxMarkers);
  const int kind = kind_of_component(c);
  return kind >= 1 && kind <= 3 ? kDragHandlesPerKind[kind - 1] : 0;
}

// The handle-table row of the current component.
int current_row() {
  // A negative current_kind means no component is current, so the background row 0 is used.
  return current_component_state.current_kind < 0 ? 0 : std::clamp(current_component_state.current_component, 0, kMaxHandleComponents);
}

void set_selection(int c, int k, int value) {
  // An index outside 0..kSelectionRows is ignored, so callers may pass any component number.
  if (c >= 0 && c <= kSelectionRows) component_selection(c, k) = value;
}

// The component c becomes the current one of spectrum k.
void make_current(int c, int k) {
  StateFlags& s = state_flags;
  CurrentComponent& current = current_component_state;
  // Already in Modify mode, only the old current component loses its mark. Entering the mode sets
  // stop_code to -1 instead, and there is no old mark to clear.
  if (s.modify_mode) {
    set_selection(current.current_component, k, 0);
  } else {
    fit_control.stop_code = -1;
    s.modify_mode = true;
  }
  current.current_component = c;
  set_selection(c, k, kSelectedCurrent);
  const int kind = kind_of_component(c);
  current.current_kind = kind;
  // For a kind outside 1..3 (the background, for one), the marker count and the menus stay as they
  // were and only the window is repainted.
  if (kind < 1 || kind > 3) {
    repaint_main_window();
    return;
  }
  placement_state.marker_count = kDragHandlesPerKind[kind - 1];
  find_component_params(kind, c);
  platform::Hooks& h = platform::hooks();
  h.set_menu_enabled(kCommandPreviousComponent, true);
  h.set_menu_enabled(kCommandNextComponent, true);
  h.set_menu_enabled(kCommandSelectComponent, false);
  h.set_menu_enabled(kCommandSaveComponents, false);
  // Delete is enabled only for a single spectrum; with several spectra it keeps its earlier state.
  if (fit_control.spectrum_count == 1) h.set_menu_enabled(kCommandDelete, true);
  h.set_menu_enabled(kCommandChange, true);
  h.set_button_enabled(kCommandDistribution, false);
  update_shift_commands();
  repaint_main_window();
}

// The preview flag is cleared first, so a press never continues an earlier preview.
void left_down(platform::Point at) {
  PlacementState& p = placement_state;
  const StateFlags& s = state_flags;
  p.preview_active = false;
  p.press_x = at.x;
  p.press_y = at.y;
  if (s.component_mode) {
    // A press left of the plot, or one made while placement clicks are still pending, is not a
    // component choice; pick_click still sees it.
    if (at.x > plot_frame.plot_left && p.clicks_pending == 0) {
      drop_zoom();
      if (!grab_handle(at) && !s.experiment_only_mode) {
        if (!choose_component_at(at)) {
          platform::hooks().focus_main_window(0);
          platform::post_command(kCommandNextComponent);
        }
        // current_kind is refreshed whether the choice succeeded or the Next Component command was
        // only posted.
        current_component_state.current_kind = kind_of_component(current_component_state.current_component);
      }
    }
  } else if (!s.experiment_only_mode) {
    start_zoom(at);
  }
  pick_click(at);
}

void left_up(platform::Point at) {
  // Ending a preview takes the place of ending a zoom. A dragged handle is released in either
  // case.
  if (placement_state.preview_active) end_line_width_preview();
  else if (zoom_rectangle.zoom_saved) end_zoom();
  if (placement_state.drag_handle > 0) release_handle(at);
}

void moved(platform::Point at) {
  // Only one drag is fed per move, in the order handle, then preview, then zoom.
  follow_pointer_side(at);
  show_pointer_coordinates(at);
  if (placement_state.drag_handle > 0) drag_handle_to(at);
  else if (placement_state.preview_active) follow_line_width_preview(at);
  else if (zoom_rectangle.zoom_saved) stretch_zoom(at);
}

// A double click on a handle of the current component opens its edit dialog (Change); outside
// component mode it switches Modify mode on.
void double_click(platform::Point at) {
  platform::Hooks& h = platform::hooks();
  if (state_flags.component_mode) {
    const int k = current_spectrum();
    const int c = current_row();
    const PlotFrame& f = plot_frame;
    // The band runs from half a marker above frame_top to half a marker below axis_row, with both
    // ends excluded.
    if (!(f.frame_top - kHalfMarker < at.y && at.y < f.axis_row + kHalfMarker)) return;
    const int count = std::clamp(placement_state.marker_count, 0, kMaxMarkers);
    for (int i = 1; i <= count; ++i) {
      if (std::abs(at.x - handle_positions.handle_x(c, i, k)) >= kHalfMarker) continue;
      // All three reopen flags are cleared before Change runs.
      state_flags.reopen_sextets_summary = false;
      state_flags.reopen_doublets_summary = false;
      state_flags.reopen_singlets_summary = false;
      platform::send_command(kCommandChange);
      return;
    }
    return;
  }
  // Before display_state reaches kDisplayMain, the double click does nothing.
  if (state_flags.experiment_only_mode || run_state.display_state < kDisplayMain) return;
  h.set_cursor(platform::kCursorWait, true, true);
  h.focus_main_window(0);
  platform::post_command(kCommandModify);
}

// The items of the popup greyed as the state allows.
void set_popup_states(platform::MenuItem& item, const std::function<bool(int)>& enabled) {
  // An enabled item is always ungreyed. A disabled one keeps the grey state the resource gave it.
  if (item.kind == platform::MenuItem::Kind::Command) item.grey = !enabled(item.id) && item.grey;
  for (auto& child : item.items) set_popup_states(child, enabled);
}

}  // namespace

bool choose_component_at(platform::Point at) {
  const int k = current_spectrum();
  const PlotFrame& f = plot_frame;
  // 0 when no component is current, matching current_row.
  const int current = current_component_state.current_kind < 0 ? 0 : current_component_state.current_component;
  int x = at.x;
  // With the background current, x is stretched onto the handle table. Example: with plot_left
  // 100, plot_right 500 and table_width 60, x 100 becomes 60 and x 500 stays 500. The guard avoids
  // division by zero.
  if (current == 0 && f.plot_right != f.plot_left)
    x += (f.table_width - f.plot_left) * (f.plot_right - x) / (f.plot_right - f.plot_left);
  if (!(f.frame_top < at.y && at.y < f.axis_row)) return false;
  const int last = std::clamp(total_components, 0, kMaxHandleComponents);
  for (int c = 0; c <= last; ++c) {
    if (c == current) continue;
    for (int i = 1; i <= handles_of(c); ++i) {
      if (std::abs(x - handle_positions.handle_x(c, i, k)) >= kHalfMarker) continue;
      // A press lying within half a marker of the row of the current component's handle i is
      // passed over for that handle.
      if (std::abs(at.y - handle_positions.handle_y(current_row(), i, k)) < kHalfMarker) continue;
      // The first hit in ascending component order wins.
      make_current(c, k);
      return true;
    }
  }
  return false;
}

void open_context_menu(platform::Point at) {
  placement_state.press_x = at.x;
  placement_state.press_y = at.y;
  platform::Hooks& h = platform::hooks();
  const bool single = fit_control.spectrum_count == 1;
  // The summary items follow the component counts before the popup is built, because the filter
  // below reads them back through menu_state.
  h.set_menu_enabled(kCommandSextetSummary, component_counts.sextets() > 0);
  h.set_menu_enabled(kCommandDoubletSummary, component_counts.doublets() > 0);
  h.set_menu_enabled(kCommandSingletSummary, component_counts.singlets() > 0);
  // Title is always available, the editing commands only with one spectrum, and the listed
  // commands whenever the frame shows them enabled. Any other item keeps its resource state.
  const auto enabled = [single](int id) {
    switch (id) {
      case kCommandTitle: return true;
      case kCommandBackground:
      case kCommandTransmission:
      case kCommandWidthCorrection:
      case kCommandAddSinglet:
      case kCommandAddDoublet:
      case kCommandAddSextet:
      case kCommandDelete:
      case kCommandChange: return single;
      case kCommandUndo:
      case kCommandRedo:
      case kCommandShiftUp:
      case kCommandShiftDown:
      case kCommandSextetSummary:
      case kCommandDoubletSummary:
      case kCommandSingletSummary:
      case kCommandBasicGraph: return platform::frame_state().menu_state(id) == 0;
      default: return false;
    }
  };
  const std::vector<platform::MenuItem>& resource = resources::context_menu();
  // No menu resource, no popup.
  if (resource.empty()) return;
  // The popup is a copy, so greying it leaves the resource unchanged.
  platform::MenuItem popup = resource.front();
  set_popup_states(popup, enabled);
  h.track_popup_menu(popup, at);
}

void on_main_window_mouse(const platform::MouseEvent& event) {
  switch (event.action) {
    case platform::MouseAction::Move: moved(event.at); break;
    case platform::MouseAction::LeftDown: left_down(event.at); break;
    case platform::MouseAction::LeftUp: left_up(event.at); break;
    case platform::MouseAction::LeftDouble: double_click(event.at); break;
    case platform::MouseAction::RightDown:
      if (state_flags.component_mode && !state_flags.experiment_only_mode) open_context_menu(event.at);
      break;
  }
}

void on_main_window_wheel(int rotation) {
  // Zero or negative rotation means Next; positive means Previous. Each is posted only while its
  // menu state is 0.
  const int command = rotation < 1 ? kCommandNextComponent : kCommandPreviousComponent;
  if (platform::frame_state().menu_state(command) == 0) platform::post_command(command);
}

void on_main_window_vscroll(int control, int request, int position) {
  if (control == kLevelBar) scroll_level(request, position);
}

void install_mouse_commands() {
  set_command_handler(kCommandModify, modify_command);
  set_command_handler(kFullLevelButton, full_level);
  set_command_handler(kCommandBasicGraph, basic_graph);
  set_command_handler(kCommandCalibrationCalibrator, start_calibration_picks);
  // Stop gets a guard rather than a handler, so pick mode is cancelled ahead of Stop's own work.
  set_command_guard(kCommandStop, cancel_pick_mode);
}

}  // namespace pelmar
