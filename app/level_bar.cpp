/*
 * Moves one edge of the graph's vertical map with a scroll bar. bottom_edge_moves picks the edge
 * by comparing the baseline row with the frame's middle row, and each function reads that choice
 * afresh. build_modify_layout sets the bar's range and position and must come before scroll_level,
 * which moves the chosen edge by 5 or 50 pixels or to the thumb, clamped to that range. A real
 * change updates the bar and posts Zero.
 */
#include "app/level_bar.h"

#include <algorithm>

#include "app/shell_state.h"
#include "common/state_records.h"
#include "graphs/handle_positions.h"
#include "platform/hooks.h"
#include "platform/window.h"
#include "resources/command_ids.h"

namespace pelmar {

LevelBarInfo level_bar_info;

namespace {

// The bottom edge moves when the baseline lies in the upper half of the graph.
bool bottom_edge_moves() {
  // Example: with frame_top 40 and frame_bottom 440 the middle row is 240, so a baseline at row
  // 200 moves the bottom edge.
  return handle_positions.mean_background_row < (plot_frame.frame_top + plot_frame.frame_bottom) / 2;
}

// The edge at its new row: the bar shows it and Zero redraws the graph, when it moved.
void move_edge_to(int row) {
  LevelBarInfo& bar = level_bar_info;
  const int old = bar.position;
  // std::max keeps the clamp valid if the range is inverted.
  row = std::clamp(row, bar.minimum, std::max(bar.minimum, bar.maximum));
  if (bottom_edge_moves()) plot_frame.map_bottom = row;
  else plot_frame.map_top = row;
  bar.position = row;
  // The edge is written even without a change, but the bar update and Zero happen only on a
  // change.
  if (row == old) return;
  platform::Hooks& h = platform::hooks();
  h.set_scroll_position(kLevelBar, row);
  h.focus_main_window(0);
  platform::post_command(kCommandZero);
}

}  // namespace

void build_modify_layout() {
  platform::Hooks& h = platform::hooks();
  h.destroy_control(kLevelBar);
  h.destroy_control(kFullLevelButton);
  PlotFrame& f = plot_frame;
  f.map_bottom = f.frame_bottom;
  f.map_top = f.frame_top;
  const int c = ui_handles.char_width;
  const int l = ui_handles.line_height;
  const int height = f.frame_bottom - f.frame_top;
  LevelBarInfo& bar = level_bar_info;
  bar.page = 2 * l;
  if (bottom_edge_moves()) {
    // Example: a height of 400 lets the bottom edge range from 300 pixels above the frame bottom
    // to 3200 below it.
    bar.minimum = f.frame_bottom - static_cast<int>(0.75 * height);
    bar.maximum = f.frame_bottom + static_cast<int>(8.0 * height);
    bar.position = f.frame_bottom;
  } else {
    bar.minimum = f.frame_top - static_cast<int>(8.0 * height);
    bar.maximum = f.frame_top + static_cast<int>(0.75 * height);
    bar.position = f.frame_top;
  }
  // Example: with frame rows 40 and 440 the bar's top is at row 288 and it is 160 rows tall.
  const int top = (f.frame_top + f.frame_bottom) * 3 / 5;
  h.create_scroll_bar(kLevelBar, {c, top, c + 2 * c, top + height * 2 / 5}, bar.minimum, bar.maximum, bar.page,
                      bar.position);
  const int button_top = f.frame_bottom + (3 * l) / 2;
  h.create_button(kFullLevelButton, "100%", {c, button_top, c + 6 * c, button_top + (5 * l) / 4}, true);
}

void scroll_level(int request, int position) {
  const int edge = bottom_edge_moves() ? plot_frame.map_bottom : plot_frame.map_top;
  switch (request) {
    case platform::kScrollLineUp: move_edge_to(edge - 5); break;
    case platform::kScrollLineDown: move_edge_to(edge + 5); break;
    case platform::kScrollPageUp: move_edge_to(edge - 50); break;
    case platform::kScrollPageDown: move_edge_to(edge + 50); break;
    case platform::kScrollThumbPosition: move_edge_to(position); break;
    default: break;
  }
}

void full_level() {
  PlotFrame& f = plot_frame;
  LevelBarInfo& bar = level_bar_info;
  const int old = bar.position;
  if (bottom_edge_moves()) {
    f.map_bottom = f.frame_bottom;
    bar.position = f.frame_bottom;
  } else {
    f.map_top = f.frame_top;
    bar.position = f.frame_top;
  }
  // An edge already at the frame posts nothing.
  if (bar.position == old) return;
  platform::Hooks& h = platform::hooks();
  h.set_scroll_position(kLevelBar, bar.position);
  h.focus_main_window(0);
  platform::post_command(kCommandZero);
}

}  // namespace pelmar
