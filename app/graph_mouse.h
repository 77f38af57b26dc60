// The mouse on the main window: the window procedure's handlers of the pointer moves, the left
// button (press, release, double click), the right button and the wheel.  They share the work by
// state: pick mode (pick_mode.h), the drag handles of Modify mode (drag_handles.h), the
// line-width preview (line_width_preview.h), the zoom rectangle (graph_zoom.h), the choice of a
// component by a click at its handle, the edit dialog by a double click, the context menu and
// stepping through the components with the wheel.
#pragma once

#include "platform/window.h"

namespace pelmar {

void on_main_window_mouse(const platform::MouseEvent& event);

// A wheel rotation (signed, 120 a notch): toward the user the next component, away from the
// user the previous one, each only while its menu item is enabled.
void on_main_window_wheel(int rotation);

// A vertical scroll bar of the main window (the level bar).
void on_main_window_vscroll(int control, int request, int position);

// Chooses another component by a press at the column of one of its handles; false when the
// press chose none.
bool choose_component_at(platform::Point at);

// The context menu of component mode at the client point.
void open_context_menu(platform::Point at);

// Installs the commands of the mouse layout: Modify (126), "100%" (207), Basic Graph (145),
// the Calibration menu (102-104), and the guard of Esc/STOP (200) that ends a pick mode before
// STOP's own work.
void install_mouse_commands();

}  // namespace pelmar
