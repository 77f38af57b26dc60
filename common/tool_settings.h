// The settings of the tools that the settings file keeps: the accuracy of the model evaluation
// (Q widens the evaluated interval, Alpha divides each data step into sub-steps), the
// spectrometer chosen and the folding settings.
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
