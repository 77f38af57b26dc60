// Modify mode's drag handles: the user grabs a marker of the current component (or of the
// background) with the left button, moves it and lets go; the new place becomes new parameter
// values of the current component in the current spectrum, held within the parameters' bounds,
// written to the parameter file, and Zero recompiles and redraws.
#pragma once

#include "platform/geometry.h"

namespace pelmar {

// The press in component mode: takes the current component's handle within half a marker of
// the point (the pointer hidden, the marker in its held colour); false when none lies there.
bool grab_handle(platform::Point at);

// A pointer move while a handle is held: the marker follows, kept inside the graph.
void drag_handle_to(platform::Point at);

// The release while a handle is held: when the pointer left the press pixel, the handle's place
// changes the parameters, the file is rewritten and Zero posted.  The handle is let go.
void release_handle(platform::Point at);

// The parameter changes of a handle of the current component (kind 1..3, or −1 the background)
// moved to data value x (y for the background) in spectrum k; R is the handle's new depth below
// the background row over its depth when drawn (R is not used when the drawn depth was 0).
// Bounds above 0 are enforced with a message for each correction.
void move_handle_parameters(int kind, int handle, float x, float y, bool use_ratio, float ratio, int k);

// The bound test of one slot of spectrum k: a value below a lower bound above 0 becomes the
// bound, then a value above an upper bound above 0 becomes that bound, each with the message
// "Must hold: 'Lower bound' < 'Value' < 'Upper bound'!".
void hold_within_bounds(int slot, int k);

}  // namespace pelmar
