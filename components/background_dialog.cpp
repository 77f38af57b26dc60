/*
 * Chooses the background shape of the model, one of eight numbered 1 to 8, and rebuilds the
 * background block at the head of the parameter table to match. The dialog shows a sketch of each
 * shape drawn by draw_background_sketch, keeps exactly one radio button checked, and on OK passes
 * the chosen shape to apply_background_shape. Outside experiment-only mode that function resizes
 * the block, renames its columns and carries the old values over through converted_background for
 * each spectrum of the series. In experiment-only mode it instead sets the clicks still needed to
 * place the background.
 */
#include "components/background_dialog.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/state_records.h"
#include "components/component_records.h"
#include "components/dialog_help.h"
#include "components/slot_edits.h"
#include "fit/background.h"
#include "model/global_parameters.h"
#include "resources/model_option_dialogs.h"
#include "spectra/file_utils.h"

namespace pelmar {

namespace {

using platform::Dialog;
using resources::kBackgroundPrompt;
using resources::kBackgroundShape1;

// shape must be 1 to 8; kBackgroundParamCounts is indexed from zero.
int parameters_of(int shape) { return kBackgroundParamCounts[static_cast<std::size_t>(shape - 1)]; }

std::string_view shape_help(int shape) {
  static constexpr std::array<std::string_view, 8> kHelp = {
      "Horizontal straight line for the whole spectrum.",
      "Parabolic curve with second degree polynomial.",
      "Two generally different horizontal straight lines for two halves of the spectrum.",
      "Two straight lines with opposed angular coefficients having a common point in the spectrum middle.",
      "Two parabolic curves with opposed orientation having a common point in the spectrum middle (unfolded "
      "spectrum).",
      "Two different straight lines for two halves of the spectrum.",
      "Cubic parabola with third degree polynomial.",
      "Straight line through the spectrum middle.",
  };
  return kHelp[static_cast<std::size_t>(shape - 1)];
}

std::string_view help_text(int id) {
  // The eight shape radio buttons have consecutive ids, so the offset from kBackgroundShape1 gives
  // the shape number.
  if (id >= kBackgroundShape1 && id < kBackgroundShape1 + 8) return shape_help(id - kBackgroundShape1 + 1);
  if (id == platform::kIdOk) return kOkHelp;
  if (id == platform::kIdCancel) return kCancelHelp;
  return kNoHelp;
}

int chosen_shape(const Dialog& d) {
  // Returns the lowest checked shape, or 0 when none is checked.
  for (int n = 1; n <= 8; ++n)
    if (d.is_checked(kBackgroundShape1 + n - 1)) return n;
  return 0;
}

int spectra() { return fit_control.series(); }

// Parameters B1..B4 of each shape for its picture, on x from −1 to 1 about the middle 0.
constexpr std::array<std::array<double, 4>, 8> kSketchParameters = {{
    {0.0, 0.0, 0.0, 0.0},   // a level line
    {0.0, 0.3, 1.0, 0.0},   // a parabola
    {0.3, -0.3, 0.0, 0.0},  // two levels, the left one higher
    {0.0, 1.0, 0.0, 0.0},   // two slopes rising from the middle
    {0.0, 1.0, 0.0, 0.0},   // two opposed parabolas meeting in the middle
    {0.2, 0.5, -0.2, 0.5},  // two lines, apart in the middle
    {0.0, 0.2, 0.5, 1.0},   // a cubic parabola
    {0.0, 1.0, 0.0, 0.0},   // a line rising through the middle
}};

}  // namespace

void draw_background_sketch(int shape, platform::Canvas& c, int width, int height) {
  if (shape < 1 || shape > 8) return;
  const std::array<double, 4>& p = kSketchParameters[static_cast<std::size_t>(shape - 1)];
  constexpr int kMargin = 3;
  // Keeps a margin of 3 pixels on every side; a canvas too small for that draws nothing.
  const int left = kMargin, right = width - 1 - kMargin, top = kMargin, bottom = height - 1 - kMargin;
  if (right <= left || bottom <= top) return;
  // Example: width 40 gives left 3 and right 36, so column 3 maps to −1, column 36 to 1, and x = 0
  // falls between columns 19 and 20.
  auto x_at = [&](int column) { return -1.0 + 2.0 * (column - left) / (right - left); };
  auto value = [&](double x) { return background_shape_value(shape, p, x, 0.0, -1.0, 1.0); };
  std::vector<double> v;
  for (int column = left; column <= right; ++column) v.push_back(value(x_at(column)));
  const auto [lowest, highest] = std::minmax_element(v.begin(), v.end());
  const double lo = *lowest, span = *highest - lo;
  // The highest value lands on the top row and the lowest on the bottom row; a flat curve is drawn
  // along the middle row.
  auto row = [&](double y) {
    if (span <= 1e-12) return (top + bottom) / 2;
    return bottom - static_cast<int>(std::lround((y - lo) / span * (bottom - top)));
  };
  // The halves meet in the middle unless the function jumps there by more than a row.
  const bool apart = std::abs(row(value(0.0)) - row(value(1e-9))) > 1;
  std::vector<platform::Point> piece;
  auto draw_piece = [&] {
    if (piece.empty()) return;
    piece.push_back({piece.back().x + 1, piece.back().y});  // the line's own last pixel
    c.polyline(piece);
    piece.clear();
  };
  platform::PenScope pen(c, platform::Pen{platform::PenStyle::Solid, 1, 0x000000});
  for (int column = left; column <= right; ++column) {
    // When the halves are apart, the piece is drawn and a new one starts at the first column right
    // of 0, so no vertical line joins them.
    if (apart && !piece.empty() && x_at(column - 1) <= 0.0 && x_at(column) > 0.0) draw_piece();
    piece.push_back({column, row(v[static_cast<std::size_t>(column - left)])});
  }
  draw_piece();
}

std::array<float, 4> converted_background(int to, int from, const std::array<float, 4>& o) {
  const float o1 = o[0], o2 = o[1], o3 = o[2], o4 = o[3];
  // Starts from the old first parameter with the rest zero, and the cases below override entries;
  // the caller uses only as many entries as the new shape has parameters.
  std::array<float, 4> b{o1, 0.0f, 0.0f, 0.0f};
  // Example: from shape 3 with o = (10, 6, …) to shape 1, b[0] becomes halves = 8, a single level
  // between the two old ones.
  const float halves = (o1 + o2) / 2.0f, outer = (o1 + o3) / 2.0f;
  switch (to) {
    case 1:
    case 2:
    case 8:
      if (from == 3) b[0] = halves;
      if (from == 6) b[0] = outer;
      if (to == 2 && from == 7) b[1] = o2, b[2] = o3;
      if (to == 8 && (from == 2 || from == 7)) b[1] = o2;
      break;
    case 3:
      if (from == 4 || from == 5) b[1] = o1 + o2;
      else if (from == 6) b[1] = o3;
      else if (from != 3) b[1] = o1;
      break;
    case 4:
    case 5:
      if (from == 3) b[1] = std::fabs(o2 - o1);
      if (from == 6) b[0] = outer, b[1] = (o2 + o4) / 2.0f;
      if (from == 2 || from == 7) b[1] = to == 4 ? o2 : o3;
      if (to == 4 && (from == 5 || from == 8)) b[1] = o2;
      if (to == 5 && from == 4) b[1] = o2;
      break;
    case 6:
      if (from == 1 || from == 2 || from == 7) b[2] = o1;
      if (from == 3) b[2] = o2;
      if (from == 4 || from == 5) b[1] = o2, b[2] = o1, b[3] = o2;
      break;
    case 7:
      if (from == 2) b[1] = o2, b[2] = o3;
      if (from == 8) b[1] = o2;
      break;
    default:
      break;
  }
  return b;
}

void apply_background_shape(int r) {
  if (r < 1 || r > 8) return;
  BackgroundModel& bg = background_model;
  const bool experiment = state_flags.experiment_only_mode;
  const int old_shape = bg.background_shape;
  if (!experiment && r == old_shape) return;
  const int n = parameters_of(r);
  // Clamped to 0 to 4 because old holds four values per spectrum.
  const int old_count = std::clamp(bg.background_param_count, 0, 4);
  ParameterTable& t = parameter_table;
  std::array<std::array<float, 4>, kMaxSpectra> old{};
  if (experiment) {
    // Experiment-only mode keeps the slots and their values and only asks for the clicks of the
    // new shape; param_count becomes n at the end.
    placement_state.clicks_pending = BACKGROUND_CLICK_COUNTS[static_cast<std::size_t>(r - 1)];
    state_flags.component_mode = true;
  } else {
    placement_state.clicks_pending = 0;
    // Old values are saved before any slot moves, since opening or removing slots shifts the
    // columns.
    for (int k = 1; k <= spectra(); ++k)
      for (int j = 1; j <= old_count; ++j) old[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(j - 1)] = t.values(j, k);
    if (n != old_count) {
      // When no component parameters follow the background, marker_count takes the click count of
      // the new shape and no component kind stays current.
      if (fit_control.param_count <= old_count) {
        placement_state.marker_count = BACKGROUND_CLICK_COUNTS[static_cast<std::size_t>(r - 1)];
        current_component_state.current_kind = kKindNone;
      }
      // Every column moves: the component parameters stay behind the background.
      fit_control.param_count = std::max(fit_control.param_count, old_count);
      // Slots are opened or removed just after the old background block, so component columns
      // shift by the difference.
      if (n > old_count) open_slots_at(old_count + 1, n - old_count);
      else remove_slots(n + 1, old_count - n);
    }
  }
  bg.background_param_count = n;
  for (int j = 1; j <= n; ++j) {
    // The first name carries the shape: shape 6 gives "B1R6", followed by "B2", "B3" and "B4".
    t.names(j) = j == 1 ? "B1R" + std::to_string(r) : "B" + std::to_string(j);
    for (int k = 1; k <= spectra(); ++k) {
      if (!experiment && j > 1) t.values(j, k) = 0.0f;
      // An error of 1 for every parameter; the singlet dialog reads only an error of 0 as fixed.
      t.errors(j, k) = 1.0f;
    }
  }
  if (!experiment) {
    for (int k = 1; k <= spectra(); ++k) {
      // Each spectrum converts its own saved values from the old shape.
      const std::array<float, 4> b = converted_background(r, old_shape, old[static_cast<std::size_t>(k - 1)]);
      for (int j = 1; j <= n; ++j) t.values(j, k) = b[static_cast<std::size_t>(j - 1)];
    }
  }
  bg.background_shape = r;
  if (experiment) fit_control.param_count = n;
}

platform::DialogProc background_box_proc() {
  platform::DialogProc p;
  p.on_init = [](Dialog& d) {
    for (int n = 1; n <= 8; ++n)
      d.set_item_picture(resources::kBackgroundPicture1 + n - 1,
                         {resources::kBackgroundPictureWidth, resources::kBackgroundPictureHeight,
                          [n](platform::Canvas& c) {
                            draw_background_sketch(n, c, resources::kBackgroundPictureWidth,
                                                   resources::kBackgroundPictureHeight);
                          }});
    const int shape = background_model.background_shape;
    // OK with the same shape is ignored by apply_background_shape outside experiment-only mode; a
    // shape out of range leaves no button checked.
    if (shape >= 1 && shape <= 8) d.check(kBackgroundShape1 + shape - 1, true);
    if (state_flags.experiment_only_mode)
      d.set_item_text(kBackgroundPrompt,
                      "Select a shape and after closing the dialogue click by the left mouse button on the "
                      "background level.\n The shapes 3 and 6 need a single click on both halves.");
  };
  p.on_command = [](Dialog& d, int id, int notify) {
    // Only button clicks act.
    if (notify != platform::kBnClicked) return;
    if (id == platform::kIdCancel) {
      d.end_dialog(0);
      return;
    }
    if (id == platform::kIdOk) {
      const int r = chosen_shape(d);
      if (r == 0) return;   // a shape is needed; the dialog stays open
      apply_background_shape(r);
      d.end_dialog(1);
      return;
    }
    if (id >= kBackgroundShape1 && id < kBackgroundShape1 + 8)
      for (int n = 0; n < 8; ++n) d.check(kBackgroundShape1 + n, kBackgroundShape1 + n == id);
  };
  p.on_help = [](Dialog&, int id, platform::Point screen) { show_help_popup(help_text(id), screen); };
  return p;
}

int background_dialog() {
  // 1 after OK with a shape applied, 0 on Cancel.
  return platform::run_dialog(resources::background_box_template(), background_box_proc());
}

}  // namespace pelmar
