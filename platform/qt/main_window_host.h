// The main window on Qt: a menu bar built from the menu data, and one client widget that holds
// the toolbar and the push buttons at absolute positions and forwards everything to the window
// procedure.  It decides nothing itself; item states live in the layer's frame state.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QRegion>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "platform/frame.h"
#include "platform/hooks.h"

class QAction;
class QMenu;
class QPushButton;
class QShortcut;
class QToolBar;

namespace pelmar::platform::qt {

class ClientWidget : public QWidget {
 public:
  explicit ClientWidget(QWidget* parent);
  void set_class_cursor(int cursor);
  void set_current_cursor(int cursor);
  void invalidate(const Rect* rect);
  void update_now();
  QToolBar* toolbar = nullptr;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  int class_cursor_ = kCursorArrow;
  QRegion dirty_;
};

class MainWindowHost : public QMainWindow {
 public:
  explicit MainWindowHost(const MainWindowSpec& spec);

  ClientWidget* client() const { return client_; }
  int create_toolbar(const std::vector<ToolbarButton>& buttons);
  void create_button(int id, const std::string& text, Rect rect, bool enabled);
  void move_control(int id, Rect rect);
  void install_accelerators(const std::vector<Accelerator>& accelerators);
  void set_menu_enabled(int id, bool enabled);
  void set_menu_checked(int id, bool checked);
  void set_toolbar_enabled(int id, bool enabled);
  void set_button_enabled(int id, bool enabled);
  bool set_start_picture(const QImage& picture);

  QAction* menu_action(int id) const;
  QAction* toolbar_action(int id) const;
  QPushButton* button(int id) const;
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
