// Pick mode of the main window: while placement_state.clicks_pending is above 0 every left
// click in the graph (right of plot_left) is one pick.  On a calibration spectrum the picks
// mark the four channels of the laser calibration; otherwise they go to the placement of the
// component kind (or the background) whose command started the pick mode.  Esc or STOP cancels.
#pragma once

#include "components/singlet_placement.h"
#include "platform/geometry.h"

namespace pelmar {

// The placement of one kind: its click (a PlacementClick result) and the end of the placement
// after its last click.  A kind without a placement has null routines.
struct PlacementRoutines {
  int (*click)(int x_pixel, int y_pixel, const PlotFrameView& frame, int k) = nullptr;
  void (*end)(int k) = nullptr;
};

// The routines by the pick-mode command: 125 singlet, 124 doublet, 123 sextet, 121 the background.
PlacementRoutines placement_for(int pending_command);

// The one place a left click in pick mode goes.  Returns true when the click was taken as a pick.
bool pick_click(platform::Point at);

// Ends a placement whose last click is done, by the routines of the pick-mode command (also at
// the release that ends a line-width preview).
void end_placement();

// Esc or STOP while clicks are pending: no click is expected any more; calibration marks are
// cleared, a half-placed component is dropped (Modify recompiles from the unchanged file).
// Returns false when no pick mode was running.
bool cancel_pick_mode();

// The Calibration menu (102, 103, 104): on a laser calibration measurement shown in
// experiment-only mode, pick mode for the four channels that bound the two straight parts.
void start_calibration_picks();

// The pixel frame of the graph that the clicks arrive in.
PlotFrameView graph_frame();

}  // namespace pelmar
