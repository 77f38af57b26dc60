/*
 * Builds the layouts of two folding dialogs, each once into a function-local static that every
 * call returns by reference. The folding dialog takes the spectrometer letter, the folding point,
 * a Yes/No choice whether to compute, the step length and the number of steps. The series question
 * offers Yes, Yes to all, No and Cancel. Neither sets x, y or centred, so both keep
 * DialogTemplate's defaults for those fields.
 */
#include "resources/fold_dialogs.h"

namespace pelmar::resources {

using platform::ControlKind;
using platform::DialogTemplate;
using platform::kStaticId;
using platform::kStyleGroup;

const DialogTemplate& fold_box_template() {
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.name = "FoldBox";
    d.caption = "Folding";
    d.cx = 150;
    d.cy = 142;
    // Two frames, step length and number of steps, have ids of their own instead of kStaticId, so
    // they can be reached by id like the fields. kStyleGroup on the Yes radio button starts the
    // Yes/No pair.
    d.controls = {
        {kStaticId, ControlKind::GroupBox, "Spectro&meter", 7, 4, 64, 28, 0},
        {kFoldLetter, ControlKind::Edit, "", 14, 14, 50, 13, 0},
        {kStaticId, ControlKind::GroupBox, "Folding &point", 79, 4, 64, 28, 0},
        {kFoldPoint, ControlKind::Edit, "", 86, 14, 50, 13, 0},
        {kStaticId, ControlKind::GroupBox, "&Compute", 7, 36, 136, 26, 0},
        {kFoldComputeYes, ControlKind::RadioButton, "&Yes", 20, 47, 40, 10, kStyleGroup},
        {kFoldComputeNo, ControlKind::RadioButton, "&No", 86, 47, 40, 10, 0},
        {kFoldStepFrame, ControlKind::GroupBox, "Step &length", 7, 66, 64, 28, 0},
        {kFoldStep, ControlKind::Edit, "", 14, 76, 50, 13, 0},
        {kFoldStepCountFrame, ControlKind::GroupBox, "Number of &steps", 79, 66, 64, 28, 0},
        {kFoldStepCount, ControlKind::Edit, "", 86, 76, 50, 13, 0},
        {1, ControlKind::DefPushButton, "&Fold", 7, 121, 64, 14, 0},
        {2, ControlKind::PushButton, "Cancel", 79, 121, 64, 14, 0},
    };
    return d;
  }();
  return t;
}

const DialogTemplate& delexp_box_template() {
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.name = "DelExpBox";
    d.caption = "Folding series";
    d.cx = 236;
    d.cy = 70;
    // The text control is empty in the template and has its own id. The buttons start every 57
    // units from x 7. Cancel is one unit wider, so its right edge at 229 leaves the same 7-unit
    // margin inside the 236-unit width.
    d.controls = {
        {kDelExpText, ControlKind::Static, "", 7, 7, 222, 32, 0},
        {kDelExpYes, ControlKind::DefPushButton, "&Yes", 7, 49, 50, 14, 0},
        {kDelExpYesToAll, ControlKind::PushButton, "Yes to &all", 64, 49, 50, 14, 0},
        {kDelExpNo, ControlKind::PushButton, "&No", 121, 49, 50, 14, 0},
        {2, ControlKind::PushButton, "Cancel", 178, 49, 51, 14, 0},
    };
    return d;
  }();
  return t;
}

}  // namespace pelmar::resources
