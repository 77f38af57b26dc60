/*
 * Picks the owner when a modal loop opens and, if the owner is still shown when it closes,
 * reactivates it when no visible window is active.
 */
#include "platform/qt/modal_owner.h"

#include <QApplication>

#include "platform/qt/main_window_host.h"

namespace pelmar::platform::qt {

ModalOwner::ModalOwner() {
  QWidget* owner = QApplication::activeModalWidget();
  if (owner == nullptr) owner = main_window_host();
  owner_ = owner;
}

ModalOwner::~ModalOwner() {
  if (owner_ == nullptr || !owner_->isVisible()) return;
  const QWidget* active = QApplication::activeWindow();
  if (active == nullptr || !active->isVisible()) owner_->activateWindow();
}

}  // namespace pelmar::platform::qt
