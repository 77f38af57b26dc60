/*
 * Shows a Dialog as a QDialog of absolutely placed Qt widgets and keeps both sides in step. The
 * constructor builds one widget per control from the template, placed in pixels or in dialog units
 * scaled by the font's base units. It then installs an observer through which the Dialog calls
 * push_state with a control id, or done with a result. push_state writes the control state into
 * its widget with signals blocked, and makes or deletes widgets for controls the procedure adds or
 * removes while open. Widget signals and the event filter pass the user's own actions back through
 * the user_* calls, and run_rendered_dialog owns both objects for one modal run.
 */
#include "platform/qt/dialog_renderer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <functional>
#include <utility>

#include "platform/mnemonics.h"
#include "platform/qt/main_window_host.h"
#include "platform/qt/modal_owner.h"
#include "platform/qt/picture_renderer.h"
#include "platform/window.h"

namespace pelmar::platform::qt {

namespace {

// Empty means no hook. It is checked before exec and read again when the zero-delay timer fires,
// so the value in force at that moment is the one called.
std::function<void(RenderedDialog&)> g_shown_callback;

QString to_qt(const std::string& s) { return QString::fromStdString(s); }

// A static text shows its mark as an underline only; "&&" is a plain "&".
QString static_text(const std::string& text) {
  QString t = to_qt(remove_mnemonic(text));
  t.replace("&&", "&");
  return t;
}

Point screen_point(const QPoint& p) { return Point{p.x(), p.y()}; }

// A static control's picture: drawn once into a bitmap of its own size, which the control takes
// from its top left corner on.
void show_picture(QLabel* label, const ControlPicture& picture) {
  // The picture's address is stored on the label, so repeated pushes of the same ControlPicture do
  // not render it again; a ControlPicture at another address is always drawn afresh.
  const auto drawn = reinterpret_cast<quintptr>(&picture);
  if (label->property("pelmar_picture").value<quintptr>() == drawn) return;
  label->setProperty("pelmar_picture", QVariant::fromValue(drawn));
  label->setPixmap(QPixmap::fromImage(render_picture_image(picture.width, picture.height, picture.draw)));
  // The label takes the picture's own size, replacing the size given by the template.
  label->resize(picture.width, picture.height);
}

// A combo box that tells the dialog procedure before its list opens, so that the procedure can
// refill the list first.
class DropDownComboBox : public QComboBox {
 public:
  DropDownComboBox(QWidget* parent, std::function<void()> before_drop_down)
      : QComboBox(parent), before_drop_down_(std::move(before_drop_down)) {}
  // The hook runs first and synchronously; the base then opens the list with whatever items the
  // box holds by then.
  void showPopup() override {
    if (before_drop_down_) before_drop_down_();
    QComboBox::showPopup();
  }

 private:
  std::function<void()> before_drop_down_;
};

}  // namespace

void set_dialog_shown_callback(std::function<void(RenderedDialog&)> callback) {
  g_shown_callback = std::move(callback);
}

RenderedDialog::RenderedDialog(Dialog& state, QWidget* parent) : QDialog(parent), state_(state) {
  // Turns on the title bar's context help button, whose what's-this mode sends QueryWhatsThis and
  // WhatsThis events to the filter installed on each control.
  setWindowFlag(Qt::WindowContextHelpButtonHint, true);
  build();
  // Installed only after build, so the Dialog cannot reach push_state before the widgets exist.
  state_.set_observer([this](int id) { push_state(id); }, [this](int result) { done(result); });
}

// The Dialog outlives this window in run_rendered_dialog, so its callbacks are cleared here to
// keep it from calling into a destroyed object.
RenderedDialog::~RenderedDialog() { state_.set_observer({}, {}); }

QWidget* RenderedDialog::control(int id) const {
  const auto it = widgets_.find(id);
  return it == widgets_.end() ? nullptr : it->second;
}

// A linear search that also accepts descendants, so events from the line edit inside an editable
// combo box map to the combo's id.
int RenderedDialog::control_id(const QWidget* widget) const {
  for (const auto& [id, w] : widgets_)
    if (w == widget || (w != nullptr && w->isAncestorOf(widget))) return id;
  return kStaticId;
}

void RenderedDialog::build() {
  const DialogTemplate& t = state_.dialog_template();
  QFont font = QApplication::font();   // the desktop's sans family stands for the dialog font
  font.setPointSize(t.point_size);
  setFont(font);
  const QFontMetrics fm(font);
  // Half the advance of the 52 letters divided by 26, rounded half up: an advance of 364 pixels
  // gives 364 / 26 = 14, then (14 + 1) / 2 = 7.
  base_x_ = (fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
  base_y_ = fm.height();
  setWindowTitle(to_qt(t.caption));
  // The fixed size is set before any control is placed.
  fit_size();

  for (std::size_t i = 0; i < state_.controls().size(); ++i) make_widget(i);
}

void RenderedDialog::fit_size() {
  const DialogTemplate& t = state_.dialog_template();
  if (t.pixel_units) setFixedSize(t.cx, t.cy);
  else setFixedSize(mul_div(t.cx, base_x_, 4), mul_div(t.cy, base_y_, 8));
}

// Kind, text and style come from the live control state at that index; geometry comes from the
// template entry at the same index.
void RenderedDialog::make_widget(std::size_t i) {
  const DialogTemplate& t = state_.dialog_template();
  const ControlTemplate& ct = t.controls[i];
  const ControlState& c = state_.controls()[i];
  QWidget* w = nullptr;
  const int id = c.id;
  switch (c.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: {
      auto* b = new QPushButton(to_qt(c.text), this);
      b->setAutoDefault(false);   // Enter is decided by the layer's rule
      b->setDefault(c.kind == ControlKind::DefPushButton);
      // clicked fires only on a user click, not on the setChecked calls made by push_state.
      connect(b, &QPushButton::clicked, this, [this, id] { state_.user_click(id); });
      w = b;
      break;
    }
    case ControlKind::CheckBox: {
      auto* b = new QCheckBox(to_qt(c.text), this);
      connect(b, &QCheckBox::clicked, this, [this, id] { state_.user_click(id); });
      w = b;
      break;
    }
    case ControlKind::RadioButton: {
      auto* b = new QRadioButton(to_qt(c.text), this);
      b->setAutoExclusive(false);   // the layer keeps the groups
      connect(b, &QRadioButton::clicked, this, [this, id] { state_.user_click(id); });
      w = b;
      break;
    }
    case ControlKind::Edit: {
      auto* e = new QLineEdit(this);
      e->setFrame(true);
      // textEdited, unlike textChanged, is not emitted for setText, so text written by push_state
      // is not echoed back as typing.
      connect(e, &QLineEdit::textEdited, this,
              [this, id](const QString& s) { state_.user_type(id, s.toStdString()); });
      w = e;
      break;
    }
    case ControlKind::ComboBox: {
      auto* box = new DropDownComboBox(this, [this, id] { state_.user_drop_down(id); });
      // Editable unless the drop-down-list style bit is set.
      box->setEditable((c.style & kStyleDropDownList) == 0);
      // activated is emitted only for the user's choice, not for setCurrentIndex.
      connect(box, &QComboBox::activated, this,
              [this, id](int index) { state_.user_choose(id, index); });
      // A line edit exists only for an editable box.
      if (QLineEdit* e = box->lineEdit())
        connect(e, &QLineEdit::textEdited, this,
                [this, id](const QString& s) { state_.user_type(id, s.toStdString()); });
      w = box;
      break;
    }
    case ControlKind::GroupBox:
      w = new QGroupBox(static_text(c.text), this);
      break;
    case ControlKind::Static: {
      auto* label = new QLabel(static_text(c.text), this);
      label->setTextFormat(Qt::PlainText);
      label->setWordWrap(true);
      label->setAlignment((c.style & kStyleCentre)  ? Qt::AlignHCenter | Qt::AlignTop
                          : (c.style & kStyleRight) ? Qt::AlignRight | Qt::AlignTop
                                                    : Qt::AlignLeft | Qt::AlignTop);
      w = label;
      break;
    }
  }
  // Template rectangles hold right and bottom edges, converted to a width and height for
  // setGeometry.
  const Rect r = t.pixel_units
                     ? Rect{ct.x, ct.y, ct.x + ct.cx, ct.y + ct.cy}
                     : dialog_units_to_pixels(ct.x, ct.y, ct.cx, ct.cy, base_x_, base_y_);
  w->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
  // Moved to the bottom of the stacking order so controls placed inside them, even ones made
  // earlier, stay on top and receive the clicks.
  if (c.kind == ControlKind::GroupBox || (t.pixel_units && c.kind == ControlKind::Static))
    w->lower();
  if ((c.style & kStyleNoFocus) != 0) w->setFocusPolicy(Qt::NoFocus);
  // Every widget is filtered, statics included, for focus, presses and help.
  w->installEventFilter(this);
  // Static controls are not stored by id, so push_state never finds them; they receive their
  // enabled and visible state only once, here.
  if (id != kStaticId) widgets_[id] = w;
  if (id == kStaticId) {
    w->setEnabled(c.enabled);
    w->setVisible(c.visible);
  } else {
    // The widget is already stored, so push_state takes its normal path and writes text, checks,
    // colours and focus.
    push_state(id);
  }
}

void RenderedDialog::push_state(int id) {
  // kSizeChanged and kCaptionChanged are markers, not controls.
  if (id == Dialog::kSizeChanged) {
    fit_size();
    return;
  }
  if (id == Dialog::kCaptionChanged) {
    setWindowTitle(to_qt(state_.caption()));
    return;
  }
  const ControlState* c = state_.find(id);
  QWidget* w = control(id);
  if (c == nullptr && w != nullptr) {
    // Destroyed by the procedure, perhaps while an event of this widget is being handled.
    widgets_.erase(id);
    w->hide();
    // deleteLater defers the deletion until control returns to the event loop, after the current
    // event of the widget has finished.
    w->deleteLater();
    return;
  }
  if (c != nullptr && w == nullptr && id != kStaticId) {
    // Made by the procedure while the dialog is open.
    const auto& controls = state_.controls();
    // The new widget is made from the index where the id is found in the state's controls.
    for (std::size_t i = 0; i < controls.size(); ++i)
      if (controls[i].id == id) make_widget(i);
    return;
  }
  // Static ids end here as well, since they have no stored widget; pushing_ stops a nested push
  // caused by a push already in progress.
  if (c == nullptr || w == nullptr || pushing_) return;
  pushing_ = true;
  {
    // Restores the signals at the end of the block, so none of the setters below reach the user_*
    // calls.
    const QSignalBlocker blocker(w);
    const QString text = to_qt(c->text);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      // Text is set only when it differs, because setText resets the cursor and any selection.
      if (e->text() != text) e->setText(text);
      e->setReadOnly(c->read_only);
    } else if (auto* box = qobject_cast<QComboBox*>(w)) {
      // The line edit is a separate object whose textEdited signal is not covered by the box's
      // blocker.
      const QSignalBlocker edit_blocker(box->lineEdit());
      QStringList items;
      for (const auto& item : c->items) items << to_qt(item);
      QStringList shown;
      for (int i = 0; i < box->count(); ++i) shown << box->itemText(i);
      // The list is rebuilt only when its item texts differ, so a push that changes something else
      // keeps the box's items and current entry.
      if (shown != items) {
        box->clear();
        box->addItems(items);
      }
      // An index of -1 leaves no item current.
      box->setCurrentIndex(c->selection);
      // Set after the index, because setCurrentIndex replaces the edit text with the chosen item's
      // text.
      if (box->isEditable() && box->currentText() != text) box->setEditText(text);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      if (b->text() != text) b->setText(text);
      // Plain push buttons are not checkable and are left unchecked.
      if (b->isCheckable() || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
        b->setChecked(c->checked);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
      g->setTitle(static_text(c->text));
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      // A picture takes the place of the text.
      if (c->picture) show_picture(label, *c->picture);
      else label->setText(static_text(c->text));
    }
    w->setEnabled(c->enabled);
    w->setVisible(c->visible);
    push_colours(*c, w);
  }
  pushing_ = false;
  // pushing_ is cleared first, so the FocusIn that setFocus causes is reported through user_focus.
  if (state_.focus() == id && !w->hasFocus()) w->setFocus(Qt::OtherFocusReason);
}

// A control's own colours hold in every colour group, the disabled one included.
void RenderedDialog::push_colours(const ControlState& c, QWidget* w) {
  if (!c.coloured) {
    // The palette is reset only for a widget this method coloured earlier; others keep theirs
    // untouched.
    if (w->property("pelmar_coloured").toBool()) {
      w->setPalette(QPalette());
      w->setAutoFillBackground(false);
      w->setProperty("pelmar_coloured", false);
    }
    return;
  }
  // The low byte is red, then green, then blue: 0x0000FF gives pure red, 0xFF0000 pure blue.
  const auto colour = [](Colour v) {
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF));
  };
  QPalette p = w->palette();
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(group, QPalette::Base, colour(c.background));
    p.setColor(group, QPalette::Window, colour(c.background));
    p.setColor(group, QPalette::Text, colour(c.text_colour));
    p.setColor(group, QPalette::WindowText, colour(c.text_colour));
  }
  w->setPalette(p);
  // Without this, the Window colour is not painted behind labels and buttons.
  w->setAutoFillBackground(true);
  w->setProperty("pelmar_coloured", true);
}

// QDialog's own reject is not called, so the window stays open until the Dialog calls the done
// observer.
void RenderedDialog::reject() { state_.user_escape(); }   // Esc and the close box: IDCANCEL

void RenderedDialog::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Goes to the layer whichever widget has focus, instead of QDialog pressing its default
      // button.
      state_.user_enter();
      return;
    case Qt::Key_Escape:
      state_.user_escape();
      return;
    case Qt::Key_F1:
      state_.user_help(state_.focus(), screen_point(QCursor::pos()));
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

bool RenderedDialog::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  const int id = widget ? control_id(widget) : kStaticId;
  switch (event->type()) {
    case QEvent::FocusIn: {
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      // Focus coming back from a combo box popup and focus moved by a push are not new user
      // choices.
      if (id != kStaticId && reason != Qt::PopupFocusReason && !pushing_) state_.user_focus(id);
      break;
    }
    case QEvent::MouseButtonPress: {
      const ControlState* c = state_.find(id);
      // A press on a no-focus control is reported as user_press and consumed, so the widget itself
      // never reacts to it.
      if (c != nullptr && (c->style & kStyleNoFocus) != 0) {
        state_.user_press(id);
        return true;
      }
      break;
    }
    case QEvent::QueryWhatsThis:
      // The what's-this pointer offers help only over controls with an id.
      return id != kStaticId;
    case QEvent::WhatsThis:
      state_.user_help(id, screen_point(static_cast<QHelpEvent*>(event)->globalPos()));
      return true;
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        // F1 over a static control asks help for the focused control instead.
        state_.user_help(id != kStaticId ? id : state_.focus(), screen_point(QCursor::pos()));
        return true;
      }
      break;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

int run_rendered_dialog(const DialogTemplate& dialog_template, const DialogProc& procedure) {
  // owner.widget() parents the dialog for the run.
  const ModalOwner owner;
  Dialog state(dialog_template, procedure);
  RenderedDialog dialog(state, owner.widget());
  state.start();
  // The procedure may close the dialog while starting; then no window is shown and its result is
  // returned at once.
  if (!state.is_open()) return state.result();
  if (g_shown_callback) {
    // A zero-delay timer fires only once exec's event loop runs, after the dialog has been shown.
    QTimer::singleShot(0, &dialog, [&dialog] {
      const auto callback = g_shown_callback;   // it may replace itself
      if (callback) callback(dialog);
    });
  }
  const int code = dialog.exec();
  // When the state has closed, its result wins; otherwise exec ended without the state closing and
  // its own code is returned.
  return state.is_open() ? code : state.result();
}

}  // namespace pelmar::platform::qt
