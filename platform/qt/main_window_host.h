// The main window on Qt: a menu bar built from the menu data, and one client widget that holds
// the toolbar and the push buttons at absolute positions and forwards everything to the window
// procedure.  It decides nothing itself; item states live in the layer's frame state.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/frame.h"
#include "platform/hooks.h"
#include "platform/window.h"

class QAction;
class QMenu;
class QPushButton;
class QScrollBar;
class QShortcut;
class QToolBar;

namespace pelmar::platform::qt {

class ClientWidget : public QWidget {
 public:
  explicit ClientWidget(QWidget* parent);
  void set_class_cursor(int cursor);
  void set_current_cursor(int cursor);
  void show_pointer(bool shown);
  void invalidate(const Rect* rect);
  // Paints what is invalid into the surface now (it is shown at the next blit).
  void update_now();
  // Draws on the surface outside a paint, then shows it.
  void draw(const std::function<void(Canvas&)>& draw);
  // The retained surface: everything the window shows below its child controls.
  const QImage& surface() const { return surface_; }
  QToolBar* toolbar = nullptr;
  const QImage* start_picture = nullptr;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void fit_surface();
  void render_dirty();
  void deliver(MouseAction action, const QMouseEvent* event);

  int class_cursor_ = kCursorArrow;
  bool pointer_hidden_ = false;
  int wheel_rest_ = 0;   // rotation below one notch, kept for the next wheel event
  QImage surface_;
  QRegion dirty_;
  Canvas* active_canvas_ = nullptr;   // the surface's canvas while a paint runs
};

class MainWindowHost : public QMainWindow {
 public:
  explicit MainWindowHost(const MainWindowSpec& spec);

  ClientWidget* client() const { return client_; }
  int create_toolbar(const std::vector<ToolbarButton>& buttons);
  void create_button(int id, const std::string& text, Rect rect, bool enabled);
  void move_control(int id, Rect rect);
  void create_scroll_bar(int id, Rect rect, int minimum, int maximum, int page, int position);
  void set_scroll_position(int id, int position);
  void destroy_control(int id);
  // Opens the popup at the client point mapped to the screen; the chosen item is posted.
  void track_popup_menu(const MenuItem& popup, Point client);
  void install_accelerators(const std::vector<Accelerator>& accelerators);
  void set_menu_enabled(int id, bool enabled);
  void set_menu_checked(int id, bool checked);
  void set_toolbar_enabled(int id, bool enabled);
  void set_button_enabled(int id, bool enabled);
  void set_button_text(int id, const std::string& text);
  bool set_start_picture(const QImage& picture);

  QAction* menu_action(int id) const;
  QAction* toolbar_action(int id) const;
  QPushButton* button(int id) const;
  QScrollBar* scroll_bar(int id) const;
  const QImage& start_picture() const { return start_picture_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void add_items(QMenu* menu, const std::vector<MenuItem>& items);

  ClientWidget* client_ = nullptr;
  std::vector<std::pair<QMenu*, std::string>> titles_;   // menu-bar popups and their texts
  std::map<int, QAction*> menu_actions_;
  std::map<int, QAction*> toolbar_actions_;
  std::map<int, QPushButton*> buttons_;
  std::map<int, QScrollBar*> scroll_bars_;
  std::map<int, int> scroll_positions_;   // the positions the window procedure set
  std::vector<QShortcut*> shortcuts_;
  QImage start_picture_;
};

// The host made by create_main_window, or nullptr.
MainWindowHost* main_window_host();

// Installs the hooks of the main window host (create_main_window and what it makes).
void install_main_window_hooks();
void destroy_main_window_host();

Qt::CursorShape cursor_shape(int cursor);

}  // namespace pelmar::platform::qt
