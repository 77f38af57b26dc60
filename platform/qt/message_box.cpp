#include "platform/qt/message_box.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QWhatsThis>

#include "platform/qt/main_window_host.h"
#include "platform/qt/modal_owner.h"
#include "platform/window.h"

namespace pelmar::platform::qt {

namespace {

// Swallows Esc: a Yes/No box of the platform has no cancel answer.
class EscapeFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      event->accept();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }
};

struct ButtonSet {
  QMessageBox::StandardButton button;
  int answer;
};

std::vector<ButtonSet> buttons_of(int buttons) {
  switch (buttons) {
    case kOkCancel: return {{QMessageBox::Ok, kIdOk}, {QMessageBox::Cancel, kIdCancel}};
    case kYesNoCancel:
      return {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo},
              {QMessageBox::Cancel, kIdCancel}};
    case kYesNo: return {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}};
    case kRetryCancel: return {{QMessageBox::Retry, kIdRetry}, {QMessageBox::Cancel, kIdCancel}};
    default: return {{QMessageBox::Ok, kIdOk}};
  }
}

QMessageBox::Icon icon_of(int icon) {
  switch (icon) {
    case kIconError: return QMessageBox::Critical;
    case kIconQuestion: return QMessageBox::Question;
    case kIconWarning: return QMessageBox::Warning;
    case kIconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// How wide QMessageBox lets itself be on a screen: the whole of a small screen, else the screen
// less 480 pixels, at most 1000.
int box_width_limit(const QScreen& screen) {
  const int width = screen.availableGeometry().width();
  return width <= 1024 ? width : std::min(width - 480, 1000);
}

// The text's label as wide as its longest line, up to most of the screen: the box otherwise wraps
// at half a screen, and a line of numbers in tab columns loses its unit to a line of its own. The
// label stays within what the box can show beside its icon: a longer line wraps.
void fit_label_to_lines(QMessageBox* box) {
  auto* label = box->findChild<QLabel*>("qt_msgbox_label");
  const QScreen* screen = box->screen();
  if (label == nullptr || screen == nullptr || box->layout() == nullptr) return;
  const bool wraps = label->wordWrap();
  label->setWordWrap(false);
  int width = std::min(label->sizeHint().width(), screen->availableGeometry().width() * 3 / 4);
  label->setWordWrap(wraps);
  // The box's margins, icon and spacing beside a label of that width may take the box past its limit.
  label->setMinimumWidth(width);
  const int excess = box->layout()->totalMinimumSize().width() - box_width_limit(*screen);
  if (excess > 0) label->setMinimumWidth(width - excess);
}

}  // namespace

QMessageBox* make_message_box(const MessageBoxRequest& request, QWidget* parent) {
  auto* box = new QMessageBox(parent);
  box->setTextFormat(Qt::PlainText);
  box->setText(QString::fromStdString(request.text));
  box->setWindowTitle(QString::fromStdString(request.caption));
  box->setIcon(icon_of(request.icon));
  fit_label_to_lines(box);
  box->setWindowModality(Qt::ApplicationModal);
  const auto set = buttons_of(request.buttons);
  QMessageBox::StandardButtons flags;
  for (const auto& b : set) flags |= b.button;
  box->setStandardButtons(flags);
  const std::size_t default_index =
      (request.default_button >= 1 && static_cast<std::size_t>(request.default_button) <= set.size())
          ? static_cast<std::size_t>(request.default_button - 1)
          : 0;
  box->setDefaultButton(set[default_index].button);
  if (request.buttons == kYesNo) {
    box->setEscapeButton(static_cast<QAbstractButton*>(nullptr));
    box->setWindowFlag(Qt::WindowCloseButtonHint, false);
    box->installEventFilter(new EscapeFilter(box));
  }
  return box;
}

int message_box_answer(const QMessageBox& box) {
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok: return kIdOk;
    case QMessageBox::Cancel: return kIdCancel;
    case QMessageBox::Yes: return kIdYes;
    case QMessageBox::No: return kIdNo;
    case QMessageBox::Retry: return kIdRetry;
    default: return kIdCancel;
  }
}

int show_message_box(const MessageBoxRequest& request) {
  const ModalOwner owner;
  QMessageBox* box = make_message_box(request, owner.widget());
  box->exec();
  const int answer = box->clickedButton() ? message_box_answer(*box) : default_answer(request);
  delete box;
  return answer;
}

int show_help_popup_at(std::string_view text, Point screen) {
  QString t = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  if (t.contains('<') || t.contains('&')) t = Qt::convertFromPlainText(t, Qt::WhiteSpaceNormal);
  QWhatsThis::showText(QPoint(screen.x, screen.y), t);
  return 1;
}

}  // namespace pelmar::platform::qt
