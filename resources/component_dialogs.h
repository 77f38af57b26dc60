// Templates of the component dialogs: the bounds dialog BOUNDBOX, the singlet dialog SINGLBOX and
// the doublet dialog DUBLBOX, the sextet dialog SEXTBOX (the Add and the Edit dialog of a kind share its template).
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

// SEXTBOX.
inline constexpr int kSextetIntensityField = 630, kSextetIntensityFix = 631, kSextetByRatio = 632,
                     kSextetIntensityIndependent = 633, kSextetRatio2Fix = 634,
                     kSextetRatio2Field = 635, kSextetRatio3Fix = 636, kSextetRatio3Field = 637,
                     kSextetWidthFix = 638, kSextetWidthSame = 639, kSextetWidthOwn = 640,
                     kSextetWidthsCommon = 641, kSextetWidthsSplit = 642, kSextetWidthField = 643,
                     kSextetWidth2Field = 644, kSextetQuadrupole = 645,
                     kSextetQuadrupoleField = 646, kSextetQuadrupoleFix = 647,
                     kSextetSplittingField = 648, kSextetSplittingFix = 649,
                     kSextetShiftField = 650, kSextetShiftFix = 651, kSextetPrompt = 652,
                     kSextetIntensityGroup = 653, kSextetPositionGroup = 654,
                     kSextetWidthGroup = 655, kSextetSplittingTesla = 656,
                     kSextetDistributionTesla = 657, kSextetRatioSame = 658, kSextetRatioOwn = 659,
                     kSextetIntensityBounds = 660, kSextetRatio2Bounds = 661,
                     kSextetRatio3Bounds = 662, kSextetWidthBounds = 663,
                     kSextetWidth2Bounds = 664, kSextetQuadrupoleBounds = 665,
                     kSextetSplittingBounds = 666, kSextetShiftBounds = 667,
                     kSextetIntensityLink = 668, kSextetRatio2Link = 669, kSextetRatio3Link = 670,
                     kSextetWidthLink = 671, kSextetWidth2Link = 672,
                     kSextetQuadrupoleLink = 673, kSextetSplittingLink = 674,
                     kSextetShiftLink = 675, kSextetDistribution = 710,
                     kSextetDistributionWidthFix = 711, kSextetDistributionWidthField = 712,
                     kSextetShiftCoefficientFix = 713, kSextetShiftCoefficientField = 714,
                     kSextetSplittingCoefficientFix = 715,
                     kSextetSplittingCoefficientField = 716,
                     kSextetDistributionWidthBounds = 717, kSextetShiftCoefficientBounds = 718,
                     kSextetSplittingCoefficientBounds = 719,
                     kSextetDistributionWidthLink = 720, kSextetShiftCoefficientLink = 721,
                     kSextetSplittingCoefficientLink = 722;

// The boundary dialog: kBoundLowerField (782) and kBoundUpperField (780), each in its own group
// box, with OK (1) and Cancel (2). It is not centred and sits at 200, 50. The returned reference
// points to a function-local static built once, so it stays valid for the whole run.
const platform::DialogTemplate& bound_box_template();
// The singlet dialog has intensity, width and position sections, each with a group id, an edit
// field, a fix box and disabled "<>" and "=" buttons. The intensity and width sections also have a
// radio pair, and kSingletPrompt is an empty static line above OK and Cancel. Its ids run from 535
// to 554, and its position and centring are DialogTemplate's defaults.
const platform::DialogTemplate& singlet_box_template();
// The doublet dialog sits at 22, 17, not centred. Ids 574 to 613 cover intensity, widths and
// positions, where the ids with "2" belong to the second line. Ids 730 to 742 cover the
// quadrupole-splitting distribution: the kDoubletDistribution box and its rows for width, shift
// coefficient and splitting coefficient. Every value row ends in the 12-wide "<>" and "=" buttons.
const platform::DialogTemplate& doublet_box_template();
// The sextet dialog sits at 22, 17, not centred, with ids 630 to 675 and 710 to 722. Its OK and
// Cancel come first in the control list. Two "[T]" boxes, kSextetSplittingTesla and
// kSextetDistributionTesla, sit between a row's fix box and its field. The splitting coefficient's
// fix box stands at x 5 instead of 15.
const platform::DialogTemplate& sextet_box_template();

}  // namespace pelmar::resources
