/*
 * Builds the table of default hooks that work with no display, and keeps one shared table of them.
 * The defaults write message boxes to stderr and queue posted commands in a deque. Painting goes
 * to the headless window and frame changes to frame_state(). The default loop delivers queued
 * commands through send_command and ends itself once nothing is left. reset_hooks puts the
 * defaults back and clears every piece of shared state the defaults use.
 */
#include "platform/hooks.h"

#include <cstdio>
#include <deque>

#include "platform/dialog.h"
#include "platform/file_dialog.h"
#include "platform/frame.h"
#include "platform/headless_window.h"
#include "platform/printer.h"
#include "platform/window.h"

namespace pelmar::platform {
namespace {

std::deque<int>& posted_queue() {
  static std::deque<int> queue;
  return queue;
}

Hooks make_defaults() {
  Hooks h;
  h.message_box = [](const MessageBoxRequest& r) {
    ModalScope modal;
    std::fprintf(stderr, "%s: %s\n", r.caption.c_str(), r.text.c_str());
    // Answers at once with the box's default button, so no caller ever waits for a person.
    return default_answer(r);
  };
  h.post_command = [](int command) { posted_queue().push_back(command); };
  h.invalidate = [](const Rect* rect, bool) { headless_invalidate(rect); };
  h.update_now = [] { headless_update(); };
  h.invalidate_status_strip = [] { headless_invalidate(nullptr); };
  h.draw_on_window = [](const std::function<void(Canvas&)>& draw) {
    draw(headless_surface());
    return true;
  };
  h.picture_size = [](int) { return Point{}; };
  // Print and page setup answer as cancelled, and render_picture reports no surface.
  h.print = [](const PrintRequest&, const std::function<bool(PrintJob&)>&) { return PrintOutcome{}; };
  h.page_setup = [](PageValues&, const std::function<void(Canvas&, const Rect&)>&) { return false; };
  h.render_picture = [](int, int, const std::function<void(Canvas&)>&, std::vector<std::uint32_t>&) {
    return false;
  };
  h.set_menu_enabled = [](int id, bool on) { frame_state().set_menu_enabled(id, on); };
  h.set_toolbar_enabled = [](int id, bool on) { frame_state().set_toolbar_enabled(id, on); };
  h.set_button_enabled = [](int id, bool on) { frame_state().set_button_enabled(id, on); };
  h.set_button_text = [](int id, const std::string& text) { frame_state().set_button_text(id, text); };
  h.focus_main_window = [](int) {};
  h.help_popup = [](std::string_view, Point) { return 0; };
  h.cursor_position = [] { return Point{}; };
  h.set_menu_checked = [](int id, bool on) { frame_state().set_menu_checked(id, on); };
  h.set_cursor = [](int cursor, bool class_cursor, bool) {
    if (class_cursor) frame_state().set_class_cursor(cursor);
  };
  h.show_pointer = [](bool) {};
  h.track_popup_menu = [](const MenuItem&, Point) {};
  h.create_scroll_bar = [](int, Rect, int, int, int, int) {};
  h.set_scroll_position = [](int, int) {};
  h.destroy_control = [](int id) { frame_state().remove_button(id); };
  h.run_dialog = run_headless_dialog;
  h.file_dialog = [](const FileDialogRequest&) {
    ModalScope modal;
    return FileDialogResult{};
  };
  h.start_process = [](const std::string&, const std::vector<std::string>&) { return 0; };
  h.process_exit_code = [](int, int&) { return false; };
  h.end_process = [](int) {};
  h.create_main_window = [](const MainWindowSpec& spec) {
    frame_state().set_caption(spec.caption);
    frame_state().add_menu(spec.menu);
    if (window_procedure().on_create) window_procedure().on_create();
    return true;
  };
  h.create_toolbar = [](const std::vector<ToolbarButton>& buttons) {
    frame_state().add_toolbar(buttons);
    // A fixed toolbar height of 22 pixels.
    return 22;
  };
  h.create_button = [](int id, const std::string& text, Rect rect, bool enabled) {
    frame_state().add_button(id, text, rect, enabled);
  };
  h.move_control = [](int id, Rect rect) { frame_state().move_button(id, rect); };
  h.install_accelerators = [](const std::vector<Accelerator>&) {};
  h.window_metrics = [] { return WindowMetrics{}; };
  h.client_rect = [] {
    // Uses default-constructed WindowMetrics (1024 × 768), not the window_metrics hook, so
    // replacing that hook alone leaves this rectangle unchanged.
    const WindowMetrics m;
    return Rect{0, 0, m.screen_width, m.screen_height};
  };
  h.set_caption = [](const std::string& caption) { frame_state().set_caption(caption); };
  h.set_start_picture = [](std::span<const std::uint8_t>) { return true; };
  // Without a display only posted commands can arrive: deliver them until none is left.
  h.pump_messages = [] {
    int command = 0;
    while (!quit_requested() && take_posted_command(command)) send_command(command);
    return !quit_requested();
  };
  // Nothing else can ever arrive, so waiting would never end: end the loop instead.
  h.wait_message = [] {
    // request_quit is called only when no quit is requested yet, so an earlier exit code is not
    // replaced by 0.
    if (!quit_requested()) request_quit(0);
  };
  h.post_quit = [](int exit_code) { request_quit(exit_code); };
  return h;
}

}  // namespace

int default_answer(const MessageBoxRequest& r) {
  static constexpr int kAnswers[][3] = {
      {kIdOk, kIdOk, kIdOk},           // OK
      {kIdOk, kIdCancel, kIdCancel},   // OK, Cancel
      {kIdOk, kIdOk, kIdOk},           // (abort/retry/ignore: unused)
      {kIdYes, kIdNo, kIdCancel},      // Yes, No, Cancel
      {kIdYes, kIdNo, kIdNo},          // Yes, No
      {kIdRetry, kIdCancel, kIdCancel} // Retry, Cancel
  };
  // An unknown button set falls back to OK, and a default position outside 1..3 falls back to 1.
  // Examples: kYesNo (4) with default 2 gives kIdNo, kYesNoCancel with 3 gives kIdCancel, and
  // buttons 9 gives kIdOk.
  const int set = (r.buttons >= 0 && r.buttons <= 5) ? r.buttons : 0;
  const int pos = (r.default_button >= 1 && r.default_button <= 3) ? r.default_button : 1;
  return kAnswers[set][pos - 1];
}

Hooks& hooks() {
  // Built once, on first use.
  static Hooks table = make_defaults();
  return table;
}

void reset_hooks() {
  // Any hook the GUI installed is dropped. The queue, frame state, quit flag, dialog users, window
  // procedure and headless surface are then emptied, so each test starts alike.
  hooks() = make_defaults();
  posted_queue().clear();
  frame_state().clear();
  clear_quit();
  clear_dialog_users();
  set_window_procedure({});
  headless_reset();
}

int message_box(std::string_view text, std::string_view caption, int buttons, int icon,
                int default_button) {
  MessageBoxRequest r;
  r.text = std::string(text);
  r.caption = std::string(caption);
  r.buttons = buttons;
  r.icon = icon;
  r.default_button = default_button;
  return hooks().message_box(r);
}

void post_command(int command) { hooks().post_command(command); }

bool take_posted_command(int& command) {
  auto& q = posted_queue();
  // Oldest first; on an empty queue command is left untouched.
  if (q.empty()) return false;
  command = q.front();
  q.pop_front();
  return true;
}

}  // namespace pelmar::platform
