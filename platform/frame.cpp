/*
 * Builds menu trees from small factory functions and keeps the running window's item states in
 * maps keyed by id. add_menu walks a menu tree recursively and stores each command's enabled state
 * as the inverse of its grey flag, while add_toolbar and add_button fill their own maps. The
 * setters change existing entries only. The queries give a fixed answer for a missing id.
 * frame_state() returns one shared instance, which the default hooks write into and reset_hooks
 * clears.
 */
#include "platform/frame.h"

namespace pelmar::platform {

MenuItem menu_command(int id, std::string text, bool grey) {
  MenuItem item;
  item.kind = MenuItem::Kind::Command;
  item.id = id;
  item.text = std::move(text);
  item.grey = grey;
  return item;
}

MenuItem menu_separator() {
  MenuItem item;
  item.kind = MenuItem::Kind::Separator;
  return item;
}

MenuItem menu_popup(std::string text, std::vector<MenuItem> items) {
  MenuItem item;
  item.kind = MenuItem::Kind::Popup;
  item.text = std::move(text);
  item.items = std::move(items);
  return item;
}

namespace {

// Depth-first, so a popup's commands take the popup's place and separators are skipped: {1,
// popup{2, 3}, 4} gives 1, 2, 3, 4.
void collect(const std::vector<MenuItem>& items, std::vector<int>& out) {
  for (const auto& item : items) {
    if (item.kind == MenuItem::Kind::Command) out.push_back(item.id);
    if (item.kind == MenuItem::Kind::Popup) collect(item.items, out);
  }
}

// A command id that appears twice in the tree keeps the grey flag of its last appearance in menu
// order.
void add_items(const std::vector<MenuItem>& items, std::map<int, bool>& grey) {
  for (const auto& item : items) {
    if (item.kind == MenuItem::Kind::Command) grey[item.id] = item.grey;
    if (item.kind == MenuItem::Kind::Popup) add_items(item.items, grey);
  }
}

}  // namespace

std::vector<int> menu_commands(const std::vector<MenuItem>& menu) {
  std::vector<int> out;
  collect(menu, out);
  return out;
}

void FrameState::clear() {
  menu_.clear();
  toolbar_.clear();
  buttons_.clear();
  caption_.clear();
  class_cursor_ = 0;
}

void FrameState::add_menu(const std::vector<MenuItem>& menu) {
  std::map<int, bool> grey;
  add_items(menu, grey);
  // Each command of this menu is replaced as enabled = !grey with its check mark cleared. Entries
  // from an earlier call that are not in this menu stay, because nothing is removed here.
  for (const auto& [id, g] : grey) menu_[id] = Item{!g, false};
}

void FrameState::add_toolbar(const std::vector<ToolbarButton>& buttons) {
  // Command 0 is a separator and gets no entry. A command repeated on the toolbar keeps the
  // enabled state of its last button.
  for (const auto& b : buttons)
    if (b.command != 0) toolbar_[b.command] = Item{b.enabled, false};
}

void FrameState::add_button(int id, const std::string& text, Rect rect, bool enabled) {
  // An existing button with the same id is replaced whole.
  buttons_[id] = Button{text, rect, enabled};
}

void FrameState::set_menu_enabled(int id, bool enabled) {
  // An unknown id is ignored rather than created, so a state set before add_menu is lost.
  if (auto it = menu_.find(id); it != menu_.end()) it->second.enabled = enabled;
}

void FrameState::set_menu_checked(int id, bool checked) {
  if (auto it = menu_.find(id); it != menu_.end()) it->second.checked = checked;
}

void FrameState::set_toolbar_enabled(int id, bool enabled) {
  if (auto it = toolbar_.find(id); it != toolbar_.end()) it->second.enabled = enabled;
}

void FrameState::set_button_enabled(int id, bool enabled) {
  if (auto it = buttons_.find(id); it != buttons_.end()) it->second.enabled = enabled;
}

void FrameState::set_button_text(int id, const std::string& text) {
  if (auto it = buttons_.find(id); it != buttons_.end()) it->second.text = text;
}

void FrameState::move_button(int id, Rect rect) {
  if (auto it = buttons_.find(id); it != buttons_.end()) it->second.rect = rect;
}

void FrameState::remove_button(int id) { buttons_.erase(id); }

int FrameState::menu_state(int id) const {
  const auto it = menu_.find(id);
  if (it == menu_.end()) return -1;
  // A disabled, checked item answers 0x1 | 0x8 = 9. An enabled, unchecked item answers 0, and a
  // missing id answers -1.
  return (it->second.enabled ? 0 : kMenuGrayed) | (it->second.checked ? kMenuChecked : 0);
}

bool FrameState::toolbar_enabled(int id) const {
  const auto it = toolbar_.find(id);
  return it != toolbar_.end() && it->second.enabled;
}

bool FrameState::has_button(int id) const { return buttons_.count(id) != 0; }

bool FrameState::button_enabled(int id) const {
  const auto it = buttons_.find(id);
  return it != buttons_.end() && it->second.enabled;
}

Rect FrameState::button_rect(int id) const {
  const auto it = buttons_.find(id);
  // A missing button answers an all-zero Rect and an empty text.
  return it == buttons_.end() ? Rect{} : it->second.rect;
}

std::string FrameState::button_text(int id) const {
  const auto it = buttons_.find(id);
  return it == buttons_.end() ? std::string() : it->second.text;
}

std::vector<int> FrameState::enabled_toolbar_buttons() const {
  std::vector<int> out;
  // Map order, so ids come out ascending, not in toolbar order.
  for (const auto& [id, item] : toolbar_)
    if (item.enabled) out.push_back(id);
  return out;
}

std::vector<int> FrameState::buttons() const {
  std::vector<int> out;
  for (const auto& [id, b] : buttons_) out.push_back(id);
  return out;
}

FrameState& frame_state() {
  // Created on first use and shared by every caller.
  static FrameState state;
  return state;
}

}  // namespace pelmar::platform
