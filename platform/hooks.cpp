#include "platform/hooks.h"

#include <cstdio>
#include <deque>

namespace pelmar::platform {
namespace {

std::deque<int>& posted_queue() {
  static std::deque<int> queue;
  return queue;
}

Hooks make_defaults() {
  Hooks h;
  h.message_box = [](const MessageBoxRequest& r) {
    std::fprintf(stderr, "%s: %s\n", r.caption.c_str(), r.text.c_str());
    return default_answer(r);
  };
  h.post_command = [](int command) { posted_queue().push_back(command); };
  h.invalidate = [](const Rect*, bool) {};
  h.update_now = [] {};
  h.invalidate_status_strip = [] {};
  h.set_menu_enabled = [](int, bool) {};
  h.set_toolbar_enabled = [](int, bool) {};
  h.set_button_enabled = [](int, bool) {};
  h.focus_main_window = [](int) {};
  h.help_popup = [](std::string_view, Point) { return 0; };
  h.cursor_position = [] { return Point{}; };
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
  const int set = (r.buttons >= 0 && r.buttons <= 5) ? r.buttons : 0;
  const int pos = (r.default_button >= 1 && r.default_button <= 3) ? r.default_button : 1;
  return kAnswers[set][pos - 1];
}

Hooks& hooks() {
  static Hooks table = make_defaults();
  return table;
}

void reset_hooks() {
  hooks() = make_defaults();
  posted_queue().clear();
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
  if (q.empty()) return false;
  command = q.front();
  q.pop_front();
  return true;
}

}  // namespace pelmar::platform
