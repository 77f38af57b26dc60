/*
 * Runs the modal dialog that groups the spectra of a series for one parameter slot.
 * series_link_dialog_proc builds a shared State from fit_control and parameter_table, and its
 * handlers do the work: on_init calls open to load the slot's links from series_link_work and fill
 * each row, presses on value fields go to press, the mean button goes to mean_for_all, and OK
 * copies the links back. In every link array -1 marks the determining spectrum, a positive entry
 * the spectrum followed, and 0 no group.
 */
#include "components/series_link_dialog.h"

#include <algorithm>
#include <array>
#include <memory>

#include "common/fit_control.h"
#include "common/parameter_table.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "components/component_records.h"
#include "components/number_field.h"
#include "platform/hooks.h"
#include "spectra/file_utils.h"

namespace pelmar {

namespace {

using platform::ControlKind;
using platform::Dialog;

constexpr platform::Colour kGrey = 0xBFBFBF;
constexpr platform::Colour kYellow = 0x7FFFFF;
constexpr platform::Colour kRed = 0x0000FF;
constexpr platform::Colour kWhite = 0xFFFFFF;

// What the dialog keeps while it is open (index 0 unused).
struct State {
  int n = 1;
  int current = 1;
  int slot = 0;
  float scale = 1.0f;
  SeriesCommonValue* common = nullptr;
  // Stored values of the slot, read once when the procedure is built and never changed by the
  // dialog; a follower displays its leader's entry from here.
  std::array<float, kMaxSpectra + 1> values{};
  // The working links of the slot, indexed 1..n: -1 determining, k > 0 follows spectrum k, 0 in no
  // group.
  std::array<int, kMaxSpectra + 1> links{};
};

// The determining spectrum is read and written in series_link_work itself, not in State, so press
// and mean_for_all change it at once, before OK.
int& determining() { return series_link_work.determining_spectrum; }

bool in_series(const State& s, int k) { return k >= 1 && k <= s.n; }

void show_value(Dialog& d, const State& s, int k, float v) {
  // Six decimals on a calibrated velocity axis, four otherwise; with scale 2 a stored 0.35 shows
  // as 0.7.
  const int decimals = state_flags.velocity_calibrated ? 6 : 4;
  d.set_item_text(kLinkValueBase + k, fixed_text(s.scale * v, 12, decimals));
}

void show_own(Dialog& d, const State& s, int k) { show_value(d, s, k, s.values[static_cast<std::size_t>(k)]); }

// The colours of every row by the links: the current spectrum's title grey; its value grey while
// it is in no group; a follower light yellow; the determining spectrum red with white text.
void paint(Dialog& d, const State& s) {
  for (int k = 1; k <= s.n; ++k) {
    const int link = s.links[static_cast<std::size_t>(k)];
    const int value = kLinkValueBase + k;
    if (k == s.current)
      d.set_item_colours(kLinkTitleBase + k, kGrey, 0);
    else
      d.clear_item_colours(kLinkTitleBase + k);
    // The grey of an ungrouped current spectrum comes first; a current spectrum inside a group
    // falls through to the follower or determining colours.
    if (k == s.current && link == 0)
      d.set_item_colours(value, kGrey, 0);
    else if (k != determining() && link > 0)
      d.set_item_colours(value, kYellow, 0);
    else if (k == determining())
      d.set_item_colours(value, kRed, kWhite);
    else
      d.clear_item_colours(value);
  }
}

void open(Dialog& d, State& s) {
  for (int k = 1; k <= s.n; ++k) {
    s.links[static_cast<std::size_t>(k)] = series_link_work.link_work(s.slot, k);
    const int link = s.links[static_cast<std::size_t>(k)];
    d.set_item_text(kLinkTitleBase + k, series_files.titles(k).view());
    // With a common value set, every grouped row (follower or determining) shows it; otherwise a
    // follower whose leader is in range shows the leader's stored value, e.g. link 3 shows
    // values[3], and every other row shows its own.
    if (s.common->set && link != 0)
      show_value(d, s, k, s.common->value);
    else if (!s.common->set && link > 0 && link <= s.n)
      show_value(d, s, k, s.values[static_cast<std::size_t>(link)]);
    else
      show_own(d, s, k);
  }
  paint(d, s);
}

bool any_follower(const State& s) {
  for (int k = 1; k <= s.n; ++k)
    if (s.links[static_cast<std::size_t>(k)] > 0) return true;
  return false;
}

// A mouse press on the value field of spectrum j.
void press(Dialog& d, State& s, int j) {
  const int K = s.current;
  auto link = [&s](int k) -> int& { return s.links[static_cast<std::size_t>(k)]; };
  if (link(K) == 0 && j != K) {
    // The current spectrum is in no group: a new group forms around it.
    *s.common = {};
    determining() = K;
    link(K) = -1;
    // j's previous link is overwritten; K shows its own value and j shows K's stored one.
    link(j) = K;
    show_own(d, s, K);
    show_value(d, s, j, s.values[static_cast<std::size_t>(K)]);
  } else if (link(j) == -1) {
    for (int k = 1; k <= s.n; ++k) {
      link(k) = 0;
      show_own(d, s, k);
    }
    determining() = 0;
  } else if (link(j) > 0) {
    link(j) = 0;
    show_own(d, s, j);
    if (!any_follower(s)) {
      const int det = determining();
      if (in_series(s, det)) {
        link(det) = 0;
        show_own(d, s, det);
      }
      determining() = 0;
      *s.common = {};
    }
  } else if (in_series(s, determining())) {
    link(j) = determining();
    show_own(d, s, determining());
    show_value(d, s, j, s.values[static_cast<std::size_t>(determining())]);
  }
  paint(d, s);
}

// Every spectrum follows the current one, with the mean of their values.
void mean_for_all(Dialog& d, State& s) {
  // The sum runs in double; values 1, 2 and 4 in three spectra give 7/3, about 2.333, which every
  // row then shows.
  double sum = 0.0;
  for (int k = 1; k <= s.n; ++k) sum += s.values[static_cast<std::size_t>(k)];
  const float mean = static_cast<float>(sum / s.n);
  determining() = s.current;
  for (int k = 1; k <= s.n; ++k) {
    s.links[static_cast<std::size_t>(k)] = k == s.current ? -1 : s.current;
    show_value(d, s, k, mean);
  }
  *s.common = {true, mean};
  paint(d, s);
}

}  // namespace

// Rows are laid out from the window font: with a line height of 16 the fields are 20 high and the
// rows 24 apart, row k at top + (k - 1) * 24. The height leaves one pitch beyond the n rows for
// the buttons.
platform::DialogTemplate series_link_template(int n) {
  const platform::WindowMetrics m = platform::hooks().window_metrics();
  const double cw = m.char_width;
  const int lh = m.line_height;
  const int left = static_cast<int>(3.4 * cw), top = static_cast<int>(1.6 * cw);
  const int field_height = 5 * lh / 4, pitch = 6 * lh / 4;
  const int value_width = static_cast<int>(10.8 * cw) + 8;
  const int value_x = static_cast<int>(65 * cw) + left;
  platform::DialogTemplate t;
  t.name = "SeriesLinks";
  t.caption = "Parameter links";
  t.pixel_units = true;
  t.centred = true;
  t.cx = static_cast<int>(70.5 * cw) + static_cast<int>(11.4 * cw) + 8;
  t.cy = static_cast<int>(2.5 * lh) + (n + 1) * pitch;
  const unsigned field_style = platform::kStyleReadOnly | platform::kStyleNoFocus;
  for (int k = 1; k <= n; ++k) {
    const int y = top + (k - 1) * pitch;
    t.controls.push_back({kLinkTitleBase + k, ControlKind::Edit, "", left, y,
                          static_cast<int>(64 * cw), field_height, field_style});
    t.controls.push_back({kLinkValueBase + k, ControlKind::Edit, "", value_x, y, value_width,
                          field_height, field_style | platform::kStyleRight});
  }
  const int buttons = static_cast<int>(1.2 * top) + n * pitch;
  t.controls.push_back({platform::kIdOk, ControlKind::PushButton, "OK", left, buttons, value_width,
                        field_height, 0});
  t.controls.push_back({kLinkMeanButton, ControlKind::DefPushButton, "Mean value for all spectra",
                        static_cast<int>(11.4 * cw) + 8 + left, buttons,
                        static_cast<int>(51.7 * cw), field_height, 0});
  t.controls.push_back({platform::kIdCancel, ControlKind::PushButton, "Cancel", value_x, buttons,
                        value_width, field_height, 0});
  return t;
}

platform::DialogProc series_link_dialog_proc(int current, int slot, SeriesCommonValue* common,
                                             std::string_view (*owner_help)(int id), float scale) {
  auto s = std::make_shared<State>();
  s->n = fit_control.series();
  s->current = current;
  s->slot = slot;
  s->scale = scale;
  s->common = common;
  for (int k = 1; k <= s->n; ++k) s->values[static_cast<std::size_t>(k)] = parameter_table.values(slot, k);
  platform::DialogProc p;
  p.on_init = [s](Dialog& d) { open(d, *s); };
  p.on_command = [s](Dialog& d, int id, int notify) {
    // Only value-field ids map into 1..n; any other control gives a j outside the series.
    const int j = id - kLinkValueBase;
    if (notify == platform::kMousePress && in_series(*s, j)) {
      press(d, *s, j);
    } else if (notify != platform::kBnClicked) {
      return;
    } else if (id == kLinkMeanButton) {
      mean_for_all(d, *s);
    } else if (id == platform::kIdOk) {
      // OK writes the slot's links for spectra 1..n; the common value keeps whatever the session
      // left in it.
      for (int k = 1; k <= s->n; ++k) series_link_work.link_work(s->slot, k) = s->links[static_cast<std::size_t>(k)];
      d.end_dialog(1);
    } else if (id == platform::kIdCancel) {
      *s->common = {};
      d.end_dialog(0);
    }
  };
  p.on_help = [owner_help](Dialog&, int id, platform::Point screen) {
    if (owner_help != nullptr) show_help_popup(owner_help(id), screen);
  };
  return p;
}

int series_link_dialog(int current, int slot, SeriesCommonValue& common,
                       std::string_view (*owner_help)(int id), float scale) {
  // A slot outside 1..kMaxSlots returns -1 without opening the dialog.
  if (slot < 1 || slot > kMaxSlots) return -1;
  SeriesCommonValue working = common;
  const int result = platform::run_dialog(series_link_template(fit_control.series()),
                                          series_link_dialog_proc(current, slot, &working, owner_help, scale));
  // Only result 1 hands the working copy back; any other result unsets `common`.
  common = result == 1 ? working : SeriesCommonValue{};
  return result;
}

}  // namespace pelmar
