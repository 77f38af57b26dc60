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

TableRow build_row(const TableContext& x, int r, std::string& carried_width) {
  RowBuilder b(x, kDoubletTableColumns);
  const int c = b.enter(r, find_doublet_params);
  const ComponentSlots s = component_slots;
  const bool independent_lines = state_flags.doublet_positions_by_line_flag;
  const int own_intensity = s.doublet_intensity_slot;

  // The determining doublets' parameters.
  DeterminingSlots& ds = determining_slots;
  ds.doublet_determining_intensity_slot = x.determining_slot(kIntensityRef, r, "HI1D", "OT");
  ds.doublet_determining_intensity2_slot = x.determining_slot(kIntensityRef, r, "HI2D", "O");
  ds.doublet_determining_ratio_slot = x.determining_slot(kRatioRef, r, "HP2D", "O");
  ds.doublet_determining_width_slot = x.determining_slot(kWidthRef, r, "S01D", "OT");
  ds.doublet_determining_width2_slot = x.determining_slot(kWidthRef, r, "S02D", "O");
  const int det_i = ds.doublet_determining_intensity_slot, det_r = ds.doublet_determining_ratio_slot;
  const bool after = det_i > 0 && r > x.in(r);
  const bool own_i2 = s.doublet_line2_intensity_slot > 0, own_ratio = s.doublet_ratio_slot > 0;
  const char l = x.letter;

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
    b.plain(6);
  }

  // Columns 7 and 8: the widths, the determining doublet's for a doublet without its own.
  b.widths(7, s.doublet_width_slot, s.doublet_line2_width_slot, "S02D", "S", carried_width);

  // Column 9: the width of the distribution, in the rows of the distribution doublets and, while
  // the new doublet goes in front of them, in the row just before them.
  if (x.q > 0 && (c >= x.q || (c == x.q - 1 && x.asking < x.q))) {
    const int dist = find_component_parameter("DS1D", x.number(r), "S");
    if (dist > 0) ds.doublet_distribution_width_slot = dist;
    b.set(9, dist > 0 ? b.position(b.v(dist)) : "", false);
  }

  // The free flags of the spectrum shown, and the light cyan of a determining row.
  b.mark(r, {{1, own_intensity, kIntensityRef},
             {2, s.doublet_line2_intensity_slot, kIntensityRef},
             {3, s.doublet_ratio_slot, kRatioRef},
             {4, own_intensity, nullptr},
             {7, s.doublet_width_slot, kWidthRef},
             {8, s.doublet_line2_width_slot, kWidthRef}});
  return b.offer(r, 1, 3, 7);
}

}  // namespace

TableSpec doublet_table_spec(const TableContext& x) {
  // The heading of columns 5 and 6 follows the asking doublet's positions as the table opens.
  find_doublet_params(x.asking);
  const bool any_ratio = first_component_parameter("HP2D") > 0;
  const bool intensity_determiner = determining_list.intensity_determining_list(1, kKindDoublet) != 0 ||
                                    !intensity_determining_doublets().empty();
  TableSpec s = line_table_spec(x, "DeterminingDoublets", "Doublets summary", kDoubletTableColumns, kDoubletTableCellBase, build_row);
  s.headings[1] = intensity_determiner ? "Intens. 1 absolute" : "Intensity 1";
  s.headings[2] = intensity_determiner ? "Intens. 2 absolute" : "Intensity 2";
  s.headings[3] = any_ratio ? "Int. ratio 2:1" : "";
  s.headings[4] = intensity_determiner ? "Intensity ratio" : "";
  s.headings[5] = state_flags.doublet_positions_by_line_flag ? "Isomer shift 1" : "Isomer shift";
  s.headings[6] = state_flags.doublet_positions_by_line_flag ? "Isomer shift 2" : "Quadrup. splitting";
  s.headings[7] = "Linewidth 1";
  s.headings[8] = "Linewidth 2";
  s.headings[9] = x.q > 0 ? "Distribut. width" : "";
  return s;
}

}  // namespace pelmar
