#include "app/line_width_preview.h"

#include "graphs/handle_positions.h"

namespace pelmar {

bool start_line_width_preview(platform::Point, int) { return false; }

void follow_line_width_preview(platform::Point) {}

void end_line_width_preview() { placement_state.preview_active = false; }

}  // namespace pelmar
