/*
 * Builds the singlet table's spec for the shared determining-table code: one row per singlet of
 * spectrum k with its intensity, the ratio to its determining singlet, its position and its width,
 * plus the rule that boxes the rows that may serve. build_rows points current_component at each
 * singlet in turn and calls find_singlet_params. It then reads the filled slots and looks up
 * determining parameters through the intensity and width relation tables. singlet_table_spec wraps
 * these rows with headings, ids and layout sizes.
 */
#include "components/determining_table.h"

#include <algorithm>
#include <vector>

#include "common/field_format.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/state_records.h"
#include "components/component_records.h"
#include "components/number_field.h"
#include "components/parameter_names.h"
#include "model/component_lookup.h"
#include "model/model_columns.h"
#include "platform/hooks.h"

namespace pelmar {

namespace {

// Y (intensity and width, as the Add singlet dialog asks) is W for singlets.
char singlet_letter(char letter) { return letter == 'Y' ? 'W' : letter; }

// True when the singlets' first intensity determiner entry is set. It decides whether column 2 is
// filled and how columns 1 and 2 are headed.
bool has_intensity_determiner() { return determining_list.intensity_determining_list(1, kKindSinglet) != 0; }

std::string value_text(float v, int decimals) { return table_value_text(v, decimals); }

// The rows of the table, in the order of the singlets.
std::vector<TableRow> build_rows(const TableContext& x) {
  const char letter = singlet_letter(x.letter);
  const int k = x.k, nl = x.count;
  const bool intensity_letter = letter == 'H' || letter == 'W';
  const bool width_letter = letter == 'S' || letter == 'W';
  RelationTable& in = component_relations.IntensityRef;
  RelationTable& wr = component_relations.WidthRef;
  const ParameterTable& t = parameter_table;
  // Index 0 of the rows and of each row's cells is unused, so row r and column c index directly.
  // Rows past kMaxComponentsOfKind stay without present cells.
  std::vector<TableRow> rows(static_cast<std::size_t>(nl + 1));
  for (TableRow& row : rows) row.cells.resize(kSingletTableColumns + 1);
  for (int r = 1; r <= nl && r <= kMaxComponentsOfKind; ++r) {
    TableRow& row = rows[static_cast<std::size_t>(r)];
    const int c = x.global(r);
    // The intensity and position slots are zeroed first, so a singlet lacking one gets an empty
    // cell instead of the previous row's slot.
    current_component_state.current_component = c;
    component_slots.singlet_intensity_slot = 0;
    component_slots.singlet_position_slot = 0;
    find_singlet_params(c);
    const int own_intensity = component_slots.singlet_intensity_slot;
    const int own_position = component_slots.singlet_position_slot;
    const int own_width = component_slots.singlet_width_slot;

    // Column 1 (and 2): the intensity, absolute, and the ratio of a tied singlet.
    const int d = in(r, kKindSinglet) > 0 ? in(r, kKindSinglet) : 0;
    // d is the singlet this row's intensity is tied to, and det is that singlet's HI1L slot with
    // mode O. det is also left in determining_slots.
    const int det = d > 0 ? find_component_parameter("HI1L", d, "O") : 0;
    determining_slots.singlet_determining_intensity_slot = det;
    TableCell& c1 = row.cells[1];
    c1.present = true;
    // A tied singlet after its determiner holds a ratio. For example, own 0.5 and determiner 2.0
    // show 1.0, not editable, with 0.5 in column 2 when a determiner is listed.
    if (det > 0 && own_intensity > 0 && r > d) {
      c1.text = value_text(t.values(own_intensity, k) * t.values(det, k), 6);
      if (has_intensity_determiner()) {
        TableCell& c2 = row.cells[2];
        c2.present = true;
        c2.text = value_text(t.values(own_intensity, k), 6);
        c2.editable = intensity_letter;
        c2.free = is_free(t.errors(own_intensity, k));
      }
    } else if (own_intensity > 0) {
      c1.text = value_text(t.values(own_intensity, k), 6);
      c1.editable = intensity_letter;
      c1.free = is_free(t.errors(own_intensity, k));
      c1.determining = in(r, kKindSinglet) < 0;
    }

    // Column 3: the position.
    TableCell& c3 = row.cells[3];
    c3.present = true;
    if (own_position > 0) c3.text = value_text(t.values(own_position, k), x.position_decimals);

    // Column 4: the width, the determining singlet's when the row has none of its own.
    const int w = wr(r, kKindSinglet) > 0 ? wr(r, kKindSinglet) : 0;
    determining_slots.singlet_determining_width_slot = 0;
    TableCell& c4 = row.cells[4];
    c4.present = true;
    if (w > 0) {
      if (const int dw = find_component_parameter("S01L", w, "O"); dw > 0) {
        determining_slots.singlet_determining_width_slot = dw;
        c4.text = value_text(t.values(dw, k), 6);
        // The determiner's row is marked -1 in component_relations itself, so its cell colours as
        // determining and the candidate rule treats it as such.
        wr(w, kKindSinglet) = -1;
      }
    }
    if (own_width == 0) {
      if (w > 0) wr(r, kKindSinglet) = w;
    } else {
      c4.text = value_text(t.values(own_width, k), 6);
      c4.editable = width_letter;
      c4.free = is_free(t.errors(own_width, k));
      c4.determining = wr(r, kKindSinglet) < 0;
    }

    // The candidate rule.
    const int i = in(r, kKindSinglet), wd = wr(r, kKindSinglet);
    // A row is offered when the quantities the letter needs are untied and not determining where
    // the rule asks 0, or when it already determines both. For S, i 0 and wd -1 offer it, while i
    // 3 with wd 0 does not.
    row.offered = c != x.asking && ((letter == 'H' && i <= 0 && wd == 0) ||
                              (letter == 'S' && wd <= 0 && i == 0) ||
                              (letter == 'W' && i <= 0 && wd <= 0) || (i < 0 && wd < 0));
  }
  return rows;
}

const char* heading(int column) {
  switch (column) {
    case 1: return has_intensity_determiner() ? "Intensity absolute" : "Intensity";
    case 2: return has_intensity_determiner() ? "Intensity ratio" : "";
    case 3: return "Isomer shift";
    default: return "Linewidth";
  }
}

}  // namespace

// Unlike line_table_spec, the column count here is fixed, and the template's height reserves three
// spare rows and 3.25 rows of instructions.
TableSpec singlet_table_spec(const TableContext& x) {
  TableSpec s;
  s.name = "DeterminingSinglets";
  s.caption = "Singlets summary";
  s.kind = kKindSinglet;
  s.columns = kSingletTableColumns;
  s.cell_base = kTableCellBase;
  s.headings.resize(kSingletTableColumns + 1);
  for (int c = 1; c <= kSingletTableColumns; ++c) s.headings[static_cast<std::size_t>(c)] = heading(c);
  s.rows = build_rows(x);
  s.highlighted_row = x.highlighted_row();
  s.extra_rows = 3;
  s.instruction_rows = 3.25;
  return s;
}

}  // namespace pelmar
