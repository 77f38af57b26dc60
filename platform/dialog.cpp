/*
 * Keeps a dialog's control states in a vector built from its template, and reports changes on two
 * channels: the host's observer hears the id of whatever changed, and the dialog procedure hears
 * commands with notification codes, but only while the dialog is open. The procedure's setters
 * change state and tell the observer. The user_* methods first check that the control is usable,
 * then apply the action, then raise the command. start must run before any command reaches the
 * procedure. Headless runs give each dialog the next scripted user queued under its name, and
 * cancel whatever is still open when that user is done.
 */
#include "platform/dialog.h"

#include <cstdio>
#include <deque>
#include <utility>

#include "platform/hooks.h"
#include "platform/window.h"

namespace pelmar::platform {

namespace {

// The plain and the default push button both count as push buttons, for Enter.
bool is_push_button(ControlKind kind) {
  return kind == ControlKind::PushButton || kind == ControlKind::DefPushButton;
}

// Labels, frames and kStyleNoFocus controls never take the focus; callers check enabled and
// visible themselves.
bool takes_focus(const ControlState& c) {
  return c.kind != ControlKind::Static && c.kind != ControlKind::GroupBox &&
         (c.style & kStyleNoFocus) == 0;
}

// A control's state as its template makes it.
ControlState initial_state(const ControlTemplate& t) {
  ControlState c;
  c.id = t.id;
  c.kind = t.kind;
  c.style = t.style;
  c.text = t.text;
  // The style bits only seed these flags; enable_item later changes enabled without touching
  // style.
  c.enabled = (t.style & kStyleDisabled) == 0;
  c.visible = (t.style & kStyleHidden) == 0;
  c.read_only = (t.style & kStyleReadOnly) != 0;
  return c;
}

}  // namespace

// The template is copied so that add_control and remove_control can keep template_.controls in
// step, index for index, with controls_.
Dialog::Dialog(const DialogTemplate& dialog_template, const DialogProc& procedure)
    : template_(dialog_template), procedure_(procedure), caption_(dialog_template.caption) {
  controls_.reserve(template_.controls.size());
  for (const auto& t : template_.controls) controls_.push_back(initial_state(t));
}

const ControlState* Dialog::find(int id) const {
  // Any number of controls may carry kStaticId, so it never resolves to one; otherwise the first
  // control with the id wins.
  if (id == kStaticId) return nullptr;
  for (const auto& c : controls_)
    if (c.id == id) return &c;
  return nullptr;
}

ControlState* Dialog::find_mutable(int id) {
  // Reuses the const lookup; the cast is sound because *this is not const here.
  return const_cast<ControlState*>(std::as_const(*this).find(id));
}

void Dialog::changed(int id) {
  if (observer_changed_) observer_changed_(id);
}

void Dialog::command(int id, int notify) {
  // Commands before start or after end_dialog are dropped, so the procedure never hears a closed
  // dialog.
  if (open_ && procedure_.on_command) procedure_.on_command(*this, id, notify);
}

bool Dialog::usable(const ControlState* c) const {
  return open_ && c != nullptr && c->enabled && c->visible;
}

std::string Dialog::item_text(int id, int max_chars) const {
  const ControlState* c = find(id);
  if (c == nullptr) return {};
  // The cut counts chars of the string; for example "Hello" with max_chars 3 gives "Hel", and a
  // negative max_chars gives the whole text.
  if (max_chars >= 0 && c->text.size() > static_cast<std::size_t>(max_chars))
    return c->text.substr(0, static_cast<std::size_t>(max_chars));
  return c->text;
}

void Dialog::set_item_text(int id, std::string_view text) {
  ControlState* c = find_mutable(id);
  if (c == nullptr) return;
  c->text.assign(text);
  changed(id);
  // Before start this only changes the state, because command drops the notification while the
  // dialog is closed.
  if (c->kind == ControlKind::Edit) command(id, kEnChange);
}

bool Dialog::is_checked(int id) const {
  const ControlState* c = find(id);
  return c != nullptr && c->checked;
}

void Dialog::check(int id, bool checked) {
  ControlState* c = find_mutable(id);
  if (c == nullptr) return;
  c->checked = checked;
  changed(id);
}

void Dialog::enable_item(int id, bool enabled) {
  ControlState* c = find_mutable(id);
  if (c == nullptr) return;
  c->enabled = enabled;
  changed(id);
}

bool Dialog::is_enabled(int id) const {
  const ControlState* c = find(id);
  return c != nullptr && c->enabled;
}

void Dialog::set_focus(int id) {
  ControlState* c = find_mutable(id);
  // Focusing the focused control again sends no kill and set pair.
  if (c == nullptr || id == focus_) return;
  // focus_ changes before the old control's kill-focus notification, so a handler calling focus()
  // already sees the new control.
  const int old = focus_;
  focus_ = id;
  if (const ControlState* o = find(old); o != nullptr && o->kind == ControlKind::Edit)
    command(old, kEnKillFocus);
  else if (o != nullptr && o->kind == ControlKind::ComboBox)
    command(old, kCbnKillFocus);
  // A kill-focus handler that adds controls can reallocate controls_ and leave c dangling. If it
  // removed the control, remove_control has already reset focus_.
  c = find_mutable(id);   // the procedure may have made or destroyed controls meanwhile
  if (c == nullptr) return;
  changed(id);
  // Only edits hear that they gained the focus; a combo box only hears that it lost it.
  if (c->kind == ControlKind::Edit) command(id, kEnSetFocus);
}

void Dialog::clear_items(int id) {
  ControlState* c = find_mutable(id);
  if (c == nullptr) return;
  c->items.clear();
  // -1 is "nothing chosen", the same answer selected_item gives for an absent control.
  c->selection = -1;
  changed(id);
}

void Dialog::add_item(int id, std::string_view text) {
  ControlState* c = find_mutable(id);
  if (c == nullptr) return;
  c->items.emplace_back(text);
  changed(id);
}

void Dialog::set_item_colours(int id, Colour background, Colour text) {
  ControlState* c = find_mutable(id);
  if (c == nullptr) return;
  c->coloured = true;
  c->background = background;
  c->text_colour = text;
  changed(id);
}

void Dialog::set_item_picture(int id, ControlPicture picture) {
  ControlState* c = find_mutable(id);
  if (c == nullptr) return;
  // A pointer to const, so that copies of the ControlState share one picture.
  c->picture = std::make_shared<const ControlPicture>(std::move(picture));
  changed(id);
}

void Dialog::clear_item_colours(int id) {
  ControlState* c = find_mutable(id);
  // Clearing colours a control does not have tells the observer nothing.
  if (c == nullptr || !c->coloured) return;
  c->coloured = false;
  changed(id);
}

int Dialog::selected_item(int id) const {
  const ControlState* c = find(id);
  return c == nullptr ? -1 : c->selection;
}

void Dialog::end_dialog(int result) {
  // A second end_dialog is ignored, so the first result stands and the observer hears the end
  // once.
  if (!open_) return;
  open_ = false;
  result_ = result;
  if (observer_ended_) observer_ended_(result);
}

void Dialog::add_control(const ControlTemplate& t) {
  // An addressable id must be unique; kStaticId or an id already in use is ignored silently.
  if (t.id == kStaticId || find(t.id) != nullptr) return;
  template_.controls.push_back(t);
  // Appending can reallocate controls_, which leaves any ControlState pointer taken before the
  // call dangling.
  controls_.push_back(initial_state(t));
  changed(t.id);
}

void Dialog::remove_control(int id) {
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    // One index serves both vectors, because they are kept in step.
    if (controls_[i].id != id || id == kStaticId) continue;
    controls_.erase(controls_.begin() + static_cast<std::ptrdiff_t>(i));
    template_.controls.erase(template_.controls.begin() + static_cast<std::ptrdiff_t>(i));
    // The focus falls to 0 without any kill-focus notification.
    if (focus_ == id) focus_ = 0;
    changed(id);
    return;
  }
}

void Dialog::set_caption(std::string_view caption) {
  caption_.assign(caption);
  changed(kCaptionChanged);
}

void Dialog::resize(int cx, int cy) {
  template_.cx = cx;
  template_.cy = cy;
  changed(kSizeChanged);
}

void Dialog::start() {
  // open_ is set before on_init, so commands raised during init reach the procedure and it may end
  // the dialog at once.
  open_ = true;
  result_ = 0;
  if (procedure_.on_init) procedure_.on_init(*this);
  // No default focus if on_init ended the dialog or chose a focus itself.
  if (!open_ || focus_ != 0) return;
  // The first control, in template order, that can take the focus and is enabled and visible.
  for (const auto& c : controls_) {
    if (c.id != kStaticId && takes_focus(c) && c.enabled && c.visible) {
      set_focus(c.id);
      break;
    }
  }
}

void Dialog::user_type(int id, std::string_view text) {
  ControlState* c = find_mutable(id);
  // usable rules out a closed dialog and a disabled, hidden or absent control; a read-only control
  // ignores typing as well.
  if (!usable(c) || c->read_only) return;
  if (c->kind != ControlKind::Edit && c->kind != ControlKind::ComboBox) return;
  c->text.assign(text);
  changed(id);
  command(id, c->kind == ControlKind::Edit ? kEnChange : kCbnEditChange);
}

void Dialog::user_click(int id) {
  ControlState* c = find_mutable(id);
  if (!usable(c)) return;
  if (c->kind == ControlKind::CheckBox) {
    c->checked = !c->checked;
    changed(id);
  } else if (c->kind == ControlKind::RadioButton) {
    // The radio buttons of one group: from the control that starts it to the next group start.
    std::size_t index = static_cast<std::size_t>(c - controls_.data());
    std::size_t first = index;
    while (first > 0 && (controls_[first].style & kStyleGroup) == 0) --first;
    for (std::size_t i = first; i < controls_.size(); ++i) {
      if (i > first && (controls_[i].style & kStyleGroup) != 0) break;
      // The clicked radio button is set and never toggled. Only buttons whose state flips tell the
      // observer, and other kinds inside the group are left alone.
      if (controls_[i].kind == ControlKind::RadioButton && controls_[i].checked != (i == index)) {
        controls_[i].checked = (i == index);
        changed(controls_[i].id);
      }
    }
  } else if (c->kind != ControlKind::PushButton && c->kind != ControlKind::DefPushButton) {
    return;
  }
  // State is updated before kBnClicked, so the procedure reads the new check state.
  command(id, kBnClicked);
}

void Dialog::user_choose(int id, int index) {
  ControlState* c = find_mutable(id);
  if (!usable(c) || c->kind != ControlKind::ComboBox) return;
  if (index < 0 || index >= static_cast<int>(c->items.size())) return;
  c->selection = index;
  // The chosen entry becomes the text, so item_text returns it.
  c->text = c->items[static_cast<std::size_t>(index)];
  changed(id);
  command(id, kCbnSelEndOk);
}

void Dialog::user_drop_down(int id) {
  const ControlState* c = find(id);
  if (!usable(c) || c->kind != ControlKind::ComboBox) return;
  command(id, kCbnDropDown);
}

void Dialog::user_focus(int id) {
  const ControlState* c = find(id);
  if (!usable(c) || !takes_focus(*c)) return;
  set_focus(id);
}

void Dialog::user_press(int id) {
  const ControlState* c = find(id);
  if (!usable(c)) return;
  // A kStyleNoFocus control reports the press instead of taking the focus. Any other control goes
  // through user_focus, which still refuses labels and frames.
  if ((c->style & kStyleNoFocus) != 0) {
    command(id, kMousePress);
  } else {
    user_focus(id);
  }
}

void Dialog::user_enter() {
  if (!open_) return;
  // With no focused push button and no default push button, IDOK is the target even when no
  // control has that id.
  int target = kIdOk;
  const ControlState* focused = find(focus_);
  if (focused != nullptr && is_push_button(focused->kind)) {
    target = focused->id;
  } else {
    for (const auto& c : controls_) {
      if (c.kind == ControlKind::DefPushButton) {
        target = c.id;
        break;
      }
    }
  }
  const ControlState* button = find(target);
  // Only an existing disabled or hidden button blocks Enter; an absent target still sends the
  // command.
  if (button != nullptr && (!button->enabled || !button->visible)) return;
  command(target, kBnClicked);
}

// Escape needs no cancel control; command drops it only when the dialog is closed.
void Dialog::user_escape() { command(kIdCancel, kBnClicked); }

void Dialog::user_help(int id, Point screen) {
  // Help reaches the procedure for any id, whether or not a control has it.
  if (open_ && procedure_.on_help) procedure_.on_help(*this, id, screen);
}

void Dialog::set_observer(std::function<void(int)> changed, std::function<void(int)> ended) {
  observer_changed_ = std::move(changed);
  observer_ended_ = std::move(ended);
}

int run_dialog(const DialogTemplate& dialog_template, const DialogProc& procedure) {
  return hooks().run_dialog(dialog_template, procedure);
}

// --- Headless runs ---

namespace {

struct QueuedUser {
  std::string name;
  DialogUser user;
};

// A function-local static, created on its first use.
std::deque<QueuedUser>& users() {
  static std::deque<QueuedUser> queue;
  return queue;
}

// The count of headless dialogs that found no matching user; clear_dialog_users resets it.
int g_unexpected = 0;

}  // namespace

void push_dialog_user(std::string dialog_name, DialogUser user) {
  users().push_back({std::move(dialog_name), std::move(user)});
}

int pending_dialog_users() { return static_cast<int>(users().size()); }
int unexpected_dialogs() { return g_unexpected; }

void clear_dialog_users() {
  users().clear();
  g_unexpected = 0;
}

int run_headless_dialog(const DialogTemplate& dialog_template, const DialogProc& procedure) {
  ModalScope modal;
  Dialog dialog(dialog_template, procedure);
  dialog.start();
  // A dialog that on_init already ended does not use up a queued user.
  if (!dialog.is_open()) return dialog.result();
  DialogUser user;
  // Only the front of the queue is compared. On a mismatch the queue is left as it is, so users
  // must be queued in the order the dialogs open.
  if (!users().empty() && users().front().name == dialog_template.name) {
    user = std::move(users().front().user);
    users().pop_front();
  } else {
    ++g_unexpected;
    std::fprintf(stderr, "dialog %s: nobody to answer it, cancelled\n",
                 dialog_template.name.c_str());
  }
  if (user) user(dialog);
  // Escape lets the procedure handle IDCANCEL; if it leaves the dialog open, end_dialog(0) closes
  // it with result 0.
  if (dialog.is_open()) dialog.user_escape();
  if (dialog.is_open()) dialog.end_dialog(0);
  return dialog.result();
}

}  // namespace pelmar::platform
