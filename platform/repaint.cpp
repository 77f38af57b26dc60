/*
 * Sets run_state.display_state, then has the hooks invalidate either the whole main window or only
 * the status strip and repaint at once.
 */
#include "platform/repaint.h"

#include "common/state_records.h"
#include "platform/hooks.h"

namespace pelmar::platform {

void repaint_main_window() {
  run_state.display_state = kDisplayMain;
  hooks().invalidate(nullptr, true);
  hooks().update_now();
}

void repaint_status_strip(int state) {
  run_state.display_state = state;
  hooks().invalidate_status_strip();
  hooks().update_now();
}

}  // namespace pelmar::platform
