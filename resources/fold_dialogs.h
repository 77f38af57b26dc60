// Templates of the folding dialog FOLDBOX and of the overwrite question of the folding series
// DELEXPBOX.
#pragma once

#include "platform/dialog.h"

namespace pelmar::resources {

// Control ids of FOLDBOX.
inline constexpr int kFoldLetter = 320, kFoldPoint = 321, kFoldStep = 322, kFoldStepCount = 323,
                     kFoldComputeYes = 324, kFoldComputeNo = 325, kFoldStepFrame = 330,
                     kFoldStepCountFrame = 331;
// Control ids of DELEXPBOX.
inline constexpr int kDelExpText = 760, kDelExpYes = 762, kDelExpYesToAll = 763, kDelExpNo = 764;

const platform::DialogTemplate& fold_box_template();
const platform::DialogTemplate& delexp_box_template();

}  // namespace pelmar::resources
