// Test main: every test starts from the start state of the shared records of every layer linked,
// and runs with floating-point traps on, so an unguarded division or an invalid operation in the
// system's code crashes the test instead of passing silently with inf or NaN.  The executable runs
// in a working folder and home of its own (support/run_folder.h), and a headless wait for a file
// another program holds gives up at once.
#include <gtest/gtest.h>

#include "common/record_reset.h"
#include "platform/fp_trap.h"
#include "platform/hooks.h"
#include "support/run_folder.h"

namespace {

class TrapListener : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    pelmar::reset_shared_records();
    pelmar::platform::reset_hooks();
    pelmar::platform::hooks().headless_file_wait_ms = 0;
    pelmar::platform::enable_fp_traps(true);
  }
  void OnTestEnd(const testing::TestInfo&) override { pelmar::platform::enable_fp_traps(false); }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const pelmar::testing_support::RunFolder run_folder;
  pelmar::platform::install_fp_handler();
  testing::UnitTest::GetInstance()->listeners().Append(new TrapListener);
  return RUN_ALL_TESTS();
}
