// Processes on Qt, as the editor watch sees them: still active while running, the exit code once
// ended, unknown after being ended by the program.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "platform_qt/qt_fixture.h"

namespace pelmar::platform::qt {
namespace {

using ProcessQt = QtPlatform;

TEST_F(ProcessQt, ExitCodeIsStillActiveUntilTheProgramEnds) {
  const int handle = hooks().start_process("/bin/sh", {"-c", "sleep 0.2; exit 3"});
  ASSERT_GT(handle, 0);
  int code = 0;
  ASSERT_TRUE(hooks().process_exit_code(handle, code));
  EXPECT_EQ(code, kStillActive);
  QElapsedTimer timer;
  timer.start();
  while (code == kStillActive && timer.elapsed() < 5000) {
    QTest::qWait(20);   // the state follows only when events are processed
    hooks().process_exit_code(handle, code);
  }
  EXPECT_EQ(code, 3);
  hooks().end_process(handle);
  EXPECT_FALSE(hooks().process_exit_code(handle, code));
}

TEST_F(ProcessQt, ARunningProgramIsEndedAndAMissingOneNeverStarts) {
  const int handle = hooks().start_process("/bin/sleep", {"30"});
  ASSERT_GT(handle, 0);
  QElapsedTimer timer;
  timer.start();
  hooks().end_process(handle);
  EXPECT_LT(timer.elapsed(), 3000);
  EXPECT_EQ(hooks().start_process("/nonexistent/editor", {"file with blanks.txt"}), 0);
}

}  // namespace
}  // namespace pelmar::platform::qt
