#include "components/determining_sextet_table.h"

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

bool offered(const TableContext& x, const TableRow& row, int r) {
  const bool match = sextet_has("S02S", x.number(r)) == component_flags.sextet_individual_widths;
  return offered_row(x, row, r, 1, 6, 8, match);
}

TableRow build_row(const TableContext& x, int r, std::string& carried_width) {
  const ParameterTable& t = parameter_table;
  auto v = [&x, &t](int slot) { return slot > 0 ? t.values(slot, x.k) : 0.0f; };
  TableRow row;
  row.cells.resize(kSextetTableColumns + 1);
  const int c = x.number(r);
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
  auto set = [&row](int column, const std::string& text, bool editable) {
    TableCell& cell = row.cells[static_cast<std::size_t>(column)];
    cell.present = true;
    cell.text = text;
    cell.editable = editable;
  };
  auto text = [](double value) { return table_value_text(static_cast<float>(value)); };
  auto position = [&x](double value) { return table_value_text(static_cast<float>(value), x.position_decimals); };

  // Columns 1 and 2: the intensity, and the ratio to the determining sextet.
  const double own = v(s.sextet_intensity_slot);
  set(1, text(after ? v(det_i) * own : own), intensity_letter(l) && !after);
  if (x.in(r) > 0 && x.in(r) < r) set(2, text(own), intensity_letter(l));

  // Columns 3 to 5: the isomer shift, the quadrupole shift (twice the parameter) and the
  // splitting as the parameter holds it.
  set(3, position(v(s.sextet_shift_slot)), false);
  set(4, s.sextet_quadrupole_slot > 0 ? position(2.0 * v(s.sextet_quadrupole_slot)) : text(0.0), false);
  set(5, position(v(s.sextet_splitting_slot)), false);

  // Columns 6 and 7: the line ratios, the determining sextet's for a sextet without its own.
  auto ratio = [&](int column, int own_slot, int det_slot) {
    if (own_slot > 0)
      set(column, text(v(own_slot)), ratio_letter(l));
    else
      set(column, det_slot > 0 ? text(v(det_slot)) : "", false);
  };
  ratio(6, s.sextet_ratio2_slot, ds.sextet_determining_ratio2_slot);
  ratio(7, s.sextet_ratio3_slot, ds.sextet_determining_ratio3_slot);

  // Columns 8 and 9: the widths; a sextet without its own shows the nearest own width above.
  if (s.sextet_width_slot > 0) {
    carried_width = text(v(s.sextet_width_slot));
    set(8, carried_width, width_letter(l));
  } else {
    set(8, carried_width, false);
  }
  if (s.sextet_width2_slot > 0) {
    set(9, text(v(s.sextet_width2_slot)), width_letter(l));
  } else {
    const int common = first_component_parameter("S02S", "J");
    set(9, common > 0 ? text(v(common)) : row.cells[8].text, false);
  }

  // Column 10: the width of the distribution, in the rows of the distribution sextets and, while
  // the new sextet goes in front of them, in the row just before them.
  if (x.q > 0 && (c >= x.q || (x.adding && x.asking < x.q && c == x.q - 1))) {
    const int dist = find_component_parameter("DS1S", c, "I");
    if (dist > 0) component_slots.sextet_distribution_slot = dist;
    set(10, dist > 0 ? position(v(dist)) : "", false);
  }

  // The free flags of the spectrum shown, and the light cyan of a determining row.
  const std::pair<int, int> slots[] = {{1, s.sextet_intensity_slot}, {2, s.sextet_intensity_slot},
                                       {6, s.sextet_ratio2_slot},    {7, s.sextet_ratio3_slot},
                                       {8, s.sextet_width_slot},     {9, s.sextet_width2_slot}};
  for (const auto& [column, slot] : slots) {
    TableCell& cell = row.cells[static_cast<std::size_t>(column)];
    if (!cell.editable) continue;
    cell.free = slot > 0 && is_free(t.errors(slot, x.k));
    cell.determining = (column == 1 && x.in(r) < 0) || ((column == 6 || column == 7) && x.ra(r) < 0) ||
                       ((column == 8 || column == 9) && x.wr(r) < 0);
  }
  row.offered = offered(x, row, r);
  return row;
}

TableSpec sextet_table(const TableContext& x) {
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
  if (!x.adding && x.asking >= 1 && x.asking <= x.count) s.highlighted_row = x.asking;
  s.extra_rows = 2;
  s.narrow_headings = true;
  s.instruction_rows = 2.2;
  return s;
}

TableSpec build(int k, char letter, int asking) {
  const int saved = current_component_state.current_component;
  TableSpec s = sextet_table(table_context(kSextet, k, letter, asking, first_distribution_sextet()));
  current_component_state.current_component = saved;
  return s;
}

// What a cancelled table puts back.
struct Snapshot {
  ComponentRelations relations;
  DeterminingList lists;
  DeterminingSlots slots;
};

}  // namespace

platform::DialogTemplate determining_sextet_table_template(int k, char letter) {
  determining_choice_record.choice_letter = letter;
  return determining_table_template(build(k, letter, current_component_state.current_component));
}

platform::DialogProc determining_sextet_table_proc(int k, char letter) {
  const int asking = current_component_state.current_component;
  current_component_record.edited_component = asking;
  auto snapshot = std::make_shared<Snapshot>(Snapshot{component_relations, determining_list, determining_slots});
  return determining_table_proc([k, letter, asking] { return build(k, letter, asking); },
                                [snapshot] {
                                  component_relations = snapshot->relations;
                                  determining_list = snapshot->lists;
                                  determining_slots = snapshot->slots;
                                });
}

int choose_determining_sextet(int k, char letter) {
  const platform::DialogTemplate t = determining_sextet_table_template(k, letter);
  return platform::run_dialog(t, determining_sextet_table_proc(k, letter));
}

}  // namespace pelmar
