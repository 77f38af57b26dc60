/*
 * Each request stores the display state in run_state, then invalidates the window or its status
 * strip and has update_now repaint it before returning.
 */
#include "common/repaint.h"

#include "common/state_records.h"
#include "platform/hooks.h"

namespace pelmar {

void repaint_main_window() {
  run_state.display_state = kDisplayMain;
  platform::hooks().invalidate(nullptr, true);
  platform::hooks().update_now();
}

void repaint_status_strip(int state) {
  run_state.display_state = state;
  platform::hooks().invalidate_status_strip();
  platform::hooks().update_now();
}

}  // namespace pelmar
