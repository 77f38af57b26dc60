#include "components/determining_doublet_table.h"

#include <string>
#include <string_view>
#include <vector>

#include "common/component_state.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/state_records.h"
#include "components/component_records.h"
#include "components/doublet_insertion.h"
#include "components/parameter_names.h"
#include "model/component_lookup.h"
#include "model/model_columns.h"

namespace pelmar {

namespace {

constexpr int kDoublet = kKindDoublet;

bool offered(const TableContext& x, const TableRow& row, int r) {
  const bool match = doublet_has("S02D", x.number(r)) == component_flags.doublet_individual_widths;
  return offered_row(x, row, r, 1, 3, 7, match);
}

TableRow build_row(const TableContext& x, int r, std::string& carried_width) {
  const ParameterTable& t = parameter_table;
  auto v = [&x, &t](int slot) { return slot > 0 ? t.values(slot, x.k) : 0.0f; };
  TableRow row;
  row.cells.resize(kDoubletTableColumns + 1);
  const int c = x.global(r);
  current_component_state.current_component = c;
  find_doublet_params(c);
  const ComponentSlots s = component_slots;
  const bool independent_lines = state_flags.doublet_positions_by_line_flag;
  const int own_intensity = s.doublet_intensity_slot;

  // The determining doublets' parameters.
  DeterminingSlots& ds = determining_slots;
  ds.doublet_determining_intensity_slot = x.in(r) > 0 ? find_component_parameter("HI1D", x.number(x.in(r)), "OT") : 0;
  ds.doublet_determining_intensity2_slot = x.in(r) > 0 ? find_component_parameter("HI2D", x.number(x.in(r)), "O") : 0;
  ds.doublet_determining_ratio_slot = x.ra(r) > 0 ? find_component_parameter("HP2D", x.number(x.ra(r)), "O") : 0;
  ds.doublet_determining_width_slot = x.wr(r) > 0 ? find_component_parameter("S01D", x.number(x.wr(r)), "OT") : 0;
  ds.doublet_determining_width2_slot = x.wr(r) > 0 ? find_component_parameter("S02D", x.number(x.wr(r)), "O") : 0;
  const int det_i = ds.doublet_determining_intensity_slot, det_r = ds.doublet_determining_ratio_slot;
  const bool after = det_i > 0 && r > x.in(r);
  const bool own_i2 = s.doublet_line2_intensity_slot > 0, own_ratio = s.doublet_ratio_slot > 0;
  const char l = x.letter;
  auto set = [&row](int column, const std::string& text, bool editable) {
    TableCell& cell = row.cells[static_cast<std::size_t>(column)];
    cell.present = true;
    cell.text = text;
    cell.editable = editable;
  };
  auto text = [](double value) { return table_value_text(static_cast<float>(value)); };
  auto free_in = [&x](int slot) { return slot > 0 && is_free(parameter_table.errors(slot, x.k)); };

  // Columns 1-4: the intensities, the line ratio and the ratio to the determining doublet.
  const double i1 = own_intensity > 0 ? v(own_intensity) : 0.0;
  set(1, text(after ? v(det_i) * i1 : i1), intensity_letter(l) && !after);
  double i2 = i1;
  if (after) {
    i2 = v(det_i) * (own_i2 ? v(s.doublet_line2_intensity_slot) : i1);
  } else if (own_i2) {
    i2 = v(s.doublet_line2_intensity_slot);
  } else if (det_r > 0 || own_ratio) {
    i2 = v(det_r > 0 ? det_r : s.doublet_ratio_slot) * i1 * (det_i > 0 ? v(det_i) : 1.0);
  }
  set(2, text(i2), intensity_letter(l) && own_i2 && !after);
  if (own_ratio)
    set(3, text(v(s.doublet_ratio_slot)), ratio_letter(l));
  else if (det_r > 0)
    set(3, text(v(det_r)), false);
  if (x.in(r) > 0 && x.in(r) < r) set(4, text(i1), intensity_letter(l));

  // Columns 5 and 6: the positions.
  set(5, table_value_text(v(s.doublet_position_slot), x.position_decimals), false);
  if (s.doublet_second_position_slot > 0) {
    const double second = v(s.doublet_second_position_slot) * (independent_lines ? 1.0 : 2.0);
    set(6, table_value_text(static_cast<float>(second), x.position_decimals), false);
  } else {
    set(6, "", false);
    row.cells[6].plain = true;
  }

  // Columns 7 and 8: the widths, the determining doublet's for a doublet without its own.
  if (s.doublet_width_slot > 0) {
    carried_width = text(v(s.doublet_width_slot));
    set(7, carried_width, width_letter(l));
  } else {
    set(7, carried_width, false);
  }
  if (s.doublet_line2_width_slot > 0) {
    set(8, text(v(s.doublet_line2_width_slot)), width_letter(l));
  } else {
    const int common = first_component_parameter("S02D", "S");
    set(8, common > 0 ? text(v(common)) : row.cells[7].text, false);
  }

  // Column 9: the width of the distribution, in the rows of the distribution doublets and, while
  // the new doublet goes in front of them, in the row just before them.
  if (x.q > 0 && (c >= x.q || (c == x.q - 1 && x.asking < x.q))) {
    const int dist = find_component_parameter("DS1D", x.number(r), "S");
    if (dist > 0) ds.doublet_distribution_width_slot = dist;
    set(9, dist > 0 ? table_value_text(v(dist), x.position_decimals) : "", false);
  }

  // The free flags of the spectrum shown, and the light cyan of a determining row.
  for (int column : {1, 2, 3, 4, 7, 8}) {
    TableCell& cell = row.cells[static_cast<std::size_t>(column)];
    if (!cell.editable) continue;
    const int slot = column == 1 || column == 4 ? own_intensity
                     : column == 2              ? s.doublet_line2_intensity_slot
                     : column == 3              ? s.doublet_ratio_slot
                     : column == 7              ? s.doublet_width_slot
                                                : s.doublet_line2_width_slot;
    cell.free = free_in(slot);
    cell.determining = ((column == 1 || column == 2) && x.in(r) < 0) || (column == 3 && x.ra(r) < 0) ||
                       ((column == 7 || column == 8) && x.wr(r) < 0);
  }
  row.offered = offered(x, row, r);
  return row;
}

TableSpec doublet_table(const TableContext& x) {
  const bool any_ratio = first_component_parameter("HP2D") > 0;
  const bool intensity_determiner = determining_list.intensity_determining_list(1, kDoublet) != 0 ||
                                    !intensity_determining_doublets().empty();
  TableSpec s;
  s.name = "DeterminingDoublets";
  s.caption = "Doublets summary";
  s.kind = kDoublet;
  s.columns = x.q > 0 ? kDoubletTableColumns : kDoubletTableColumns - 1;
  s.cell_base = kDoubletTableCellBase;
  s.headings.resize(kDoubletTableColumns + 1);
  s.headings[1] = intensity_determiner ? "Intens. 1 absolute" : "Intensity 1";
  s.headings[2] = intensity_determiner ? "Intens. 2 absolute" : "Intensity 2";
  s.headings[3] = any_ratio ? "Int. ratio 2:1" : "";
  s.headings[4] = intensity_determiner ? "Intensity ratio" : "";
  s.headings[5] = state_flags.doublet_positions_by_line_flag ? "Isomer shift 1" : "Isomer shift";
  s.headings[6] = state_flags.doublet_positions_by_line_flag ? "Isomer shift 2" : "Quadrup. splitting";
  s.headings[7] = "Linewidth 1";
  s.headings[8] = "Linewidth 2";
  s.headings[9] = x.q > 0 ? "Distribut. width" : "";
  s.rows.resize(static_cast<std::size_t>(x.count + 1));
  std::string carried_width;
  for (int r = 1; r <= x.count && r <= kMaxComponentsOfKind; ++r)
    s.rows[static_cast<std::size_t>(r)] = build_row(x, r, carried_width);
  for (TableRow& row : s.rows) row.cells.resize(kDoubletTableColumns + 1);
  if (!x.adding && x.asking > x.offset && x.asking <= x.offset + x.count) s.highlighted_row = x.asking - x.offset;
  s.extra_rows = 2;
  s.narrow_headings = true;
  s.instruction_rows = 2.2;
  return s;
}

// The table for the asking doublet: its rows are built with current_component walking through
// them and restored afterwards.
TableSpec build(int k, char letter, int asking) {
  const int saved = current_component_state.current_component;
  // The heading of columns 5 and 6 follows the asking doublet's positions as the table opens.
  find_doublet_params(asking);
  TableSpec s = doublet_table(table_context(kDoublet, k, letter, asking, first_distribution_doublet()));
  current_component_state.current_component = saved;
  return s;
}

}  // namespace

void rebuild_doublet_determiners() {
  DeterminingSlots& ds = determining_slots;
  ds.doublet_determining_intensity_slot = 0;
  ds.doublet_determining_width_slot = 0;
  determining_list.intensity_determining_list(1, kDoublet) = 0;
  determining_list.width_determining_list(1, kDoublet) = 0;
  const int ns = component_counts.sextets();
  const SlotRange range = component_slot_range();
  for (int i = range.first; i <= range.last; ++i) {
    const ParameterName& name = parameter_table.names(i);
    const char mode = mode_letter(name);
    if (kind_letter(name) != 'D' || (mode != 'T' && mode != 'O')) continue;
    const int m = name_number(name);
    if (name[0] == 'H') {
      ds.doublet_determining_intensity_slot = i;
      determining_list.intensity_determining_list(1, kDoublet) = ns + m;
    } else if (name[0] == 'S') {
      ds.doublet_determining_width_slot = i;
      determining_list.width_determining_list(1, kDoublet) = ns + m;
    }
  }
}

platform::DialogTemplate determining_doublet_table_template(int k, char letter) {
  determining_choice_record.choice_letter = letter;
  return determining_table_template(build(k, letter, current_component_state.current_component));
}

platform::DialogProc determining_doublet_table_proc(int k, char letter) {
  const int asking = current_component_state.current_component;
  current_component_record.edited_component = asking;
  return determining_table_proc([k, letter, asking] { return build(k, letter, asking); },
                                rebuild_doublet_determiners);
}

int choose_determining_doublet(int k, char letter) {
  const platform::DialogTemplate t = determining_doublet_table_template(k, letter);
  return platform::run_dialog(t, determining_doublet_table_proc(k, letter));
}

}  // namespace pelmar
