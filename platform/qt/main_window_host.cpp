/*
 * Builds and drives the program's main window on Qt. MainWindowHost holds the menu bar, a tool
 * bar, push buttons and scroll bars over a ClientWidget that the window procedure paints.
 * install_main_window_hooks fills the platform hooks with lambdas that record each change in
 * frame_state() and, when a host exists, apply it to the single g_host. ClientWidget keeps an
 * off-screen surface: invalidate gathers a dirty region, render_dirty has the window procedure
 * paint it, and paintEvent copies the surface to the screen. Mouse, wheel and close events reach
 * the window procedure, and commands from menus, bar, buttons and accelerators go to send_command,
 * or post_command for a popup menu.
 */
#include "platform/qt/main_window_host.h"

#include <algorithm>
#include <limits>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
#include <QShortcut>
#include <QStyle>
#include <QToolBar>

#include "platform/mnemonics.h"
#include "platform/qt/key_sequences.h"
#include "platform/qt/painter_canvas.h"
#include "platform/window.h"

namespace pelmar::platform::qt {

namespace {

// The one host, made by the create_main_window hook and deleted by destroy_main_window_host; while
// it is null the hooks change nothing on screen.
MainWindowHost* g_host = nullptr;

QString to_qt(const std::string& s) { return QString::fromStdString(s); }

// A menu text: "\b" (the right-aligned accelerator column) becomes the tab the desktop uses.
QString menu_text(const std::string& text) {
  QString t = to_qt(text);
  t.replace(QChar('\b'), QChar('\t'));
  return t;
}

QIcon toolbar_icon(int image) {
  static constexpr QStyle::StandardPixmap kPictures[] = {
      QStyle::SP_DirOpenIcon,           QStyle::SP_FileDialogDetailedView,
      QStyle::SP_DialogSaveButton,      QStyle::SP_FileDialogContentsView,
      QStyle::SP_ArrowBack,             QStyle::SP_ArrowForward,
      QStyle::SP_ArrowUp,               QStyle::SP_ArrowDown,
      QStyle::SP_MediaSkipBackward,     QStyle::SP_MediaSkipForward,
      QStyle::SP_ComputerIcon,          QStyle::SP_FileDialogListView,
      QStyle::SP_MessageBoxInformation,
  };
  // Indexed by the button's image number; a number outside the table gives an empty icon.
  if (image < 0 || image >= static_cast<int>(std::size(kPictures))) return {};
  const QIcon icon = QApplication::style()->standardIcon(kPictures[image]);
  // Scaled to 16 by 15, the icon size the tool bar is given.
  return QIcon(icon.pixmap(16, 16).scaled(16, 15));
}

}  // namespace

Qt::CursorShape cursor_shape(int cursor) {
  switch (cursor) {
    case kCursorWait: return Qt::WaitCursor;
    case kCursorProgram: return Qt::CrossCursor;
    case kCursorPick: return Qt::PointingHandCursor;
    case kCursorHidden: return Qt::BlankCursor;
    // Any unknown cursor id gives the arrow.
    default: return Qt::ArrowCursor;
  }
}

// --- ClientWidget ---

ClientWidget::ClientWidget(QWidget* parent) : QWidget(parent) {
  // Moves arrive even with no button pressed.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Right presses then reach mousePressEvent instead of opening a context menu.
  setContextMenuPolicy(Qt::PreventContextMenu);
  // The whole widget is drawn from the surface, so Qt does not erase it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ClientWidget::set_class_cursor(int cursor) {
  // Remembered so every move restores this shape.
  class_cursor_ = cursor;
  setCursor(cursor_shape(cursor));
}

// A current pointer lasts until the pointer moves; then the class cursor is back.
void ClientWidget::set_current_cursor(int cursor) {
  if (!pointer_hidden_) setCursor(cursor_shape(cursor));
}

// A hidden pointer stays hidden through moves and shape changes until it is shown again.
void ClientWidget::show_pointer(bool shown) {
  pointer_hidden_ = !shown;
  setCursor(shown ? cursor_shape(class_cursor_) : Qt::BlankCursor);
}

// The point of a mouse event, kept inside the client area: the implicit grab delivers moves and
// the release outside it too.
void ClientWidget::deliver(MouseAction action, const QMouseEvent* event) {
  if (!window_procedure().on_mouse) return;
  const QPoint p = event->position().toPoint();
  // Clamped to the client area: on a widget 640 wide, a release at x 700 reports 639 and one at x
  // -5 reports 0; max keeps the range valid for an empty widget.
  const Point at{std::clamp(p.x(), 0, std::max(0, width() - 1)), std::clamp(p.y(), 0, std::max(0, height() - 1))};
  window_procedure().on_mouse(MouseEvent{action, at});
}

void ClientWidget::mouseMoveEvent(QMouseEvent* event) {
  // Every move restores the class cursor, ending any current cursor, unless the pointer is hidden.
  setCursor(pointer_hidden_ ? Qt::BlankCursor : cursor_shape(class_cursor_));
  deliver(MouseAction::Move, event);
}

// Every right-button press arrives here (no context-menu event is made).
void ClientWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) deliver(MouseAction::LeftDown, event);
  else if (event->button() == Qt::RightButton) deliver(MouseAction::RightDown, event);
}

void ClientWidget::mouseReleaseEvent(QMouseEvent* event) {
  // Only the left button's release is reported.
  if (event->button() == Qt::LeftButton) deliver(MouseAction::LeftUp, event);
}

// The second press of a double click: the base would deliver it as a press.
void ClientWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) deliver(MouseAction::LeftDouble, event);
}

// The rotation in notches of 120; smaller steps (touchpads) add up to a notch.
void ClientWidget::wheelEvent(QWheelEvent* event) {
  // Only the vertical part of the rotation is used.
  const int delta = event->angleDelta().y();
  event->accept();
  if (delta == 0) return;
  // A change of direction drops the rest: a rest of 60 followed by -30 starts again from -30.
  if ((wheel_rest_ > 0) != (delta > 0)) wheel_rest_ = 0;
  wheel_rest_ += delta;
  // Three deltas of 40 add up to 120 on the third and give one notch; a delta of 250 gives two
  // notches and leaves 10.
  while (wheel_rest_ >= 120 || wheel_rest_ <= -120) {
    const int notch = wheel_rest_ > 0 ? 120 : -120;
    wheel_rest_ -= notch;
    // One call per notch, each with 120 or -120.
    if (window_procedure().on_wheel) window_procedure().on_wheel(notch);
  }
}

void ClientWidget::invalidate(const Rect* rect) {
  // A null rect means the whole client area; right and bottom are exclusive edges.
  const QRect r = rect == nullptr
                      ? this->rect()
                      : QRect(rect->left, rect->top, rect->right - rect->left,
                              rect->bottom - rect->top);
  // Only the part inside the widget is kept dirty.
  dirty_ += r.intersected(this->rect());
  // The scheduled paint event calls render_dirty, which paints the region.
  update(r);
}

void ClientWidget::update_now() { render_dirty(); }

// The surface follows the widget's size; a new size invalidates the whole client area.
void ClientWidget::fit_surface() {
  if (surface_.size() == size()) return;
  // At least 1 by 1, so an empty widget still has a valid image.
  QImage grown(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  grown.fill(Qt::white);
  if (!surface_.isNull()) {
    QPainter p(&grown);
    // The old picture is kept at the top left; new space starts white.
    p.drawImage(0, 0, surface_);
  }
  surface_ = grown;
  dirty_ += rect();
}

// The invalid region is erased to white and painted by the window procedure, limited to the
// region; a paint asked for meanwhile waits for the next pass.
void ClientWidget::render_dirty() {
  fit_surface();
  // A paint already in progress leaves the region dirty for the next pass.
  if (dirty_.isEmpty() || active_canvas_ != nullptr) return;
  const QRegion region = dirty_;
  // Cleared before painting, so areas invalidated by on_paint itself stay dirty for the next pass.
  dirty_ = QRegion();
  {
    QPainter painter(&surface_);
    painter.setClipRegion(region);
    painter.fillRect(rect(), Qt::white);   // the class background: the stock white brush
    PainterCanvas canvas(painter, &surface_, font());
    canvas.set_picture(kStartPicture, start_picture);
    const QRect b = region.boundingRect();
    // QRect's right and bottom are inclusive, so one is added: a region at 10 with width 5 has
    // right 14 and gives a clip edge of 15.
    const Rect clip{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    active_canvas_ = &canvas;
    if (window_procedure().on_paint) window_procedure().on_paint(canvas, clip);
    active_canvas_ = nullptr;
  }
  update(region);
}

void ClientWidget::draw(const std::function<void(Canvas&)>& draw) {
  // Drawing asked for during a paint goes to the canvas of that paint.
  if (active_canvas_ != nullptr) {
    draw(*active_canvas_);
    return;
  }
  // Otherwise it draws straight into the surface, outside any invalid region, and the whole widget
  // is updated.
  fit_surface();
  {
    QPainter painter(&surface_);
    PainterCanvas canvas(painter, &surface_, font());
    canvas.set_picture(kStartPicture, start_picture);
    draw(canvas);
  }
  update();
}

// Only shows the surface: painting into it happened before, or happens here for what is invalid.
void ClientWidget::paintEvent(QPaintEvent* event) {
  render_dirty();
  QPainter painter(this);
  // Only the area the event asks for is copied.
  painter.drawImage(event->rect(), surface_, event->rect());
}

void ClientWidget::resizeEvent(QResizeEvent* event) {
  // The tool bar spans the client's width at its top and follows each resize.
  if (toolbar != nullptr) toolbar->setGeometry(0, 0, width(), toolbar->sizeHint().height());
  fit_surface();
  QWidget::resizeEvent(event);
}

// --- MainWindowHost ---

MainWindowHost::MainWindowHost(const MainWindowSpec& spec) {
  setWindowTitle(to_qt(spec.caption));
  for (const auto& popup : spec.menu) {
    // Top-level entries that are not popups are skipped.
    if (popup.kind != MenuItem::Kind::Popup) continue;
    QMenu* menu = menuBar()->addMenu(to_qt(popup.text));
    // Kept so install_accelerators can set the titles again.
    titles_.emplace_back(menu, popup.text);
    add_items(menu, popup.items);
  }
  client_ = new ClientWidget(this);
  setCentralWidget(client_);
  client_->setFocus();
}

void MainWindowHost::add_items(QMenu* menu, const std::vector<MenuItem>& items) {
  for (const auto& item : items) {
    switch (item.kind) {
      case MenuItem::Kind::Separator:
        menu->addSeparator();
        break;
      case MenuItem::Kind::Popup:
        add_items(menu->addMenu(menu_text(item.text)), item.items);
        break;
      case MenuItem::Kind::Command: {
        QAction* action = menu->addAction(menu_text(item.text));
        action->setEnabled(!item.grey);
        action->setShortcutContext(Qt::WindowShortcut);
        const int id = item.id;
        QObject::connect(action, &QAction::triggered, [id] { send_command(id); });
        addAction(action);   // its shortcut works whatever is shown
        // A later item with the same id replaces the earlier one in the map.
        menu_actions_[id] = action;
        break;
      }
    }
  }
}

int MainWindowHost::create_toolbar(const std::vector<ToolbarButton>& buttons) {
  // A child of the client widget, so it lies over the top of the client area; its height is
  // returned.
  auto* bar = new QToolBar(client_);
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setFocusPolicy(Qt::NoFocus);
  bar->setIconSize(QSize(16, 15));
  for (const auto& b : buttons) {
    // Command 0 marks a separator.
    if (b.command == 0) {
      bar->addSeparator();
      continue;
    }
    QAction* action = bar->addAction(toolbar_icon(b.image), QString());
    action->setToolTip(to_qt(b.tooltip));
    action->setEnabled(b.enabled);
    const int id = b.command;
    QObject::connect(action, &QAction::triggered, [id] { send_command(id); });
    toolbar_actions_[id] = action;
  }
  client_->toolbar = bar;
  const int height = bar->sizeHint().height();
  bar->setGeometry(0, 0, client_->width(), height);
  bar->show();
  return height;
}

void MainWindowHost::create_button(int id, const std::string& text, Rect rect, bool enabled) {
  // On a push button of the window a mark is only an underline; here it would become a shortcut
  // that clashes with the accelerators, so it is dropped.
  auto* b = new QPushButton(to_qt(remove_mnemonic(text)), client_);
  // Clicking it leaves the keyboard focus on the client.
  b->setFocusPolicy(Qt::NoFocus);
  b->setAutoDefault(false);
  b->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  b->setEnabled(enabled);
  QObject::connect(b, &QPushButton::clicked, [id] { send_command(id); });
  b->show();
  buttons_[id] = b;
}

void MainWindowHost::move_control(int id, Rect rect) {
  if (QPushButton* b = button(id))
    b->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// The requests of the bar go to the window procedure, which decides the position: the bar shows
// the position it set, except while the thumb is dragged.
void MainWindowHost::create_scroll_bar(int id, Rect rect, int minimum, int maximum, int page, int position) {
  // Any control with the same id is removed first.
  destroy_control(id);
  auto* bar = new QScrollBar(Qt::Vertical, client_);
  bar->setFocusPolicy(Qt::NoFocus);
  bar->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  bar->setRange(minimum, maximum);
  bar->setPageStep(page);
  bar->setValue(position);
  scroll_positions_[id] = position;
  // Qt has moved the slider position before emitting actionTriggered, and setting it here decides
  // the value applied after; resetting it to the stored position lets only the window procedure,
  // through set_scroll_position, move the bar.
  QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [this, bar, id](int action) {
    int request = -1;
    switch (action) {
      case QAbstractSlider::SliderSingleStepSub: request = kScrollLineUp; break;
      case QAbstractSlider::SliderSingleStepAdd: request = kScrollLineDown; break;
      case QAbstractSlider::SliderPageStepSub: request = kScrollPageUp; break;
      case QAbstractSlider::SliderPageStepAdd: request = kScrollPageDown; break;
      // The thumb follows the mouse while dragged; the result is sent on release.
      case QAbstractSlider::SliderMove: return;   // the thumb is being dragged
      default: break;
    }
    if (request >= 0 && window_procedure().on_vscroll) window_procedure().on_vscroll(id, request, 0);
    bar->setSliderPosition(scroll_positions_[id]);
  });
  QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [this, bar, id] {
    if (window_procedure().on_vscroll)
      window_procedure().on_vscroll(id, kScrollThumbPosition, bar->sliderPosition());
    bar->setSliderPosition(scroll_positions_[id]);
  });
  bar->show();
  scroll_bars_[id] = bar;
}

void MainWindowHost::set_scroll_position(int id, int position) {
  // Stored even when no bar of that id exists.
  scroll_positions_[id] = position;
  if (QScrollBar* bar = scroll_bar(id)) bar->setSliderPosition(position);
}

void MainWindowHost::destroy_control(int id) {
  if (const auto it = buttons_.find(id); it != buttons_.end()) {
    // Deleting the widget also removes it from the client.
    delete it->second;
    buttons_.erase(it);
  }
  if (const auto it = scroll_bars_.find(id); it != scroll_bars_.end()) {
    delete it->second;
    scroll_bars_.erase(it);
    scroll_positions_.erase(id);
  }
}

QScrollBar* MainWindowHost::scroll_bar(int id) const {
  const auto it = scroll_bars_.find(id);
  return it == scroll_bars_.end() ? nullptr : it->second;
}

namespace {

void add_popup_items(QMenu* menu, const std::vector<MenuItem>& items, int& chosen) {
  for (const auto& item : items) {
    switch (item.kind) {
      case MenuItem::Kind::Separator:
        menu->addSeparator();
        break;
      case MenuItem::Kind::Popup:
        add_popup_items(menu->addMenu(menu_text(item.text)), item.items, chosen);
        break;
      case MenuItem::Kind::Command: {
        QAction* action = menu->addAction(menu_text(item.text));
        action->setEnabled(!item.grey);
        const int id = item.id;
        QObject::connect(action, &QAction::triggered, [&chosen, id] { chosen = id; });
        break;
      }
    }
  }
}

}  // namespace

void MainWindowHost::track_popup_menu(const MenuItem& popup, Point client) {
  QMenu menu(this);
  int chosen = 0;
  add_popup_items(&menu, popup.items, chosen);
  // exec blocks until the menu closes; a triggered item writes its id into chosen.
  menu.exec(client_->mapToGlobal(QPoint(client.x, client.y)));
  // Posted after the menu has closed; 0 means nothing was chosen.
  if (chosen != 0) post_command(chosen);
}

void MainWindowHost::install_accelerators(const std::vector<Accelerator>& accelerators) {
  // A new table replaces the old one: earlier shortcuts are deleted and menu actions lose their
  // sequences.
  for (QShortcut* s : shortcuts_) delete s;
  shortcuts_.clear();
  for (auto& [id, action] : menu_actions_) action->setShortcuts({});
  for (const auto& a : accelerators) {
    const QList<QKeySequence> sequences = accelerator_sequences(a);
    if (sequences.isEmpty()) continue;
    // Sequences are added to the item's action, so several accelerators of one command all apply.
    if (QAction* action = menu_action(a.command)) {
      // A greyed item's accelerator does not fire: the disabled action swallows it.
      QList<QKeySequence> all = action->shortcuts();
      all.append(sequences);
      action->setShortcuts(all);
      continue;
    }
    // Commands without a menu item (the push buttons, 207) always arrive.
    for (const QKeySequence& sequence : sequences) {
      // One shortcut per sequence, each sending the command.
      auto* shortcut = new QShortcut(sequence, this);
      shortcut->setContext(Qt::WindowShortcut);
      const int id = a.command;
      QObject::connect(shortcut, &QShortcut::activated, [id] { send_command(id); });
      shortcuts_.push_back(shortcut);
    }
  }
  // Menu titles are rebuilt from their stored text and the new accelerators.
  for (auto& [menu, text] : titles_) menu->setTitle(to_qt(menu_title_text(text, accelerators)));
}

void MainWindowHost::set_menu_enabled(int id, bool enabled) {
  if (QAction* a = menu_action(id)) a->setEnabled(enabled);
}

void MainWindowHost::set_menu_checked(int id, bool checked) {
  if (QAction* a = menu_action(id)) {
    // An item becomes checkable the first time its check is set.
    a->setCheckable(true);
    a->setChecked(checked);
  }
}

void MainWindowHost::set_toolbar_enabled(int id, bool enabled) {
  if (QAction* a = toolbar_action(id)) a->setEnabled(enabled);
}

void MainWindowHost::set_button_enabled(int id, bool enabled) {
  if (QPushButton* b = button(id)) b->setEnabled(enabled);
}

void MainWindowHost::set_button_text(int id, const std::string& text) {
  if (QPushButton* b = button(id)) b->setText(to_qt(remove_mnemonic(text)));
}

bool MainWindowHost::set_start_picture(const QImage& picture) {
  start_picture_ = picture;
  // The client draws from the host's own copy through this pointer.
  client_->start_picture = &start_picture_;
  // False when the data could not be decoded.
  return !picture.isNull();
}

QAction* MainWindowHost::menu_action(int id) const {
  const auto it = menu_actions_.find(id);
  return it == menu_actions_.end() ? nullptr : it->second;
}

QAction* MainWindowHost::toolbar_action(int id) const {
  const auto it = toolbar_actions_.find(id);
  return it == toolbar_actions_.end() ? nullptr : it->second;
}

QPushButton* MainWindowHost::button(int id) const {
  const auto it = buttons_.find(id);
  return it == buttons_.end() ? nullptr : it->second;
}

void MainWindowHost::closeEvent(QCloseEvent* event) {
  // The window procedure hears of the close before the window closes.
  if (window_procedure().on_destroy) window_procedure().on_destroy();
  event->accept();
}

MainWindowHost* main_window_host() { return g_host; }

void destroy_main_window_host() {
  delete g_host;
  g_host = nullptr;
}

void install_main_window_hooks() {
  Hooks& h = hooks();
  h.create_main_window = [](const MainWindowSpec& spec) {
    // Any earlier window is destroyed, so only one host exists.
    destroy_main_window_host();
    g_host = new MainWindowHost(spec);
    frame_state().set_caption(spec.caption);
    frame_state().add_menu(spec.menu);
    // on_create runs before the window is shown.
    if (window_procedure().on_create) window_procedure().on_create();
    if (spec.maximised) {
      // Filled out to the screen first, so it is as large where no window manager maximises.
      if (const QScreen* screen = QGuiApplication::primaryScreen())
        g_host->resize(screen->availableGeometry().size());
      g_host->showMaximized();
    } else {
      g_host->show();
    }
    g_host->client()->setFocus();
    return true;
  };
  h.create_toolbar = [](const std::vector<ToolbarButton>& buttons) {
    frame_state().add_toolbar(buttons);
    // Without a host the tool bar's height is 0.
    return g_host ? g_host->create_toolbar(buttons) : 0;
  };
  h.create_button = [](int id, const std::string& text, Rect rect, bool enabled) {
    frame_state().add_button(id, text, rect, enabled);
    if (g_host) g_host->create_button(id, text, rect, enabled);
  };
  h.move_control = [](int id, Rect rect) {
    frame_state().move_button(id, rect);
    if (g_host) g_host->move_control(id, rect);
  };
  h.install_accelerators = [](const std::vector<Accelerator>& accelerators) {
    if (g_host) g_host->install_accelerators(accelerators);
  };
  h.set_menu_enabled = [](int id, bool on) {
    frame_state().set_menu_enabled(id, on);
    if (g_host) g_host->set_menu_enabled(id, on);
  };
  h.set_menu_checked = [](int id, bool on) {
    frame_state().set_menu_checked(id, on);
    if (g_host) g_host->set_menu_checked(id, on);
  };
  h.set_toolbar_enabled = [](int id, bool on) {
    frame_state().set_toolbar_enabled(id, on);
    if (g_host) g_host->set_toolbar_enabled(id, on);
  };
  h.set_button_enabled = [](int id, bool on) {
    frame_state().set_button_enabled(id, on);
    if (g_host) g_host->set_button_enabled(id, on);
  };
  h.set_button_text = [](int id, const std::string& text) {
    frame_state().set_button_text(id, text);
    if (g_host) g_host->set_button_text(id, text);
  };
  h.window_metrics = [] {
    WindowMetrics m;
    const QFont font = g_host ? g_host->client()->font() : QApplication::font();
    const QFontMetrics fm(font);
    // A negative leading is not subtracted.
    m.line_height = fm.height() + std::max(0, fm.leading());
    m.char_width = fm.averageCharWidth();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      m.screen_width = screen->geometry().width();
      m.screen_height = screen->geometry().height();
    }
    return m;
  };
  h.client_rect = [] {
    if (!g_host) return Rect{};
    const QRect r = g_host->client()->rect();
    // The client rect starts at the origin, so width and height become right and bottom.
    return Rect{0, 0, r.width(), r.height()};
  };
  h.set_caption = [](const std::string& caption) {
    frame_state().set_caption(caption);
    if (g_host) g_host->setWindowTitle(QString::fromStdString(caption));
  };
  h.set_start_picture = [](std::span<const std::uint8_t> bmp) {
    // Larger data is refused because fromData takes an int length.
    if (!g_host || bmp.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
      return false;
    const QImage picture = QImage::fromData(bmp.data(), static_cast<int>(bmp.size()), "BMP");
    return g_host->set_start_picture(picture);
  };
  h.invalidate = [](const Rect* rect, bool) {
    if (g_host) g_host->client()->invalidate(rect);
  };
  h.update_now = [] {
    if (g_host) g_host->client()->update_now();
  };
  h.invalidate_status_strip = [] {
    // The whole client area is invalidated.
    if (g_host) g_host->client()->invalidate(nullptr);
  };
  h.draw_on_window = [](const std::function<void(Canvas&)>& draw) {
    if (!g_host) return false;
    g_host->client()->draw(draw);
    return true;
  };
  h.picture_size = [](int picture) {
    // Only kStartPicture has a size; any other picture, or no loaded picture, gives a zero point.
    if (!g_host || picture != kStartPicture || g_host->start_picture().isNull()) return Point{};
    return Point{g_host->start_picture().width(), g_host->start_picture().height()};
  };
  h.focus_main_window = [](int) {
    if (!g_host) return;
    g_host->activateWindow();
    g_host->client()->setFocus();
  };
  h.show_pointer = [](bool shown) {
    if (g_host) g_host->client()->show_pointer(shown);
  };
  h.track_popup_menu = [](const MenuItem& popup, Point client) {
    if (g_host) g_host->track_popup_menu(popup, client);
  };
  h.create_scroll_bar = [](int id, Rect rect, int minimum, int maximum, int page, int position) {
    if (g_host) g_host->create_scroll_bar(id, rect, minimum, maximum, page, position);
  };
  h.set_scroll_position = [](int id, int position) {
    if (g_host) g_host->set_scroll_position(id, position);
  };
  h.destroy_control = [](int id) {
    frame_state().remove_button(id);
    if (g_host) g_host->destroy_control(id);
  };
  h.set_cursor = [](int cursor, bool class_cursor, bool current) {
    // The class cursor is recorded even when there is no window to show it.
    if (class_cursor) frame_state().set_class_cursor(cursor);
    if (!g_host) return;
    if (class_cursor) g_host->client()->set_class_cursor(cursor);
    if (current) g_host->client()->set_current_cursor(cursor);
  };
}

}  // namespace pelmar::platform::qt
