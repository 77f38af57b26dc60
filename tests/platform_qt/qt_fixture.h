// A fresh Qt platform per test: the hooks installed anew, the main window destroyed after it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "platform/hooks.h"
#include "platform/qt/dialog_renderer.h"
#include "platform/qt/printer.h"
#include "platform/qt/qt_platform.h"
#include "platform/window.h"

namespace pelmar::platform::qt {

// The test that a waiting when_modal belongs to; a new test ends the waits of the one before.
inline int& modal_wait_generation() {
  static int generation = 0;
  return generation;
}

// Runs action on the modal widget once one is open (a dialog's or a box's own loop).
inline void when_modal(std::function<void(QWidget*)> action, int tries = 200) {
  const int generation = modal_wait_generation();
  QTimer::singleShot(10, [action, tries, generation] {
    if (generation != modal_wait_generation()) return;
    if (QWidget* w = QApplication::activeModalWidget()) action(w);
    else if (tries > 0) when_modal(action, tries - 1);
  });
}

// In a callback that must close a modal dialog: a control that is missing fails the test and
// closes the dialog, so that the test goes on instead of waiting with the dialog open.
inline bool found_or_close(QWidget& dialog, const QWidget* control) {
  if (control != nullptr) return true;
  ADD_FAILURE() << "a control of the dialog \"" << dialog.windowTitle().toStdString() << "\" is missing";
  dialog.close();
  return false;
}

// A test's stand-ins for the user (a shown-dialog callback, a print dialog stand-in, a wait for
// a modal widget) end with the test even when it stops early, so none acts in the next one.
class QtPlatform : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_hooks();
    install_qt_hooks();
  }
  void TearDown() override {
    ++modal_wait_generation();
    set_dialog_shown_callback({});
    set_print_dialog_stand_in(nullptr);
    destroy_main_window();
    reset_hooks();
  }
};

}  // namespace pelmar::platform::qt
