#include "components/background_placement.h"

#include <algorithm>

#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/state_records.h"
#include "graphs/handle_positions.h"

namespace pelmar {

int background_placement_click(int x_pixel, int y_pixel, const PlotFrameView& frame, int k) {
  PlacementState& s = placement_state;
  if (s.clicks_pending <= 0 || x_pixel <= frame.plot_left) return kClickIgnored;
  const float y = pick_point(x_pixel, y_pixel, frame, k).y;
  --s.clicks_pending;
  // The model being started has no component yet.
  if (state_flags.experiment_only_mode) model_description.model_code = "000000";
  ParameterTable& t = parameter_table;
  if (s.clicks_pending > 0) {
    t.values(1, k) = y;   // the left half; the right half's click follows
    return kClickPlaced;
  }
  // The last click: the level (of the right half for shapes 3 and 6), the slopes and curvatures 0.
  switch (background_model.background_shape) {
    case 3: t.values(2, k) = y; break;
    case 6:
      t.values(3, k) = y;
      t.values(2, k) = 0.0f;
      t.values(4, k) = 0.0f;
      break;
    case 2:
      t.values(1, k) = y;
      t.values(2, k) = 0.0f;
      t.values(3, k) = 0.0f;
      break;
    case 4:
    case 5:
    case 8:
      t.values(1, k) = y;
      t.values(2, k) = 0.0f;
      break;
    case 7:
      t.values(1, k) = y;
      for (int j = 2; j <= 4; ++j) t.values(j, k) = 0.0f;
      break;
    default: t.values(1, k) = y; break;
  }
  const int count = std::clamp(background_model.background_param_count, 0, 4);
  for (int j = 1; j <= count; ++j) t.errors(j, k) = 1.0f;
  s.transmission_corrected = false;
  return kClickPlaced;
}

}  // namespace pelmar
