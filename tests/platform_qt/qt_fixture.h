// A fresh Qt platform per test: the hooks installed anew, the main window destroyed after it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>

#include "platform/hooks.h"
#include "platform/qt/qt_platform.h"
#include "platform/window.h"

namespace pelmar::platform::qt {

class QtPlatform : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_hooks();
    install_qt_hooks();
  }
  void TearDown() override {
    destroy_main_window();
    reset_hooks();
  }
};

// Runs action on the modal widget once one is open (a dialog's or a box's own loop).
inline void when_modal(std::function<void(QWidget*)> action, int tries = 200) {
  QTimer::singleShot(10, [action, tries] {
    if (QWidget* w = QApplication::activeModalWidget()) action(w);
    else if (tries > 0) when_modal(action, tries - 1);
  });
}

}  // namespace pelmar::platform::qt
