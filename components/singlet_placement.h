// Placing a new singlet with the mouse: the Add singlet dialog has inserted the singlet and left
// its empty intensity and position to one click on the spectrum.  The click becomes the position
// (its x) and the intensity (the relative depth of the spectrum at the clicked point, as a ratio
// to the determining singlet's intensity when the singlet is tied to one); then the placement
// ends by saving the parameter file and asking for a recompilation (Zero).
#pragma once

namespace pelmar {

// The pixel frame of the spectrum graph the clicks arrive in.
struct PlotFrameView {
  int plot_left = 0;
  int plot_right = 0;
  int map_top = 0;
  int map_bottom = 0;
};

enum PlacementClick {
  kClickIgnored = 0,    // not in pick mode, or at or left of plot_left (over the table)
  kClickPlaced = 1,     // the values are set; the placement is to end (end_singlet_placement)
  kClickRefused = 2,    // a message was shown, nothing written, the click is still expected
  kClickCancelled = 3,  // the count limit: the placement ended as Esc ends it
};

// Handles a left click at the pixel (x, y) for the singlet being placed in spectrum k.
int singlet_placement_click(int x_pixel, int y_pixel, const PlotFrameView& frame, int k);

// The end of a placement after its last click: the parameter file of spectrum k is rewritten
// (with the two-level backup and sorted names), component mode is on, the editing commands are
// enabled and Zero (204) is posted.
void end_singlet_placement(int k);

// Esc or STOP while a click is pending: no click is expected any more; in model mode the main
// window gets the focus and Modify (126) is posted, which recompiles from the unchanged
// parameter file and so drops the half-placed component.
void cancel_placement();

}  // namespace pelmar
