// What the system knows of the model of the task outside the compiler: the model code of the
// parameter file and the run options chosen in Settings.
#pragma once

#include "common/fixed_array.h"
#include "common/text_field.h"

namespace pelmar {

struct ModelDescription {
  BlankText<20> model_code;          // first record of the parameter file
  int runs_without_approximations = 0;
  int total_runs = 0;
  int approximations_limit = 50;     // requested in Settings
  int transmission_mode = 0;         // 0 thin absorber, +1 transmission integral, -1 emission
  bool width_correction = false;     // the model has SCORR
  int scorr_param = 0;               // slot of SCORR, 0 when none
  Array1<int, 3> source_param;       // slots of SRCS, SRCWG, SRCWL (0 without transmission)
  int weight_option = 0;
};

// Entries of source_param.
inline constexpr int kSourceArea = 1;              // SRCS
inline constexpr int kSourceGaussianWidth = 2;     // SRCWG
inline constexpr int kSourceLorentzianWidth = 3;   // SRCWL

extern ModelDescription model_description;

}  // namespace pelmar
