// Repaint requests of the files and numerics to the main window: they set the display state and
// have the window (or only its status strip) invalidated and repainted at once.
#pragma once

namespace pelmar {

// Display state 2 (the main view); the whole client area is erased and repainted.
void repaint_main_window();

// The given display state; only the status strip is erased and repainted.
void repaint_status_strip(int state);

}  // namespace pelmar
