/*
 * Runs the page setup dialog: a paper list, orientation buttons and four margin boxes edit the
 * dialog's page values, which are held in hundredths of a millimetre while the boxes show
 * millimetres. Paper and orientation changes update the paper sides and call show_values, which
 * refills the controls with showing_ set so that the refill does not re-enter the handlers. Margin
 * edits are read back and repaint the sample. The sample page reads the dialog's values by
 * reference and paints from them. F1 shows the help text stored on the focused widget or its
 * nearest ancestor.
 */
#include "platform/qt/page_setup_dialog.h"

#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>
#include <utility>

#include "platform/hooks.h"
#include "platform/qt/painter_canvas.h"

namespace pelmar::platform::qt {

namespace {

// The papers offered; a size that is none of them is offered as "Custom".
constexpr QPageSize::PageSizeId kPapers[] = {QPageSize::A3, QPageSize::A4, QPageSize::A5,
                                             QPageSize::B5, QPageSize::Letter, QPageSize::Legal,
                                             QPageSize::Executive};

// The portrait size of a paper in hundredths of a millimetre.
std::pair<int, int> hundredths_of(QPageSize::PageSizeId id) {
  // QPageSize gives millimetres as reals; rounding them to hundredths makes A4 21000 by 29700.
  const QSizeF mm = QPageSize::size(id, QPageSize::Millimeter);
  return {static_cast<int>(std::lround(mm.width() * 100.0)), static_cast<int>(std::lround(mm.height() * 100.0))};
}

// The paper of the list the size is (within a millimetre, either way round), -1 for none.
int paper_index(int width, int height) {
  // Comparing short side to short side and long side to long side matches a paper in either
  // orientation, so a landscape A4 of 29700 by 21000 still gives index 1.
  const int short_side = std::min(width, height), long_side = std::max(width, height);
  for (int i = 0; i < static_cast<int>(std::size(kPapers)); ++i) {
    const auto [w, h] = hundredths_of(kPapers[i]);
    // 100 hundredths is the one-millimetre tolerance; the first paper in list order that fits is
    // the one returned.
    if (std::abs(w - short_side) <= 100 && std::abs(h - long_side) <= 100) return i;
  }
  return -1;
}

// Kept free on every side when the paper is scaled, so the page and its 3-pixel shadow stay inside
// the widget.
constexpr int kPageBorder = 10;  // pixels around the sample page

// The help of the dialog's parts, shown at the mouse on F1 as in the program's own dialogs.
constexpr const char* kHelpProperty = "pelmar_help";
constexpr const char* kPaperHelp = "The size of the paper the page is printed on.";
constexpr const char* kOrientationHelp =
    "The paper upright (portrait) or turned on its side (landscape); the spectrum is placed in the "
    "proportions of the main window either way.";
constexpr const char* kMarginHelp =
    "The margin in millimetres between the edge of the paper and the printed area; it is never "
    "smaller than the printer allows.";
constexpr const char* kSampleHelp =
    "The page as it will be printed: the paper, its margins (dotted) and inside them the spectrum "
    "in the proportions of the printout.";
constexpr const char* kOkHelp = "Closes this dialogue window saving the realized changes.";
constexpr const char* kCancelHelp = "Closes this dialogue window without saving the realized changes.";
constexpr const char* kNoHelp = "No help subject is associated with this item.";

// The text is stored as a dynamic property, so any widget can carry it and help_of finds it
// without a table.
void set_help(QWidget* w, const char* text) { w->setProperty(kHelpProperty, QString::fromUtf8(text)); }

// The help of a widget: its own, or that of the part it belongs to.
QString help_of(const QWidget* w) {
  // Walking up the parents lets a spin box inside the margins group answer with the group's help;
  // a widget with no helped ancestor gets kNoHelp.
  for (; w != nullptr; w = w->parentWidget()) {
    const QVariant help = w->property(kHelpProperty);
    if (help.isValid()) return help.toString();
  }
  return QString::fromUtf8(kNoHelp);
}

}  // namespace

// The sample page: the paper scaled into the widget, white on a shadow, the margins dotted, and
// the preview drawn by the program inside them.
class SamplePage : public QWidget {
 public:
  SamplePage(QWidget* parent, const PageValues& values, std::function<void(Canvas&, const Rect&)> preview)
      : QWidget(parent), values_(values), preview_(std::move(preview)) {
    setObjectName("sample_page");
    setMinimumSize(240, 240);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    // A zero or negative paper side is raised to one hundredth, so the scale below never divides
    // by zero.
    const double pw = std::max(1, values_.paper_width), ph = std::max(1, values_.paper_height);
    // One scale for both axes keeps the paper's proportions: a 240 by 240 widget and A4 portrait
    // give min(220/21000, 220/29700), about 0.0074, so the page is 156 by 220 pixels, centred.
    const double scale = std::min((width() - 2 * kPageBorder) / pw, (height() - 2 * kPageBorder) / ph);
    // A widget no larger than the two borders leaves no room for a page.
    if (scale <= 0.0) return;
    const int w = static_cast<int>(std::lround(pw * scale)), h = static_cast<int>(std::lround(ph * scale));
    const QRect page((width() - w) / 2, (height() - h) / 2, w, h);
    // The shadow is the page shifted 3 pixels right and down, then mostly covered by the white
    // page.
    p.fillRect(page.translated(3, 3), palette().shadow());
    p.fillRect(page, Qt::white);
    // Pen width 0 is a cosmetic one-pixel line; the rectangle is shrunk by one because drawRect
    // covers a pixel past its right and bottom edges.
    p.setPen(QPen(Qt::black, 0));
    p.drawRect(page.adjusted(0, 0, -1, -1));
    const auto& m = values_.margins;
    const auto px = [scale](int hundredths) { return static_cast<int>(std::lround(hundredths * scale)); };
    // Margins are in the order left, top, right, bottom, each scaled like the paper; the right and
    // bottom ones are measured in from the page's far edges.
    const Rect inside{page.left() + px(m[0]), page.top() + px(m[1]), page.left() + w - px(m[2]),
                      page.top() + h - px(m[3])};
    // Margins that meet or cross leave no printable area, so neither the dotted frame nor the
    // preview is drawn.
    if (inside.right <= inside.left || inside.bottom <= inside.top) return;
    p.setPen(QPen(Qt::lightGray, 0, Qt::DotLine));
    p.drawRect(QRect(inside.left, inside.top, inside.right - inside.left - 1, inside.bottom - inside.top - 1));
    if (!preview_) return;
    // The preview may change the painter's pen, brush or font through the canvas; save and restore
    // bracket it.
    p.save();
    PainterCanvas canvas(p, nullptr, font());
    preview_(canvas, inside);
    p.restore();
  }

 private:
  // A reference to the dialog's values, so each repaint shows the latest edits.
  const PageValues& values_;
  std::function<void(Canvas&, const Rect&)> preview_;
};

PageSetupDialog::PageSetupDialog(QWidget* parent, const PageValues& values,
                                 std::function<void(Canvas&, const Rect&)> preview)
    : QDialog(parent), values_(values) {
  setWindowTitle("Page Setup");
  auto* layout = new QVBoxLayout(this);
  // The sample gets the dialog's own values_ member rather than the argument, so it follows the
  // edits.
  sample_ = new SamplePage(this, values_, std::move(preview));
  layout->addWidget(sample_, 1);

  auto* paper_box = new QGroupBox("Paper", this);
  auto* paper_form = new QFormLayout(paper_box);
  paper_ = new QComboBox(paper_box);
  paper_->setObjectName("paper");
  // The items follow kPapers in order, so an item's index equals paper_index of its size; the
  // extra last item is Custom.
  for (QPageSize::PageSizeId id : kPapers) paper_->addItem(QPageSize::name(id));
  paper_->addItem("Custom");
  paper_form->addRow("Si&ze:", paper_);
  layout->addWidget(paper_box);

  auto* row = new QHBoxLayout;
  auto* orientation_box = new QGroupBox("Orientation", this);
  auto* orientation = new QVBoxLayout(orientation_box);
  portrait_ = new QRadioButton("P&ortrait", orientation_box);
  portrait_->setObjectName("portrait");
  landscape_ = new QRadioButton("L&andscape", orientation_box);
  landscape_->setObjectName("landscape");
  orientation->addWidget(portrait_);
  orientation->addWidget(landscape_);
  row->addWidget(orientation_box);

  auto* margins_box = new QGroupBox("Margins (millimetres)", this);
  auto* grid = new QGridLayout(margins_box);
  const char* names[4] = {"margin_left", "margin_top", "margin_right", "margin_bottom"};
  const char* labels[4] = {"&Left:", "&Top:", "&Right:", "&Bottom:"};
  // The row and column of each label, with its box one column to the right: left and right on the
  // first row, top and bottom on the second.
  const int cells[4][2] = {{0, 0}, {1, 0}, {0, 2}, {1, 2}};  // left, top, right, bottom
  for (int i = 0; i < 4; ++i) {
    margins_[i] = new QDoubleSpinBox(margins_box);
    margins_[i]->setObjectName(names[i]);
    margins_[i]->setDecimals(2);
    margins_[i]->setSingleStep(1.0);
    auto* label = new QLabel(labels[i], margins_box);
    label->setBuddy(margins_[i]);
    grid->addWidget(label, cells[i][0], cells[i][1]);
    grid->addWidget(margins_[i], cells[i][0], cells[i][1] + 1);
  }
  row->addWidget(margins_box, 1);
  layout->addLayout(row);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  // Help is set on the groups rather than on each control; help_of finds it by walking up from the
  // focused control.
  set_help(sample_, kSampleHelp);
  set_help(paper_box, kPaperHelp);
  set_help(orientation_box, kOrientationHelp);
  set_help(margins_box, kMarginHelp);
  set_help(buttons->button(QDialogButtonBox::Ok), kOkHelp);
  set_help(buttons->button(QDialogButtonBox::Cancel), kCancelHelp);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // The controls are filled before the handlers are connected, so this first fill triggers none of
  // them.
  show_values();
  connect(paper_, &QComboBox::currentIndexChanged, this, [this](int index) { paper_chosen(index); });
  connect(landscape_, &QRadioButton::toggled, this, [this](bool on) { orientation_chosen(on); });
  for (QDoubleSpinBox* box : margins_)
    connect(box, &QDoubleSpinBox::valueChanged, this, [this](double) { margins_changed(); });
  resize(420, 560);
}

void PageSetupDialog::show_values() {
  showing_ = true;
  const int index = paper_index(values_.paper_width, values_.paper_height);
  // A size that matches no listed paper selects the last item, Custom.
  paper_->setCurrentIndex(index < 0 ? paper_->count() - 1 : index);
  // Equal sides count as portrait.
  const bool landscape = values_.paper_width > values_.paper_height;
  portrait_->setChecked(!landscape);
  landscape_->setChecked(landscape);
  // A margin reaches at most to the middle of the shorter side, and never below the minimum.
  const double most = std::min(values_.paper_width, values_.paper_height) / 200.0 - 5.0;
  for (int i = 0; i < 4; ++i) {
    // setRange comes before setValue, so the value is clamped into the new range, and the clamped
    // value is what margins_changed reads back.
    margins_[i]->setRange(values_.min_margins[static_cast<std::size_t>(i)] / 100.0, std::max(most, 0.0));
    margins_[i]->setValue(values_.margins[static_cast<std::size_t>(i)] / 100.0);
  }
  // The flag is cleared before margins_changed so that it stores the shown, possibly clamped,
  // margins and repaints the sample.
  showing_ = false;
  margins_changed();
}

void PageSetupDialog::paper_chosen(int index) {
  // Custom, the last item, lies past kPapers and changes nothing; neither does a change made while
  // show_values refills the list.
  if (showing_ || index < 0 || index >= static_cast<int>(std::size(kPapers))) return;
  auto [w, h] = hundredths_of(kPapers[index]);
  // The new paper keeps the current orientation: choosing A5 while landscape gives 21000 by 14800.
  if (values_.paper_width > values_.paper_height) std::swap(w, h);
  values_.paper_width = w;
  values_.paper_height = h;
  // Refilling also resets the margin ranges for the new paper size.
  show_values();
}

void PageSetupDialog::orientation_chosen(bool landscape) {
  // Only the landscape button is connected; checking portrait unchecks landscape in the group and
  // comes here with false. A toggle that already matches the sides, as the refill's own changes
  // do, changes nothing.
  if (showing_ || landscape == (values_.paper_width > values_.paper_height)) return;
  std::swap(values_.paper_width, values_.paper_height);
  show_values();
}

void PageSetupDialog::margins_changed() {
  if (showing_) return;
  // Each box's millimetres become hundredths: 12.5 becomes 1250.
  for (int i = 0; i < 4; ++i)
    values_.margins[static_cast<std::size_t>(i)] = static_cast<int>(std::lround(margins_[i]->value() * 100.0));
  sample_->update();
}

// F1 asks for the help of the part that has the focus, wherever the focus is in the dialog. A key
// the focused part does not take comes here, whether or not the dialog is the active window.
void PageSetupDialog::keyPressEvent(QKeyEvent* event) {
  // Other keys go to QDialog, so Esc and Enter keep their usual dialog behaviour.
  if (event->key() != Qt::Key_F1) {
    QDialog::keyPressEvent(event);
    return;
  }
  // With no focused widget the search starts at the dialog itself.
  const QWidget* focus = focusWidget();
  const QByteArray text = help_of(focus != nullptr ? focus : this).toUtf8();
  const QPoint at = QCursor::pos();
  // The text is passed as UTF-8 bytes with an explicit length and is shown at the mouse position
  // in screen coordinates.
  hooks().help_popup(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), Point{at.x(), at.y()});
}

}  // namespace pelmar::platform::qt
