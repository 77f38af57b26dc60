// The main window's frame as data and as state: the menu tree, toolbar buttons, accelerators and
// push buttons a window is made from, and the enabled and checked states of its items, which
// the layer keeps in memory (the Qt host only mirrors them).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace pelmar::platform {

struct MenuItem {
  enum class Kind { Command, Separator, Popup };
  Kind kind = Kind::Command;
  int id = 0;                    // command number (Command only)
  std::string text;              // "\t" separates the accelerator text, "\b" right-aligns it
  bool grey = false;             // starts greyed
  std::vector<MenuItem> items;   // Popup only
};

MenuItem menu_command(int id, std::string text, bool grey = false);
MenuItem menu_separator();
MenuItem menu_popup(std::string text, std::vector<MenuItem> items);

// A toolbar entry: command 0 is a separator.
struct ToolbarButton {
  int command = 0;
  int image = -1;        // index of the picture in the toolbar bitmap
  bool enabled = false;
  std::string tooltip;   // empty: no tooltip
};

// Accelerator flags and the virtual keys the system uses.
enum AcceleratorFlags { kVirtKey = 0x01, kShift = 0x04, kControl = 0x08, kAlt = 0x10 };
enum VirtualKey {
  kVkReturn = 0x0D, kVkEscape = 0x1B, kVkSpace = 0x20, kVkPrior = 0x21, kVkNext = 0x22,
  kVkHome = 0x24, kVkDelete = 0x2E, kVkAdd = 0x6B, kVkSubtract = 0x6D, kVkF1 = 0x70
};
struct Accelerator {
  int key = 0;       // a virtual key (with kVirtKey) or a character
  int flags = 0;
  int command = 0;
};

struct MainWindowSpec {
  std::string caption;
  std::vector<MenuItem> menu;   // the menu bar: its popups
  bool maximised = true;
};

// Item states kept for the running window.  menu_state answers as the platform's menu query:
// -1 for an item that does not exist, else kMenuGrayed and kMenuChecked bits.
enum MenuStateBits { kMenuGrayed = 0x1, kMenuChecked = 0x8 };

class FrameState {
 public:
  void clear();
  void add_menu(const std::vector<MenuItem>& menu);   // every command item, with its grey state
  void add_toolbar(const std::vector<ToolbarButton>& buttons);
  void add_button(int id, const std::string& text, Rect rect, bool enabled);

  void set_menu_enabled(int id, bool enabled);   // nothing for an item that does not exist
  void set_menu_checked(int id, bool checked);
  void set_toolbar_enabled(int id, bool enabled);
  void set_button_enabled(int id, bool enabled);
  void set_button_text(int id, const std::string& text);
  void move_button(int id, Rect rect);
  void remove_button(int id);   // nothing for a button that does not exist
  void set_caption(const std::string& caption) { caption_ = caption; }
  const std::string& caption() const { return caption_; }
  // The class cursor of the main window (platform Cursor values), as last set.
  void set_class_cursor(int cursor) { class_cursor_ = cursor; }
  int class_cursor() const { return class_cursor_; }

  int menu_state(int id) const;
  bool toolbar_enabled(int id) const;            // false when absent
  bool has_button(int id) const;
  bool button_enabled(int id) const;             // false when absent
  Rect button_rect(int id) const;
  std::string button_text(int id) const;
  std::vector<int> enabled_toolbar_buttons() const;
  std::vector<int> buttons() const;

 private:
  struct Item { bool enabled = true; bool checked = false; };
  struct Button { std::string text; Rect rect; bool enabled = false; };
  std::map<int, Item> menu_;
  std::map<int, Item> toolbar_;
  std::map<int, Button> buttons_;
  std::string caption_;
  int class_cursor_ = 0;
};

FrameState& frame_state();

// Commands of every Command item of a menu tree, in menu order.
std::vector<int> menu_commands(const std::vector<MenuItem>& menu);

}  // namespace pelmar::platform
