// The toolbar of the main window (its buttons in order, with their pictures and start states) and
// the six push buttons at the bottom right.
#pragma once

#include <string_view>
#include <vector>

#include "platform/frame.h"

namespace pelmar::resources {

// The 19 entries; command 0 is a separator.  Tooltips come from the string table.
std::vector<platform::ToolbarButton> main_toolbar();

// Pictures of the toolbar bitmap (13 images of 16 x 15 pixels).
inline constexpr int kToolbarImages = 13;
inline constexpr int kToolbarImageWidth = 16;
inline constexpr int kToolbarImageHeight = 15;

// A push button: left edge W - left_chars * C, width width_chars * C.
struct PushButtonSpec {
  int id;
  std::string_view text;
  int left_chars;
  int width_chars;
};

// In the order they are made: 205, 200, 201, 202, 203, 204.
const std::vector<PushButtonSpec>& push_buttons();

}  // namespace pelmar::resources
