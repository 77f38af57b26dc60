#include "resources/component_dialogs.h"

namespace pelmar::resources {

using platform::ControlKind;
using platform::DialogTemplate;
using platform::kStaticId;
using platform::kStyleDisabled;
using platform::kStyleGroup;

const DialogTemplate& bound_box_template() {
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.name = "BOUNDBOX";
    d.caption = "Boundary Values";
    d.x = 200;
    d.y = 50;
    d.cx = 173;
    d.cy = 63;
    d.centred = false;
    d.controls = {
        {kStaticId, ControlKind::GroupBox, "&Lower boundary", 7, 7, 70, 25, 0},
        {kBoundLowerField, ControlKind::Edit, "", 8, 19, 68, 12, 0},
        {kStaticId, ControlKind::GroupBox, "&Upper boundary", 96, 7, 70, 25, 0},
        {kBoundUpperField, ControlKind::Edit, "", 97, 19, 68, 12, 0},
        {1, ControlKind::DefPushButton, "OK", 7, 42, 70, 14, 0},
        {2, ControlKind::PushButton, "Cancel", 96, 42, 70, 14, 0},
    };
    return d;
  }();
  return t;
}

const DialogTemplate& singlet_box_template() {
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.name = "SINGLBOX";
    d.caption = "Singlet";
    d.cx = 262;
    d.cy = 160;
    d.controls = {
        {kSingletIntensityGroup, ControlKind::GroupBox, "Line intensity", 7, 5, 248, 42, 0},
        {kSingletByRatio, ControlKind::RadioButton, "given by ratio to detemining singlet", 14, 16,
         134, 10, kStyleGroup},
        {kSingletIntensityIndependent, ControlKind::RadioButton, "independent", 14, 30, 134, 10, 0},
        {kSingletIntensityField, ControlKind::Edit, "", 152, 15, 62, 12, kStyleGroup},
        {kSingletIntensityFix, ControlKind::CheckBox, "fix it", 152, 31, 62, 10, 0},
        {kSingletIntensityBounds, ControlKind::PushButton, "<>", 218, 15, 16, 12, kStyleDisabled},
        {kSingletIntensityLink, ControlKind::PushButton, "=", 236, 15, 14, 12, kStyleDisabled},
        {kSingletWidthGroup, ControlKind::GroupBox, "Line width", 7, 51, 248, 42, 0},
        {kSingletWidthSame, ControlKind::RadioButton, "same as for determining singlet", 14, 62,
         134, 10, kStyleGroup},
        {kSingletWidthOwn, ControlKind::RadioButton, "independent:", 14, 76, 134, 10, 0},
        {kSingletWidthField, ControlKind::Edit, "", 152, 61, 62, 12, kStyleGroup},
        {kSingletWidthFix, ControlKind::CheckBox, "fix it", 152, 77, 62, 10, 0},
        {kSingletWidthBounds, ControlKind::PushButton, "<>", 218, 61, 16, 12, kStyleDisabled},
        {kSingletWidthLink, ControlKind::PushButton, "=", 236, 61, 14, 12, kStyleDisabled},
        {kSingletPositionGroup, ControlKind::GroupBox, "Line position", 7, 97, 248, 30, 0},
        {kSingletPositionFix, ControlKind::CheckBox, "fix position", 14, 110, 134, 10, 0},
        {kSingletPositionField, ControlKind::Edit, "", 152, 108, 62, 12, 0},
        {kSingletPositionBounds, ControlKind::PushButton, "<>", 218, 108, 16, 12, kStyleDisabled},
        {kSingletPositionLink, ControlKind::PushButton, "=", 236, 108, 14, 12, kStyleDisabled},
        {kSingletPrompt, ControlKind::Static, "", 7, 131, 248, 9, 0},
        {1, ControlKind::DefPushButton, "OK", 7, 142, 80, 14, 0},
        {2, ControlKind::PushButton, "Cancel", 175, 142, 80, 14, 0},
    };
    return d;
  }();
  return t;
}

}  // namespace pelmar::resources
