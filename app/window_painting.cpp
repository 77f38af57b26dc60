#include "app/window_painting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "app/level_bar.h"
#include "app/shell_state.h"
#include "common/component_state.h"
#include "common/record_file.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/plot_ranges.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "components/component_shift.h"
#include "components/parameter_table_view.h"
#include "graphs/background_markers.h"
#include "model/model_columns.h"
#include "graphs/distribution_graphs.h"
#include "graphs/handle_positions.h"
#include "graphs/marker_squares.h"
#include "graphs/result_handles.h"
#include "graphs/raw_spectrum_graph.h"
#include "graphs/series_overview.h"
#include "graphs/spectrum_graph.h"
#include "platform/hooks.h"
#include "resources/version.h"
#include "results/component_subspectra.h"
#include "results/distribution_tables.h"
#include "spectra/exp_file.h"
#include "treatment/jumped_out_points.h"
#include "resources/command_ids.h"

namespace pelmar {

namespace {

using platform::Canvas;

// The view whose backup question waits for the loop: 0 none, else the display state that asked.
int backup_question_view = 0;

TextCell window_cell() { return {ui_handles.line_height, ui_handles.char_width}; }

// A line of the status position: x = 18 characters, its top half a line above the status line,
// shortened where it would run under the push buttons (the leftmost lies 54 characters from the
// right edge).
void status_text(Canvas& c, std::string_view text, platform::Colour colour) {
  const platform::Colour previous = c.set_text_colour(colour);
  platform::AlignScope align(c, platform::kAlignLeft | platform::kAlignTop);
  const int cw = ui_handles.char_width;
  const int room = ui_handles.client_width - 55 * cw - 18 * cw;
  c.text_out(18 * cw, ui_handles.status_line_top - ui_handles.line_height / 2, c.text_within(text, room));
  c.set_text_colour(previous);
}

void set_item(int id, bool enabled, bool toolbar) {
  platform::hooks().set_menu_enabled(id, enabled);
  if (toolbar) platform::hooks().set_toolbar_enabled(id, enabled);
}

// Start screen (states 0 and 1): the picture covering the area below the toolbar, or green, with
// the version lines in white.
void paint_start_screen(Canvas& c, int width, int height) {
  platform::Hooks& h = platform::hooks();
  h.set_caption(shell_state.base_caption);
  for (int id : {kCommandSeriesSummaryGraph, kCommandPreviousSpectrum, kCommandNextSpectrum})
    set_item(id, false, true);
  set_item(156, false, false);
  const int cw = ui_handles.char_width;
  const int lh = ui_handles.line_height;
  const int top = plot_frame.toolbar_height;
  const std::string start_line = start_screen_line();
  const std::string notice(resources::legal_notice());
  const platform::Point picture = h.picture_size(platform::kStartPicture);
  int first_line_row = 2 * lh;
  if (ui_handles.start_bitmap_loaded && picture.x > 0 && picture.y > 0) {
    const float bw = static_cast<float>(picture.x);
    const float bh = static_cast<float>(picture.y);
    const int hw = static_cast<int>(bh * static_cast<float>(width) / bw);
    if (hw < height) {
      const int ww = static_cast<int>(bw * static_cast<float>(height) / bh);
      const int left = (width - ww) / 2;
      c.draw_picture(platform::kStartPicture, {left, top, left + ww, top + height});
    } else {
      const int y = (height - hw) / 2 + top;
      c.draw_picture(platform::kStartPicture, {0, y, width, y + hw});
    }
    first_line_row = height - 7 * lh;
  } else {
    c.fill_rect({0, 0, width, height + top}, kStartBackground);
  }
  const int mode = c.set_background_mode(platform::kTransparent);
  const platform::Colour colour = c.set_text_colour(kStartTextColour);
  c.text_out(4 * cw, first_line_row, start_line);
  c.text_out(4 * cw, height - 5 * lh, notice);
  c.set_text_colour(colour);
  c.set_background_mode(mode);
  if (run_state.display_state == 0) {
    h.set_cursor(platform::kCursorArrow, true, true);
  } else if (is_regular_file(series_files.par_files(1).str())) {
    // The task the settings name has its parameter file: Edit is offered.  A probe only: opening
    // a pipe or a device named in the settings would wait for a writer.
    h.focus_main_window(0);
    h.set_button_enabled(kCommandEdit, true);
  }
}

// The distribution slots of the model and the abscissa ranges of the two distribution graphs.
void refresh_distribution_slots(int k) {
  const int b = background_model.background_param_count;
  const int last = fit_control.param_count - 3 * std::abs(model_description.transmission_mode) -
                   (model_description.width_correction ? 1 : 0);
  scan_distribution_slots(b + 1, last);
  // The isotope follows the mode letter of the sextets' splitting and width-coefficient names.
  for (int i = std::max(b + 1, 1); i <= std::min(last, kMaxSlots); ++i) {
    const std::string_view name = parameter_table.names(i).view();
    const std::string_view code = name.substr(0, 4);
    if ((code == "P01S" || code == "DK1S") && (name[6] == 'F' || name[6] == 'C'))
      state_flags.isotope_fe57 = name[6] == 'F';
  }
  const DistributionParameterSlots& d = distribution_parameter_slots;
  const auto value = [k](int slot) { return slot > 0 ? parameter_table.values(slot, k) : 0.0f; };
  // The range of the members from the first to the last entry with a width slot, each centre
  // ± 1.5 widths, held at 0 from below (a value that is not a number becomes 0).
  const auto widen = [](float& low, float& high, float centre, float width) {
    low = std::min(low, centre - 1.5f * width);
    high = std::max(high, centre + 1.5f * width);
  };
  const auto floor_at_zero = [](float v) { return std::isnan(v) || v < 0.0f ? 0.0f : v; };
  if (const int s = d.distribution_sextet; s > 0 && s <= kMaxComponentsOfKind) {
    float low = value(d.sextet_splitting_slot(s)) - 1.5f * value(d.sextet_width_slot(s));
    float high = value(d.sextet_splitting_slot(s)) + 1.5f * value(d.sextet_width_slot(s));
    for (int n = s; n <= std::min(component_counts.sextets(), kMaxComponentsOfKind); ++n)
      if (d.sextet_width_slot(n) > 0) widen(low, high, value(d.sextet_splitting_slot(n)), value(d.sextet_width_slot(n)));
    plot_ranges.field_range_low = floor_at_zero(low);
    plot_ranges.field_range_high = high;
  }
  if (const int m = d.distribution_doublet - component_counts.sextets(); d.distribution_doublet > 0 && m >= 1 &&
                                                                          m <= kMaxComponentsOfKind) {
    float low = 2.0f * value(d.doublet_splitting_slot(m)) - 1.5f * value(d.doublet_width_slot(m));
    float high = 2.0f * value(d.doublet_splitting_slot(m)) + 1.5f * value(d.doublet_width_slot(m));
    for (int n = 1; n <= std::min(component_counts.doublets(), kMaxComponentsOfKind); ++n)
      if (component_counts.sextets() + n >= d.distribution_doublet && d.doublet_width_slot(n) > 0)
        widen(low, high, 2.0f * value(d.doublet_splitting_slot(n)), value(d.doublet_width_slot(n)));
    plot_ranges.splitting_range_low = floor_at_zero(low);
    plot_ranges.splitting_range_high = high;
  }
}

// The markers on the drag handles of the current component, each over a saved square.
void draw_handle_markers(Canvas& c, int k) {
  const int component = current_component_state.current_component;
  const int kind = current_component_state.current_kind;
  if (kind < 0) {
    place_background_markers(k);
  } else if (kind > 0 && component >= 1 && component <= kMaxHandleComponents) {
    place_component_handles(k, component);
  } else {
    return;
  }
  const int c_index = kind < 0 ? 0 : component;
  const int count = std::clamp(placement_state.marker_count, 0, kMaxMarkers);
  for (int h = 1; h <= count; ++h)
    draw_marker(c, h, handle_positions.handle_x(c_index, h, k), handle_positions.handle_y(c_index, h, k));
  state_flags.markers_drawn = true;
  platform::hooks().set_button_enabled(kCommandZero, true);
}

// The current component's parameters in the column left of the graph, the title line that names
// the component and its relations, and the arrow over the column.  The determining lists are
// refreshed whenever a fit is not running or Modify's component view is on.
void paint_component_table(Canvas& c, int k) {
  const StateFlags& s = state_flags;
  if (total_components <= 0 || !(fit_control.stop_code < 0 || (s.component_mode && s.modify_mode))) return;
  if (!s.component_mode) {
    refresh_determining_lists();
    return;
  }
  const ParameterTableLayout table =
      parameter_table_layout(k, plot_frame.frame_top, plot_frame.frame_bottom, plot_frame.table_width);
  {
    platform::FontScope font(c, platform::Font{"Calibri", table.font_height, 400, 0});
    platform::AlignScope align(c, platform::kAlignLeft | platform::kAlignTop);
    const int mode = c.set_background_mode(platform::kTransparent);
    const platform::Colour previous = c.text_colour();
    for (const TableText& row : table.rows) {
      c.set_text_colour(row.colour);
      c.text_out(row.x, row.y, row.text);
    }
    c.set_text_colour(previous);
    c.set_background_mode(mode);
  }
  if (current_component_state.current_kind > 0 && current_component_state.current_component > 0)
    status_text(c, component_title_line() + shift_status_note(), kTableLabelColour);
  platform::Hooks& h = platform::hooks();
  if (h.cursor_position && h.cursor_position().x <= plot_frame.plot_left)
    h.set_cursor(platform::kCursorArrow, true, true);
}

// Whether the status line names the stop: a zero-approximation run says nothing there in the
// component view, nor after it showed a state that Undo or Redo restored.
bool stop_reason_shown(int stop) {
  return !(stop == kStopZeroApproximation && (state_flags.component_mode || shell_state.stop_reason_hidden));
}

void paint_main_view(Canvas& c) {
  platform::Hooks& h = platform::hooks();
  const int k = current_spectrum();
  const DistributionParameterSlots& d = distribution_parameter_slots;
  // Outside the component view Modify's level bar and "100%" button go (a fit leaves Modify).
  if (!state_flags.component_mode) {
    h.destroy_control(kLevelBar);
    h.destroy_control(kFullLevelButton);
  }
  if (!state_flags.field_distribution_view && !state_flags.qs_distribution_view) {
    draw_spectrum_graph(c, k, window_cell());
    if ((d.distribution_sextet > 0 || d.distribution_doublet > 0) && !state_flags.component_mode)
      h.set_button_enabled(kCommandDistribution, true);
  }
  h.set_cursor(platform::kCursorProgram, true, true);
  const int stop = fit_control.stop_code;
  if (stop > 0 && stop_reason_shown(stop)) {
    status_text(c, run_end_message(stop), kStopReasonColour);
    if (state_flags.data_backup_pending) {
      state_flags.data_backup_pending = false;
      backup_question_view = kDisplayMain;
    }
  }
  refresh_distribution_slots(k);
  // The distribution views draw from the slots just refreshed.
  if (state_flags.field_distribution_view && d.distribution_sextet > 0) draw_field_distribution_graph(c, k, window_cell());
  if (state_flags.qs_distribution_view && d.distribution_doublet > 0) draw_splitting_distribution_graph(c, k, window_cell());
  paint_component_table(c, k);
  if (state_flags.component_mode && placement_state.clicks_pending == 0 && state_flags.modify_mode)
    draw_handle_markers(c, k);
}

void paint_fit_finished(Canvas& c) {
  platform::Hooks& h = platform::hooks();
  const int stop = fit_control.stop_code;
  if (stop == kStopZeroApproximation) h.set_button_enabled(kCommandFittingButton, true);
  h.set_button_enabled(kCommandStop, false);
  h.set_button_enabled(kCommandZero, true);
  if (stop_reason_shown(stop)) status_text(c, run_end_message(stop), kStopReasonColour);
  run_state.display_state = kDisplayMain;
}

void paint_raw_view(Canvas& c) {
  platform::Hooks& h = platform::hooks();
  h.destroy_control(kLevelBar);   // the raw view has no level, whatever the mode
  h.destroy_control(kFullLevelButton);
  set_item(100, true, false);
  set_item(101, true, true);
  h.set_cursor(platform::kCursorProgram, true, true);
  draw_raw_spectrum_graph(c, current_spectrum(), window_cell());
  if (state_flags.data_backup_pending) {
    state_flags.data_backup_pending = false;
    backup_question_view = kDisplayImported;
  }
}

// Every paint compares the client size with the size seen before; when it changed, the frame
// rows and the push buttons follow the new size, and a later change repaints once more.
void resize_check() {
  const platform::Rect client = platform::hooks().client_rect();
  const int right = client.right;
  const int bottom = client.bottom;
  if (right == ui_handles.last_client_right && bottom == ui_handles.last_client_bottom) return;
  const int l = ui_handles.line_height;
  const int c = ui_handles.char_width;
  ui_handles.client_width = right;
  ui_handles.status_line_top = bottom - l;
  PlotFrame& f = plot_frame;
  f.frame_bottom = f.map_bottom = ui_handles.status_line_top - 4 * l;
  f.map_top = f.frame_top;
  f.axis_row = ui_handles.status_line_top - l;
  f.plot_right = right;
  struct Move {
    int id;
    int left_chars;
  };
  static constexpr Move kMoves[] = {{205, 9}, {200, 18}, {201, 27}, {202, 36}, {203, 45}, {204, 54}};
  const int top = ui_handles.status_line_top - l / 2;
  for (const auto& m : kMoves) {
    const int left = right - m.left_chars * c;
    platform::hooks().move_control(m.id, {left, top, left + 8 * c, top + (5 * l) / 4});
  }
  const bool first = ui_handles.last_client_right == 0 || ui_handles.last_client_bottom == 0;
  ui_handles.last_client_right = right;
  ui_handles.last_client_bottom = bottom;
  if (!first) {
    platform::hooks().invalidate(nullptr, true);
    platform::hooks().update_now();
  }
}

}  // namespace

std::string start_screen_line() {
  return std::string(resources::file_description()) + " " + std::string(resources::platform_line()) + " - " +
         std::string(resources::internal_name());
}

platform::Rect status_strip_rect() {
  const int top = ui_handles.status_line_top - ui_handles.line_height / 2;
  return {15 * ui_handles.char_width, top, ui_handles.client_width - 35 * ui_handles.char_width,
          top + ui_handles.line_height};
}

void paint_main_window(Canvas& c, const platform::Rect&) {
  const platform::Rect client = platform::hooks().client_rect();
  const int width = client.right;
  const int height = client.bottom - plot_frame.toolbar_height;
  switch (run_state.display_state) {
    case 0:
    case 1:
      paint_start_screen(c, width, height);
      break;
    case kDisplayMain:
      paint_main_view(c);
      break;
    case kDisplayFitFinished:
      paint_fit_finished(c);
      break;
    case kDisplaySingularMatrix:
      status_text(c, kSingularMatrixText, kMessageColour);
      run_state.display_state = kDisplayMain;
      break;
    case 5:
      status_text(c, shell_state.prompt_text, kMessageColour);
      run_state.display_state = kDisplayMain;
      break;
    case kDisplayImported:
      paint_raw_view(c);
      break;
    case kDisplaySeriesSummary:
      // The summary leaves Modify mode: its level bar and "100%" button go.
      if (fit_control.spectrum_count > 1) {
        platform::hooks().destroy_control(kLevelBar);
        platform::hooks().destroy_control(kFullLevelButton);
      }
      draw_spectra_overview(c, ui_handles.line_height);
      break;
    default:
      break;
  }
  resize_check();
}

void run_work_after_paint() {
  const int view = backup_question_view;
  if (view == 0) return;
  backup_question_view = 0;
  const int c = current_spectrum();
  if (platform::message_box(repair_backup_question(c), "Question", platform::kYesNo, platform::kIconQuestion) !=
      platform::kIdNo)
    return;
  const std::string data = series_files.data_files(c).str();
  // A wait given up leaves the repaired file, and its backup beside it.
  const int put_back = put_back_data_backup(c);
  if (put_back < 0) return;
  if (put_back == 0) {
    platform::message_box("Error in file " + data, "Error", platform::kOk, platform::kIconError);
    return;
  }
  platform::Hooks& h = platform::hooks();
  if (view == kDisplayMain) {
    h.set_button_enabled(kCommandZero, true);
    h.set_button_enabled(kCommandFittingButton, true);
    shell_state.zero_shows_restored_state = true;   // a redraw of the data put back
    platform::post_command(kCommandZero);
    return;
  }
  RawSpectrum& raw = raw_spectrum;
  read_exp_file(data, series_files.titles(c), raw.point_count, raw.x.begin(), raw.y.begin(), kMaxRawPoints);
  h.invalidate(nullptr, true);
}

}  // namespace pelmar
