// The services the system needs of the windowing platform, as one table of replaceable hooks.
// Every hook has a default that works without a display, so the command-line driver and the tests
// link no Qt; the GUI installs its own implementations at start-up.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "platform/geometry.h"

namespace pelmar::platform {

// Message-box buttons, icons and answers, with the values of the original system.
enum Buttons { kOk = 0, kOkCancel = 1, kYesNoCancel = 3, kYesNo = 4, kRetryCancel = 5 };
enum Icon { kNoIcon = 0, kIconError = 0x10, kIconQuestion = 0x20, kIconWarning = 0x30,
            kIconInformation = 0x40 };
enum Answer { kIdOk = 1, kIdCancel = 2, kIdRetry = 4, kIdYes = 6, kIdNo = 7 };

// Pointer shapes of the main window.
enum Cursor { kCursorArrow = 0, kCursorWait = 1, kCursorProgram = 2, kCursorPick = 3,
              kCursorHidden = 4 };

// The exit code a process reports while it runs.
inline constexpr int kStillActive = 259;

struct MessageBoxRequest {
  std::string text;
  std::string caption;
  int buttons = kOk;
  int icon = kNoIcon;
  int default_button = 1;   // 1-based position of the default button
  bool system_modal = false;
};

// The answer a box gives when nobody can click: its default button.
int default_answer(const MessageBoxRequest& request);

struct DialogTemplate;
struct DialogProc;
struct FileDialogRequest;
struct FileDialogResult;
struct PrintRequest;
struct PrintOutcome;
struct PageValues;
class PrintJob;
struct MainWindowSpec;
struct MenuItem;
struct ToolbarButton;
struct Accelerator;

// Text metrics of the main window's font and the screen size, in pixels.
struct WindowMetrics {
  int line_height = 16;     // character height plus external leading
  int char_width = 7;       // average character width
  int screen_width = 1024;
  int screen_height = 768;
};

struct Hooks {
  std::function<int(const MessageBoxRequest&)> message_box;          // default: stderr, default button
  // A person answers the message boxes (the window); headless, a box is answered at once, so a
  // wait that asks again and again must end by itself.
  bool person_answers = false;
  // How long a headless wait for a file that another program holds goes on before it gives up,
  // in milliseconds (the tests shorten it).
  int headless_file_wait_ms = 3000;
  std::function<void(int command)> post_command;                     // default: in-memory queue
  std::function<void(const Rect* rect, bool erase)> invalidate;      // default: nothing visible
  std::function<void()> update_now;                                  // paint what is invalid
  std::function<void()> invalidate_status_strip;                     // the status strip only
  // Drawing on the window outside a paint (markers, pointer feedback): the window's surface,
  // shown once draw returns.  False when there is no window.
  std::function<bool(const std::function<void(Canvas&)>& draw)> draw_on_window;
  // The size of a picture the window's surface knows (Picture), {0, 0} when it has none.
  std::function<Point(int picture)> picture_size;
  // Draws a picture of width × height pixels on a white surface of 96 pixels per inch, without
  // antialiasing (so that it keeps few colours), and copies its pixels out: 0x00RRGGBB, rows top
  // first.  False when there is no surface to draw on (the default).
  std::function<bool(int width, int height, const std::function<void(Canvas&)>& draw,
                     std::vector<std::uint32_t>& pixels)>
      render_picture;
  std::function<void(int command, bool enabled)> set_menu_enabled;   // default: frame state only
  std::function<void(int command, bool enabled)> set_toolbar_enabled;
  std::function<void(int control, bool enabled)> set_button_enabled;
  std::function<void(int control, const std::string& text)> set_button_text;   // default: frame state only
  std::function<void(int control)> focus_main_window;
  std::function<int(std::string_view text, Point screen)> help_popup;   // default: nothing shown
  std::function<Point()> cursor_position;

  // Menus: the check mark of an item (default: frame state only).
  std::function<void(int command, bool checked)> set_menu_checked;
  // The pointer shape: the class cursor of the main window and/or the current pointer.
  std::function<void(int cursor, bool class_cursor, bool current)> set_cursor;
  // Hides the pointer over the main window (while a handle is dragged) or shows it again.
  std::function<void(bool shown)> show_pointer;

  // A modal dialog from a template; the result passed to end_dialog.  Default: the headless
  // runner, driven by the scripted users of dialog_user.h.
  std::function<int(const DialogTemplate&, const DialogProc&)> run_dialog;
  // An open or save file dialog.  Default: cancelled.
  std::function<FileDialogResult(const FileDialogRequest&)> file_dialog;
  // The print dialog, then the job: body draws the pages.  Default: cancelled.
  std::function<PrintOutcome(const PrintRequest&, const std::function<bool(PrintJob&)>& body)> print;
  // The page setup dialog on the values, its sample page drawn with the preview (on the page's
  // surface, inside the margins); false after Cancel (the default).
  std::function<bool(PageValues&, const std::function<void(Canvas&, const Rect&)>& preview)> page_setup;

  // Processes (the external editor): a handle > 0, or 0 when the program could not be started.
  std::function<int(const std::string& program, const std::vector<std::string>& args)>
      start_process;
  // kStillActive while it runs, else its exit code; false when the handle is unknown.
  std::function<bool(int process, int& exit_code)> process_exit_code;
  std::function<void(int process)> end_process;   // ends it and forgets the handle

  // The main window host.  create_main_window makes the window with its menu, calls the window
  // procedure's on_create while it is being made, then shows it; false when it cannot be made.
  std::function<bool(const MainWindowSpec&)> create_main_window;
  std::function<int(const std::vector<ToolbarButton>&)> create_toolbar;   // its height
  std::function<void(int id, const std::string& text, Rect rect, bool enabled)> create_button;
  std::function<void(int id, Rect rect)> move_control;                    // nothing when absent
  std::function<void(const std::vector<Accelerator>&)> install_accelerators;
  std::function<WindowMetrics()> window_metrics;
  std::function<Rect()> client_rect;
  std::function<void(const std::string& caption)> set_caption;
  // A popup menu over the main window, opened at a client point (mapped to the screen) and
  // tracked; the chosen item's command is posted to the window.  Default: nothing shown.
  std::function<void(const MenuItem& popup, Point client)> track_popup_menu;
  // A vertical scroll bar child of the main window: made (or remade) with its range, page and
  // position, its position moved, and any child control destroyed.
  std::function<void(int id, Rect rect, int minimum, int maximum, int page, int position)>
      create_scroll_bar;
  std::function<void(int id, int position)> set_scroll_position;
  std::function<void(int id)> destroy_control;
  // The start-screen picture, a checked BMP file's bytes; false when it cannot be decoded.
  std::function<bool(std::span<const std::uint8_t> bmp)> set_start_picture;

  // The message loop: pump_messages handles every pending message and posted command (also those
  // posted meanwhile) and returns false once the quit was requested; wait_message blocks until
  // something arrives; post_quit requests the end of the loop with the exit code.
  std::function<bool()> pump_messages;
  std::function<void()> wait_message;
  std::function<void(int exit_code)> post_quit;
};

Hooks& hooks();
void reset_hooks();   // back to the headless defaults, with empty frame state and queues

// Shorthands through the table.
int message_box(std::string_view text, std::string_view caption, int buttons = kOk,
                int icon = kNoIcon, int default_button = 1);
void post_command(int command);

// Commands posted while no window is installed (the headless queue), oldest first.
bool take_posted_command(int& command);

}  // namespace pelmar::platform
