// Small control rules every component dialog applies the same way.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "components/accepted_field.h"
#include "platform/dialog.h"

namespace pelmar {

// What a group's label adds while the mouse may still set its value (the Add dialogs).
inline constexpr std::string_view kClickSuffix = " - can be set by mouse click";
inline constexpr std::string_view kDragSuffix = " - can be set by horizontal mouse drag";

inline bool has_text(const platform::Dialog& d, int id) { return !d.item_text(id).empty(); }

// A group's label, with kClickSuffix while the mouse may still set its value.
inline void show_click_label(platform::Dialog& d, int group, const std::string& label, bool left_to_click) {
  d.set_item_text(group, label + (left_to_click ? std::string(kClickSuffix) : ""));
}

// The "<>" button of a field: enabled while the field is enabled, holds text and its fix box is
// clear.
inline void update_bounds_button(platform::Dialog& d, int field, int fix, int button) {
  d.enable_item(button, d.is_enabled(field) && has_text(d, field) && !d.is_checked(fix));
}

// The "<>" buttons of the fields that share one fix box (the two widths).
inline void update_bounds_buttons(platform::Dialog& d, int fix, std::initializer_list<std::pair<int, int>> fields) {
  for (const auto& [field, button] : fields) update_bounds_button(d, field, fix, button);
}

// Checks `id` and clears the other radio buttons of its group.
inline void check_radio(platform::Dialog& d, int id, std::initializer_list<int> group) {
  for (int other : group) d.check(other, other == id);
}

inline void enable_items(platform::Dialog& d, std::initializer_list<int> ids, bool enabled) {
  for (int id : ids) d.enable_item(id, enabled);
}

// The rules of a component dialog: what it does at opening, on a change of a field's text, on a
// click of a button other than OK and Cancel, on OK and on Cancel (before it ends the dialog with
// 0); its help text of a control.
struct AddDialogRules {
  std::function<void(platform::Dialog&)> open;
  std::function<void(platform::Dialog&, int id)> field;
  std::function<void(platform::Dialog&, int id)> button;
  std::function<void(platform::Dialog&)> ok;
  std::function<void(platform::Dialog&)> cancel;
  std::string_view (*help)(int id) = nullptr;
};
platform::DialogProc add_dialog_proc(AddDialogRules rules);

// The rules of a component dialog as functions of the dialog, its own state (made afresh for each
// run of the procedure) and the spectrum k it edits.
template <typename State>
struct StatefulDialogParts {
  void (*open)(platform::Dialog&, State&, int k) = nullptr;
  void (*field)(platform::Dialog&, const State&, int id) = nullptr;
  void (*button)(platform::Dialog&, State&, int id, int k) = nullptr;
  void (*ok)(platform::Dialog&, State&, int k) = nullptr;
  std::string_view (*help)(int id) = nullptr;
  void (*cancel)(const State&) = nullptr;
};

// The rules with a state that starts as `initial`.
template <typename State>
AddDialogRules stateful_dialog_rules(int k, StatefulDialogParts<State> parts, State initial = {}) {
  auto state = std::make_shared<State>(std::move(initial));
  AddDialogRules rules;
  if (parts.open) rules.open = [state, k, f = parts.open](platform::Dialog& d) { f(d, *state, k); };
  if (parts.field) rules.field = [state, f = parts.field](platform::Dialog& d, int id) { f(d, *state, id); };
  if (parts.button)
    rules.button = [state, k, f = parts.button](platform::Dialog& d, int id) { f(d, *state, id, k); };
  if (parts.ok) rules.ok = [state, k, f = parts.ok](platform::Dialog& d) { f(d, *state, k); };
  rules.help = parts.help;
  if (parts.cancel) rules.cancel = [state, f = parts.cancel](platform::Dialog&) { f(*state); };
  return rules;
}

// The procedure of a component's edit dialog: its own state starts with the chooser of the
// determining component for a new tie.
template <typename State>
platform::DialogProc edit_dialog_proc(int k, StatefulDialogParts<State> parts, DeterminingChooser choose) {
  State initial;
  initial.choose = std::move(choose);
  return add_dialog_proc(stateful_dialog_rules<State>(k, parts, std::move(initial)));
}

}  // namespace pelmar
