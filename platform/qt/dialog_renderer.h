// The one Qt dialog that renders any dialog template: widgets at absolute positions in dialog
// units, the control state pushed into them, and the user's own actions passed back to the layer.
#pragma once

#include <QDialog>
#include <map>

#include "platform/dialog.h"

class QWidget;

namespace pelmar::platform::qt {

class RenderedDialog : public QDialog {
 public:
  RenderedDialog(Dialog& state, QWidget* parent);
  ~RenderedDialog() override;
  QWidget* control(int id) const;
  int control_id(const QWidget* widget) const;   // kStaticId when none

  // The base units of the dialog's font: average character width and character height.
  int base_x() const { return base_x_; }
  int base_y() const { return base_y_; }

 public:
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void fit_size();   // the fixed size of the template, in pixels
  void make_widget(std::size_t index);   // the widget of control `index` of the state
  void push_state(int id);
  void push_colours(const ControlState& c, QWidget* w);

  Dialog& state_;
  std::map<int, QWidget*> widgets_;
  int base_x_ = 0;
  int base_y_ = 0;
  bool pushing_ = false;
};

// Runs the template modally: the hook behind run_dialog.
int run_rendered_dialog(const DialogTemplate& dialog_template, const DialogProc& procedure);

// Called with every rendered dialog once it is shown, before the user can act (for tests).
void set_dialog_shown_callback(std::function<void(RenderedDialog&)> callback);

}  // namespace pelmar::platform::qt
