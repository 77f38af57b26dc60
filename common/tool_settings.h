// The accuracy settings of the model evaluation, chosen in the Settings dialog and kept in the
// settings file: Q widens the evaluated interval, Alpha divides each data step into sub-steps.
#pragma once

namespace pelmar {

inline constexpr int kMaxAccuracySetting = 8;   // Q and Alpha are 1..8

struct ToolSettings {
  int accuracy_q = 1;
  int accuracy_alpha = 1;
};

extern ToolSettings tool_settings;

}  // namespace pelmar
