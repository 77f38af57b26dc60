// Painting of the main window by its display state: the start screen, the main view with the
// spectrum graph, the stop reason and the handle markers, the one-line status texts of the
// transient states, the raw spectrum view and the series summary; and the layout of the push
// buttons whenever a paint finds the client size changed.
#pragma once

#include <string>

#include "components/parameter_table_view.h"   // kTableLabelColour, the dark red of the table labels
#include "platform/canvas.h"

namespace pelmar {

// Text colours of the main window (0x00BBGGRR).
inline constexpr platform::Colour kStopReasonColour = 0x7F007F;   // purple
inline constexpr platform::Colour kMessageColour = 0x0000FF;      // red
inline constexpr platform::Colour kStartTextColour = 0xFFFFFF;    // white
inline constexpr platform::Colour kStartBackground = 0x007F00;    // green

// The state-4 text.
inline constexpr const char* kSingularMatrixText = "The normal equations matrix is not positive definite.";

// The window procedure's paint: draws by display_state (states 3, 4 and 5 fall back to 2), then
// runs the resize check.  clip is the region being painted.
void paint_main_window(platform::Canvas& canvas, const platform::Rect& clip);

// The rectangle the status-strip repaint invalidates, from the current metrics.
platform::Rect status_strip_rect();

// The start line of the start screen: description, platform and internal name.
std::string start_screen_line();

// Work a paint asked for that must not run inside it (the backup question): run by the message
// loop before its idle work.
void run_work_after_paint();

}  // namespace pelmar
