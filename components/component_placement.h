// Placing a new component with the mouse: the Add dialog has inserted the component and left its
// empty intensities and positions to clicks on the spectrum (one for a singlet, two for a
// doublet, three for a sextet); before a model exists the Background command leaves the
// background level to one or two clicks.  The main view's mouse handling hands each left click in
// pick mode to the click routine of what is being placed (singlet_placement_click,
// doublet_placement_click, sextet_placement_click, background_placement_click) and, once no click
// is pending any more, ends the placement with end_component_placement: the parameter file is
// saved and a recompilation (Zero) is asked for.
#pragma once

#include <string_view>

#include "resources/command_ids.h"

namespace pelmar {

// The pixel frame of the spectrum graph the clicks arrive in.
struct PlotFrameView {
  int plot_left = 0;
  int plot_right = 0;
  int map_top = 0;
  int map_bottom = 0;
};

// What a click routine did with a click.
enum PlacementClick {
  kClickIgnored = 0,    // not in pick mode, or at or left of plot_left (over the table)
  kClickPlaced = 1,     // the click was taken (clicks_pending is one less); the values it sets are
                        // set; with no click pending any more the placement is to end
  kClickRefused = 2,    // a message was shown, nothing written, the click is still expected
  kClickCancelled = 3,  // the count limit: the placement ended as Esc ends it
};

// The red prompt of the click still expected by the placement of placement_state.pending_command
// (the background's too: its level, or the left and then the right half); "" when none.
std::string_view placement_prompt();

// The end of a placement after its last click: the parameter file of spectrum k is rewritten
// (with the two-level backup and sorted names), component mode is on, the editing commands are
// enabled and Zero (204) is posted.
void end_component_placement(int k);

// Esc or STOP while a click is pending: no click is expected any more; in model mode the main
// window gets the focus and Modify (126) is posted, which recompiles from the unchanged
// parameter file and so drops the half-placed component.
void cancel_placement();

// What the kinds' click rules share.

// The data point of a click: its x and y values and the picked point (the first point at or
// right of x, with half a step of tolerance; the last point when none is).
struct PickedPoint {
  float x = 0.0f;
  float y = 0.0f;
  int point = 1;
};
PickedPoint pick_point(int x_pixel, int y_pixel, const PlotFrameView& frame, int k);

// The first click of a doublet or sextet, taken while `clicks` or more are pending (2 for a
// doublet, 3 for a sextet): the point is remembered in placement_state for the next clicks, the
// dialog's widths go into `width_slot` and `width2_slot` (the second made positive) and one click
// less is pending.  False, and nothing done, for a later click.  first_pick reads the point back.
bool take_first_click(const PickedPoint& pick, int clicks, int width_slot, int width2_slot);
PickedPoint first_pick();

// The relative depth (B1 - y) / B1 of the spectrum at the picked point, B1 the background
// factor there; false when B1 is zero or not finite.
bool line_depth(int k, const PickedPoint& pick, double& depth);

// The intensity of the determining component the new one is a ratio to, when `ratio`: the value
// of the kind's intensity parameter `code` with a mode among `modes` whose number is the new
// component's intensity relation (its slot goes to determining_intensity_slot); 1 otherwise.
float determining_factor(int kind, std::string_view code, std::string_view modes, bool ratio, int k);

// A factor or background that a click can divide by.
bool usable_divisor(double v);

// The slot := value in every spectrum of the series.
void set_in_series(int slot, float value);

// The kind's count above 99: the message, and the placement cancelled as Esc cancels it.
bool refuse_over_count(int kind);

// Every kind's click routine: a click outside pick mode or over the table is ignored, a click
// past the kind's count limit cancels the placement; otherwise the width cell is made positive,
// the slots of the current component (the new one) are found and the kind's `rule` takes the
// clicked point in spectrum k.
int placement_click(int kind, int x_pixel, int y_pixel, const PlotFrameView& frame, int k,
                    PlacementClick (*rule)(const PickedPoint& pick, int k));

// The end of a kind's last click: one click less pending, the kind's count written into the
// model code; kClickPlaced.
PlacementClick finish_placement_click(int kind);

// The message of a click whose intensity cannot be taken (a zero background or determining
// intensity); kClickRefused.
PlacementClick refuse_unusable_click();

}  // namespace pelmar
