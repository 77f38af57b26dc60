/*
 * Builds the four component dialog templates, each once, in a function-local static filled by a
 * lambda, and returns references to them. Each control entry gives id, kind, caption, x, y, width,
 * height and style. The doublet and sextet dialogs build their repeated value rows with
 * add_value_row and add_field_buttons. Those helpers put a fix check box at x 15, an edit field in
 * the row's columns, and the disabled "<>" and "=" buttons, 12 wide, right after the field. Ids 1
 * and 2 are always OK and Cancel. Push order matters, because the sextet builder later changes one
 * control by its index counted from the end.
 */
#include "resources/component_dialogs.h"

namespace pelmar::resources {

using platform::ControlKind;
using platform::DialogTemplate;
using platform::kStaticId;
using platform::kStyleDisabled;
using platform::kStyleGroup;

namespace {

// The columns of a dialog's value rows: the field's left edge and width; the "<>" and "=" buttons
// (12 wide) follow it.
struct RowColumns {
  // Left edge of the edit field in every row built with these columns.
  int field_x = 0;
  // Width of the field; the "<>" button starts at field_x + field_cx.
  int field_cx = 0;
};

// A value field with its "<>" and "=" buttons at the row y.
void add_field_buttons(DialogTemplate& d, const RowColumns& c, int field, int bounds, int link,
                       int y, unsigned field_style = 0) {
  // With the doublet columns {128, 52}, the field spans 128 to 180, "<>" sits at 180 and "=" at
  // 192, so the row ends at 204, inside the group boxes running from 7 to 205.
  const int bounds_x = c.field_x + c.field_cx;
  // The field is 12 high and takes field_style; callers pass kStyleGroup only for the first of two
  // stacked width fields.
  d.controls.push_back({field, ControlKind::Edit, "", c.field_x, y, c.field_cx, 12, field_style});
  // Both buttons start disabled in the template.
  d.controls.push_back({bounds, ControlKind::PushButton, "<>", bounds_x, y, 12, 12, kStyleDisabled});
  d.controls.push_back({link, ControlKind::PushButton, "=", bounds_x + 12, y, 12, 12, kStyleDisabled});
}

// One value row: its fix box at the left, then the field and its buttons.
void add_value_row(DialogTemplate& d, const RowColumns& c, int fix, const char* caption, int field,
                   int bounds, int link, int y, unsigned fix_style = kStyleGroup) {
  // The fix box sits one below the row's y, so it lines up with the 12-high field, and runs from
  // 15 to 124. Its style defaults to kStyleGroup; callers pass 0 for rows that follow another row,
  // such as the second intensity and position rows.
  d.controls.push_back({fix, ControlKind::CheckBox, caption, 15, y + 1, 109, 10, fix_style});
  add_field_buttons(d, c, field, bounds, link, y);
}

}  // namespace

const DialogTemplate& bound_box_template() {
  // Built by an immediately invoked lambda on the first call; later calls return the same object.
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.name = "BOUNDBOX";
    d.caption = "Boundary Values";
    // Placed at a fixed position (200, 50), since centred is turned off below.
    d.x = 200;
    d.y = 50;
    d.cx = 173;
    d.cy = 63;
    d.centred = false;
    // Each group box holds one edit field inset by one (the field spans 8 to 76 inside the box
    // spanning 7 to 77), with OK and Cancel below.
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
    // Only the size is set, so position and centring keep DialogTemplate's defaults.
    d.cx = 262;
    d.cy = 160;
    // Rows are placed by hand, not with the helpers. Fields sit at 152 and are 62 wide, so "<>"
    // starts at 218 after a gap of 4 and is 16 wide; "=" is 14 wide at 236. In the intensity and
    // width sections the fix box sits under the field, and the first radio button carries
    // kStyleGroup. The position section has no radio buttons; its fix box stands at the left.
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

const DialogTemplate& doublet_box_template() {
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.name = "DUBLBOX";
    d.caption = "Doublet";
    d.x = 22;
    d.y = 17;
    d.cx = 212;
    d.cy = 352;
    d.centred = false;
    // Short names for the kinds repeated through the long list.
    const ControlKind radio = ControlKind::RadioButton, check = ControlKind::CheckBox,
                      push = ControlKind::PushButton, group = ControlKind::GroupBox;
    // Unlabelled kStaticId group boxes frame the sets of choices below them. The one at y 91 spans
    // 91 to 121 and frames the two intensity rows at 96 and 108.
    d.controls = {
        {kDoubletIntensityGroup, group, "Line intensity", 7, 7, 198, 31, 0},
        {kDoubletByRatio, radio, "given by ratio to detemining singlet", 15, 15, 170, 10, kStyleGroup},
        {kDoubletIntensityIndependent, radio, "independent", 15, 26, 170, 10, 0},
        {kStaticId, group, "", 7, 33, 198, 39, 0},
        {kDoubletLinesSame, radio, "same for both lines", 15, 39, 170, 10, kStyleGroup},
        {kDoubletLinesAbsolute, radio, "individual for both lines, given absolutely", 15, 50, 170,
         10, 0},
        {kDoubletLinesRelative, radio, "individual for both lines, second relatively to first", 15,
         61, 170, 10, 0},
        {kStaticId, group, "", 7, 67, 198, 29, 0},
        {kDoubletRatioSame, radio, "ratio same as for determining doublet", 15, 73, 170, 10,
         kStyleGroup},
        {kDoubletRatioOwn, radio, "independent ratio", 15, 84, 170, 10, 0},
        {kStaticId, group, "", 7, 91, 198, 30, 0},
    };
    // Fix boxes end at 124, four before the field at 128.
    const RowColumns columns{128, 52};
    add_value_row(d, columns, kDoubletIntensityFix, "fix intensity", kDoubletIntensityField,
                  kDoubletIntensityBounds, kDoubletIntensityLink, 96);
    // fix_style 0 leaves kStyleGroup on the first fix box of the pair only.
    add_value_row(d, columns, kDoubletIntensity2Fix, "fix", kDoubletIntensity2Field,
                  kDoubletIntensity2Bounds, kDoubletIntensity2Link, 108, 0);
    d.controls.push_back({kDoubletWidthGroup, group, "Line widths", 7, 124, 198, 31, 0});
    d.controls.push_back({kDoubletWidthSame, radio, "same as for determining doublet", 15, 132, 170, 10, kStyleGroup});
    d.controls.push_back({kDoubletWidthOwn, radio, "for doublet independent", 15, 143, 170, 10, 0});
    d.controls.push_back({kStaticId, group, "", 7, 150, 198, 30, 0});
    // These radio buttons are 109 wide, like a fix box, and sit one below the width fields at 155
    // and 167, just as a fix box sits beside its row.
    d.controls.push_back({kDoubletWidthsCommon, radio, "same for both lines", 15, 156, 109, 10, kStyleGroup});
    d.controls.push_back({kDoubletWidthsIndividual, radio, "individual for both lines", 15, 168, 109, 10, 0});
    // The width fields are added without fix boxes, since the radio buttons take their place; one
    // fix box for both widths follows.
    add_field_buttons(d, columns, kDoubletWidthField, kDoubletWidthBounds, kDoubletWidthLink, 155, kStyleGroup);
    add_field_buttons(d, columns, kDoubletWidth2Field, kDoubletWidth2Bounds, kDoubletWidth2Link, 167);
    d.controls.push_back({kDoubletWidthFix, check, "fix widths", 15, 182, 170, 10, 0});
    d.controls.push_back({kDoubletPositionGroup, group, "Line positions", 7, 193, 198, 55, 0});
    d.controls.push_back({kDoubletShiftSplitting, radio, "given by shift and splitting", 15, 201, 170, 10, kStyleGroup});
    d.controls.push_back({kDoubletIndependentLines, radio, "given independently for both lines", 15, 212, 170, 10, 0});
    add_value_row(d, columns, kDoubletPositionFix, "fix shift", kDoubletPositionField,
                  kDoubletPositionBounds, kDoubletPositionLink, 223);
    add_value_row(d, columns, kDoubletPosition2Fix, "fix", kDoubletPosition2Field,
                  kDoubletPosition2Bounds, kDoubletPosition2Link, 235, 0);
    // The unlabelled group spans 265 to 307 and frames three rows 12 apart, at 270, 282 and 294.
    // All three pass fix_style 0, so none of their fix boxes has kStyleGroup.
    d.controls.push_back({kStaticId, group, "Distribution of quadrupole splitting", 7, 251, 198, 19, 0});
    d.controls.push_back({kDoubletDistribution, check, "yes", 15, 259, 109, 10, 0});
    d.controls.push_back({kStaticId, group, "", 7, 265, 198, 42, 0});
    add_value_row(d, columns, kDoubletDistributionWidthFix, "fix distribution width",
                  kDoubletDistributionWidthField, kDoubletDistributionWidthBounds,
                  kDoubletDistributionWidthLink, 270, 0);
    add_value_row(d, columns, kDoubletShiftCoefficientFix, "fix coefficient for shift",
                  kDoubletShiftCoefficientField, kDoubletShiftCoefficientBounds,
                  kDoubletShiftCoefficientLink, 282, 0);
    add_value_row(d, columns, kDoubletSplittingCoefficientFix, "fix coefficient for splitting",
                  kDoubletSplittingCoefficientField, kDoubletSplittingCoefficientBounds,
                  kDoubletSplittingCoefficientLink, 294, 0);
    // The prompt leaves room for OK and Cancel at 331; those end at 345, inside the height of 352.
    d.controls.push_back({kDoubletPrompt, ControlKind::Static, "", 7, 311, 197, 17, 0});
    d.controls.push_back({1, ControlKind::DefPushButton, "OK", 7, 331, 86, 14, 0});
    d.controls.push_back({2, push, "Cancel", 113, 331, 86, 14, 0});
    return d;
  }();
  return t;
}

const DialogTemplate& sextet_box_template() {
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.name = "SEXTBOX";
    d.caption = "Sextet";
    d.x = 22;
    d.y = 17;
    d.cx = 227;
    d.cy = 335;
    d.centred = false;
    const ControlKind radio = ControlKind::RadioButton, check = ControlKind::CheckBox,
                      push = ControlKind::PushButton, group = ControlKind::GroupBox;
    // The field spans 150 to 196, "<>" sits at 196 and "=" at 208, so rows end at 220, the right
    // edge of the outer group boxes (7 + 213). The gap from 124 to 150 holds the "[T]" boxes.
    const RowColumns columns{150, 46};
    // row never passes fix_style, so every sextet fix box gets the default kStyleGroup.
    auto row = [&](int fix, const char* caption, int field, int bounds, int link, int y) {
      add_value_row(d, columns, fix, caption, field, bounds, link, y);
    };
    // OK and Cancel are the first two entries here, ahead of every section.
    d.controls = {
        {1, ControlKind::DefPushButton, "OK", 7, 314, 90, 14, 0},
        {2, push, "Cancel", 130, 314, 90, 14, 0},
        {kSextetIntensityGroup, group, "Line intensities", 7, 5, 213, 45, 0},
        {kSextetByRatio, radio, "given by ratio to determining sextet", 15, 13, 190, 10, kStyleGroup},
        {kSextetIntensityIndependent, radio, "independent", 15, 23, 190, 10, 0},
    };
    // The intensity row at 35 lies inside the intensity group, which spans 5 to 50.
    row(kSextetIntensityFix, "fix it", kSextetIntensityField, kSextetIntensityBounds, kSextetIntensityLink, 35);
    d.controls.push_back({kStaticId, group, "Intensity ratios", 7, 51, 213, 55, 0});
    d.controls.push_back({kSextetRatioSame, radio, "same as for determining sextet", 15, 59, 190, 10, kStyleGroup});
    d.controls.push_back({kSextetRatioOwn, radio, "independent", 15, 69, 190, 10, 0});
    d.controls.push_back({kStaticId, group, "", 11, 78, 205, 26, 0});
    row(kSextetRatio2Fix, "fix intensity ratio 2nd to 1st", kSextetRatio2Field, kSextetRatio2Bounds,
        kSextetRatio2Link, 81);
    row(kSextetRatio3Fix, "fix intensity ratio 3rd to 1st", kSextetRatio3Field, kSextetRatio3Bounds,
        kSextetRatio3Link, 92);
    d.controls.push_back({kSextetWidthGroup, group, "Line widths", 7, 107, 213, 65, 0});
    d.controls.push_back({kSextetWidthSame, radio, "same as for determining sextet", 15, 115, 190, 10, kStyleGroup});
    d.controls.push_back({kSextetWidthOwn, radio, "for sextet independent", 15, 125, 190, 10, 0});
    d.controls.push_back({kStaticId, group, "", 11, 134, 205, 36, 0});
    d.controls.push_back({kSextetWidthsCommon, radio, "same for whole sextet", 15, 139, 130, 10, kStyleGroup});
    d.controls.push_back({kSextetWidthsSplit, radio, "different for 2nd to 5th line", 15, 149, 130, 10, 0});
    // As in the doublet dialog, the two width fields have no fix boxes; the radio buttons and one
    // shared fix box stand at the left.
    add_field_buttons(d, columns, kSextetWidthField, kSextetWidthBounds, kSextetWidthLink, 137, kStyleGroup);
    add_field_buttons(d, columns, kSextetWidth2Field, kSextetWidth2Bounds, kSextetWidth2Link, 149);
    d.controls.push_back({kSextetWidthFix, check, "fix widths", 15, 159, 130, 10, 0});
    d.controls.push_back({kSextetPositionGroup, group, "Line positions", 7, 173, 213, 55, 0});
    d.controls.push_back({kSextetQuadrupole, check, "include quadrupole shift", 15, 181, 190, 10, 0});
    d.controls.push_back({kStaticId, group, "", 11, 190, 205, 36, 0});
    row(kSextetShiftFix, "fix isomer shift", kSextetShiftField, kSextetShiftBounds, kSextetShiftLink, 193);
    row(kSextetQuadrupoleFix, "fix quadrupole shift", kSextetQuadrupoleField, kSextetQuadrupoleBounds,
        kSextetQuadrupoleLink, 203);
    row(kSextetSplittingFix, "fix magnetic splitting", kSextetSplittingField, kSextetSplittingBounds,
        kSextetSplittingLink, 213);
    // Sits in the gap between the splitting row's fix box (ending at 124) and its field (at 150),
    // one below the row like a fix box.
    d.controls.push_back({kSextetSplittingTesla, check, "[T]", 126, 214, 22, 10, 0});
    d.controls.push_back({kStaticId, group, "Distribution of magnetic splitting", 7, 229, 213, 60, 0});
    d.controls.push_back({kSextetDistribution, check, "yes", 15, 237, 109, 10, 0});
    d.controls.push_back({kStaticId, group, "", 11, 246, 205, 41, 0});
    row(kSextetDistributionWidthFix, "fix distribution width", kSextetDistributionWidthField,
        kSextetDistributionWidthBounds, kSextetDistributionWidthLink, 250);
    d.controls.push_back({kSextetDistributionTesla, check, "[T]", 126, 251, 22, 10, 0});
    row(kSextetShiftCoefficientFix, "fix coefficient for shift", kSextetShiftCoefficientField,
        kSextetShiftCoefficientBounds, kSextetShiftCoefficientLink, 261);
    row(kSextetSplittingCoefficientFix, "fix coefficient for splitting", kSextetSplittingCoefficientField,
        kSextetSplittingCoefficientBounds, kSextetSplittingCoefficientLink, 272);
    // The last row pushed four controls (fix box, field, "<>" and "="), so size() - 4 is
    // kSextetSplittingCoefficientFix. This holds only while this line directly follows that row.
    d.controls[d.controls.size() - 4].x = 5;   // the splitting coefficient's fix box stands further left
    // The prompt ends at 308, above OK and Cancel at 314.
    d.controls.push_back({kSextetPrompt, ControlKind::Static, "", 7, 291, 213, 17, 0});
    return d;
  }();
  return t;
}

}  // namespace pelmar::resources
