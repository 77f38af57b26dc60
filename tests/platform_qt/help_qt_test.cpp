// Help Topics in the real window: F1 shows the program's help document in the help window, and
// Esc closes it as it closes the program's other windows over the main window.
#include <gtest/gtest.h>

#include <QTest>
#include <QTextBrowser>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/start_up.h"
#include "platform/qt/help_browser.h"
#include "platform/qt/main_window_host.h"
#include "platform_qt/qt_fixture.h"
#include "support/temp_dir.h"

namespace pelmar::platform::qt {
namespace {

TEST(HelpQt, F1ShowsTheHelpDocumentAndEscClosesIt) {
  reset_hooks();
  install_qt_hooks();
  testing_support::TempDir dir;
  std::optional<std::string> saved;
  if (const char* v = std::getenv("XDG_CONFIG_HOME")) saved = v;
  setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
  ASSERT_EQ(start_up({}), 1);
  main_window_host()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main_window_host()));
  QTest::keyClick(main_window_host()->client(), Qt::Key_F1);
  QCoreApplication::processEvents();
  QTextBrowser* browser = help_browser();
  ASSERT_NE(browser, nullptr);
  EXPECT_TRUE(browser->isVisible());
  EXPECT_TRUE(browser->toPlainText().contains("From the measurement to the fit"));
  browser->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(browser));
  QTest::keyClick(browser, Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  EXPECT_EQ(help_browser(), nullptr);
  // F1 opens it again.
  main_window_host()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main_window_host()));
  QTest::keyClick(main_window_host()->client(), Qt::Key_F1);
  QCoreApplication::processEvents();
  ASSERT_NE(help_browser(), nullptr);
  EXPECT_TRUE(help_browser()->isVisible());
  destroy_main_window();
  reset_hooks();
  if (saved) setenv("XDG_CONFIG_HOME", saved->c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace pelmar::platform::qt
