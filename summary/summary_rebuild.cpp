#include "summary/summary_rebuild.h"

#include <algorithm>

#include "common/component_state.h"
#include "common/model_records.h"
#include "common/state_records.h"
#include "common/tesla_factor.h"
#include "components/component_records.h"
#include "components/sextet_insertion.h"
#include "model/component_lookup.h"
#include "model/model_columns.h"
#include "summary/summary_bands.h"
#include "summary/summary_columns.h"
#include "summary/summary_grid.h"
#include "summary/summary_records.h"

namespace pelmar {

namespace {

using platform::Dialog;

SummaryTable& t() { return summary_table; }

int distribution_component() {
  if (t().kind == kKindSextet) return distribution_fields.distribution_sextet;
  if (t().kind == kKindDoublet && distribution_fields.distribution_doublet > 0)
    return distribution_fields.distribution_doublet - component_counts.sextets();
  return 0;
}

// The rows of a relation's block: those before the distribution component, or it and those
// after it; all rows without one.
void block_of(int row, int& first, int& last) {
  const int d = distribution_component();
  first = 1;
  last = t().rows;
  if (t().kind == kKindSinglet || d <= 0) return;
  if (row >= d) first = d;
  else last = d - 1;
}

// The common modes tie every other row of row 1's block to the row shown first.
void impose_common(RelationTable& table) {
  int first = 0, last = 0;
  block_of(1, first, last);
  for (int i = first; i <= last; ++i)
    table(i, t().kind) = t().new_component_number(i) == 1 ? -1 : 1;
}

// The greatest entry of a 0-ended determiner list (global numbers) not after row i.
int list_determiner(const int* first_entry, int stride, int i, int offset) {
  int found = 0;
  for (int k = 0; k < kMaxKindComponents; ++k) {
    const int e = first_entry[k * stride];
    if (e == 0) break;
    if (e > 0 && e - offset <= i) found = std::max(found, e);
  }
  return found;
}

// In the natural order every tied row still follows its own determiner: the nearest determining
// row before it in that relation is the one it is tied to.  (Applying numbers the components in
// display order, and the model ties a component to the nearest determining one before it.)
bool natural_order_keeps_ties() {
  for (const RelationTable* table : {&component_relations.IntensityRef, &component_relations.RatioRef,
                                     &component_relations.WidthRef}) {
    int last_determiner = 0;
    for (int i = 1; i <= t().rows; ++i) {
      const int e = (*table)(i, t().kind);
      if (e < 0) last_determiner = i;
      if (e > 0 && e != last_determiner) return false;
    }
  }
  return true;
}

void set_free(int c, int i, int slot) { t().cell_free(c, i) = view_free(slot) ? 1 : 0; }
float ratio_text(int i) {
  const int d = intensity_ref(i);
  const float divisor = d > 0 ? t().row_intensity(d) : 0.0f;
  return divisor != 0.0f ? t().row_intensity(i) / divisor : 0.0f;
}

// The intensity cells of row i, whose intensity slot is `own`: column 1 the absolute intensity,
// read-only for a row tied to an intensity determiner, whose ratio to it column 2 then shows.
void rebuilt_intensity_cells(Dialog& d, int i, int own) {
  const bool tied_i = intensity_ref(i) > 0;
  make_cell(d, 1, i, tied_i ? CellStyle::kReadOnly : CellStyle::kEditable, f12_6(t().row_intensity(i)));
  if (tied_i) {
    set_free(2, i, own);
    make_cell(d, 2, i, CellStyle::kEditable, f12_6(ratio_text(i)));
  } else {
    set_free(1, i, own);
  }
}

// The width cells of row i in columns `column` and `column` + 1: read-only for a row tied to a
// width determiner; else editable, a row without width slots of its own taking the determiner's
// (`own1`, `own2` are set to them).  Without a second width the second cell repeats the first.
void rebuilt_width_cells(Dialog& d, int i, int column, int& own1, int determining1, int& own2, int determining2) {
  SummaryTable& s = t();
  const bool tied_w = width_ref(i) > 0;
  if (!tied_w) {
    if (own1 == 0) own1 = determining1;
    set_free(column, i, own1);
  }
  make_cell(d, column, i, tied_w ? CellStyle::kReadOnly : CellStyle::kEditable, f12_6(s.row_width(i).value));
  if (s.row_width2(i).value > 0.0f && !tied_w) {
    if (own2 == 0) own2 = determining2;
    set_free(column + 1, i, own2);
    make_cell(d, column + 1, i, CellStyle::kEditable, f12_6(s.row_width2(i).value));
  } else {
    make_cell(d, column + 1, i, CellStyle::kReadOnly, f12_6(s.row_width(i).value));
  }
}

void sextet_cells(Dialog& d, int i) {
  SummaryTable& s = t();
  ComponentSlots& cs = component_slots;
  const DeterminingSlots& ds = determining_slots;
  rebuilt_intensity_cells(d, i, cs.sextet_intensity_slot);
  set_free(3, i, cs.sextet_shift_slot);
  make_cell(d, 3, i, CellStyle::kEditable, position_text(view_value_of(cs.sextet_shift_slot)));
  if (cs.sextet_quadrupole_slot > 0) {
    set_free(4, i, cs.sextet_quadrupole_slot);
    make_cell(d, 4, i, CellStyle::kEditable, position_text(2.0f * view_value_of(cs.sextet_quadrupole_slot)));
  } else {
    make_cell(d, 4, i, CellStyle::kReadOnly, f12_6(0.0f));
  }
  float field = view_value_of(cs.sextet_splitting_slot);
  if (splitting_shown_in_tesla()) field *= tesla_per_mms();
  set_free(5, i, cs.sextet_splitting_slot);
  make_cell(d, 5, i, CellStyle::kEditable, position_text(field));
  const bool tied_r = ratio_ref(i) > 0;
  if (!tied_r) {
    if (cs.sextet_ratio2_slot == 0) cs.sextet_ratio2_slot = ds.sextet_determining_ratio2_slot;
    if (cs.sextet_ratio3_slot == 0) cs.sextet_ratio3_slot = ds.sextet_determining_ratio3_slot;
    set_free(6, i, cs.sextet_ratio2_slot);
    set_free(7, i, cs.sextet_ratio3_slot);
  }
  make_cell(d, 6, i, tied_r ? CellStyle::kReadOnly : CellStyle::kEditable, f12_6(s.row_ratio2(i).value));
  make_cell(d, 7, i, tied_r ? CellStyle::kReadOnly : CellStyle::kEditable, f12_6(s.row_ratio3(i).value));
  rebuilt_width_cells(d, i, 8, cs.sextet_width_slot, ds.sextet_determining_width_slot, cs.sextet_width2_slot,
                      ds.sextet_determining_width2_slot);
  const int dist = distribution_fields.distribution_sextet;
  if (s.column_count >= 10 && dist > 0 && i >= dist) {
    const int slot = scan_view_slot("DS1S", "I", i);
    cs.sextet_distribution_slot = slot;
    float w = view_value_of(slot);
    if (summary_units.tesla_distribution_display) w *= tesla_per_mms();
    if (slot > 0) set_free(10, i, slot);
    make_cell(d, 10, i, CellStyle::kEditable, slot > 0 ? position_text(w) : "");
  }
}

void doublet_cells(Dialog& d, int i) {
  SummaryTable& s = t();
  ComponentSlots& cs = component_slots;
  const DeterminingSlots& ds = determining_slots;
  const bool tied_i = intensity_ref(i) > 0;
  make_cell(d, 1, i, tied_i ? CellStyle::kReadOnly : CellStyle::kEditable, f12_6(s.row_intensity(i)));
  if (!tied_i) set_free(1, i, cs.doublet_intensity_slot);
  if (s.row_intensity2(i) > 0.0f && !tied_i) {
    const bool derived = cs.doublet_line2_intensity_slot == 0 &&
                         (cs.doublet_ratio_slot > 0 || ds.doublet_determining_ratio_slot > 0);
    if (cs.doublet_line2_intensity_slot > 0) set_free(2, i, cs.doublet_line2_intensity_slot);
    make_cell(d, 2, i, derived ? CellStyle::kReadOnly : CellStyle::kEditable, f12_6(s.row_intensity2(i)));
  } else {
    make_cell(d, 2, i, CellStyle::kReadOnly, f12_6(s.row_intensity(i)));
  }
  if (cs.doublet_ratio_slot > 0 || ds.doublet_determining_ratio_slot > 0) {
    const bool tied_r = ratio_ref(i) > 0;
    if (!tied_r) {
      if (cs.doublet_ratio_slot == 0) cs.doublet_ratio_slot = ds.doublet_determining_ratio_slot;
      set_free(3, i, cs.doublet_ratio_slot);
    }
    make_cell(d, 3, i, tied_r ? CellStyle::kReadOnly : CellStyle::kEditable, f12_6(s.row_ratio2(i).value));
  }
  if (tied_i) {
    set_free(4, i, cs.doublet_intensity_slot);
    make_cell(d, 4, i, CellStyle::kEditable, f12_6(ratio_text(i)));
  }
  set_free(5, i, cs.doublet_position_slot);
  make_cell(d, 5, i, CellStyle::kEditable, position_text(view_value_of(cs.doublet_position_slot)));
  const int second = cs.doublet_second_position_slot;
  if (state_flags.doublet_positions_by_line_flag && second > 0) {
    set_free(6, i, second);
    make_cell(d, 6, i, CellStyle::kEditable, position_text(view_value_of(second)));
  } else if (second > 0) {
    set_free(6, i, second);
    make_cell(d, 6, i, CellStyle::kEditable, position_text(2.0f * view_value_of(second)));
  } else {
    make_cell(d, 6, i, CellStyle::kLabel, "");
  }
  rebuilt_width_cells(d, i, 7, cs.doublet_width_slot, ds.doublet_determining_width_slot,
                      cs.doublet_line2_width_slot, ds.doublet_determining_width2_slot);
  const int dd = distribution_fields.distribution_doublet;
  if (s.column_count >= 9 && dd > 0 && i >= dd - component_counts.sextets()) {
    const int slot = scan_view_slot("DS1D", "S", i);
    if (slot > 0) set_free(9, i, slot);
    make_cell(d, 9, i, CellStyle::kEditable, slot > 0 ? position_text(view_value_of(slot)) : "");
  }
}

void singlet_cells(Dialog& d, int i) {
  SummaryTable& s = t();
  ComponentSlots& cs = component_slots;
  rebuilt_intensity_cells(d, i, cs.singlet_intensity_slot);
  set_free(3, i, cs.singlet_position_slot);
  make_cell(d, 3, i, CellStyle::kEditable, position_text(view_value_of(cs.singlet_position_slot)));
  const bool tied_w = width_ref(i) > 0;
  if (!tied_w) {
    if (cs.singlet_width_slot == 0) cs.singlet_width_slot = determining_slots.singlet_determining_width_slot;
    set_free(4, i, cs.singlet_width_slot);
  }
  make_cell(d, 4, i, tied_w ? CellStyle::kReadOnly : CellStyle::kEditable, f12_6(s.row_width(i).value));
}

}  // namespace

void rebuild_summary_grid(Dialog& d) {
  SummaryTable& s = t();
  const int kind = s.kind;
  const int ns = component_counts.sextets(), nd = component_counts.doublets();
  // The old grid goes; the intensity-ratio column is shown when a row determines intensities.
  destroy_grid(d);
  s.ratio_column_shown = false;
  for (int i = 1; i <= s.rows; ++i)
    if (intensity_ref(i) == -1) s.ratio_column_shown = true;
  // Ties in common mode apply to every row of the kind.
  if (kind != kKindSinglet && component_flags.ratio_link_mode) impose_common(component_relations.RatioRef);
  if (component_flags.width_link_mode) impose_common(component_relations.WidthRef);
  // The bands follow the order in force; with no determiner worked on, the rows return to the
  // natural order where that keeps every tie.
  rebuild_band_boundaries();
  if (s.selected_intensity_determiner == 0 &&
      (s.selected_width_determiner == 0 || component_flags.width_link_mode) &&
      (kind == kKindSinglet || s.selected_ratio_determiner == 0 || component_flags.ratio_link_mode) &&
      natural_order_keeps_ties()) {
    for (int i = 1; i <= s.rows; ++i) s.new_component_number(i) = s.row_component(i) = i;
  }
  // The determiners are shown for the rows of the selected row's block (every singlet row).
  int block_first = 1, block_last = s.rows;
  if (kind != kKindSinglet) block_of(s.selected_row, block_first, block_last);
  const DeterminingList& l = determining_list;
  const int offset = kind == kKindSextet ? 0 : kind == kKindDoublet ? ns : ns + nd;
  constexpr int kListStride = 5;   // intensity_determining_list is (i, kind) with 5 kinds a row
  for (int i = 1; i <= s.rows; ++i) {
    make_number_box(d, i);
    s.selected_intensity_determiner = s.selected_width_determiner = 0;
    if (kind != kKindSinglet) s.selected_ratio_determiner = 0;
    if (kind == kKindSinglet || (i >= block_first && i <= block_last)) {
      s.selected_intensity_determiner = list_determiner(&l.intensity_determining_list(1, kind), kListStride, i, offset);
      s.selected_width_determiner = list_determiner(&l.width_determining_list(1, kind), kRelationKinds, i, offset);
      if (kind == kKindSextet) s.selected_ratio_determiner = list_determiner(&l.sextet_ratio_determining_list(1), 1, i, 0);
      if (kind == kKindDoublet) s.selected_ratio_determiner = list_determiner(&l.doublet_ratio_determining_list(1), 1, i, ns);
    }
    if (kind == kKindDoublet) {
      if (intensity_ref(i) < 0) s.selected_intensity_determiner = ns + i;
      if (ratio_ref(i) < 0) s.selected_ratio_determiner = ns + i;
      if (width_ref(i) < 0) s.selected_width_determiner = ns + i;
    }
    DeterminingSlots& ds = determining_slots;
    if (kind == kKindSextet) {
      ds.sextet_determining_width_slot = scan_view_slot("S01S", "JT", s.selected_width_determiner);
      ds.sextet_determining_width2_slot = scan_view_slot("S02S", "J", s.selected_width_determiner);
      ds.sextet_determining_ratio2_slot = scan_view_slot("HP2S", "T", s.selected_ratio_determiner);
      ds.sextet_determining_ratio3_slot = scan_view_slot("HP3S", "T", s.selected_ratio_determiner);
      find_sextet_params(i);
      sextet_cells(d, i);
    } else if (kind == kKindDoublet) {
      ds.doublet_determining_intensity2_slot = scan_view_slot("HI2D", "O", s.selected_intensity_determiner - ns);
      ds.doublet_determining_ratio_slot = scan_view_slot("HP2D", "O", s.selected_ratio_determiner - ns);
      current_component_state.current_component = ns + i;
      find_doublet_params(ns + i);
      doublet_cells(d, i);
    } else {
      current_component_state.current_component = ns + nd + i;
      find_singlet_params(ns + nd + i);
      singlet_cells(d, i);
    }
  }
  // The bands go behind every box and cell.
  make_bands(d);
  colour_table(d);
}

}  // namespace pelmar
