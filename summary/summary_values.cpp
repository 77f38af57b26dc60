#include "summary/summary_values.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/state_records.h"
#include "common/tesla_factor.h"
#include "common/undo_store.h"
#include "components/component_records.h"
#include "components/sextet_insertion.h"
#include "components/slot_edits.h"
#include "model/component_lookup.h"
#include "model/model_columns.h"
#include "model/par_backup.h"
#include "platform/hooks.h"
#include "resources/command_ids.h"
#include "spectra/file_utils.h"
#include "summary/summary_columns.h"
#include "summary/summary_grid.h"
#include "summary/summary_link_apply.h"
#include "summary/summary_records.h"
#include "resources/command_ids.h"

namespace pelmar {

namespace {

using platform::Dialog;

constexpr int kCellTextLength = 13;   // a cell is read into 14 bytes

SummaryTable& t() { return summary_table; }

// The number in a cell's text.  False when the text is no number (the value is then left alone);
// an empty text reads as 0.
bool read_number(const std::string& text, float& value) {
  std::string field = text.substr(0, std::min<std::size_t>(text.size(), kCellTextLength));
  int used = static_cast<int>(field.size());
  float v = 0.0f;
  const int status = parse_real_field(field, used, v);
  if (status == -1 || field.find_first_not_of(" \t") == std::string::npos) {
    value = 0.0f;
    return true;
  }
  if (status != 0 || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// The number a cell of the table shows now (0 for an absent or unreadable cell).
float cell_number(const Dialog& d, int c, int i) {
  if (c < 1 || c > t().column_count || i < 1 || i > t().rows || t().cell(c, i) == 0) return 0.0f;
  float v = 0.0f;
  return read_number(d.item_text(std::abs(t().cell(c, i))), v) ? v : 0.0f;
}

// The number the user typed into the editable cell (c, i).  False for a cell that is read-only
// or absent, that still shows the text it was made with (the value shown rounded stays the
// parameter's own, every digit of it), or whose text is no number.
bool typed_number(const Dialog& d, int c, int i, float& value) {
  const int id = t().cell(c, i);
  if (id <= 0) return false;
  const std::string text = d.item_text(id);
  const auto made = t().made_text.find(id);
  if (made != t().made_text.end() && made->second == text) return false;
  return read_number(text, value);
}

// Stores the typed number into the slot, divided by `divisor` (a factor of the display).
void store(const Dialog& d, int c, int i, int slot, float divisor = 1.0f) {
  float v = 0.0f;
  if (slot > 0 && typed_number(d, c, i, v)) summary_view.view_value(slot) = v / divisor;
}

void read_sextet_row(const Dialog& d, int i) {
  find_sextet_params(i);
  const ComponentSlots& cs = component_slots;
  const int intensity = own_slot(cs.sextet_intensity_slot, "H?1S", i);
  store(d, 1, i, intensity);
  store(d, 2, i, intensity);
  store(d, 3, i, own_slot(cs.sextet_shift_slot, "P01S", i));
  store(d, 4, i, cs.sextet_quadrupole_slot, 2.0f);
  const int split = own_slot(cs.sextet_splitting_slot, "P01S", i);
  store(d, 5, i, split, splitting_shown_in_tesla() ? tesla_per_mms() : 1.0f);
  store(d, 6, i, cs.sextet_ratio2_slot);
  store(d, 7, i, cs.sextet_ratio3_slot);
  store(d, 8, i, cs.sextet_width_slot);
  store(d, 9, i, cs.sextet_width2_slot);
  const int dist = distribution_fields.distribution_sextet;
  if (dist > 0 && i >= dist && t().column_count >= 10)
    store(d, 10, i, scan_view_slot("DS1S", "I", i), summary_units.tesla_distribution_display ? tesla_per_mms() : 1.0f);
}

void read_doublet_row(const Dialog& d, int i) {
  const int ns = component_counts.sextets();
  current_component_state.current_component = ns + i;
  find_doublet_params(ns + i);
  const ComponentSlots& cs = component_slots;
  const int intensity = own_slot(cs.doublet_intensity_slot, "H?1D", i);
  store(d, 1, i, intensity);
  store(d, 2, i, cs.doublet_line2_intensity_slot);
  store(d, 3, i, scan_view_slot("HP2D", "N", i));
  store(d, 3, i, scan_view_slot("HP2D", "O", i));
  store(d, 4, i, intensity);
  store(d, 5, i, own_slot(cs.doublet_position_slot, "P01D", i));
  if (state_flags.doublet_positions_by_line_flag)
    store(d, 6, i, own_slot(cs.doublet_second_position_slot, "P02D", i));
  else
    store(d, 6, i, own_slot(cs.doublet_second_position_slot, "P01D", i), 2.0f);
  store(d, 7, i, cs.doublet_width_slot);
  store(d, 8, i, cs.doublet_line2_width_slot);
  const int dd = distribution_fields.distribution_doublet;
  if (dd > 0 && ns + i >= dd && t().column_count >= 9) store(d, 9, i, scan_view_slot("DS1D", "S", i));
}

void read_singlet_row(const Dialog& d, int i) {
  const int g = summary_global(3, i);
  current_component_state.current_component = g;
  find_singlet_params(g);
  const ComponentSlots& cs = component_slots;
  const int intensity = own_slot(cs.singlet_intensity_slot, "H?1L", i);
  store(d, 1, i, intensity);
  store(d, 2, i, intensity);
  store(d, 3, i, own_slot(cs.singlet_position_slot, "P01L", i));
  store(d, 4, i, cs.singlet_width_slot);
}

// Cell (c, l) made again read-only with the text.
void show_in(Dialog& d, int c, int l, const std::string& text) {
  const bool mode = t().edit_mode;
  t().edit_mode = false;
  make_cell(d, c, l, CellStyle::kReadOnly, text);
  t().edit_mode = mode;
}

// Every row after r tied to r in the relation shows the text in column c.
void show_in_tied(Dialog& d, int (*ref)(int), int r, int c, const std::string& text) {
  for (int l = r + 1; l <= t().rows; ++l)
    if (ref(l) == r) show_in(d, c, l, text);
}

// Lines 1 and 6 (c) with one width for all lines (the next column read-only) carry the text
// there as well, in the row and the rows tied to it.
void width_follows(Dialog& d, int r, int c, const std::string& text) {
  if (t().cell(c, r) <= 0) return;
  show_in_tied(d, width_ref, r, c, text);
  if (t().cell(c + 1, r) < 0) {
    show_in(d, c + 1, r, text);
    show_in_tied(d, width_ref, r, c + 1, text);
  }
}

void sextet_follow(Dialog& d, int r, int j, const std::string& text) {
  if ((j == 6 || j == 7) && t().cell(j, r) > 0) show_in_tied(d, ratio_ref, r, j, text);
  if (j == 8) width_follows(d, r, 8, text);
  if (j == 9 && t().cell(9, r) > 0) show_in_tied(d, width_ref, r, 9, text);
}

void doublet_follow(Dialog& d, int r, int j, const std::string& text) {
  SummaryTable& s = t();
  switch (j) {
    case 1:
      if (s.cell(1, r) <= 0) break;
      if (s.cell(2, r) < 0) show_in(d, 2, r, text);
      if (intensity_ref(r) < 0) {
        const float v = cell_number(d, 1, r);
        for (int l = r + 1; l <= s.rows; ++l) {
          if (intensity_ref(l) != r) continue;
          const std::string shown = f12_6(cell_number(d, 4, l) * v);
          show_in(d, 1, l, shown);
          if (s.cell(2, l) < 0) show_in(d, 2, l, shown);
        }
      }
      break;
    case 2: {
      if (s.cell(2, r) <= 0 || s.cell(1, r) <= 0) break;
      const float x = cell_number(d, 1, r), y = cell_number(d, 2, r);
      if (x == 0.0f) break;   // nothing to scale the tied rows by
      for (int l = r + 1; l <= s.rows; ++l)
        if (intensity_ref(l) == r) show_in(d, 2, l, f12_6(y / x * s.row_intensity(l)));
      break;
    }
    case 3:
      if (s.cell(3, r) > 0) show_in_tied(d, ratio_ref, r, 3, text);
      break;
    case 4: {
      if (s.cell(4, r) <= 0) break;
      const float q = cell_number(d, 4, r);
      const int det = intensity_ref(r);
      if (det <= 0) break;
      show_in(d, 1, r, f12_6(q * cell_number(d, 1, det)));
      show_in(d, 2, r, f12_6(q * cell_number(d, 2, det)));
      break;
    }
    case 7: width_follows(d, r, 7, text); break;
    case 8:
      if (s.cell(8, r) > 0) show_in_tied(d, width_ref, r, 8, text);
      break;
    default: break;
  }
}

void singlet_follow(Dialog& d, int r, int j, const std::string& text) {
  if (j == 4 && t().cell(4, r) > 0) show_in_tied(d, width_ref, r, 4, text);
}

void back_to_component_mode() {
  if (!state_flags.component_mode) return;
  platform::hooks().focus_main_window(0);
  platform::post_command(kCommandModify);
}

// The parameter table and count as they were before a write-back, for a save that fails.
struct SavedTable {
  ParameterTable table;
  int param_count = 0;
};

SavedTable& saved_table() {
  static SavedTable saved;
  return saved;
}

}  // namespace

void read_summary_cells(Dialog& d) {
  for (int i = 1; i <= t().rows; ++i) {
    if (t().kind == kKindSextet) read_sextet_row(d, i);
    else if (t().kind == kKindDoublet) read_doublet_row(d, i);
    else read_singlet_row(d, i);
  }
}

void summary_live_update(Dialog& d, int control) {
  SummaryTable& s = t();
  d.enable_item(kSummaryMode, false);
  d.enable_item(kSummaryWidths, false);
  if (s.kind == kKindSextet) d.enable_item(kSummaryRatios, false);
  int r = 0, j = 0;
  if (!find_cell(control, r, j)) return;
  s.selected_row = r;
  s.selected_column = j;
  const std::string text = d.item_text(control, kCellTextLength);
  if (s.kind == kKindSextet) sextet_follow(d, r, j, text);
  else if (s.kind == kKindDoublet) doublet_follow(d, r, j, text);
  else singlet_follow(d, r, j, text);
  colour_table(d);
}

void write_back_summary_view() {
  const SummaryView& v = summary_view;
  ParameterTable& p = parameter_table;
  const int k = v.current_spectrum;
  const int first = std::max(background_model.background_param_count, 0) + 1;
  const int last = std::min(v.param_count, kMaxSlots);
  for (int s = first; s <= last; ++s) {
    p.names(s) = v.view_name(s);
    p.values(s, k) = v.view_value(s);
    p.errors(s, k) = v.view_error(s);
    p.lower(s, k) = v.view_lower(s);
    p.upper(s, k) = v.view_upper(s);
  }
  fit_control.param_count = v.param_count;
}

void summary_ok_or_apply(Dialog& d, bool apply) {
  SummaryTable& s = t();
  bool& applied = applied_flag(s.kind);
  const bool reopened = applied;
  if (s.edit_mode) read_summary_cells(d);
  if (apply || !reopened) {
    SavedTable& saved = saved_table();
    saved.table = parameter_table;
    saved.param_count = fit_control.param_count;
    if (s.edit_mode) {
      write_back_summary_view();
    } else if (!apply_summary_links()) {
      return;   // refused with a message; the table stays open
    }
    if (save_members_with_backup(1, fit_control.series(), true) != 1) {
      // The message is shown (none after a wait the user gave up); the table stays open and the
      // model in memory stays as its files.
      parameter_table = saved.table;
      fit_control.param_count = saved.param_count;
      refresh_trailing_slots();
      // A file another program changed: the task is read again, and the table's values, taken
      // from the model before that change, are not offered for writing again.
      if (undo_store.outside_change_refused) d.end_dialog(0);
      return;
    }
  }
  if (apply) {
    applied = true;
  } else {
    if (!reopened) platform::post_command(kCommandZero);
    applied = false;
  }
  d.end_dialog(1);
  back_to_component_mode();
}

void summary_cancel(Dialog& d) {
  SummaryTable& s = t();
  s.edit_mode = false;
  s.choice_pending = false;
  DeterminingSlots& ds = determining_slots;
  if (s.kind == kKindSextet) {
    component_slots.sextet_ratio2_slot = component_slots.sextet_ratio3_slot = 0;
    ds.sextet_determining_ratio2_slot = ds.sextet_determining_ratio3_slot = 0;
    ds.sextet_determining_intensity_slot = ds.sextet_determining_width_slot = 0;
  } else if (s.kind == kKindDoublet) {
    ds.doublet_determining_intensity_slot = ds.doublet_determining_width_slot = 0;
  } else {
    ds.singlet_determining_intensity_slot = ds.singlet_determining_width_slot = 0;
  }
  current_component_record.saved_current_component = s.opening_component;
  for (int i = 1; i <= s.rows; ++i) s.new_component_number(i) = i;
  component_relations = s.relations_at_open;
  determining_list = s.lists_at_open;
  d.end_dialog(0);
  bool& applied = applied_flag(s.kind);
  if (applied) {
    applied = false;
    platform::post_command(kCommandUndo);
  }
  back_to_component_mode();
}

}  // namespace pelmar
