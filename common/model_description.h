// What the system knows of the model of the task outside the compiler: the model code of the
// parameter file and the run options chosen in Settings.
#pragma once

#include "common/text_field.h"

namespace pelmar {

struct ModelDescription {
  BlankText<20> model_code;          // first record of the parameter file
  int runs_without_approximations = 0;
  int total_runs = 0;
  int approximations_limit = 50;     // requested in Settings
  int transmission_mode = 0;         // 0 thin absorber, +1 transmission integral, -1 emission
  bool width_correction = false;
  int source_slot = 0;
  int scorr_slot = 0;
  int weight_option = 0;
};

extern ModelDescription model_description;

}  // namespace pelmar
