/*
 * Builds each row's cells when a summary table opens, and supplies the column heads and
 * working-copy lookups. open_row_cells dispatches on the kind to the sextet (1), doublet (2) or
 * singlet routine. Each routine records the row's determiners from its positive relation entries,
 * finds their parameter slots with scan_view_slot, and calls find_*_params to fill component_slots
 * for the row. It then filters those slots through own_slot and creates cells with make_cell,
 * setting cell_free and the row_* values that the relation handlers read. Last, the relation
 * columns are snapshotted as -1 or 1.
 */
#include "summary/summary_columns.h"

#include <string_view>

#include "common/model_records.h"
#include "common/state_records.h"
#include "common/tesla_factor.h"
#include "components/component_records.h"
#include "components/determining_table.h"
#include "components/parameter_names.h"
#include "components/sextet_insertion.h"
#include "model/component_lookup.h"
#include "summary/summary_grid.h"
#include "summary/summary_records.h"

namespace pelmar {

namespace {

SummaryTable& t() { return summary_table; }

// cell_free gets 1 only when the slot is positive and its error entry is nonzero. An absent slot
// leaves the cell not free.
void set_free(int c, int i, int slot) { t().cell_free(c, i) = view_free(slot) ? 1 : 0; }

// The slots of a row's two widths: its own, else its width determiner's.
struct WidthSlots {
  // 0 in any field means the slot is absent.
  int own1 = 0, own2 = 0, determining1 = 0, determining2 = 0;
};

// The width cells of row i in columns `column` and `column` + 1: editable for the row's own
// widths, read-only for the determiner's; without a second width the second cell repeats the first.
void width_cells(platform::Dialog& d, int i, int column, const WidthSlots& w) {
  SummaryTable& s = t();
  // The row's own first width is editable. Otherwise the determiner's width is shown read-only and
  // its free flag is not copied into cell_free.
  if (w.own1 > 0) {
    set_free(column, i, w.own1);
    s.row_width(i) = quad_of(w.own1);
    make_cell(d, column, i, CellStyle::kEditable, f12_6(s.row_width(i).value));
  } else {
    s.row_width(i) = quad_of(w.determining1);
    make_cell(d, column, i, CellStyle::kReadOnly, f12_6(s.row_width(i).value));
  }
  if (w.own2 > 0) {
    set_free(column + 1, i, w.own2);
    s.row_width2(i) = quad_of(w.own2);
    make_cell(d, column + 1, i, CellStyle::kEditable, f12_6(s.row_width2(i).value));
  } else if (w.determining2 > 0) {
    s.row_width2(i) = quad_of(w.determining2);
    make_cell(d, column + 1, i, CellStyle::kReadOnly, f12_6(s.row_width2(i).value));
  } else {
    // Without an own or a determining second width, row_width2 is cleared and the second cell
    // repeats the first width's text, read-only.
    s.row_width2(i) = RowValue{};
    make_cell(d, column + 1, i, CellStyle::kReadOnly, f12_6(s.row_width(i).value));
  }
}

// The intensity cells of row i, whose own intensity slot is `own` and whose intensity determiner
// is row `di` with slot `determining` (0 for none): column 1 the absolute intensity, read-only
// when it follows an earlier determiner; column 2, for a row after its determiner, the ratio.
void intensity_cells(platform::Dialog& d, int i, int di, int own, int determining) {
  SummaryTable& s = t();
  // A row after its determiner shows its own factor times the determiner's value, e.g. own 0.5 and
  // determiner 2.0 show 1.0 read-only. An untied row, or a row before its determiner, shows its
  // own value as editable.
  if (determining > 0 && i > di) {
    s.row_intensity(i) = view_value_of(own) * view_value_of(determining);
    make_cell(d, 1, i, CellStyle::kReadOnly, f12_6(s.row_intensity(i)));
  } else {
    s.row_intensity(i) = view_value_of(own);
    set_free(1, i, own);
    make_cell(d, 1, i, CellStyle::kEditable, f12_6(s.row_intensity(i)));
  }
  // Column 2 exists only for rows tied to an earlier row. It shows the own factor as editable, or
  // a blank label when no determiner slot was found.
  if (di > 0 && di < i) {
    if (determining > 0) {
      set_free(2, i, own);
      make_cell(d, 2, i, CellStyle::kEditable, f12_6(view_value_of(own)));
    } else {
      make_cell(d, 2, i, CellStyle::kLabel, "");
    }
  }
}

void open_sextet_row(platform::Dialog& d, int i) {
  SummaryTable& s = t();
  DeterminingSlots& ds = determining_slots;
  // Only a positive entry names a determiner. A determining (negative) or free row gets 0, and
  // scan_view_slot then returns 0 at once, so the row has no determiner slots. Sextet rows keep
  // the row number as it is, while doublet and singlet rows add an offset when storing the
  // selected determiners.
  const int di = intensity_ref(i) > 0 ? intensity_ref(i) : 0;
  const int dw = width_ref(i) > 0 ? width_ref(i) : 0;
  const int dr = ratio_ref(i) > 0 ? ratio_ref(i) : 0;
  s.selected_intensity_determiner = di;
  s.selected_width_determiner = dw;
  s.selected_ratio_determiner = dr;
  ds.sextet_determining_intensity_slot = scan_view_slot("HI1S", "J", di);
  ds.sextet_determining_ratio2_slot = scan_view_slot("HP2S", "T", dr);
  ds.sextet_determining_ratio3_slot = scan_view_slot("HP3S", "T", dr);
  ds.sextet_determining_width_slot = scan_view_slot("S01S", "JT", dw);
  ds.sextet_determining_width2_slot = scan_view_slot("S02S", "J", dw);
  // Must run before component_slots is read below, because the lookup fills those slots for row i.
  find_sextet_params(i);
  const ComponentSlots& cs = component_slots;
  // own_slot drops a slot still left from the component looked up before, so a missing parameter
  // gives 0 and not another row's value.
  const int own_i = own_slot(cs.sextet_intensity_slot, "H?1S", i);

  // 1, 2: intensity (absolute) and the ratio to the determiner.
  intensity_cells(d, i, di, own_i, ds.sextet_determining_intensity_slot);
  // 3, 4, 5: isomer shift, quadrupole shift (twice the stored half), hyperfine induction.
  const int shift = own_slot(cs.sextet_shift_slot, "P01S", i);
  set_free(3, i, shift);
  make_cell(d, 3, i, CellStyle::kEditable, position_text(view_value_of(shift)));
  if (cs.sextet_quadrupole_slot > 0) {
    set_free(4, i, cs.sextet_quadrupole_slot);
    // The stored value is half the quadrupole shift, so it is doubled for display, e.g. 0.1 shows
    // 0.2. Without the parameter, a read-only 0 is shown.
    make_cell(d, 4, i, CellStyle::kEditable, position_text(2.0f * view_value_of(cs.sextet_quadrupole_slot)));
  } else {
    make_cell(d, 4, i, CellStyle::kReadOnly, f12_6(0.0f));
  }
  const int split = own_slot(cs.sextet_splitting_slot, "P01S", i);
  float field = view_value_of(split);
  // Converted only when the table is velocity-calibrated and the tesla display is on.
  if (splitting_shown_in_tesla()) field *= tesla_per_mms();
  set_free(5, i, split);
  make_cell(d, 5, i, CellStyle::kEditable, position_text(field));
  // 6, 7: line ratios, the determiner's when the row is tied.
  auto ratio = [&](int c, int det_slot, int own_slot, Array1<RowValue, kSummaryRows + 1>& row) {
    // The determiner's slot wins and is shown read-only, yet its free flag still sets the cell's
    // colour. Failing that the own slot is editable. With neither, an empty editable cell is made
    // and row(i) is left as it was.
    if (det_slot > 0) {
      set_free(c, i, det_slot);
      row(i) = quad_of(det_slot);
      make_cell(d, c, i, CellStyle::kReadOnly, f12_6(row(i).value));
    } else if (own_slot > 0) {
      set_free(c, i, own_slot);
      row(i) = quad_of(own_slot);
      make_cell(d, c, i, CellStyle::kEditable, f12_6(row(i).value));
    } else {
      make_cell(d, c, i, CellStyle::kEditable, "");
    }
  };
  ratio(6, ds.sextet_determining_ratio2_slot, cs.sextet_ratio2_slot, s.row_ratio2);
  ratio(7, ds.sextet_determining_ratio3_slot, cs.sextet_ratio3_slot, s.row_ratio3);
  // 8, 9: widths of lines 1 and 6 and of lines 2 to 5.
  width_cells(d, i, 8, {cs.sextet_width_slot, cs.sextet_width2_slot, ds.sextet_determining_width_slot,
                      ds.sextet_determining_width2_slot});
  // 10: distribution width, from the distribution sextet on.
  const int dsx = distribution_fields.distribution_sextet;
  // Column 10 exists only in tables with at least 10 columns, and only for rows at or after the
  // distribution sextet. A found slot is also stored back into component_slots.
  if (s.column_count >= 10 && dsx > 0 && i >= dsx) {
    const int slot = scan_view_slot("DS1S", "I", i);
    if (slot > 0) {
      component_slots.sextet_distribution_slot = slot;
      float w = view_value_of(slot);
      if (summary_units.tesla_distribution_display) w *= tesla_per_mms();
      set_free(10, i, slot);
      make_cell(d, 10, i, CellStyle::kEditable, position_text(w));
    } else {
      make_cell(d, 10, i, CellStyle::kEditable, "");
    }
  }
}

void open_doublet_row(platform::Dialog& d, int i) {
  SummaryTable& s = t();
  DeterminingSlots& ds = determining_slots;
  const int ns = component_counts.sextets();
  const int di = intensity_ref(i) > 0 ? intensity_ref(i) : 0;
  const int dw = width_ref(i) > 0 ? width_ref(i) : 0;
  const int dr = ratio_ref(i) > 0 ? ratio_ref(i) : 0;
  s.selected_intensity_determiner = di > 0 ? ns + di : 0;
  s.selected_width_determiner = dw > 0 ? ns + dw : 0;
  s.selected_ratio_determiner = dr > 0 ? ns + dr : 0;
  ds.doublet_determining_ratio_slot = scan_view_slot("HP2D", "O", dr);
  ds.doublet_determining_intensity_slot = scan_view_slot("HI1D", "OT", di);
  ds.doublet_determining_intensity2_slot = scan_view_slot("HI2D", "O", di);
  ds.doublet_determining_width_slot = scan_view_slot("S01D", "OT", dw);
  ds.doublet_determining_width2_slot = scan_view_slot("S02D", "O", dw);
  // current_component is set to the global number (sextets counted first) before the lookup that
  // fills component_slots.
  current_component_state.current_component = ns + i;
  find_doublet_params(ns + i);
  const ComponentSlots& cs = component_slots;
  const int own_i = own_slot(cs.doublet_intensity_slot, "H?1D", i);
  const int own_i2 = cs.doublet_line2_intensity_slot;
  const int own_ratio = cs.doublet_ratio_slot;
  const int det_i = ds.doublet_determining_intensity_slot;
  const int det_ratio = ds.doublet_determining_ratio_slot;

  // 1: intensity of line 1.
  if (det_i > 0) {
    // Unlike intensity_cells, this applies whenever a determiner slot exists, whatever the order
    // of the two rows.
    s.row_intensity(i) = view_value_of(own_i) * view_value_of(det_i);
    make_cell(d, 1, i, CellStyle::kReadOnly, f12_6(s.row_intensity(i)));
  } else {
    s.row_intensity(i) = view_value_of(own_i);
    set_free(1, i, own_i);
    make_cell(d, 1, i, CellStyle::kEditable, f12_6(s.row_intensity(i)));
  }
  // 2: intensity of line 2, first rule that applies.
  const float det_i_factor = det_i > 0 ? view_value_of(det_i) : 1.0f;
  CellStyle style2 = CellStyle::kReadOnly;
  if (ds.doublet_determining_intensity2_slot > 0 && own_i2 > 0) {
    s.row_intensity2(i) = view_value_of(own_i2) * view_value_of(ds.doublet_determining_intensity2_slot);
  } else if (own_i2 > 0) {
    s.row_intensity2(i) = view_value_of(own_i2);
    set_free(2, i, own_i2);
    style2 = CellStyle::kEditable;
  } else if (det_ratio > 0) {
    s.row_intensity2(i) = view_value_of(own_i) * view_value_of(det_ratio) * det_i_factor;
  } else if (own_ratio > 0) {
    s.row_intensity2(i) = view_value_of(own_i) * view_value_of(own_ratio) * det_i_factor;
  } else {
    s.row_intensity2(i) = 0.0f;
  }
  make_cell(d, 2, i, style2, f12_6(s.row_intensity2(i) > 0.0f ? s.row_intensity2(i) : s.row_intensity(i)));
  // 3: ratio 2:1.
  if (own_ratio > 0) {
    set_free(3, i, own_ratio);
    s.row_ratio2(i) = quad_of(own_ratio);
    make_cell(d, 3, i, CellStyle::kEditable, f12_6(s.row_ratio2(i).value));
  } else if (det_ratio > 0) {
    s.row_ratio2(i) = quad_of(det_ratio);
    make_cell(d, 3, i, CellStyle::kReadOnly, f12_6(s.row_ratio2(i).value));
  }
  // 4: intensity ratio of a row tied to a doublet with a smaller number.
  if (di > 0 && di < i) {
    if (det_i > 0) {
      set_free(4, i, own_i);
      make_cell(d, 4, i, CellStyle::kEditable, f12_6(view_value_of(own_i)));
    } else {
      make_cell(d, 4, i, CellStyle::kLabel, "");
    }
  }
  // 5, 6: isomer shift (or line 1) and quadrupole splitting (or line 2).
  const int position = own_slot(cs.doublet_position_slot, "P01D", i);
  set_free(5, i, position);
  make_cell(d, 5, i, CellStyle::kEditable, position_text(view_value_of(position)));
  const int second = cs.doublet_second_position_slot;
  // With positions by line, the second slot is shown as it is. Otherwise it holds half the
  // quadrupole splitting and is doubled. A slot that does not belong to this doublet gives a blank
  // label.
  if (state_flags.doublet_positions_by_line_flag && own_slot(second, "P02D", i) > 0) {
    set_free(6, i, second);
    make_cell(d, 6, i, CellStyle::kEditable, position_text(view_value_of(second)));
  } else if (!state_flags.doublet_positions_by_line_flag && own_slot(second, "P01D", i) > 0) {
    set_free(6, i, second);
    make_cell(d, 6, i, CellStyle::kEditable, position_text(2.0f * view_value_of(second)));
  } else {
    make_cell(d, 6, i, CellStyle::kLabel, "");
  }
  // 7, 8: widths of line 1 and line 2.
  width_cells(d, i, 7, {cs.doublet_width_slot, cs.doublet_line2_width_slot, ds.doublet_determining_width_slot,
                      ds.doublet_determining_width2_slot});
  // 9: distribution width, from the distribution doublet on.
  const int dd = distribution_fields.distribution_doublet;
  // ns + i is the global component number, compared with the global number of the distribution
  // doublet. Without a slot the cell is editable and empty.
  if (s.column_count >= 9 && dd > 0 && ns + i >= dd) {
    const int slot = scan_view_slot("DS1D", "S", i);
    if (slot > 0) set_free(9, i, slot);
    make_cell(d, 9, i, CellStyle::kEditable, slot > 0 ? position_text(view_value_of(slot)) : "");
  }
}

void open_singlet_row(platform::Dialog& d, int i) {
  SummaryTable& s = t();
  DeterminingSlots& ds = determining_slots;
  const int first = summary_global(3, 0);
  const int di = intensity_ref(i) > 0 ? intensity_ref(i) : 0;
  const int dw = width_ref(i) > 0 ? width_ref(i) : 0;
  s.selected_intensity_determiner = di > 0 ? first + di : 0;
  s.selected_width_determiner = dw > 0 ? first + dw : 0;
  ds.singlet_determining_intensity_slot = scan_view_slot("HI1L", "O", di);
  ds.singlet_determining_width_slot = scan_view_slot("S01L", "O", dw);
  current_component_state.current_component = first + i;
  find_singlet_params(first + i);
  const ComponentSlots& cs = component_slots;
  const int own_i = own_slot(cs.singlet_intensity_slot, "H?1L", i);
  const int det_i = ds.singlet_determining_intensity_slot;
  intensity_cells(d, i, di, own_i, det_i);
  const int position = own_slot(cs.singlet_position_slot, "P01L", i);
  set_free(3, i, position);
  make_cell(d, 3, i, CellStyle::kEditable, position_text(view_value_of(position)));
  // The own width is editable. Otherwise the determiner's width is shown read-only, and quad_of
  // gets slot 0 when there is none.
  if (cs.singlet_width_slot > 0) {
    set_free(4, i, cs.singlet_width_slot);
    s.row_width(i) = quad_of(cs.singlet_width_slot);
    make_cell(d, 4, i, CellStyle::kEditable, f12_6(s.row_width(i).value));
  } else {
    s.row_width(i) = quad_of(ds.singlet_determining_width_slot);
    make_cell(d, 4, i, CellStyle::kReadOnly, f12_6(s.row_width(i).value));
  }
}

}  // namespace

bool splitting_shown_in_tesla() { return state_flags.velocity_calibrated && summary_units.tesla_field_display; }

// Heads are indexed from 1: sextet 1..10, doublet 1..9, singlet 1..4. Index 0 and out-of-range j
// give "". When ratio_column_shown is set, the intensity heads read "absolute".
std::string column_head(int kind, int j) {
  const bool absolute = summary_table.ratio_column_shown;
  switch (kind) {
    case 1: {
      static const char* heads[] = {"", "Intensity", "Intensity ratio", "Isomer shift", "Quadrup. shift",
                                    "Hyperfine induction", "Int. ratio 2:1", "Int. ratio 3:1",
                                    "Linewidth 1 and 6", "Linewidth 2 to 5", "Distribut. width"};
      if (j == 1 && absolute) return "Intensity absolute";
      if (j == 5) return splitting_shown_in_tesla() ? "Hyperfine induct. [T]" : sextet_splitting_heading();
      if (j == 10 && summary_units.tesla_distribution_display) return "Distribut. width [T]";
      return j >= 1 && j <= 10 ? heads[j] : "";
    }
    case 2: {
      static const char* heads[] = {"", "Intensity 1", "Intensity 2", "Int. ratio 2:1", "Intensity ratio",
                                    "Isomer shift", "Quadrup. splitting", "Linewidth 1", "Linewidth 2",
                                    "Distribut. width"};
      if (j == 1 && absolute) return "Intens. 1 absolute";
      if (j == 2 && absolute) return "Intens. 2 absolute";
      if (j == 5 && state_flags.doublet_positions_by_line_flag) return "Isomer shift 1";
      if (j == 6 && state_flags.doublet_positions_by_line_flag) return "Isomer shift 2";
      return j >= 1 && j <= 9 ? heads[j] : "";
    }
    case 3: {
      static const char* heads[] = {"", "Intensity", "Intensity ratio", "Isomer shift", "Linewidth"};
      if (j == 1 && absolute) return "Intensity absolute";
      return j >= 1 && j <= 4 ? heads[j] : "";
    }
    default: return "";
  }
}

// A nonzero error entry counts as a free parameter. Slot 0 or a negative slot is never free and
// reads as 0.
float view_value_of(int slot) { return slot > 0 ? summary_view.view_value(slot) : 0.0f; }
bool view_free(int slot) { return slot > 0 && summary_view.view_error(slot) != 0.0f; }

// The scan does not stop at a match, so the highest matching slot wins, e.g. matches at 12 and 40
// return 40. A number of 0 or less returns 0 without scanning.
int scan_view_slot(const char* code, const char* modes, int number) {
  if (number <= 0) return 0;
  int found = 0;
  const std::string_view wanted_modes(modes);
  for (int p = component_first_slot(); p <= component_last_slot(); ++p) {
    const ParameterName& name = summary_view.view_name(p);
    if (quantity_code(name) == code && wanted_modes.find(mode_letter(name)) != std::string_view::npos &&
        name_number(name) == number)
      found = p;
  }
  return found;
}

// The codes must be the same length, and '?' matches any one character, so "H?1S" matches HI1S and
// HR1S but not HI1D. The component number must match too.
int own_slot(int slot, const char* code, int number) {
  if (slot <= 0) return 0;
  const std::string_view have = quantity_code(summary_view.view_name(slot));
  const std::string_view want(code);
  if (have.size() != want.size() || name_number(summary_view.view_name(slot)) != number) return 0;
  for (std::size_t k = 0; k < want.size(); ++k)
    if (want[k] != '?' && want[k] != have[k]) return 0;
  return slot;
}

const int* relation_columns(int kind) {
  // Each list ends at the 0 that open_row_cells stops on. Any kind other than sextet or doublet
  // gets the singlet list.
  static const int sextets[] = {1, 2, 4, 6, 7, 8, 9, 0};
  static const int doublets[] = {1, 2, 3, 7, 8, 0};
  static const int singlets[] = {1, 4, 0};
  return kind == kKindSextet ? sextets : kind == kKindDoublet ? doublets : singlets;
}

void open_row_cells(platform::Dialog& d, int i) {
  switch (summary_table.kind) {
    case 1: open_sextet_row(d, i); break;
    case 2: open_doublet_row(d, i); break;
    default: open_singlet_row(d, i); break;
  }
  // -1 for a negative (read-only or marked) id; 1 for every other entry, including a column with
  // no control.
  for (const int* c = relation_columns(summary_table.kind); *c != 0; ++c)
    summary_table.cell_state_snapshot(*c, i) = summary_table.cell(*c, i) < 0 ? -1 : 1;
}

}  // namespace pelmar
