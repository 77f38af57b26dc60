// Templates of the component dialogs: the bounds dialog BOUNDBOX, the singlet dialog SINGLBOX and
// the doublet dialog DUBLBOX (the Add and the Edit dialog of a kind share its template).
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

// DUBLBOX.
inline constexpr int kDoubletIntensityField = 574, kDoubletIntensity2Field = 575,
                     kDoubletByRatio = 576, kDoubletIntensityIndependent = 577,
                     kDoubletLinesSame = 578, kDoubletLinesAbsolute = 579,
                     kDoubletLinesRelative = 580, kDoubletIntensityFix = 581,
                     kDoubletIntensity2Fix = 582, kDoubletWidthFix = 583,
                     kDoubletWidthSame = 584, kDoubletWidthOwn = 585,
                     kDoubletWidthsCommon = 586, kDoubletWidthsIndividual = 587,
                     kDoubletWidthField = 588, kDoubletWidth2Field = 589,
                     kDoubletShiftSplitting = 590, kDoubletIndependentLines = 591,
                     kDoubletPositionField = 592, kDoubletPositionFix = 593,
                     kDoubletPosition2Field = 594, kDoubletPosition2Fix = 595,
                     kDoubletPrompt = 596, kDoubletIntensityGroup = 597,
                     kDoubletPositionGroup = 598, kDoubletWidthGroup = 599,
                     kDoubletRatioSame = 600, kDoubletRatioOwn = 601,
                     kDoubletIntensityBounds = 602, kDoubletIntensity2Bounds = 603,
                     kDoubletWidthBounds = 604, kDoubletWidth2Bounds = 605,
                     kDoubletPositionBounds = 606, kDoubletPosition2Bounds = 607,
                     kDoubletIntensityLink = 608, kDoubletIntensity2Link = 609,
                     kDoubletWidthLink = 610, kDoubletWidth2Link = 611,
                     kDoubletPositionLink = 612, kDoubletPosition2Link = 613,
                     kDoubletDistribution = 730, kDoubletDistributionWidthFix = 731,
                     kDoubletDistributionWidthField = 732, kDoubletShiftCoefficientFix = 733,
                     kDoubletShiftCoefficientField = 734, kDoubletSplittingCoefficientFix = 735,
                     kDoubletSplittingCoefficientField = 736,
                     kDoubletDistributionWidthBounds = 737, kDoubletShiftCoefficientBounds = 738,
                     kDoubletSplittingCoefficientBounds = 739,
                     kDoubletDistributionWidthLink = 740, kDoubletShiftCoefficientLink = 741,
                     kDoubletSplittingCoefficientLink = 742;

const platform::DialogTemplate& bound_box_template();
const platform::DialogTemplate& singlet_box_template();
const platform::DialogTemplate& doublet_box_template();

}  // namespace pelmar::resources
