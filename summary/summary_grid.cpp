/*
 * Creates, rebuilds and colours the controls of the summary table's grid in a platform::Dialog.
 * Each control's id is kFirstMadeControl plus the post-incremented next_control_id.
 * summary_table.cell holds each cell's id: negative for read-only or marked cells, 0 for none.
 * cell_style keeps the style so remake_cells_for_mode can recreate cells with their current text.
 * make_bands draws the grey bands from separator_y, colour_table sets colours from the id signs,
 * relation entries and free flags, and find_cell maps an id back to its row and column.
 */
#include "summary/summary_grid.h"

#include <cstdlib>

#include "common/component_state.h"
#include "common/field_format.h"
#include "common/state_records.h"
#include "summary/summary_layout.h"

namespace pelmar {

namespace {

using platform::ControlKind;
using platform::Dialog;

constexpr platform::Colour kBandDark = 0xB2B2B2;
constexpr platform::Colour kBandLight = 0xE5E5E5;
constexpr platform::Colour kBlueText = 0xFF0000;

SummaryTable& t() { return summary_table; }

// In links mode a cell is pressed, never typed into: it takes no focus and reports the press.
unsigned links_style() { return t().edit_mode ? 0u : static_cast<unsigned>(platform::kStyleNoFocus); }

// The relation whose colour a column of the kind shows: 'I' intensity, 'R' ratio, 'W' width.
char relation_of_column(int kind, int c) {
  // The column numbers follow the cell layout of the three kinds. ' ' means no relation, and
  // colour_table gives such cells no determining colour.
  switch (kind) {
    case 1: return c == 1 ? 'I' : (c == 6 || c == 7) ? 'R' : (c == 8 || c == 9) ? 'W' : ' ';
    case 2: return (c == 1 || c == 2) ? 'I' : c == 3 ? 'R' : (c == 7 || c == 8) ? 'W' : ' ';
    case 3: return c == 1 ? 'I' : c == 4 ? 'W' : ' ';
    default: return ' ';
  }
}

int relation_entry(char relation, int i) {
  switch (relation) {
    case 'I': return intensity_ref(i);
    case 'R': return ratio_ref(i);
    case 'W': return width_ref(i);
    default: return 0;
  }
}

}  // namespace

std::string f12_6(float v) { return table_value_text(v, 6); }
std::string position_text(float v) { return table_value_text(v, t().value_decimals); }

int make_table_control(Dialog& d, ControlKind kind, const std::string& text, const platform::Rect& r,
                       unsigned style) {
  // The post-increment gives each control made here a new id, counting up. The Rect corners become
  // left, top, width and height.
  const int id = kFirstMadeControl + t().next_control_id++;
  d.add_control({id, kind, text, r.left, r.top, r.right - r.left, r.bottom - r.top, style});
  return id;
}

int table_shown_column(int c) {
  return shown_column(t().kind, c, t().ratio_column_shown, t().doublet_ratio_present);
}

void make_cell(Dialog& d, int c, int i, CellStyle style, const std::string& text) {
  // The old control is removed by its absolute id because read-only ids are stored negative. The
  // style is stored even for a hidden column (shown column 0), which then keeps cell 0 and no
  // control.
  if (const int old = t().cell(c, i); old != 0) d.remove_control(std::abs(old));
  t().cell(c, i) = 0;
  t().cell_style(c, i) = style;
  const int s = table_shown_column(c);
  if (s == 0) return;
  // The cell is placed by the row's display position, so a reordered row appears in its new place.
  const platform::Rect r = cell_rect(t().layout, t().new_component_number(i), s);
  if (style == CellStyle::kLabel) {
    t().cell(c, i) = make_table_control(d, ControlKind::Static, text, r,
                                        platform::kStyleCentre | platform::kStyleNoFocus);
  } else if (style == CellStyle::kReadOnly) {
    t().cell(c, i) = -make_table_control(d, ControlKind::Edit, text, r, platform::kStyleReadOnly | links_style());
  } else {
    t().cell(c, i) = make_table_control(d, ControlKind::Edit, text, r, links_style());
    // made_text keeps, under the control's id, the text each editable cell was created with.
    t().made_text[t().cell(c, i)] = text;
  }
}

void remake_cells_for_mode(Dialog& d) {
  for (int i = 1; i <= t().rows; ++i) {
    for (int c = 1; c <= t().column_count; ++c) {
      const int h = t().cell(c, i);
      if (h == 0 || t().cell_style(c, i) == CellStyle::kLabel) continue;
      const std::string text = d.item_text(std::abs(h));
      // A negative id on a cell that is not read-only is a mark set elsewhere. make_cell returns a
      // positive id, so the mark is re-applied after the rebuild. The text is read back first so
      // that user edits survive.
      const bool marked = h < 0 && t().cell_style(c, i) != CellStyle::kReadOnly;
      make_cell(d, c, i, t().cell_style(c, i), text);
      if (marked) t().cell(c, i) = -t().cell(c, i);
    }
  }
  // The new controls replace the coloured ones, so the colours are set again.
  colour_table(d);
}

void make_number_box(Dialog& d, int q) {
  t().number_box(q) = make_table_control(d, ControlKind::Static, format_integer(t().row_component(q), 2),
                                         number_box_rect(t().layout, t().char_width, q),
                                         platform::kStyleCentre | platform::kStyleNoFocus);
}

void destroy_grid(Dialog& d) {
  for (int i = 1; i <= t().rows; ++i) {
    if (t().number_box(i) != 0) d.remove_control(std::abs(t().number_box(i)));
    t().number_box(i) = 0;
    for (int c = 1; c <= t().column_count; ++c) {
      if (t().cell(c, i) != 0) d.remove_control(std::abs(t().cell(c, i)));
      t().cell(c, i) = 0;
    }
  }
}

void make_bands(Dialog& d) {
  // Old bands are removed first, so repeated calls do not stack strips.
  for (int id : t().bands) d.remove_control(id);
  t().bands.clear();
  const int width = t().client_width + 1;
  // Band k runs from separator k down to separator k + 1, ending at the first 0, with odd bands
  // dark and even bands light. E.g. 28, 88, 128, 0 gives 28–89 dark and 88–129 light. The +1
  // closes the gap to the next band.
  for (int k = 1; k <= t().rows && t().separator_y(k) != 0; ++k) {
    if (t().separator_y(k + 1) == 0) break;
    const int top = t().separator_y(k);
    const int id = make_table_control(d, ControlKind::Static, "", {0, top, width, t().separator_y(k + 1) + 1},
                                      platform::kStyleNoFocus);
    d.set_item_colours(id, k % 2 == 1 ? kBandDark : kBandLight, kBlack);
    t().bands.push_back(id);
  }
  // While a determining component is being chosen, a light yellow strip one row high marks the row
  // at choice_row_y.
  if (t().choice_row_y > 0) {
    const int top = t().choice_row_y;
    const int id = make_table_control(d, ControlKind::Static, "",
                                      {0, top, width, top + t().layout.row_pitch},
                                      platform::kStyleNoFocus);
    d.set_item_colours(id, kLightYellow, kBlack);
    t().bands.push_back(id);
  }
}

void colour_table(Dialog& d) {
  const SummaryTable& s = t();
  for (int i = 1; i <= s.rows; ++i) {
    for (int c = 1; c <= s.column_count; ++c) {
      const int h = s.cell(c, i);
      if (h == 0 || s.cell_style(c, i) == CellStyle::kLabel) continue;
      // Negative ids (read-only or marked) get grey text on the menu colour. Other cells get light
      // cyan when their row is determining for the column's relation, with red text when cell_free
      // is set.
      if (h < 0) {
        d.set_item_colours(-h, kMenuColour, kGreyText);
        continue;
      }
      const char relation = relation_of_column(s.kind, c);
      const bool determining = relation != ' ' && relation_entry(relation, i) < 0;
      d.set_item_colours(h, determining ? kLightCyan : kWhite, s.cell_free(c, i) > 0 ? kRed : kBlack);
    }
  }
  // Sextet heads 5 and 10 switch between mm/s and tesla: blue on the menu colour.
  if (s.kind == kKindSextet && state_flags.velocity_calibrated)
    for (int c : {5, 10})
      if (c <= s.column_count && s.head(c) != 0) d.set_item_colours(s.head(c), kMenuColour, kBlueText);
  // Number boxes: the row whose determining component is being chosen, else the band's colour.
  for (int q = 1; q <= s.rows; ++q) {
    const int box = s.number_box(q);
    if (box == 0) continue;
    // The box of the row being chosen follows its display position and turns light yellow.
    if (s.choice_row_y > 0 && s.selected_row > 0 && q == s.new_component_number(s.selected_row)) {
      d.set_item_colours(std::abs(box), kLightYellow, kBlack);
      continue;
    }
    if (box < 0 || s.separator_y(1) <= 0) {
      d.clear_item_colours(std::abs(box));
      continue;
    }
    // The row top has no -2, so it falls inside the band whose start is that row's top minus 2.
    // E.g. pitch 20, top 30: q 3 gives y 70, inside the band starting at 68.
    const int y = (q - 1) * s.layout.row_pitch + s.layout.table_top;
    bool banded = false;
    for (int k = 1; k <= s.rows && s.separator_y(k + 1) != 0; ++k) {
      if (s.separator_y(k) <= y && y < s.separator_y(k + 1)) {
        d.set_item_colours(box, k % 2 == 1 ? kBandDark : kBandLight, kBlack);
        banded = true;
        break;
      }
    }
    if (!banded) d.clear_item_colours(box);
  }
}

// The scan goes row by row and compares absolute ids, so read-only cells are found too. On false,
// row and column are left unchanged.
bool find_cell(int id, int& row, int& column) {
  for (int i = 1; i <= t().rows; ++i)
    for (int c = 1; c <= t().column_count; ++c)
      if (t().cell(c, i) != 0 && std::abs(t().cell(c, i)) == id) {
        row = i;
        column = c;
        return true;
      }
  return false;
}

}  // namespace pelmar
