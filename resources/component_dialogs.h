// Templates of the component dialogs: the bounds dialog BOUNDBOX and the singlet dialog SINGLBOX
// (the Add and the Edit dialog share it).
#pragma once

#include "platform/dialog.h"

namespace pelmar::resources {

// BOUNDBOX.
inline constexpr int kBoundLowerField = 782, kBoundUpperField = 780;

// SINGLBOX.
inline constexpr int kSingletIntensityField = 535, kSingletIntensityFix = 536,
                     kSingletByRatio = 537, kSingletIntensityIndependent = 538,
                     kSingletWidthFix = 539, kSingletWidthSame = 540, kSingletWidthOwn = 541,
                     kSingletWidthField = 542, kSingletPositionField = 543,
                     kSingletPositionFix = 544, kSingletPrompt = 545,
                     kSingletIntensityGroup = 546, kSingletPositionGroup = 547,
                     kSingletWidthGroup = 548, kSingletIntensityBounds = 549,
                     kSingletWidthBounds = 550, kSingletPositionBounds = 551,
                     kSingletIntensityLink = 552, kSingletWidthLink = 553,
                     kSingletPositionLink = 554;

const platform::DialogTemplate& bound_box_template();
const platform::DialogTemplate& singlet_box_template();

}  // namespace pelmar::resources
