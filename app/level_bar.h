// The level of the spectrum graph in Modify mode: a vertical scroll bar (control 210) beside the
// graph moves one edge of the graph's vertical scale (the bottom edge when the baseline lies in
// the upper half of the graph, else the top edge) and so stretches the scale; the "100%" button
// (control 207, also the Home key) puts that edge back.  A change posts Zero, which redraws.
#pragma once

#include "resources/command_ids.h"

namespace pelmar {

inline constexpr int kLevelBar = 210;
inline constexpr int kFullLevelButton = kCommandFullLevel;

// The scroll bar's range and position: the pixel row of the moving edge.
struct LevelBarInfo {
  int minimum = 0;
  int maximum = 0;
  int page = 0;
  int position = 0;
};

extern LevelBarInfo level_bar_info;

// The Modify layout: the bar and the button made anew, the scale at full height, the bar's range
// by the side of the baseline (background_row) in the graph.
void build_modify_layout();

// A request of the level bar (platform ScrollRequest; position for a thumb request).
void scroll_level(int request, int position);

// "100%" (207): the moving edge back to the frame.
void full_level();

}  // namespace pelmar
