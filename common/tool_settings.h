// The accuracy settings of the model evaluation (Q: the interval extension, Alpha: sub-steps
// per channel) and the folding settings, chosen in the Settings dialog and kept in the settings
// file.
#pragma once

#include "common/fixed_array.h"

namespace pelmar {

struct ToolSettings {
  int accuracy_q = 1;                  // "Q"
  int accuracy_alpha = 1;              // "Alpha"
  int spectrometer_index = 1;          // 1 = A .. 26 = Z
  Array1<float, 26> fold_points;       // folding point per spectrometer letter
  float fold_step = 0.04f;
  int fold_step_count = 1000;
  int fold_point_computation = 0;      // 0: the folding point is given
};

extern ToolSettings tool_settings;

}  // namespace pelmar
