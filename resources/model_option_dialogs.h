// Templates of the model-option dialogs: the background dialog BGBOX, the transmission dialog
// TRBOX and the width-correction dialog SCORRBOX.
#pragma once

#include "platform/dialog.h"

namespace pelmar::resources {

// BGBOX: radio buttons of shapes 1..8 are kBackgroundShape1 + shape − 1.
inline constexpr int kBackgroundShape1 = 487, kBackgroundPrompt = 496;
// The picture of each shape beside its radio button: a bitmap of 135 × 21 pixels.
inline constexpr int kBackgroundPictureWidth = 135, kBackgroundPictureHeight = 21;
inline constexpr int kBackgroundPicture1 = 251;

// TRBOX.
inline constexpr int kTransmissionYes = 690, kTransmissionNo = 691, kSourceAreaFix = 692,
                     kSourceAreaField = 693, kGaussianFix = 694, kGaussianField = 695,
                     kLorentzianFix = 696, kLorentzianField = 697, kSourceAreaBounds = 698,
                     kGaussianBounds = 699, kLorentzianBounds = 700;

// SCORRBOX.
inline constexpr int kWidthCorrectionField = 770, kWidthCorrectionFix = 772;

const platform::DialogTemplate& background_box_template();
const platform::DialogTemplate& transmission_box_template();
const platform::DialogTemplate& width_correction_box_template();

}  // namespace pelmar::resources
