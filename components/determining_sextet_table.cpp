#include "components/determining_table.h"

#include <memory>
#include <string>
#include <vector>

#include "common/component_state.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/state_records.h"
#include "components/component_records.h"
#include "components/parameter_names.h"
#include "components/sextet_insertion.h"
#include "model/component_lookup.h"
#include "model/model_columns.h"

namespace pelmar {

namespace {

constexpr int kSextet = kKindSextet;

TableRow build_row(const TableContext& x, int r, std::string& carried_width) {
  RowBuilder b(x, kSextetTableColumns);
  TableRow& row = b.row;
  const int c = x.global(r);
  current_component_state.current_component = c;
  find_sextet_params(c);
  const ComponentSlots s = component_slots;

  // The determining sextets' parameters.
  DeterminingSlots& ds = determining_slots;
  const int di = x.in(r) > 0 ? x.number(x.in(r)) : 0, dr = x.ra(r) > 0 ? x.number(x.ra(r)) : 0;
  const int dw = x.wr(r) > 0 ? x.number(x.wr(r)) : 0;
  ds.sextet_determining_intensity_slot = di > 0 ? find_component_parameter("HI1S", di, "J") : 0;
  ds.sextet_determining_ratio2_slot = dr > 0 ? find_component_parameter("HP2S", dr, "T") : 0;
  ds.sextet_determining_ratio3_slot = dr > 0 ? find_component_parameter("HP3S", dr, "T") : 0;
  ds.sextet_determining_width_slot = dw > 0 ? find_component_parameter("S01S", dw, "JT") : 0;
  ds.sextet_determining_width2_slot = dw > 0 ? find_component_parameter("S02S", dw, "J") : 0;
  const int det_i = ds.sextet_determining_intensity_slot;
  const bool after = det_i > 0 && r > x.in(r);
  const char l = x.letter;

  // Columns 1 and 2: the intensity, and the ratio to the determining sextet.
  const double own = b.v(s.sextet_intensity_slot);
  b.set(1, b.text(after ? b.v(det_i) * own : own), intensity_letter(l) && !after);
  if (x.in(r) > 0 && x.in(r) < r) b.set(2, b.text(own), intensity_letter(l));

  // Columns 3 to 5: the isomer shift, the quadrupole shift (twice the parameter) and the
  // splitting as the parameter holds it.
  b.set(3, b.position(b.v(s.sextet_shift_slot)), false);
  b.set(4, s.sextet_quadrupole_slot > 0 ? b.position(2.0 * b.v(s.sextet_quadrupole_slot)) : b.text(0.0), false);
  b.set(5, b.position(b.v(s.sextet_splitting_slot)), false);

  // Columns 6 and 7: the line ratios, the determining sextet's for a sextet without its own.
  auto ratio = [&](int column, int own_slot, int det_slot) {
    if (own_slot > 0)
      b.set(column, b.text(b.v(own_slot)), ratio_letter(l));
    else
      b.set(column, det_slot > 0 ? b.text(b.v(det_slot)) : "", false);
  };
  ratio(6, s.sextet_ratio2_slot, ds.sextet_determining_ratio2_slot);
  ratio(7, s.sextet_ratio3_slot, ds.sextet_determining_ratio3_slot);

  // Columns 8 and 9: the widths; a sextet without its own shows the nearest own width above.
  if (s.sextet_width_slot > 0) {
    carried_width = b.text(b.v(s.sextet_width_slot));
    b.set(8, carried_width, width_letter(l));
  } else {
    b.set(8, carried_width, false);
  }
  if (s.sextet_width2_slot > 0) {
    b.set(9, b.text(b.v(s.sextet_width2_slot)), width_letter(l));
  } else {
    const int common = first_component_parameter("S02S", "J");
    b.set(9, common > 0 ? b.text(b.v(common)) : row.cells[8].text, false);
  }

  // Column 10: the width of the distribution, in the rows of the distribution sextets and, while
  // the new sextet goes in front of them, in the row just before them.
  if (x.q > 0 && (c >= x.q || (x.adding && x.asking < x.q && c == x.q - 1))) {
    const int dist = find_component_parameter("DS1S", c, "I");
    if (dist > 0) component_slots.sextet_distribution_slot = dist;
    b.set(10, dist > 0 ? b.position(b.v(dist)) : "", false);
  }

  // The free flags of the spectrum shown, and the light cyan of a determining row.
  const std::pair<int, int> slots[] = {{1, s.sextet_intensity_slot}, {2, s.sextet_intensity_slot},
                                       {6, s.sextet_ratio2_slot},    {7, s.sextet_ratio3_slot},
                                       {8, s.sextet_width_slot},     {9, s.sextet_width2_slot}};
  for (const auto& [column, slot] : slots) {
    TableCell& cell = row.cells[static_cast<std::size_t>(column)];
    if (!cell.editable) continue;
    cell.free = slot > 0 && is_free(parameter_table.errors(slot, x.k));
    cell.determining = (column == 1 && x.in(r) < 0) || ((column == 6 || column == 7) && x.ra(r) < 0) ||
                       ((column == 8 || column == 9) && x.wr(r) < 0);
  }
  row.offered = offered_row(x, row, r, 1, 6, 8);
  return row;
}

}  // namespace

TableSpec sextet_table_spec(const TableContext& x) {
  const bool intensity_determiner = determining_list.intensity_determining_list(1, kSextet) != 0 ||
                                    first_component_parameter("HI1S", "J") > 0;
  TableSpec s;
  s.name = "DeterminingSextets";
  s.caption = "Sextets summary: ";
  s.kind = kSextet;
  s.columns = x.q > 0 ? kSextetTableColumns : kSextetTableColumns - 1;
  s.cell_base = kSextetTableCellBase;
  s.headings = {"",
                "Intensity",
                intensity_determiner ? "Intensity ratio" : "",
                "Isomer shift",
                "Quadrup. shift",
                "Hyperfine induction",
                "Int. ratio 2:1",
                "Int. ratio 3:1",
                "Linewidth 1 and 6",
                "Linewidth 2 to 5",
                x.q > 0 ? "Distribut. width" : ""};
  s.rows.resize(static_cast<std::size_t>(x.count + 1));
  std::string carried_width;
  for (int r = 1; r <= x.count && r <= kMaxComponentsOfKind; ++r)
    s.rows[static_cast<std::size_t>(r)] = build_row(x, r, carried_width);
  for (TableRow& row : s.rows) row.cells.resize(kSextetTableColumns + 1);
  s.highlighted_row = x.highlighted_row();
  s.extra_rows = 2;
  s.narrow_headings = true;
  s.instruction_rows = 2.2;
  return s;
}

}  // namespace pelmar
