// The main window as a window procedure: the layer delivers command numbers, the system's close,
// the file dialogs' Help, paint passes, the mouse over the client area, the wheel and the
// vertical scroll bars to it; plus the quit request of the message loop and the count of modal
// loops running (no idle work while one is open).
#pragma once

#include <functional>

#include "platform/canvas.h"

namespace pelmar::platform {

// What the mouse did over the client area; the point is in client pixels (the toolbar included).
enum class MouseAction { Move, LeftDown, LeftUp, LeftDouble, RightDown };
struct MouseEvent {
  MouseAction action = MouseAction::Move;
  Point at;
};

// The requests of a scroll bar, numbered as the system numbers them.
enum ScrollRequest { kScrollLineUp = 0, kScrollLineDown = 1, kScrollPageUp = 2, kScrollPageDown = 3,
                     kScrollThumbPosition = 4, kScrollThumbTrack = 5, kScrollEnd = 8 };

struct WindowProcedure {
  std::function<void()> on_create;               // while the window is being made
  std::function<bool(int command)> on_command;   // false: not handled (the default procedure)
  std::function<void()> on_destroy;              // the close box, Alt+F4
  std::function<void()> on_file_dialog_help;     // Help of a file dialog the window owns
  // A paint: the surface, already erased inside clip and limited to it.
  std::function<void(Canvas& canvas, const Rect& clip)> on_paint;
  std::function<void(const MouseEvent& event)> on_mouse;
  // The wheel: a signed rotation in whole notches of 120 (positive away from the user).
  std::function<void(int rotation)> on_wheel;
  // A vertical scroll bar of the window: its id, the request and, for a thumb request, the
  // position.
  std::function<void(int control, int request, int position)> on_vscroll;
};

void set_window_procedure(WindowProcedure procedure);
const WindowProcedure& window_procedure();

// Delivers a command at once (as a sent message).  False when nothing handled it.
bool send_command(int command);

// The quit request: set by post_quit, read by the loop.
void request_quit(int exit_code);
bool quit_requested();
int quit_code();
void clear_quit();

// Modal loops (dialogs, message boxes, file dialogs) running now.  Hosts open a ModalScope
// while they run one.
int modal_depth();
class ModalScope {
 public:
  ModalScope();
  ~ModalScope();
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;
};

}  // namespace pelmar::platform
