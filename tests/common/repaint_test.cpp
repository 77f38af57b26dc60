/*
 * Checks that repaint_main_window and repaint_status_strip each set run_state.display_state and
 * repaint immediately, by replacing the platform hooks with recorders and comparing the order of
 * their calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "common/repaint.h"
#include "common/state_records.h"
#include "platform/hooks.h"

namespace {

using namespace pelmar;

TEST(Repaint, MainWindowAndStatusStripSetTheDisplayStateAndRepaintAtOnce) {
  std::vector<std::string> calls;
  // Each hook records one string, so one vector holds the calls from both repaints in order.
  platform::hooks().invalidate = [&](const platform::Rect* r, bool erase) {
    calls.push_back(std::string(r ? "part" : "whole") + (erase ? "+erase" : ""));
  };
  platform::hooks().invalidate_status_strip = [&] { calls.push_back("strip"); };
  platform::hooks().update_now = [&] { calls.push_back("update"); };

  // Six matches neither expected state, so each assignment is seen.
  run_state.display_state = 6;
  repaint_main_window();
  EXPECT_EQ(run_state.display_state, 2);
  repaint_status_strip(4);
  EXPECT_EQ(run_state.display_state, 4);
  EXPECT_EQ(calls, (std::vector<std::string>{"whole+erase", "update", "strip", "update"}));
}

}  // namespace
