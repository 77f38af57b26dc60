// Dialogs as data: a template (controls with ids, kinds, texts and rectangles in dialog units)
// and a dialog procedure that reads and writes the dialog only through the control state kept
// here.  The headless runner and the Qt renderer run the same procedure on the same state.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

namespace pelmar::platform {

enum class ControlKind {
  PushButton, DefPushButton, Edit, Static, GroupBox, CheckBox, RadioButton, ComboBox
};

// Style bits of a control.
enum ControlStyle : unsigned {
  kStyleReadOnly = 0x01,    // edit: the user cannot change the text
  kStyleDisabled = 0x02,
  kStyleHidden = 0x04,
  kStyleGroup = 0x10,       // starts a group (radio buttons)
  kStyleCentre = 0x40,      // static: centred text
  kStyleRight = 0x80,       // static: right-aligned text
  kStyleDropDownList = 0x100,   // combo box without an edit field
  kStyleNoFocus = 0x200,        // never takes the focus; a mouse press reports kMousePress
};

// A colour as the platform gives it: 0x00BBGGRR.
using Colour = unsigned;

// Notification codes that arrive with a command from a control.
enum Notify { kBnClicked = 0, kEnSetFocus = 0x100, kEnKillFocus = 0x200, kEnChange = 0x300,
              kCbnKillFocus = 4, kCbnEditChange = 5, kCbnDropDown = 7, kCbnSelEndOk = 9,
              kMousePress = 0x500 };

// The id of controls that are never addressed (labels, frames).
inline constexpr int kStaticId = -1;

struct ControlTemplate {
  int id = kStaticId;
  ControlKind kind = ControlKind::Static;
  std::string text;
  int x = 0, y = 0, cx = 0, cy = 0;   // dialog units
  unsigned style = 0;
};

struct DialogTemplate {
  std::string name;      // the resource name ("TitleBox")
  std::string caption;
  int x = 0, y = 0, cx = 0, cy = 0;   // dialog units; cx, cy the client size
  bool centred = true;
  bool pixel_units = false;   // x, y, cx, cy of the dialog and its controls are pixels
  std::string font = "MS Shell Dlg";
  int point_size = 8;
  std::vector<ControlTemplate> controls;
};

class Canvas;

// A picture a static control shows in place of its text, as a bitmap of its own: width × height
// pixels drawn on white without smoothing; the control takes the picture's size.
struct ControlPicture {
  int width = 0;
  int height = 0;
  std::function<void(Canvas&)> draw;
};

struct ControlState {
  int id = kStaticId;
  ControlKind kind = ControlKind::Static;
  unsigned style = 0;
  std::string text;
  bool checked = false;
  bool enabled = true;
  bool visible = true;
  bool read_only = false;
  std::vector<std::string> items;   // combo box entries
  int selection = -1;               // combo box: index of the chosen entry, -1 none
  bool coloured = false;            // background and text colours of its own, enabled or not
  Colour background = 0;
  Colour text_colour = 0;
  std::shared_ptr<const ControlPicture> picture;  // a static control's picture, none when null
};

class Dialog;

// The dialog procedure: what it does on opening, on a command from a control (with the
// notification code), and on help requested for a control at a screen point.
struct DialogProc {
  std::function<void(Dialog&)> on_init;
  std::function<void(Dialog&, int id, int notify)> on_command;
  std::function<void(Dialog&, int id, Point screen)> on_help;
};

class Dialog {
 public:
  Dialog(const DialogTemplate& dialog_template, const DialogProc& procedure);
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // --- For the dialog procedure ---
  // The text of a control; with max_chars >= 0 cut to that many characters.
  std::string item_text(int id, int max_chars = -1) const;
  // Sets the text; an edit control then reports kEnChange to the procedure, also when the text
  // is the same.
  void set_item_text(int id, std::string_view text);
  bool is_checked(int id) const;
  void check(int id, bool checked);            // reports nothing
  void enable_item(int id, bool enabled);
  bool is_enabled(int id) const;
  void set_focus(int id);
  int focus() const { return focus_; }
  void clear_items(int id);
  void add_item(int id, std::string_view text);
  // Colours of a control in every state (enabled and disabled); clear_item_colours returns it
  // to the system colours.
  void set_item_colours(int id, Colour background, Colour text);
  void clear_item_colours(int id);
  // The picture of a static control (shown in place of its text).
  void set_item_picture(int id, ControlPicture picture);
  int selected_item(int id) const;
  void end_dialog(int result);
  // Controls made and destroyed while the dialog is open (tables whose grid is built at run
  // time).  add_control takes an id no control of the dialog has; the host is told of both
  // through the observer with the control's id.  The id of a removed control may be used again.
  void add_control(const ControlTemplate& control);
  void remove_control(int id);
  // The caption of the dialog's window; the host is told with the id kCaptionChanged.
  void set_caption(std::string_view caption);
  const std::string& caption() const { return caption_; }
  static constexpr int kCaptionChanged = 0;
  // The size of the dialog's client area (in the template's units); the host is told with the
  // id kSizeChanged.
  void resize(int cx, int cy);
  static constexpr int kSizeChanged = -2;

  // --- For the hosts (headless runner, Qt renderer, tests) ---
  void start();                                // on_init, then the first tab stop if no focus
  bool is_open() const { return open_; }
  int result() const { return result_; }
  const DialogTemplate& dialog_template() const { return template_; }
  const std::vector<ControlState>& controls() const { return controls_; }
  const ControlState* find(int id) const;

  // What the user does.  Actions on a disabled, hidden or absent control do nothing.
  void user_type(int id, std::string_view text);   // replaces the text: kEnChange
  void user_click(int id);                         // check boxes and radio buttons toggle first
  void user_choose(int id, int index);             // kCbnSelEndOk
  void user_drop_down(int id);                     // kCbnDropDown: a combo's list is about to open
  void user_focus(int id);                         // kEnKillFocus/kEnSetFocus for edits
  // A mouse press: a control that never takes the focus reports kMousePress; any other control
  // takes the focus as user_focus does.
  void user_press(int id);
  // Enter: the focused push button, else the default push button, else IDOK; nothing when that
  // button is disabled.  Escape and the close box: IDCANCEL.
  void user_enter();
  void user_escape();
  void user_help(int id, Point screen);

  // The host's mirror: told after a control's state changed (id) and when the dialog ended.
  void set_observer(std::function<void(int id)> changed, std::function<void(int result)> ended);

 private:
  ControlState* find_mutable(int id);
  void changed(int id);
  void command(int id, int notify);
  bool usable(const ControlState* c) const;

  DialogTemplate template_;
  DialogProc procedure_;
  std::string caption_;
  std::vector<ControlState> controls_;
  int focus_ = 0;
  bool open_ = false;
  int result_ = 0;
  std::function<void(int)> observer_changed_;
  std::function<void(int)> observer_ended_;
};

// Runs the dialog modally through the platform hook; the result of end_dialog.
int run_dialog(const DialogTemplate& dialog_template, const DialogProc& procedure);

// --- Headless runs ---
// A scripted user acts on an open dialog (user_type, user_click, user_enter ...).  The headless
// runner takes the next user queued for the dialog's name; a dialog that has none, or whose name
// differs, is counted as unexpected and cancelled (user_escape).  A dialog still open after its
// user is done is cancelled too.
using DialogUser = std::function<void(Dialog&)>;
void push_dialog_user(std::string dialog_name, DialogUser user);
int pending_dialog_users();
int unexpected_dialogs();
void clear_dialog_users();
int run_headless_dialog(const DialogTemplate& dialog_template, const DialogProc& procedure);

}  // namespace pelmar::platform
