// The Page Setup dialog on Qt: paper, orientation and margins, with a sample page that shows the
// paper in its proportions, its margins as a dotted frame, and inside them the program's preview.
// F1 shows the help of the part with the focus at the mouse, through the help popup of the hooks.
#pragma once

#include <QDialog>
#include <functional>

#include "platform/canvas.h"
#include "platform/geometry.h"
#include "platform/printer.h"

class QComboBox;
class QDoubleSpinBox;
class QKeyEvent;
class QRadioButton;

namespace pelmar::platform::qt {

class SamplePage;

// The children a user (or a test) reaches by object name: "paper" (combo box), "portrait" and
// "landscape" (radio buttons), "margin_left", "margin_top", "margin_right", "margin_bottom"
// (millimetres) and "sample_page".
class PageSetupDialog : public QDialog {
 public:
  PageSetupDialog(QWidget* parent, const PageValues& values,
                  std::function<void(Canvas&, const Rect&)> preview);

  // The values as the dialog shows them now.
  const PageValues& values() const { return values_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void paper_chosen(int index);
  void orientation_chosen(bool landscape);
  void margins_changed();
  void show_values();

  PageValues values_;
  QComboBox* paper_ = nullptr;
  QRadioButton* portrait_ = nullptr;
  QRadioButton* landscape_ = nullptr;
  QDoubleSpinBox* margins_[4] = {};
  SamplePage* sample_ = nullptr;
  bool showing_ = false;
};

}  // namespace pelmar::platform::qt
