// Templates of the measurement-title dialogs NAMEBOX (MCS files), WEBTITBOX (WEB files) and
// TITLEBOX (a plain title field).
#pragma once

#include "platform/dialog.h"

namespace pelmar::resources {

// Control ids.
inline constexpr int kNameSampleId = 340, kNameSampleFrame = 341, kNameDetectorId = 342,
                     kNameDetectorFrame = 343, kNameTitle = 344;
inline constexpr int kWebFirstLine = 333, kWebTitle = 339;
inline constexpr int kTitleField = 475;

const platform::DialogTemplate& name_box_template();
const platform::DialogTemplate& web_title_box_template();
const platform::DialogTemplate& title_box_template();

}  // namespace pelmar::resources
