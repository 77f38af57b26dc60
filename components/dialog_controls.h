// Small control rules every component dialog applies the same way.
#pragma once

#include <functional>
#include <initializer_list>
#include <string_view>

#include "platform/dialog.h"

namespace pelmar {

inline bool has_text(const platform::Dialog& d, int id) { return !d.item_text(id).empty(); }

// The "<>" button of a field: enabled while the field is enabled, holds text and its fix box is
// clear.
inline void update_bounds_button(platform::Dialog& d, int field, int fix, int button) {
  d.enable_item(button, d.is_enabled(field) && has_text(d, field) && !d.is_checked(fix));
}

// Checks `id` and clears the other radio buttons of its group.
inline void check_radio(platform::Dialog& d, int id, std::initializer_list<int> group) {
  for (int other : group) d.check(other, other == id);
}

inline void enable_items(platform::Dialog& d, std::initializer_list<int> ids, bool enabled) {
  for (int id : ids) d.enable_item(id, enabled);
}

// The rules of an Add dialog: what it does at opening, on a change of a field's text, on a click
// of a button other than OK and Cancel, and on OK; its help text of a control.  Cancel ends the
// dialog with 0.
struct AddDialogRules {
  std::function<void(platform::Dialog&)> open;
  std::function<void(platform::Dialog&, int id)> field;
  std::function<void(platform::Dialog&, int id)> button;
  std::function<void(platform::Dialog&)> ok;
  std::string_view (*help)(int id) = nullptr;
};
platform::DialogProc add_dialog_proc(AddDialogRules rules);

}  // namespace pelmar
