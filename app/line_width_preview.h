// The line-width preview of a placed line: when the Add dialog left a line's width to the mouse,
// the user holds the button after the click on the line and drags sideways; a Lorentzian outline
// of the line follows the pointer and its width at the release becomes the line width.  The
// outline is drawn over a saved copy of the window area under it, put back before each redraw.
#pragma once

#include "platform/canvas.h"
#include "platform/geometry.h"

namespace pelmar {

struct LinePreview {
  int preview_x = 0;           // the pixel of the line click: the peak of the outline
  int preview_y = 0;
  int baseline_row = 0;        // the row of the background factor at the picked point
  int preview_half_width = 0;  // |pointer x − preview_x|
  int preview_width = 0;       // 2·half width + 3; 0 until the pointer moves after the click
  bool preview_saved = false;  // a copy of the area under the outline exists
  platform::SavedPixels saved;
  bool operator==(const LinePreview&) const = default;
};

extern LinePreview line_preview;

// Called by a pick click that set a line's values at the pixel `at` (the picked point j):
// starts the preview when the kind's width is left to the mouse.  True when it started.
bool start_line_width_preview(platform::Point at, int j);

// A pointer move while the preview runs: the outline follows the pointer.
void follow_line_width_preview(platform::Point at);

// The release: the outline disappears, the dragged width is set and, after the last click, the
// placement ends.
void end_line_width_preview();

// The widths (and, with the transmission integral, the width and intensity corrections) set
// from a dragged width w in data units, for the kind of the pick-mode command and the clicks
// still pending after the click that started the preview, in spectrum k.
void set_dragged_width(int pending_command, int clicks_pending, float w, int k);

}  // namespace pelmar
