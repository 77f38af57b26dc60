/*
 * Sends each left click of pick mode either to the four calibration marks or to the placement
 * routines of the command that started the mode, and ends or cancels that mode.
 * placement_state.clicks_pending is the shared count: start_calibration_picks and the placement
 * commands set it, calibration_pick lowers it itself, pick_click reads it again after the
 * placement click routine, and cancel_pick_mode sets it to 0. When a placed click leaves no click
 * pending, the intensity is corrected from the setting click, and the placement ends at once or,
 * after a line-width preview started, through end_placement at its release.
 */
#include "app/pick_mode.h"

#include <algorithm>
#include <array>

#include "app/line_width_preview.h"
#include "app/pointer_feedback.h"
#include "app/shell_state.h"
#include "app/transmission_correction.h"
#include "components/background_placement.h"
#include "components/doublet_placement.h"
#include "components/sextet_placement.h"
#include "app/treatment_commands.h"
#include "common/fit_control.h"
#include "common/repaint.h"
#include "common/state_records.h"
#include "graphs/handle_positions.h"
#include "graphs/plot_coordinates.h"
#include "common/plot_ranges.h"
#include "platform/hooks.h"
#include "treatment/laser_calibration.h"
#include "resources/command_ids.h"

namespace pelmar {

namespace {

constexpr int kCalibrationPicks = 4;

// The prompt before each of the four calibration marks, by the marks still expected.
std::string calibration_prompt(int pending) {
  static constexpr std::array<const char*, 4> kPrompts = {
      "Click on the end of the 2nd straight part!   Esc - cancel",
      "Click on the start of the 2nd straight part!   Esc - cancel",
      "Click on the end of the 1st straight part!   Esc - cancel",
      "Click on the start of the 1st straight part!   Esc - cancel",
  };
  // Pending 4 gives the last entry (start of the 1st straight part) and pending 1 the first; a
  // count outside 1..4 is clamped, not read past the array.
  return kPrompts[static_cast<std::size_t>(std::clamp(pending, 1, 4) - 1)];
}

// The prompt in red in the status strip, with the pick cursor.
void show_prompt() {
  repaint_main_window();
  repaint_status_strip(5);
  platform::hooks().set_cursor(platform::kCursorPick, true, false);
}

// One mark on a calibration spectrum: the clicked channel, by the marks still pending after it,
// becomes the first or last channel of window 1 or 2; the fourth runs the calibration.
void calibration_pick(platform::Point at) {
  PlacementState& s = placement_state;
  const PlotFrameView f = graph_frame();
  const float x = pixel_to_value(plot_ranges.x_min, plot_ranges.x_max, f.plot_left, f.plot_right, at.x);
  --s.clicks_pending;
  const int n = std::max(1, fit_control.points());
  // The count is lowered first, so the marks fill slots 1 to 4 in click order: start of the 1st
  // straight part, its end, start of the 2nd, its end. The points count is held at 1 or more for
  // calibration_mark.
  shell.marked_ranges(kCalibrationPicks - s.clicks_pending) = calibration_mark(x, n);
  if (s.clicks_pending > 0) {
    shell_state.prompt_text = calibration_prompt(s.clicks_pending);
    show_prompt();
    return;
  }
  // With no saved shape, leaving the table column does not bring the pick cursor back after the
  // last mark.
  set_saved_cursor(0);
  platform::hooks().set_cursor(platform::kCursorProgram, true, true);
  finish_laser_calibration();
}

// After the last click of a component: the intensity corrected by the click that set it (the
// singlet's click, the first click of a doublet or sextet).
void correct_last_pick(int k, const PickedPoint& click) {
  const int command = placement_state.pending_command;
  PickedPoint pick = click;
  // A doublet or sextet is corrected at its first click, kept in placement_state, not at the last
  // one; the background and any other command get no correction.
  if (command == kCommandAddSextet || command == kCommandAddDoublet) {
    const PlacementState& s = placement_state;
    pick = {s.first_pick_x, s.first_pick_y, s.first_pick_point};
  } else if (command != kCommandAddSinglet) {
    return;
  }
  double depth = 0.0;
  // A failed depth lookup still runs the correction, with depth 0.
  if (!line_depth(k, pick, depth)) depth = 0.0;
  correct_placed_intensity(command, k, depth, pick.point);
}

}  // namespace

PlotFrameView graph_frame() {
  const PlotFrame& f = plot_frame;
  return {f.plot_left, f.plot_right, f.map_top, f.map_bottom};
}

PlacementRoutines placement_for(int pending_command) {
  switch (pending_command) {
    case kCommandAddSinglet: return {singlet_placement_click, end_component_placement};
    case kCommandAddDoublet: return {doublet_placement_click, end_component_placement};
    case kCommandAddSextet: return {sextet_placement_click, end_component_placement};
    case kCommandBackground: return {background_placement_click, end_component_placement};
    default: return {};
  }
}

bool pick_click(platform::Point at) {
  PlacementState& s = placement_state;
  // Clicks on or left of plot_left fall on the parameter column and are never picks.
  if (s.clicks_pending <= 0 || at.x <= plot_frame.plot_left) return false;
  if (state_flags.calibration_spectrum) {
    calibration_pick(at);
    return true;
  }
  const PlacementRoutines routines = placement_for(s.pending_command);
  if (routines.click == nullptr) return false;
  const int k = current_spectrum();
  const int result = routines.click(at.x, at.y, graph_frame(), k);
  // A click the routine took without placing it still counts as taken; only kClickIgnored returns
  // false.
  if (result != kClickPlaced) return result != kClickIgnored;
  const PickedPoint pick = pick_point(at.x, at.y, graph_frame(), k);
  if (s.clicks_pending == 0) correct_last_pick(k, pick);
  const bool preview = start_line_width_preview(at, pick.point);
  if (s.clicks_pending > 0) {
    // An empty prompt leaves the previous prompt text in place.
    if (const std::string_view prompt = placement_prompt(); !prompt.empty()) shell_state.prompt_text = prompt;
    show_prompt();
    return true;
  }
  // A running preview defers the end of the placement to its release.
  if (!preview) end_placement();
  return true;
}

void end_placement() {
  const PlacementRoutines routines = placement_for(placement_state.pending_command);
  if (routines.end != nullptr) routines.end(current_spectrum());
}

bool cancel_pick_mode() {
  PlacementState& s = placement_state;
  if (s.clicks_pending <= 0) return false;
  s.clicks_pending = 0;
  platform::Hooks& h = platform::hooks();
  set_saved_cursor(0);
  // Three cases: calibration marks cleared in experiment-only mode; other experiment-only picks
  // get the arrow and a disabled Zero button; otherwise the half-placed component is dropped.
  if (state_flags.experiment_only_mode && state_flags.calibration_spectrum) {
    h.set_cursor(platform::kCursorProgram, true, true);
    for (int i = 1; i <= kCalibrationPicks; ++i) shell.marked_ranges(i) = 0;
    repaint_main_window();
  } else if (state_flags.experiment_only_mode) {
    h.set_cursor(platform::kCursorArrow, true, true);
    repaint_main_window();
    h.set_button_enabled(kCommandZero, false);
  } else {
    cancel_placement();
  }
  return true;
}

void start_calibration_picks() {
  if (!state_flags.calibration_spectrum || !state_flags.experiment_only_mode) {
    platform::message_box("The calibration needs a laser calibration measurement: choose its data file with Files.",
                          "Error", platform::kOk, platform::kIconWarning);
    return;
  }
  if (shell.measuring_time <= 0.0) {
    platform::message_box("The calibration measurement has no measuring time.", "Error", platform::kOk,
                          platform::kIconWarning);
    return;
  }
  // Earlier marks are cleared so that a new run never mixes in channels from a previous one.
  for (int i = 1; i <= kCalibrationPicks; ++i) shell.marked_ranges(i) = 0;
  placement_state.clicks_pending = kCalibrationPicks;
  shell_state.prompt_text = calibration_prompt(kCalibrationPicks);
  // The pick shape is saved so that it comes back when the pointer returns from the table column.
  set_saved_cursor(platform::kCursorPick);
  show_prompt();
  platform::hooks().set_cursor(platform::kCursorPick, true, true);
}

}  // namespace pelmar
