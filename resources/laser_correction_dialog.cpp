/*
 * Builds the centred geometry-correction dialog once, into a function-local static shared by all
 * callers. It has four labelled number fields in rows 18 units apart, with OK and Cancel below;
 * only the first field, the elapsed calibration time, is read-only.
 */
#include "resources/laser_correction_dialog.h"

namespace pelmar::resources {

using platform::ControlKind;
using platform::DialogTemplate;
using platform::kStaticId;
using platform::kStyleReadOnly;

const DialogTemplate& laser_correction_box_template() {
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.name = "LaserCorrBox";
    d.caption = "Geometry correction";
    d.cx = 190;
    d.cy = 100;
    d.centred = true;
    // Each label sits 2 units below its field's top (9 against 7) to line up with the 12-unit-high
    // edit box. The diameters and distance are the only values the user can type.
    d.controls = {
        {kStaticId, ControlKind::Static, "Elapsed time of calibration [s]", 7, 9, 120, 8, 0},
        {kLaserElapsedTime, ControlKind::Edit, "", 130, 7, 53, 12, kStyleReadOnly},
        {kStaticId, ControlKind::Static, "Source diameter [mm]", 7, 27, 120, 8, 0},
        {kLaserSourceDiameter, ControlKind::Edit, "", 130, 25, 53, 12, 0},
        {kStaticId, ControlKind::Static, "Absorber diameter [mm]", 7, 45, 120, 8, 0},
        {kLaserAbsorberDiameter, ControlKind::Edit, "", 130, 43, 53, 12, 0},
        {kStaticId, ControlKind::Static, "Distance source/absorber [mm]", 7, 63, 120, 8, 0},
        {kLaserDistance, ControlKind::Edit, "", 130, 61, 53, 12, 0},
        {1, ControlKind::DefPushButton, "OK", 7, 80, 80, 14, 0},
        {2, ControlKind::PushButton, "Cancel", 103, 80, 80, 14, 0},
    };
    return d;
  }();
  return t;
}

}  // namespace pelmar::resources
