/*
 * Builds the print selection dialog once, into a function-local static shared by every caller.
 * Four check boxes 14 units apart choose what to print. A fifth, indented to x 26 under them, asks
 * for a new page in portrait printing; OK and Cancel sit below.
 */
#include "resources/print_box.h"

namespace pelmar::resources {

using platform::ControlKind;
using platform::DialogTemplate;

const DialogTemplate& print_box_template() {
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.name = "PrintBox";
    d.caption = "To print";
    d.x = 44;
    d.y = 34;
    d.cx = 140;
    d.cy = 100;
    d.centred = false;
    d.controls = {
        {kPrintSpectrum, ControlKind::CheckBox, "spectrum", 7, 6, 126, 10, 0},
        {kPrintFieldDistribution, ControlKind::CheckBox, "distribution of hyperfine induction", 7, 20, 126, 10, 0},
        {kPrintQsDistribution, ControlKind::CheckBox, "distribution of quadrupole splitting", 7, 34, 126, 10, 0},
        {kPrintOverview, ControlKind::CheckBox, "results overview", 7, 48, 126, 10, 0},
        {kPrintNewPage, ControlKind::CheckBox, "new page at portrait printing", 26, 62, 107, 10, 0},
        {1, ControlKind::DefPushButton, "OK", 7, 79, 58, 14, 0},
        {2, ControlKind::PushButton, "Cancel", 75, 79, 58, 14, 0},
    };
    return d;
  }();
  return t;
}

}  // namespace pelmar::resources
