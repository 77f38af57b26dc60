// The line-width preview of a placed line: when the Add dialog left a line's width to the mouse,
// the user holds the button after the click on the line and drags sideways; a Lorentzian outline
// of the line follows the pointer and its width at the release becomes the line width.
#pragma once

#include "platform/geometry.h"

namespace pelmar {

// Called by a pick click that set a line's values (clicks_before: the clicks pending before
// it): starts the preview when the kind's width is left to the mouse.  True when it started.
bool start_line_width_preview(platform::Point at, int clicks_before);

// A pointer move while the preview runs: the outline follows the pointer.
void follow_line_width_preview(platform::Point at);

// The release: the outline disappears, the dragged width is set and, after the last click, the
// placement ends.
void end_line_width_preview();

}  // namespace pelmar
