// Template of the geometry-correction dialog LASERCORRBOX, which follows a laser calibration.
#pragma once

#include "platform/dialog.h"

namespace pelmar::resources {

// Control ids.
inline constexpr int kLaserElapsedTime = 790, kLaserSourceDiameter = 791,
                     kLaserAbsorberDiameter = 792, kLaserDistance = 793;

const platform::DialogTemplate& laser_correction_box_template();

}  // namespace pelmar::resources
