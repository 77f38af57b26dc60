// The services the system needs of the windowing platform, as one table of replaceable hooks.
// Every hook has a default that works without a display, so the command-line driver and the tests
// link no Qt; the GUI installs its own implementations at start-up.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace pelmar::platform {

// Message-box buttons, icons and answers, with the values of the original system.
enum Buttons { kOk = 0, kOkCancel = 1, kYesNoCancel = 3, kYesNo = 4, kRetryCancel = 5 };
enum Icon { kNoIcon = 0, kIconError = 0x10, kIconQuestion = 0x20, kIconWarning = 0x30,
            kIconInformation = 0x40 };
enum Answer { kIdOk = 1, kIdCancel = 2, kIdRetry = 4, kIdYes = 6, kIdNo = 7 };

struct Point { int x = 0; int y = 0; };
struct Rect { int left = 0; int top = 0; int right = 0; int bottom = 0; };   // right/bottom exclusive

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

struct Hooks {
  std::function<int(const MessageBoxRequest&)> message_box;          // default: stderr, default button
  std::function<void(int command)> post_command;                     // default: in-memory queue
  std::function<void(const Rect* rect, bool erase)> invalidate;      // default: nothing visible
  std::function<void()> update_now;                                  // paint what is invalid
  std::function<void()> invalidate_status_strip;                     // the status strip only
  std::function<void(int command, bool enabled)> set_menu_enabled;
  std::function<void(int command, bool enabled)> set_toolbar_enabled;
  std::function<void(int control, bool enabled)> set_button_enabled;
  std::function<void(int control)> focus_main_window;
  std::function<int(std::string_view text, Point screen)> help_popup;   // default: nothing shown
  std::function<Point()> cursor_position;
};

Hooks& hooks();
void reset_hooks();   // back to the headless defaults

// Shorthands through the table.
int message_box(std::string_view text, std::string_view caption, int buttons = kOk,
                int icon = kNoIcon, int default_button = 1);
void post_command(int command);

// Commands posted while no window is installed (the headless queue), oldest first.
bool take_posted_command(int& command);

}  // namespace pelmar::platform
