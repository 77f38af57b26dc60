/*
 * Builds the three measurement-title dialogs, each once in a function-local static. All go through
 * the helper dialog, which fixes the caption and centring and takes the name, size and controls.
 * The first shows read-only sample and detector identifications above an editable title. The
 * second shows six read-only lines above a title field, and the third shows the title field alone.
 */
#include "resources/title_dialogs.h"

namespace pelmar::resources {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;
using platform::kStaticId;
using platform::kStyleReadOnly;

namespace {

// The controls are moved into the template rather than copied.
DialogTemplate dialog(const char* name, int cx, int cy, std::vector<ControlTemplate> controls) {
  DialogTemplate t;
  t.name = name;
  t.caption = "Title of measurement";
  t.cx = cx;
  t.cy = cy;
  t.centred = true;
  t.controls = std::move(controls);
  return t;
}

}  // namespace

const DialogTemplate& name_box_template() {
  static const DialogTemplate t = dialog(
      "NameBox", 200, 125,
      {
          {kNameSampleFrame, ControlKind::GroupBox, "MCS: sample identification", 7, 7, 186, 23, 0},
          {kNameSampleId, ControlKind::Edit, "", 7, 16, 186, 14, kStyleReadOnly},
          {kNameDetectorFrame, ControlKind::GroupBox, "MCS: detector identification", 7, 33, 186,
           23, 0},
          {kNameDetectorId, ControlKind::Edit, "", 7, 42, 186, 14, kStyleReadOnly},
          {kStaticId, ControlKind::GroupBox,
           "Measurement title (source - sample - detector - file)", 7, 68, 186, 23, 0},
          {kNameTitle, ControlKind::Edit, "", 7, 77, 186, 14, 0},
          {1, ControlKind::DefPushButton, "OK", 7, 104, 85, 14, 0},
          {2, ControlKind::PushButton, "Cancel", 108, 104, 85, 14, 0},
      });
  return t;
}

const DialogTemplate& web_title_box_template() {
  // A lambda is needed here because the six read-only lines are made in a loop. Lines j = 0..5 sit
  // at y 7 to 67, 12 units apart, and the editable title follows at 89. Like TitleBox, OK here is
  // a plain PushButton, not a default one.
  static const DialogTemplate t = [] {
    std::vector<ControlTemplate> controls;
    for (int j = 0; j < 6; ++j)
      controls.push_back(
          {kWebFirstLine + j, ControlKind::Edit, "", 7, 7 + 12 * j, 236, 12, kStyleReadOnly});
    controls.push_back({kWebTitle, ControlKind::Edit, "", 7, 89, 236, 12, 0});
    controls.push_back({1, ControlKind::PushButton, "OK", 7, 111, 110, 14, 0});
    controls.push_back({2, ControlKind::PushButton, "Cancel", 133, 111, 110, 14, 0});
    return dialog("WEBTitBox", 250, 132, std::move(controls));
  }();
  return t;
}

const DialogTemplate& title_box_template() {
  static const DialogTemplate t = dialog(
      "TitleBox", 200, 51,
      {
          {kTitleField, ControlKind::Edit, "", 7, 7, 186, 14, 0},
          {1, ControlKind::PushButton, "OK", 7, 30, 85, 14, 0},
          {2, ControlKind::PushButton, "Cancel", 108, 30, 85, 14, 0},
      });
  return t;
}

}  // namespace pelmar::resources
