/*
 * Builds three model-option dialogs once, each into a function-local static returned by reference:
 * the background-shape chooser, the transmission settings and the linewidth-correction parameter.
 * The background dialog is generated in a loop, so its ids and positions follow from the shape
 * number. The other two are fixed lists. All three set an explicit position with centred false.
 */
#include "resources/model_option_dialogs.h"

#include <string>

namespace pelmar::resources {

using platform::ControlKind;
using platform::DialogTemplate;
using platform::kStaticId;

const DialogTemplate& background_box_template() {
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.name = "BGBOX";
    d.caption = "Background";
    d.x = 22;
    d.y = 17;
    d.cx = 145;
    d.cy = 210;
    d.centred = false;
    d.controls.push_back({kStaticId, ControlKind::GroupBox, "Select the shape", 7, 7, 130, 123, 0});
    // Each shape n adds a radio button with id kBackgroundShape1 + n − 1 and a picture with id
    // kBackgroundPicture1 + n − 1, both 14 units lower per shape. For n = 3 that gives ids 489 and
    // 253, the radio at y 46 and the picture at y 44, and the radio's text is "3".
    for (int n = 1; n <= 8; ++n) {
      // Only shape 1 carries kStyleGroup, so the eight radio buttons form one group. unsigned{}
      // gives both arms of the conditional the type unsigned.
      d.controls.push_back({kBackgroundShape1 + n - 1, ControlKind::RadioButton, std::to_string(n), 12,
                            18 + 14 * (n - 1), 20, 10, n == 1 ? unsigned{platform::kStyleGroup} : 0u});
      // The picture of the shape; the dialog's procedure draws it.
      d.controls.push_back({kBackgroundPicture1 + n - 1, ControlKind::Static, "", 44, 16 + 14 * (n - 1), 70, 13, 0});
    }
    // The empty prompt sits at y 134, just below the frame's bottom edge at 7 + 123 = 130.
    d.controls.push_back({kBackgroundPrompt, ControlKind::Static, "", 7, 134, 130, 42, 0});
    d.controls.push_back({1, ControlKind::DefPushButton, "OK", 7, 189, 59, 14, 0});
    d.controls.push_back({2, ControlKind::PushButton, "Cancel", 79, 189, 59, 14, 0});
    return d;
  }();
  return t;
}

const DialogTemplate& transmission_box_template() {
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.name = "TRBOX";
    d.caption = "Transmission";
    d.x = 22;
    d.y = 17;
    d.cx = 220;
    d.cy = 104;
    d.centred = false;
    // Each of the three parameters gets a row 12 units lower than the last, with a fix check box,
    // a value field and a "<>" button that starts disabled. The bounds ids 698–700 come after all
    // the fields' ids.
    d.controls = {
        {kStaticId, ControlKind::GroupBox, "Include transmission", 7, 7, 205, 31, 0},
        {kTransmissionYes, ControlKind::RadioButton, "yes", 15, 15, 28, 10, platform::kStyleGroup},
        {kTransmissionNo, ControlKind::RadioButton, "no", 15, 26, 24, 10, 0},
        {kStaticId, ControlKind::GroupBox, "", 7, 38, 205, 42, 0},
        {kSourceAreaFix, ControlKind::CheckBox, "fix effective thickness of sample", 15, 44, 130, 10, 0},
        {kSourceAreaField, ControlKind::Edit, "", 146, 43, 50, 12, 0},
        {kSourceAreaBounds, ControlKind::PushButton, "<>", 198, 43, 12, 12, platform::kStyleDisabled},
        {kGaussianFix, ControlKind::CheckBox, "fix Gaussian component", 15, 56, 130, 10, 0},
        {kGaussianField, ControlKind::Edit, "", 146, 55, 50, 12, 0},
        {kGaussianBounds, ControlKind::PushButton, "<>", 198, 55, 12, 12, platform::kStyleDisabled},
        {kLorentzianFix, ControlKind::CheckBox, "fix Lorentzian component", 15, 68, 130, 10, 0},
        {kLorentzianField, ControlKind::Edit, "", 146, 67, 50, 12, 0},
        {kLorentzianBounds, ControlKind::PushButton, "<>", 198, 67, 12, 12, platform::kStyleDisabled},
        {1, ControlKind::DefPushButton, "OK", 7, 84, 98, 14, 0},
        {2, ControlKind::PushButton, "Cancel", 115, 84, 98, 14, 0},
    };
    return d;
  }();
  return t;
}

const DialogTemplate& width_correction_box_template() {
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.name = "SCORRBOX";
    d.caption = "Widths Correction";
    d.x = 44;
    d.y = 30;
    d.cx = 148;
    d.cy = 74;
    d.centred = false;
    // Unlike the other two dialogs, this one has a single value field plus a check box that fixes
    // it.
    d.controls = {
        {kStaticId, ControlKind::GroupBox, "Parameter of the linewidth correction", 7, 7, 133, 28, 0},
        {kWidthCorrectionField, ControlKind::Edit, "", 10, 18, 127, 13, 0},
        {kWidthCorrectionFix, ControlKind::CheckBox, "fix the correction parameter", 7, 38, 113, 10, 0},
        {1, ControlKind::DefPushButton, "OK", 7, 53, 60, 14, 0},
        {2, ControlKind::PushButton, "Cancel", 81, 53, 60, 14, 0},
    };
    return d;
  }();
  return t;
}

}  // namespace pelmar::resources
