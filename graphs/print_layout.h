// The device coordinates of the running print job: the page, the printable columns and the rows
// of the group being printed, which every printed group reads.
#pragma once

namespace pelmar {

struct PrintLayout {
  int pixels_per_inch_x = 600;
  int pixels_per_inch_y = 600;
  int page_top = 0;
  int page_bottom = 0;
  int area_left = 0;
  int area_right = 0;
  int group_top = 0;            // the title rows of the group
  int group_frame_top = 0;      // the top of its graph
  int group_frame_bottom = 0;   // the bottom of the spectrum band
  int group_axis_row = 0;       // the bottom of the residual band, above the axis labels
};

extern PrintLayout print_layout;

}  // namespace pelmar
