/*
 * Shared machinery behind the sextet, doublet and singlet tables in which a user picks a
 * determining component. Each kind's spec function fills a TableSpec through TableContext and
 * RowBuilder. determining_table_template turns the spec into positioned controls.
 * determining_table_proc colours them and turns a mouse press on a boxed row number into the
 * choice. choose_determining_component builds the template first and the procedure second, and the
 * procedure builds the spec again at init. Each build moves current_component through the rows and
 * puts it back, and determining_choice_record carries the letter, layout, highlight position and
 * chosen row between these steps.
 */
#include "components/determining_table.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

#include "common/component_state.h"
#include "common/field_format.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/state_records.h"
#include "components/component_records.h"
#include "components/number_field.h"
#include "components/doublet_insertion.h"
#include "components/parameter_names.h"
#include "components/sextet_insertion.h"
#include "model/component_lookup.h"
#include "model/model_columns.h"
#include "platform/hooks.h"
#include "resources/command_ids.h"

namespace pelmar {

// The template writes layout, shown_columns and highlight_top here. colour reads highlight_top,
// and a chosen row is stored in determining_choice.
DeterminingChoice determining_choice_record;

namespace {

using platform::ControlKind;
using platform::Dialog;


// The shown position (1-based) of a column; 0 when it is hidden.
int shown_position(const TableSpec& s, int column) {
  // A column with an empty heading takes no place, so later columns close up. With headings
  // Intensity, empty, Isomer shift and Linewidth, column 3 sits at position 2 and column 2 gives
  // 0. A column past the headings counts as hidden.
  int pos = 0;
  for (int c = 1; c <= column && c < static_cast<int>(s.headings.size()); ++c)
    if (!s.headings[static_cast<std::size_t>(c)].empty()) ++pos;
  const bool hidden = column >= static_cast<int>(s.headings.size()) ||
                      s.headings[static_cast<std::size_t>(column)].empty();
  return hidden ? 0 : pos;
}

int shown_columns(const TableSpec& s) {
  int n = 0;
  for (int c = 1; c <= s.columns; ++c)
    if (shown_position(s, c) > 0) ++n;
  return n;
}

// Row 0 is a placeholder, so a spec holding one element has no rows, and an empty vector also
// gives 0.
int row_count(const TableSpec& s) { return std::max(0, static_cast<int>(s.rows.size()) - 1); }

// Ids use the spec's full column count, so hidden columns still take ids. Singlet row 2, column 3
// is 809 + 4 + 3 = 816.
int cell_id(const TableSpec& s, int r, int c) { return s.cell_base + (r - 1) * s.columns + c; }

void colour(Dialog& d, const TableSpec& s) {
  for (int r = 1; r <= row_count(s); ++r) {
    const TableRow& row = s.rows[static_cast<std::size_t>(r)];
    for (int c = 1; c <= s.columns && c < static_cast<int>(row.cells.size()); ++c) {
      const TableCell& cell = row.cells[static_cast<std::size_t>(c)];
      if (!cell.present || shown_position(s, c) == 0) continue;
      const int id = cell_id(s, r, c);
      // An editable cell is light cyan when it determines and white otherwise, with red text for a
      // free parameter. A read-only cell takes the menu colour and grey text.
      if (cell.editable)
        d.set_item_colours(id, cell.determining ? kLightCyan : kWhite, cell.free ? kRed : kBlack);
      else
        d.set_item_colours(id, kMenuColour, kGreyText);
    }
  }
  // highlight_top is set only by determining_table_template, so the band is coloured only when the
  // template created it.
  if (determining_choice_record.highlight_top > 0 && s.highlighted_row > 0) {
    d.set_item_colours(kTableBand, kLightYellow, kBlack);
    d.set_item_colours(kTableNumberBase + s.highlighted_row, kLightYellow, kBlack);
  }
}

// The number of rows r+1, r+2, ... up to g that are tied (entry above 0), when row r determines.
template <typename Ref>
int run_length(int r, int g, Ref ref) {
  // Only a determining row, with a negative entry, has a run. Entries -1, 2, 2, 0 for rows 2 to 5
  // give 2 for row 2. The count stops at the first untied row or at g.
  if (ref(r) >= 0) return 0;
  int n = 0;
  for (int j = r + 1; j <= g && ref(j) > 0; ++j) ++n;
  return n;
}

}  // namespace

namespace {
// Rows outside 0..kMaxComponentsOfKind read as 0, untied, so callers may probe any row number.
bool in_table(int j) { return j >= 0 && j <= kMaxComponentsOfKind; }
}  // namespace

int KindRelations::in(int j) const { return in_table(j) ? component_relations.IntensityRef(j, kind) : 0; }
int KindRelations::ra(int j) const { return in_table(j) ? component_relations.RatioRef(j, kind) : 0; }
int KindRelations::wr(int j) const { return in_table(j) ? component_relations.WidthRef(j, kind) : 0; }

int TableContext::determining_slot(KindRelation relation, int r, std::string_view code,
                                   std::string_view modes) const {
  // relation picks row r's intensity, ratio or width entry. A positive entry names the determining
  // row, whose parameter with this code and these modes gives the slot. The result is 0 when the
  // row is untied or determining.
  const int d = (this->*relation)(r);
  return d > 0 ? find_component_parameter(code, number(d), modes) : 0;
}

// A slot of 0 or below reads as value 0.
float RowBuilder::v(int slot) const { return slot > 0 ? parameter_table.values(slot, x_.k) : 0.0f; }

void RowBuilder::set(int column, const std::string& text, bool editable) {
  TableCell& cell = row.cells[static_cast<std::size_t>(column)];
  cell.present = true;
  cell.text = text;
  cell.editable = editable;
}

// current_component must point at the row's global number before find_params runs. The caller then
// reads the slots that call filled.
int RowBuilder::enter(int r, void (*find_params)(int)) const {
  const int c = x_.global(r);
  current_component_state.current_component = c;
  find_params(c);
  return c;
}

void RowBuilder::widths(int column, int own, int own2, std::string_view common_code,
                        std::string_view common_modes, std::string& carried) {
  // carried lives across all rows of line_table_spec. A row without its own first width shows the
  // last own width above it, or an empty cell when none came earlier.
  if (own > 0) {
    carried = text(v(own));
    set(column, carried, width_letter(x_.letter));
  } else {
    set(column, carried, false);
  }
  // The second width column falls back to the kind's common parameter, and failing that to the
  // first width column's text.
  if (own2 > 0) {
    set(column + 1, text(v(own2)), width_letter(x_.letter));
  } else {
    const int common = first_component_parameter(common_code, common_modes);
    set(column + 1, common > 0 ? text(v(common)) : row.cells[static_cast<std::size_t>(column)].text, false);
  }
}

void RowBuilder::plain(int column) {
  set(column, "", false);
  row.cells[static_cast<std::size_t>(column)].plain = true;
}

void RowBuilder::mark(int r, std::initializer_list<Mark> cells) {
  for (const Mark& m : cells) {
    TableCell& cell = row.cells[static_cast<std::size_t>(m.column)];
    // Only editable cells get free and determining flags, because colour ignores them for
    // read-only cells.
    if (!cell.editable) continue;
    cell.free = m.slot > 0 && is_free(parameter_table.errors(m.slot, x_.k));
    cell.determining = m.relation != nullptr && (x_.*m.relation)(r) < 0;
  }
}

TableRow RowBuilder::offer(int r, int intensity_column, int ratio_column, int width_column) {
  row.offered = offered_row(x_, row, r, intensity_column, ratio_column, width_column);
  return row;
}

TableSpec line_table_spec(const TableContext& x, std::string name, std::string caption, int columns, int cell_base,
                          TableRow (*build)(const TableContext& x, int r, std::string& carried_width)) {
  TableSpec s;
  s.name = std::move(name);
  s.caption = std::move(caption);
  s.kind = x.kind;
  // Without a distribution (q 0), the last column is left out of the ids and the template. The
  // headings still keep room for it.
  s.columns = x.q > 0 ? columns : columns - 1;
  s.cell_base = cell_base;
  s.headings.resize(static_cast<std::size_t>(columns) + 1);
  s.rows.resize(static_cast<std::size_t>(x.count + 1));
  std::string carried_width;
  // Rows must be built in order, because carried_width passes the last own width forward.
  for (int r = 1; r <= x.count && r <= kMaxComponentsOfKind; ++r)
    s.rows[static_cast<std::size_t>(r)] = build(x, r, carried_width);
  // Resizing after the build gives every row, including row 0 and unbuilt rows, cells up to the
  // full column count.
  for (TableRow& row : s.rows) row.cells.resize(static_cast<std::size_t>(columns) + 1);
  s.highlighted_row = x.highlighted_row();
  s.extra_rows = 2;
  s.narrow_headings = true;
  s.instruction_rows = 2.2;
  return s;
}

TableContext table_context(int kind, int k, char letter, int asking, int first_distribution) {
  TableContext x;
  x.kind = kind;
  x.k = k;
  x.letter = letter;
  x.asking = asking;
  x.adding = component_flags.table_for_add;
  x.offset = first_global_of_kind(kind);
  x.count = component_counts.component_counts(kind);
  // q is the global number of the first distribution component, or 0 when the kind has none.
  x.q = first_distribution > 0 ? x.offset + first_distribution : 0;
  x.position_decimals = state_flags.velocity_calibrated ? 6 : 4;
  return x;
}

bool offered_row(const TableContext& x, const TableRow& row, int r, int intensity_column,
                 int ratio_column, int width_column) {
  const bool sextet = x.kind == kKindSextet;
  const bool second_width = find_component_parameter(sextet ? "S02S" : "S02D", x.number(r)) > 0;
  // This holds when the component has a second width parameter exactly when the kind is set for
  // individual widths.
  const bool widths_match = second_width == (sextet ? component_flags.sextet_individual_widths
                                                    : component_flags.doublet_individual_widths);
  const int c = x.global(r);
  if (c == x.asking) return false;
  auto editable = [&row](int column) { return row.cells[static_cast<std::size_t>(column)].editable; };
  const char l = x.letter;
  // Each quantity the letter names must sit in an editable cell of this row.
  const bool cells = (!intensity_letter(l) || editable(intensity_column)) &&
                     (!ratio_letter(l) || editable(ratio_column)) &&
                     (!width_letter(l) || editable(width_column));
  if (!cells) return false;
  const int e = x.asking, q = x.q;
  if (!x.adding) {
    // When editing, the candidate must lie on the asking component's side of the distribution
    // boundary. g limits tie runs to the rows before the distribution, or to all rows when there
    // is none.
    const bool same_side = q == 0 || (e < q && c < q) || (q < e && q < c);
    const int g = q < 1 ? x.count : q - x.offset - 1;
    return same_side && editing_rule(x.kind, l, r, g);
  }
  // When adding without a distribution, only the width setup matters. Inside the distribution any
  // row may serve. Before it, the last row before the distribution must pass adding_rule or the
  // candidate must not lie after the asking component, and in both cases the widths must match.
  if (q < 1) return widths_match;
  if (e >= q && c >= q) return true;
  return e < q && c < q && (adding_rule(x.kind, l, q - x.offset - 1) || c <= e) && widths_match;
}

bool editing_rule(int kind, char l, int r, int g) {
  const ComponentFlags& f = component_flags;
  const KindRelations rel{kind};
  auto in = [&rel](int j) { return rel.in(j); };
  auto ra = [&rel](int j) { return rel.ra(j); };
  auto wr = [&rel](int j) { return rel.wr(j); };
  const int i = in(r), rr = ra(r), w = wr(r);
  const int ni = run_length(r, g, in), nr = run_length(r, g, ra), nw = run_length(r, g, wr);
  // For H, a row that already determines ratios or widths may take an intensity tie only if that
  // run is no longer than its intensity run, unless the link mode lifts the check. So ni 2 with nr
  // 1 passes, and ni 1 with nr 2 fails.
  const bool ratio_ok_h = rr == 0 || (rr < 0 && (nr == 0 || nr <= ni)) || f.ratio_link_mode;
  const bool width_ok_h = w == 0 || (w < 0 && (nw == 0 || nw <= ni)) || f.width_link_mode;
  switch (l) {
    case 'H': return ratio_ok_h && width_ok_h;
    case 'W': return rr == 0 || (rr < 0 && (nr == 0 || (nr <= ni && nr <= nw))) || f.ratio_link_mode;
    case 'X': return i == 0 || (i < 0 && (ni == 0 || (ni <= nr && ni <= nw)));
    // Y accepts every row here, though the cell and side checks in offered_row still apply.
    case 'Y': return true;
    case 'Z': return w == 0 || (w < 0 && (nw == 0 || (nw <= ni && nw <= nr))) || f.width_link_mode;
    case 'R':
      return (i == 0 || (i < 0 && (ni == 0 || ni <= nr))) &&
             (w == 0 || (w < 0 && (nw == 0 || nw <= nr)) || f.width_link_mode);
    case 'S':
      return (i == 0 || (i < 0 && (ni == 0 || ni <= nw))) &&
             (rr == 0 || (rr < 0 && (nr == 0 || nr <= nw)) || f.ratio_link_mode);
    default: return false;
  }
}

bool adding_rule(int kind, char l, int p) {
  const ComponentRelations& c = component_relations;
  // p is the last row before the distribution. Each letter needs that row to have an entry below 1
  // for the quantities it checks.
  const int i = c.IntensityRef(p, kind), r = c.RatioRef(p, kind), w = c.WidthRef(p, kind);
  switch (l) {
    case 'H': return i < 1;
    case 'W': return i < 1 && w < 1;
    case 'X': return r < 1 && w < 1;
    case 'Y': return i < 1 && r < 1 && w < 1;
    case 'Z': return i < 1 && r < 1;
    case 'R': return r < 1;
    case 'S': return w < 1;
    default: return false;
  }
}

TableLayout table_layout(int cw, int lh) {
  TableLayout l;
  // With cw 8 and lh 16, cells are 94 by 20, the column pitch is 99, the row pitch is 24, and the
  // table starts at x 35, y 46.
  l.cell_width = static_cast<int>(10.8 * cw) + 8;
  l.cell_height = 5 * lh / 4;
  l.column_pitch = static_cast<int>(11.4 * cw) + 8;
  l.row_pitch = 6 * lh / 4;
  l.table_left = static_cast<int>(4.4 * cw);
  l.table_top = static_cast<int>(2.9 * lh);
  return l;
}

std::string table_value_text(float v, int decimals) { return fixed_text(v, 12, decimals); }

platform::DialogTemplate determining_table_template(const TableSpec& s) {
  const platform::WindowMetrics m = platform::hooks().window_metrics();
  const int cw = m.char_width, lh = m.line_height;
  DeterminingChoice& choice = determining_choice_record;
  choice.layout = table_layout(cw, lh);
  choice.shown_columns = shown_columns(s);
  const TableLayout& l = choice.layout;
  const int n = row_count(s);
  const int shown = choice.shown_columns;

  platform::DialogTemplate t;
  t.name = s.name;
  t.caption = s.caption;
  t.pixel_units = true;
  // The instructions start one row pitch below the last row, and the height is the larger of rows
  // plus spare rows and the instructions' end. With lh 16, pitch 24, five rows, three spare and
  // 3.25 instruction rows, 256 loses to 196 + 78 = 274.
  const int instruction_top = static_cast<int>(3.25 * lh) + (n + 1) * l.row_pitch;
  const int instruction_height = static_cast<int>(s.instruction_rows * l.row_pitch);
  t.cx = static_cast<int>(6.5 * cw) + shown * l.column_pitch;
  t.cy = std::max(static_cast<int>(4.0 * lh) + (s.extra_rows + n) * l.row_pitch,
                  instruction_top + instruction_height);
  // The band starts 2 pixels above the highlighted row's cells and spans the full width. A value
  // of 0 means no band.
  choice.highlight_top =
      s.highlighted_row > 0 ? (s.highlighted_row - 1) * l.row_pitch + l.table_top - 2 : 0;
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
  const int heading_width = s.narrow_headings ? 10 * cw : l.cell_width;
  for (int c = 1; c <= s.columns; ++c) {
    const int pos = shown_position(s, c);
    if (pos == 0) continue;
    t.controls.push_back({platform::kStaticId, ControlKind::Static,
                          s.headings[static_cast<std::size_t>(c)],
                          (pos - 1) * l.column_pitch + l.table_left, lh / 2, heading_width, 2 * lh,
                          platform::kStyleCentre});
  }
  for (int r = 1; r <= n; ++r) {
    const TableRow& row = s.rows[static_cast<std::size_t>(r)];
    const int y = (r - 1) * l.row_pitch + l.table_top;
    for (int c = 1; c <= s.columns && c < static_cast<int>(row.cells.size()); ++c) {
      const TableCell& cell = row.cells[static_cast<std::size_t>(c)];
      const int pos = shown_position(s, c);
      if (!cell.present || pos == 0) continue;
      // Editable cells get style 0, plain ones are read-only and centred, and the rest are
      // read-only.
      const unsigned style = cell.editable ? 0u
                             : cell.plain  ? unsigned{platform::kStyleReadOnly | platform::kStyleCentre}
                                           : unsigned{platform::kStyleReadOnly};
      t.controls.push_back({cell_id(s, r, c), ControlKind::Edit, cell.text,
                            (pos - 1) * l.column_pitch + l.table_left, y, l.cell_width,
                            l.cell_height, style});
    }
    // A number box is an Edit control only for an offered row. The procedure accepts a press only
    // on that control kind, so the box kind is what enforces the offer rule.
    t.controls.push_back({kTableNumberBase + r, row.offered ? ControlKind::Edit : ControlKind::Static,
                          format_integer(r, 2), static_cast<int>(1.1 * cw), y, 3 * cw,
                          l.cell_height,
                          platform::kStyleNoFocus | platform::kStyleReadOnly |
                              (row.offered ? 0u : unsigned{platform::kStyleCentre})});
  }
  return t;
}

platform::DialogProc determining_table_proc(std::function<TableSpec()> build,
                                            std::function<void()> on_cancel) {
  // Init learns the row count from the built spec, and the command handler bounds presses by it.
  auto rows = std::make_shared<int>(0);
  platform::DialogProc p;
  p.on_init = [build, rows](Dialog& d) {
    // The build moves current_component through the rows. The starting value is kept in the record
    // so that init, Cancel and a choice can each restore it.
    const int saved = current_component_state.current_component;
    current_component_record.saved_current_component = saved;
    const TableSpec s = build();
    current_component_state.current_kind = s.kind;
    current_component_state.current_component = saved;
    *rows = row_count(s);
    colour(d, s);
  };
  p.on_command = [on_cancel, rows](Dialog& d, int id, int notify) {
    if (id == platform::kIdCancel && notify == platform::kBnClicked) {
      // Cancel clears the pending summary choice and runs the kind's restore before the component
      // is put back and the dialog ends with 0.
      component_flags.summary_choice_pending = false;
      if (on_cancel) on_cancel();
      current_component_state.current_component =
          current_component_record.saved_current_component;
      d.end_dialog(0);
      if (state_flags.component_mode) {
        platform::hooks().focus_main_window(0);
        platform::post_command(kCommandModify);
      }
      return;
    }
    const int r = id - kTableNumberBase;
    // Only a mouse press on the number box of an existing row counts, so presses on value cells
    // are ignored.
    if (notify != platform::kMousePress || r < 1 || r > *rows) return;
    const platform::ControlState* box = d.find(id);
    if (box == nullptr || box->kind != ControlKind::Edit) return;   // not boxed: not offered
    // The stored choice is the row number within the kind, not the global component number.
    determining_choice_record.determining_choice = r;
    current_component_state.current_component = current_component_record.saved_current_component;
    d.end_dialog(1);
  };
  return p;
}

}  // namespace pelmar

namespace pelmar {

namespace {

// What sets the kinds' tables apart beyond their rows: the builder, the first distribution
// component (number within the kind, 0 none), and whether the asking component is the edited one.
struct KindTable {
  TableSpec (*spec)(const TableContext&);
  int (*first_distribution)();
  bool asks_edited;
};

int no_distribution() { return 0; }

const KindTable& kind_table(int kind) {
  static const KindTable sextet{sextet_table_spec, first_distribution_sextet, false};
  static const KindTable doublet{doublet_table_spec, first_distribution_doublet, false};
  static const KindTable singlet{singlet_table_spec, no_distribution, true};
  // Any kind other than sextet or doublet gets the singlet table.
  return kind == kKindSextet ? sextet : kind == kKindDoublet ? doublet : singlet;
}

// The table for the asking component; the current component walks through the rows and is
// restored afterwards.
TableSpec build(int kind, int k, char letter, int asking) {
  const int saved = current_component_state.current_component;
  const KindTable& t = kind_table(kind);
  TableSpec s = t.spec(table_context(kind, k, letter, asking, t.first_distribution()));
  current_component_state.current_component = saved;
  return s;
}

// What a Cancel puts back: the sextets' relations and determiner lists as the table found them,
// the doublets' and singlets' determiners rebuilt from the names.
std::function<void()> cancel_restore(int kind) {
  if (kind == kKindDoublet) return rebuild_doublet_determiners;
  if (kind == kKindSinglet) return rebuild_singlet_determiners;
  struct Snapshot {
    ComponentRelations relations;
    DeterminingList lists;
    DeterminingSlots slots;
  };
  // The copy is taken when the procedure is made, which choose_determining_component does after
  // the template's build. The shared pointer keeps the copy alive inside the returned function.
  auto snapshot = std::make_shared<Snapshot>(Snapshot{component_relations, determining_list, determining_slots});
  return [snapshot] {
    component_relations = snapshot->relations;
    determining_list = snapshot->lists;
    determining_slots = snapshot->slots;
  };
}

// The kind's determining intensity and width slots and the first entries of its determiner
// lists, rebuilt from the parameter names carrying one of the determining mode letters.
void rebuild_determiners(int kind, std::string_view modes, int& intensity_slot, int& width_slot) {
  intensity_slot = 0;
  width_slot = 0;
  determining_list.intensity_determining_list(1, kind) = 0;
  determining_list.width_determining_list(1, kind) = 0;
  const int offset = first_global_of_kind(kind);
  const SlotRange range = component_slot_range();
  for (int i = range.first; i <= range.last; ++i) {
    const ParameterName& name = parameter_table.names(i);
    // Only this kind's parameters whose mode letter is in modes count. H names set the intensity
    // determiner and S names the width, with a later match replacing an earlier one. Each list
    // entry holds offset plus the name's number.
    if (kind_letter(name) != kind_letter_of(kind) || modes.find(mode_letter(name)) == std::string_view::npos) continue;
    const int m = name_number(name);
    if (name[0] == 'H') {
      intensity_slot = i;
      determining_list.intensity_determining_list(1, kind) = offset + m;
    } else if (name[0] == 'S') {
      width_slot = i;
      determining_list.width_determining_list(1, kind) = offset + m;
    }
  }
}

}  // namespace

int asking_component(int kind) {
  // Sextets and doublets use the current component. Singlets use the edited one, or, when none is
  // set, first_global_of_kind plus the singlet count plus one.
  if (!kind_table(kind).asks_edited) return current_component_state.current_component;
  const int edited = current_component_record.edited_component;
  if (edited != 0) return edited;
  return first_global_of_kind(kind) + component_counts.component_counts(kind) + 1;
}

platform::DialogTemplate determining_kind_template(int kind, int k, char letter) {
  determining_choice_record.choice_letter = letter;
  return determining_table_template(build(kind, k, letter, asking_component(kind)));
}

platform::DialogProc determining_kind_proc(int kind, int k, char letter) {
  const int asking = asking_component(kind);
  // For sextets and doublets, the asking component is recorded as the edited one before the dialog
  // runs.
  if (!kind_table(kind).asks_edited) current_component_record.edited_component = asking;
  return determining_table_proc([kind, k, letter, asking] { return build(kind, k, letter, asking); },
                                cancel_restore(kind));
}

int choose_determining_component(int kind, int k, char letter) {
  // The template comes first, since it sets choice_letter and the layout, and the sextet restore
  // copy is made after its build.
  const platform::DialogTemplate t = determining_kind_template(kind, k, letter);
  return platform::run_dialog(t, determining_kind_proc(kind, k, letter));
}

void rebuild_doublet_determiners() {
  DeterminingSlots& ds = determining_slots;
  // Doublets accept mode letters T and O, while singlets accept only O.
  rebuild_determiners(kKindDoublet, "TO", ds.doublet_determining_intensity_slot, ds.doublet_determining_width_slot);
}

void rebuild_singlet_determiners() {
  DeterminingSlots& ds = determining_slots;
  rebuild_determiners(kKindSinglet, "O", ds.singlet_determining_intensity_slot, ds.singlet_determining_width_slot);
}

}  // namespace pelmar
