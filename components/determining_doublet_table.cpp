#include "components/determining_table.h"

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

TableRow build_row(const TableContext& x, int r, std::string& carried_width) {
  RowBuilder b(x, kDoubletTableColumns);
  TableRow& row = b.row;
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
  auto free_in = [&x](int slot) { return slot > 0 && is_free(parameter_table.errors(slot, x.k)); };

  // Columns 1-4: the intensities, the line ratio and the ratio to the determining doublet.
  const double i1 = own_intensity > 0 ? b.v(own_intensity) : 0.0;
  b.set(1, b.text(after ? b.v(det_i) * i1 : i1), intensity_letter(l) && !after);
  double i2 = i1;
  if (after) {
    i2 = b.v(det_i) * (own_i2 ? b.v(s.doublet_line2_intensity_slot) : i1);
  } else if (own_i2) {
    i2 = b.v(s.doublet_line2_intensity_slot);
  } else if (det_r > 0 || own_ratio) {
    i2 = b.v(det_r > 0 ? det_r : s.doublet_ratio_slot) * i1 * (det_i > 0 ? b.v(det_i) : 1.0);
  }
  b.set(2, b.text(i2), intensity_letter(l) && own_i2 && !after);
  if (own_ratio)
    b.set(3, b.text(b.v(s.doublet_ratio_slot)), ratio_letter(l));
  else if (det_r > 0)
    b.set(3, b.text(b.v(det_r)), false);
  if (x.in(r) > 0 && x.in(r) < r) b.set(4, b.text(i1), intensity_letter(l));

  // Columns 5 and 6: the positions.
  b.set(5, b.position(b.v(s.doublet_position_slot)), false);
  if (s.doublet_second_position_slot > 0) {
    const double second = b.v(s.doublet_second_position_slot) * (independent_lines ? 1.0 : 2.0);
    b.set(6, b.position(second), false);
  } else {
    b.set(6, "", false);
    row.cells[6].plain = true;
  }

  // Columns 7 and 8: the widths, the determining doublet's for a doublet without its own.
  if (s.doublet_width_slot > 0) {
    carried_width = b.text(b.v(s.doublet_width_slot));
    b.set(7, carried_width, width_letter(l));
  } else {
    b.set(7, carried_width, false);
  }
  if (s.doublet_line2_width_slot > 0) {
    b.set(8, b.text(b.v(s.doublet_line2_width_slot)), width_letter(l));
  } else {
    const int common = first_component_parameter("S02D", "S");
    b.set(8, common > 0 ? b.text(b.v(common)) : row.cells[7].text, false);
  }

  // Column 9: the width of the distribution, in the rows of the distribution doublets and, while
  // the new doublet goes in front of them, in the row just before them.
  if (x.q > 0 && (c >= x.q || (c == x.q - 1 && x.asking < x.q))) {
    const int dist = find_component_parameter("DS1D", x.number(r), "S");
    if (dist > 0) ds.doublet_distribution_width_slot = dist;
    b.set(9, dist > 0 ? b.position(b.v(dist)) : "", false);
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
  row.offered = offered_row(x, row, r, 1, 3, 7);
  return row;
}

}  // namespace

TableSpec doublet_table_spec(const TableContext& x) {
  // The heading of columns 5 and 6 follows the asking doublet's positions as the table opens.
  find_doublet_params(x.asking);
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
  s.highlighted_row = x.highlighted_row();
  s.extra_rows = 2;
  s.narrow_headings = true;
  s.instruction_rows = 2.2;
  return s;
}

}  // namespace pelmar
