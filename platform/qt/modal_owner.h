// The window a modal loop of the program (dialog, message box, file, print or page dialog) runs
// over, and what the end of the loop gives back to it.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/window.h"

namespace pelmar::platform::qt {

// Opened by every host of a modal loop before it makes its window, and kept until that window is
// gone.  The owner is the innermost modal window open, else the main window.  When the loop ends
// and no window of the program is active, the owner becomes the active window again: a window
// manager would do that, but without one the keyboard would stay with no window, and the owner's
// keys (the main window's accelerators) would be dead until it is clicked.
class ModalOwner {
 public:
  ModalOwner();
  ~ModalOwner();
  ModalOwner(const ModalOwner&) = delete;
  ModalOwner& operator=(const ModalOwner&) = delete;

  QWidget* widget() const { return owner_; }

 private:
  ModalScope scope_;
  QPointer<QWidget> owner_;
};

}  // namespace pelmar::platform::qt
