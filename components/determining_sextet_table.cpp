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

TableRow build_row(const TableContext& x, int r, std::string& carried_width) {
  RowBuilder b(x, kSextetTableColumns);
  const int c = b.enter(r, find_sextet_params);
  const ComponentSlots s = component_slots;

  // The determining sextets' parameters.
  DeterminingSlots& ds = determining_slots;
  ds.sextet_determining_intensity_slot = x.determining_slot(kIntensityRef, r, "HI1S", "J");
  ds.sextet_determining_ratio2_slot = x.determining_slot(kRatioRef, r, "HP2S", "T");
  ds.sextet_determining_ratio3_slot = x.determining_slot(kRatioRef, r, "HP3S", "T");
  ds.sextet_determining_width_slot = x.determining_slot(kWidthRef, r, "S01S", "JT");
  ds.sextet_determining_width2_slot = x.determining_slot(kWidthRef, r, "S02S", "J");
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
  b.widths(8, s.sextet_width_slot, s.sextet_width2_slot, "S02S", "J", carried_width);

  // Column 10: the width of the distribution, in the rows of the distribution sextets and, while
  // the new sextet goes in front of them, in the row just before them.
  if (x.q > 0 && (c >= x.q || (x.adding && x.asking < x.q && c == x.q - 1))) {
    const int dist = find_component_parameter("DS1S", c, "I");
    if (dist > 0) component_slots.sextet_distribution_slot = dist;
    b.set(10, dist > 0 ? b.position(b.v(dist)) : "", false);
  }

  // The free flags of the spectrum shown, and the light cyan of a determining row.
  b.mark(r, {{1, s.sextet_intensity_slot, kIntensityRef},
             {2, s.sextet_intensity_slot, nullptr},
             {6, s.sextet_ratio2_slot, kRatioRef},
             {7, s.sextet_ratio3_slot, kRatioRef},
             {8, s.sextet_width_slot, kWidthRef},
             {9, s.sextet_width2_slot, kWidthRef}});
  return b.offer(r, 1, 6, 8);
}

}  // namespace

const char* sextet_splitting_heading() {
  return state_flags.velocity_calibrated ? "Hyperfine induction" : "Magnetic spl.";
}

TableSpec sextet_table_spec(const TableContext& x) {
  const bool intensity_determiner = determining_list.intensity_determining_list(1, kKindSextet) != 0 ||
                                    first_component_parameter("HI1S", "J") > 0;
  TableSpec s = line_table_spec(x, "DeterminingSextets", "Sextets summary: ", kSextetTableColumns, kSextetTableCellBase, build_row);
  s.headings = {"",
                "Intensity",
                intensity_determiner ? "Intensity ratio" : "",
                "Isomer shift",
                "Quadrup. shift",
                sextet_splitting_heading(),
                "Int. ratio 2:1",
                "Int. ratio 3:1",
                "Linewidth 1 and 6",
                "Linewidth 2 to 5",
                x.q > 0 ? "Distribut. width" : ""};
  return s;
}

}  // namespace pelmar
