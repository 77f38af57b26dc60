#include "components/determining_singlet_table.h"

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

DeterminingChoice determining_choice_record;

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::Dialog;

constexpr int kModifyCommand = 126;

// Y (intensity and width, as the Add singlet dialog asks) is W for singlets.
char singlet_letter(char letter) { return letter == 'Y' ? 'W' : letter; }

bool is_free(float error) { return !(error == 0.0f); }   // a NaN counts as free

bool has_intensity_determiner() { return determining_list.intensity_determining_list(1, 3) != 0; }

// The value cells of one row, as the table shows them.
struct Cell {
  bool present = false;
  bool editable = false;
  bool free = false;
  bool determining = false;   // light cyan: this row determines the cell's quantity
  std::string text;
};

struct Row {
  Cell cells[kSingletTableColumns + 1];
  bool offered = false;
};

std::string value_text(float v, int decimals) { return fixed_text(v, 12, decimals); }

// The rows of the table, in the order of the singlets.
std::vector<Row> build_rows(int k, char letter) {
  letter = singlet_letter(letter);
  const int nl = component_counts.singlets();
  const int offset = first_global_of_kind(kKindSinglet);
  const int position_decimals = state_flags.velocity_calibrated ? 6 : 4;
  const bool intensity_letter = letter == 'H' || letter == 'W';
  const bool width_letter = letter == 'S' || letter == 'W';
  RelationTable& in = component_relations.IntensityRef;
  RelationTable& wr = component_relations.WidthRef;
  const ParameterTable& t = parameter_table;
  std::vector<Row> rows(static_cast<std::size_t>(nl + 1));
  for (int r = 1; r <= nl && r <= kMaxComponentsOfKind; ++r) {
    Row& row = rows[static_cast<std::size_t>(r)];
    current_component_state.current_component = offset + r;
    component_slots.singlet_intensity_slot = 0;
    component_slots.singlet_position_slot = 0;
    find_singlet_params(offset + r);
    const int own_intensity = component_slots.singlet_intensity_slot;
    const int own_position = component_slots.singlet_position_slot;
    const int own_width = component_slots.singlet_width_slot;

    // Column 1 (and 2): the intensity, absolute, and the ratio of a tied singlet.
    const int d = in(r, 3) > 0 ? in(r, 3) : 0;
    const int det = d > 0 ? find_component_parameter("HI1L", d, "O") : 0;
    determining_slots.singlet_determining_intensity_slot = det;
    Cell& c1 = row.cells[1];
    c1.present = true;
    if (det > 0 && own_intensity > 0 && r > d) {
      c1.text = value_text(t.values(own_intensity, k) * t.values(det, k), 6);
      if (has_intensity_determiner()) {
        Cell& c2 = row.cells[2];
        c2.present = true;
        c2.text = value_text(t.values(own_intensity, k), 6);
        c2.editable = intensity_letter;
        c2.free = is_free(t.errors(own_intensity, k));
      }
    } else if (own_intensity > 0) {
      c1.text = value_text(t.values(own_intensity, k), 6);
      c1.editable = intensity_letter;
      c1.free = is_free(t.errors(own_intensity, k));
      c1.determining = in(r, 3) < 0;
    }

    // Column 3: the position.
    Cell& c3 = row.cells[3];
    c3.present = true;
    if (own_position > 0) c3.text = value_text(t.values(own_position, k), position_decimals);

    // Column 4: the width, the determining singlet's when the row has none of its own.
    const int w = wr(r, 3) > 0 ? wr(r, 3) : 0;
    determining_slots.singlet_determining_width_slot = 0;
    Cell& c4 = row.cells[4];
    c4.present = true;
    if (w > 0) {
      if (const int dw = find_component_parameter("S01L", w, "O"); dw > 0) {
        determining_slots.singlet_determining_width_slot = dw;
        c4.text = value_text(t.values(dw, k), 6);
        wr(w, 3) = -1;
      }
    }
    if (own_width == 0) {
      if (w > 0) wr(r, 3) = w;
    } else {
      c4.text = value_text(t.values(own_width, k), 6);
      c4.editable = width_letter;
      c4.free = is_free(t.errors(own_width, k));
      c4.determining = wr(r, 3) < 0;
    }

    // The candidate rule.
    const int i = in(r, 3), wd = wr(r, 3);
    const bool edited = current_component_record.edited_component == offset + r;
    row.offered = !edited && ((letter == 'H' && i <= 0 && wd == 0) ||
                              (letter == 'S' && wd <= 0 && i == 0) ||
                              (letter == 'W' && i <= 0 && wd <= 0) || (i < 0 && wd < 0));
  }
  return rows;
}

// The shown position (1-based) of a column; 0 when it is hidden.
int shown_position(int column) {
  if (column == 2 && !has_intensity_determiner()) return 0;
  if (column > 2 && !has_intensity_determiner()) return column - 1;
  return column;
}

const char* heading(int column) {
  switch (column) {
    case 1: return has_intensity_determiner() ? "Intensity absolute" : "Intensity";
    case 2: return "Intensity ratio";
    case 3: return "Isomer shift";
    default: return "Linewidth";
  }
}

int edited_row() {
  const int offset = first_global_of_kind(kKindSinglet);
  const int e = current_component_record.edited_component;
  if (e > offset && e <= offset + component_counts.singlets()) return e - offset;
  return 0;
}

}  // namespace

TableLayout table_layout(int cw, int lh) {
  TableLayout l;
  l.cell_width = static_cast<int>(10.8 * cw) + 8;
  l.cell_height = 5 * lh / 4;
  l.column_pitch = static_cast<int>(11.4 * cw) + 8;
  l.row_pitch = 6 * lh / 4;
  l.table_left = static_cast<int>(4.4 * cw);
  l.table_top = static_cast<int>(2.9 * lh);
  return l;
}

void rebuild_singlet_determiners() {
  determining_slots.singlet_determining_intensity_slot = 0;
  determining_slots.singlet_determining_width_slot = 0;
  determining_list.intensity_determining_list(1, 3) = 0;
  determining_list.width_determining_list(1, 3) = 0;
  const int offset = first_global_of_kind(kKindSinglet);
  const SlotRange r = component_slot_range();
  for (int i = r.first; i <= r.last; ++i) {
    const ParameterName& name = parameter_table.names(i);
    if (kind_letter(name) != 'L' || mode_letter(name) != 'O') continue;
    const int m = name_number(name);
    if (name[0] == 'H') {
      determining_slots.singlet_determining_intensity_slot = i;
      determining_list.intensity_determining_list(1, 3) = offset + m;
    } else if (name[0] == 'S') {
      determining_slots.singlet_determining_width_slot = i;
      determining_list.width_determining_list(1, 3) = offset + m;
    }
  }
}

platform::DialogTemplate determining_singlet_table_template(int k, char letter) {
  const platform::WindowMetrics m = platform::hooks().window_metrics();
  const int cw = m.char_width, lh = m.line_height;
  DeterminingChoice& choice = determining_choice_record;
  choice.choice_letter = letter;
  choice.layout = table_layout(cw, lh);
  choice.shown_columns = kSingletTableColumns - (has_intensity_determiner() ? 0 : 1);
  const TableLayout& l = choice.layout;
  const int n = component_counts.singlets();
  const int shown = choice.shown_columns;

  platform::DialogTemplate t;
  t.name = "DeterminingSinglets";
  t.caption = "Singlets summary";
  t.pixel_units = true;
  const int instruction_top = static_cast<int>(3.25 * lh) + (n + 1) * l.row_pitch;
  const int instruction_height = static_cast<int>(3.25 * l.row_pitch);
  t.cx = static_cast<int>(6.5 * cw) + shown * l.column_pitch;
  t.cy = std::max(static_cast<int>(4.0 * lh) + (3 + n) * l.row_pitch,
                  instruction_top + instruction_height);

  const int saved = current_component_state.current_component;
  const std::vector<Row> rows = build_rows(k, letter);
  current_component_state.current_component = saved;

  const int highlighted = edited_row();
  choice.highlight_top = highlighted > 0 ? (highlighted - 1) * l.row_pitch + l.table_top - 2 : 0;
  if (choice.highlight_top > 0)
    t.controls.push_back({kTableBand, ControlKind::Static, "", 0, choice.highlight_top, t.cx + 1,
                          l.row_pitch, platform::kStyleNoFocus});
  t.controls.push_back({platform::kIdCancel, ControlKind::DefPushButton, "Cancel",
                        (shown - 1) * l.column_pitch / 2 + l.table_left,
                        static_cast<int>(7.2 * cw) + n * l.row_pitch, l.cell_width, l.cell_height,
                        0});
  t.controls.push_back({platform::kStaticId, ControlKind::Static,
                        "Click left on the boxed component number that shoud be the determining one!",
                        l.table_left, instruction_top, shown * l.column_pitch, instruction_height,
                        platform::kStyleCentre});
  for (int c = 1; c <= kSingletTableColumns; ++c) {
    const int pos = shown_position(c);
    if (pos == 0) continue;
    t.controls.push_back({platform::kStaticId, ControlKind::Static, heading(c),
                          (pos - 1) * l.column_pitch + l.table_left, lh / 2, l.cell_width, 2 * lh,
                          platform::kStyleCentre});
  }
  for (int r = 1; r <= n && r < static_cast<int>(rows.size()); ++r) {
    const Row& row = rows[static_cast<std::size_t>(r)];
    const int y = (r - 1) * l.row_pitch + l.table_top;
    for (int c = 1; c <= kSingletTableColumns; ++c) {
      const Cell& cell = row.cells[c];
      const int pos = shown_position(c);
      if (!cell.present || pos == 0) continue;
      t.controls.push_back({kTableCellBase + (r - 1) * kSingletTableColumns + c, ControlKind::Edit,
                            cell.text, (pos - 1) * l.column_pitch + l.table_left, y, l.cell_width,
                            l.cell_height, cell.editable ? 0u : unsigned{platform::kStyleReadOnly}});
    }
    const std::string number = format_integer(r, 2);
    t.controls.push_back({kTableNumberBase + r, row.offered ? ControlKind::Edit : ControlKind::Static,
                          number, static_cast<int>(1.1 * cw), y, 3 * cw, l.cell_height,
                          platform::kStyleNoFocus | platform::kStyleReadOnly |
                              (row.offered ? 0u : unsigned{platform::kStyleCentre})});
  }
  return t;
}

platform::DialogProc determining_singlet_table_proc(int k, char letter) {
  platform::DialogProc p;
  // The colours of every cell, decided once at opening.
  p.on_init = [k, letter](Dialog& d) {
    current_component_state.current_kind = kKindSinglet;
    current_component_record.saved_current_component = current_component_state.current_component;
    const std::vector<Row> rows = build_rows(k, letter);
    current_component_state.current_component = current_component_record.saved_current_component;
    const char l = singlet_letter(letter);
    for (int r = 1; r < static_cast<int>(rows.size()); ++r) {
      for (int c = 1; c <= kSingletTableColumns; ++c) {
        const Cell& cell = rows[static_cast<std::size_t>(r)].cells[c];
        const int id = kTableCellBase + (r - 1) * kSingletTableColumns + c;
        if (!cell.present) continue;
        if (cell.editable) {
          const bool cyan = cell.determining && ((c == 1 && (l == 'H' || l == 'W')) ||
                                                 (c == 4 && (l == 'S' || l == 'W')));
          d.set_item_colours(id, cyan ? kLightCyan : kWhite, cell.free ? kRed : kBlack);
        } else {
          d.set_item_colours(id, kMenuColour, kGreyText);
        }
      }
    }
    if (determining_choice_record.highlight_top > 0) {
      d.set_item_colours(kTableBand, kLightYellow, kBlack);
      d.set_item_colours(kTableNumberBase + edited_row(), kLightYellow, kBlack);
    }
  };
  p.on_command = [](Dialog& d, int id, int notify) {
    if (id == platform::kIdCancel && notify == platform::kBnClicked) {
      component_flags.summary_choice_pending = false;
      rebuild_singlet_determiners();
      current_component_state.current_component =
          current_component_record.saved_current_component;
      d.end_dialog(0);
      if (state_flags.component_mode) {
        platform::hooks().focus_main_window(0);
        platform::post_command(kModifyCommand);
      }
      return;
    }
    const int r = id - kTableNumberBase;
    if (notify != platform::kMousePress || r < 1 || r > component_counts.singlets()) return;
    const platform::ControlState* box = d.find(id);
    if (box == nullptr || box->kind != ControlKind::Edit) return;   // not boxed: not offered
    determining_choice_record.determining_choice = r;
    current_component_state.current_component = current_component_record.saved_current_component;
    d.end_dialog(1);
  };
  return p;
}

int choose_determining_singlet(int k, char letter) {
  const platform::DialogTemplate t = determining_singlet_table_template(k, letter);
  return platform::run_dialog(t, determining_singlet_table_proc(k, letter));
}

}  // namespace pelmar
