// Main of the Qt tests: one application object on the offscreen platform for all of them, a
// working folder and home of their own (support/run_folder.h), and every test starting from the
// start state of the shared records.
#include <gtest/gtest.h>

#include <QApplication>

#include "common/record_reset.h"
#include "support/run_folder.h"

namespace {

class RecordResetListener : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { pelmar::reset_shared_records(); }
};

}  // namespace

int main(int argc, char** argv) {
  const pelmar::testing_support::RunFolder run_folder;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new RecordResetListener);
  return RUN_ALL_TESTS();
}
