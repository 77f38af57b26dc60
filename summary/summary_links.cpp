/*
 * Handles presses on the summary table in links mode: a sextet head toggles mm/s and tesla, a
 * value cell is passed by column to its handler, and a number box completes a pending choice of
 * determiner. Each relation keeps one entry per row in its RelationTable: positive for the row it
 * is tied to, -1 for a determining row, 0 for a free one. Display order lives in
 * new_component_number and its inverse row_component, and moves keep each tied run directly behind
 * its determiner. Every change is followed by rebuilding the determining list, rebuild_table and
 * lock_after, in that order.
 */
#include "summary/summary_links.h"

#include <cstdlib>
#include <string>

#include "common/component_state.h"
#include "common/model_records.h"
#include "common/state_records.h"
#include "common/tesla_factor.h"
#include "components/component_records.h"
#include "components/sextet_insertion.h"
#include "model/component_lookup.h"
#include "model/model_columns.h"
#include "platform/hooks.h"
#include "spectra/file_utils.h"
#include "summary/summary_columns.h"
#include "summary/summary_grid.h"
#include "summary/summary_layout.h"
#include "summary/summary_rebuild.h"
#include "summary/summary_records.h"
#include "summary/summary_structure_clicks.h"
#include "summary/summary_tables.h"
#include "summary/summary_values.h"

namespace pelmar {

namespace {

using platform::ControlKind;
using platform::Dialog;

SummaryTable& t() { return summary_table; }
int kind() { return t().kind; }
int rows() { return t().rows; }
// Global number of the kind's row 0; adding a row number gives that row's global component number.
int offset() { return summary_global(kind(), 0); }

// Any relation other than intensity or ratio maps to the width table.
RelationTable& table(Relation x) {
  switch (x) {
    case Relation::kIntensity: return component_relations.IntensityRef;
    case Relation::kRatio: return component_relations.RatioRef;
    default: return component_relations.WidthRef;
  }
}

// Returns 0 outside rows 1..rows() and for ratios of singlets, so callers may probe any row index,
// including 0 or a determiner number that is out of range.
int entry(Relation x, int i) {
  if (i < 1 || i > rows()) return 0;
  if (x == Relation::kRatio && kind() == kKindSinglet) return 0;
  return table(x)(i, kind());
}

// Common ratios or widths: entries that the rebuild imposes, not links of their own.
bool common(Relation x) {
  if (x == Relation::kRatio) return component_flags.ratio_link_mode;
  if (x == Relation::kWidth) return component_flags.width_link_mode;
  return false;
}
// In common mode the rebuild imposes the entries, so they count neither as ties nor as determiners
// here.
bool dependent(Relation x, int i) { return entry(x, i) > 0 && !common(x); }
bool determining(Relation x, int i) { return entry(x, i) < 0 && !common(x); }

// The two other relations, in a fixed order: intensity gives (ratio, width), ratio gives
// (intensity, width), width gives (intensity, ratio).
void others(Relation x, Relation& a, Relation& b) {
  a = x == Relation::kIntensity ? Relation::kRatio : Relation::kIntensity;
  b = x == Relation::kWidth ? Relation::kRatio : Relation::kWidth;
}

// Column whose cell sign marks a row in this relation: intensity 1 everywhere; ratio 6 for
// sextets, else 3; width 8 for sextets, 7 for doublets, 4 otherwise.
int key_column(Relation x) {
  if (x == Relation::kIntensity) return 1;
  if (x == Relation::kRatio) return kind() == kKindSextet ? 6 : 3;
  return kind() == kKindSextet ? 8 : kind() == kKindDoublet ? 7 : 4;
}

// Reference to the table's selected-determiner field of the relation, so callers can assign
// through it.
int& selected_determiner(Relation x) {
  if (x == Relation::kIntensity) return t().selected_intensity_determiner;
  if (x == Relation::kRatio) return t().selected_ratio_determiner;
  return t().selected_width_determiner;
}

// The structure a relation keeps: the widths' one-or-two (the second width column at opening),
// the doublets' line intensities (the second intensity column at opening).
bool same_structure(Relation x, int a, int b) {
  const SummaryTable& s = t();
  if (x == Relation::kWidth && kind() != kKindSinglet) {
    // The second width column is 9 for sextets and 8 for doublets; the snapshots compared are
    // those taken at opening.
    const int c = kind() == kKindSextet ? 9 : 8;
    return s.cell_state_snapshot(c, a) == s.cell_state_snapshot(c, b);
  }
  if (x == Relation::kIntensity && kind() == kKindDoublet) return s.cell_state_snapshot(2, a) == s.cell_state_snapshot(2, b);
  return true;
}

// Row of the distribution component within the kind, 0 when there is none. A doublet's number
// counts the sextets first, so with 3 sextets and distribution_doublet 5 this gives row 2.
int distribution_row() {
  if (kind() == kKindSextet) return distribution_fields.distribution_sextet;
  if (kind() == kKindDoublet && distribution_fields.distribution_doublet > 0)
    return distribution_fields.distribution_doublet - component_counts.sextets();
  return 0;
}

// Block bounds: with distribution row d = 4, row 2 gives 1..3 and row 5 gives 4..rows(). Singlets,
// or a table with no distribution row, use the whole table.
void set_block(int row) {
  SummaryTable& s = t();
  const int d = kind() == kKindSinglet ? 0 : distribution_row();
  s.block_first = d > 0 && row >= d ? d : 1;
  s.block_last = d > 0 && row < d ? d - 1 : rows();
}

// Display position of row i.
int pos(int i) { return t().new_component_number(i); }

// Rows with entry > 0 shown directly after position p, counted when the row at p determines.
int run_length(Relation x, int p) {
  // Only a determining row starts a run; a free or tied row gives 0. Positions are turned back
  // into rows through row_component.
  if (entry(x, t().row_component(p)) >= 0) return 0;
  int n = 0;
  for (int q = p + 1; q <= t().block_last && entry(x, t().row_component(q)) > 0; ++q) ++n;
  return n;
}

// Row r moves, in display order, to the end of the run of rows tied to c in the relation (the run
// searched before r is tied); the rows between shift by one place.
void move_to_run_end(Relation x, int r, int c) {
  SummaryTable& s = t();
  const int q = pos(c), sp = pos(r);
  // k stops at the first position after c's run. The run includes only rows already tied, because
  // r is tied only after this move.
  int k = q + 1;
  while (k <= s.block_last && entry(x, s.row_component(k)) > 0) ++k;
  // map takes each old display position to its new one and starts as the identity, so sp == q
  // changes nothing.
  Array1<int, kSummaryRows + 1> map;
  for (int o = 1; o <= rows(); ++o) map(o) = o;
  // r above c: for sp 2, q 5 and run 6..7 (k 8), positions 3..7 become 2..6 and r goes to 7, right
  // after the shifted run.
  if (sp < q) {
    for (int o = sp + 1; o <= k - 1; ++o) map(o) = o - 1;
    map(sp) = k - 1;
  } else if (q < sp) {
    for (int o = k; o <= sp - 1; ++o) map(o) = o + 1;
    map(sp) = k;
  }
  // Every row's number goes through the map, and the inverse is rebuilt at once so that
  // row_component agrees again.
  for (int i = 1; i <= rows(); ++i) s.new_component_number(i) = map(s.new_component_number(i));
  recompute_row_component();
}

void refuse() {
  platform::message_box("Cannot be realized now.", "Announcement:", platform::kOk, platform::kIconInformation);
}

// Only ratios (both) or widths (both) are copied; an intensity tie copies nothing.
void copy_row_values(Relation x, int to, int from) {
  SummaryTable& s = t();
  if (x == Relation::kRatio) {
    s.row_ratio2(to) = s.row_ratio2(from);
    s.row_ratio3(to) = s.row_ratio3(from);
  } else if (x == Relation::kWidth) {
    s.row_width(to) = s.row_width(from);
    s.row_width2(to) = s.row_width2(from);
  }
}

// An untied row takes its own parameters again where it has them (a doublet its former
// determiner's line ratio).
void restore_row_values(Relation x, int r, int former) {
  SummaryTable& s = t();
  // Kind letter appended to the width slot names.
  const char k = kind() == kKindSextet ? 'S' : kind() == kKindDoublet ? 'D' : 'L';
  if (x == Relation::kRatio) {
    if (kind() == kKindSextet) {
      // A value is restored only where scan_view_slot finds a slot (> 0). A doublet's ratio is
      // looked up under the former determiner, not under r.
      if (const int p = scan_view_slot("HP2S", "ST", r); p > 0) s.row_ratio2(r) = quad_of(p);
      if (const int p = scan_view_slot("HP3S", "ST", r); p > 0) s.row_ratio3(r) = quad_of(p);
    } else if (const int p = scan_view_slot("HP2D", "O", former); p > 0) {
      s.row_ratio2(r) = quad_of(p);
    }
  } else if (x == Relation::kWidth) {
    const std::string w1 = std::string("S01") + k, w2 = std::string("S02") + k;
    if (const int p = scan_view_slot(w1.c_str(), "IJSTNO", r); p > 0) s.row_width(r) = quad_of(p);
    if (kind() != kKindSinglet) {
      const int p = scan_view_slot(w2.c_str(), "IJNO", r);
      // With no second width slot of its own, the second width is reset to a default RowValue.
      s.row_width2(r) = p > 0 ? quad_of(p) : RowValue{};
    }
  }
}

// Common mode is on exactly when there are two or more rows, row 1 determines, and every row
// 2..block_last is tied to row 1. Intensity has no common mode.
void set_link_mode_from_entries(Relation x) {
  if (x == Relation::kIntensity) return;
  bool on = rows() > 1 && entry(x, 1) == -1;
  for (int i = 2; i <= t().block_last && on; ++i)
    if (entry(x, i) != 1) on = false;
  if (x == Relation::kRatio) component_flags.ratio_link_mode = on;
  else component_flags.width_link_mode = on;
}

// ---- the press on a relation cell ----

void tie(Relation x, int r, int c) {
  // The move has to come first: it searches c's run while r is still untied.
  move_to_run_end(x, r, c);
  table(x)(r, kind()) = c;
  table(x)(c, kind()) = -1;
  // Sextets store the row number itself; the other kinds store the global number offset() + c.
  selected_determiner(x) = kind() == kKindSextet ? c : offset() + c;
  copy_row_values(x, r, c);
  rebuild_determining_list(x);
}

// The component r follows in another relation (it must follow the same one in this relation).
int bound_determiner(Relation x, int r) {
  // Intensity follows the ratio determiner when there is one, otherwise the width determiner,
  // which is 0 when the row is free in both.
  if (x == Relation::kIntensity) return entry(Relation::kRatio, r) > 0 ? entry(Relation::kRatio, r) : entry(Relation::kWidth, r);
  if (x == Relation::kRatio) {
    int d = 0;
    if (entry(Relation::kIntensity, r) > 0) d = entry(Relation::kIntensity, r);
    // A width tie outside common mode overrides an intensity tie.
    if (entry(Relation::kWidth, r) > 0 && !common(Relation::kWidth)) d = entry(Relation::kWidth, r);
    return d;
  }
  return entry(Relation::kRatio, r) > 0 ? entry(Relation::kRatio, r) : entry(Relation::kIntensity, r);
}

// r depends in another relation: its determiner in this one is that relation's.
bool bound(Relation x, int r) {
  Relation a, b;
  others(x, a, b);
  return dependent(a, r) || dependent(b, r);
}

// A component that could determine r's relation x (it is free in x and bound in no other).
bool partner(Relation x, int r, int o) {
  if (o == r || entry(x, o) > 0 || !same_structure(x, r, o)) return false;
  Relation a, b;
  others(x, a, b);
  if (x == Relation::kIntensity) return !dependent(a, o) && !dependent(b, o);
  if (x == Relation::kWidth) return entry(Relation::kIntensity, o) <= 0 && !dependent(Relation::kRatio, o);
  return entry(Relation::kIntensity, o) <= 0 && (entry(Relation::kWidth, o) <= 0 || common(Relation::kWidth));
}

// Counts the partners in the current block. single is left at the last one found and is used only
// when the count is 1.
int partners_in_block(Relation x, int r, int& single) {
  int n = 0;
  single = 0;
  for (int o = t().block_first; o <= t().block_last; ++o)
    if (partner(x, r, o)) {
      ++n;
      single = o;
    }
  return n;
}

// Whether r may be linked now: a row already linked in another relation only with rows of its
// class, a determining row of another relation never.
bool admissible(Relation x, int r) {
  Relation a, b;
  others(x, a, b);
  if (determining(a, r) || determining(b, r)) return false;
  // Ratio or width entries imposed by common mode do not count as links. A link_class of 0 admits
  // any row, a negative one only free rows, and a positive one only rows linked elsewhere.
  const bool has_other = entry(a, r) != 0 && !(a != Relation::kIntensity && common(a));
  const bool has_other_b = entry(b, r) != 0 && !common(b);
  const bool free_row = !has_other && !has_other_b;
  const int cls = t().link_class;
  if (cls == 0) return true;
  if (cls < 0) return free_row;
  return !free_row;
}

bool all_raw_zero(int r) {
  return entry(Relation::kIntensity, r) == 0 && entry(Relation::kRatio, r) == 0 && entry(Relation::kWidth, r) == 0;
}

// The candidates a free row may be tied to at all (in the whole table).
int candidate_count(Relation x, int r) {
  // A row with any raw entry, even a common one, counts as having one candidate without searching.
  if (!all_raw_zero(r)) return 1;
  int n = 0;
  for (int o = 1; o <= rows(); ++o) {
    if (o == r) continue;
    if (x == Relation::kRatio) {
      // Per relation: ratio counts rows free in intensity. Width also asks that the row is not
      // tied in width and has the same structure. Intensity asks sextets to be fully free, and
      // other kinds to be not tied in intensity and of the same structure.
      if (entry(Relation::kIntensity, o) == 0) ++n;
    } else if (x == Relation::kWidth) {
      if (entry(Relation::kIntensity, o) == 0 && entry(Relation::kWidth, o) <= 0 && same_structure(x, r, o)) ++n;
    } else if (kind() == kKindSextet ? all_raw_zero(o) : entry(Relation::kIntensity, o) < 1 && same_structure(x, r, o)) {
      ++n;
    }
  }
  return n;
}

// The boxes that may complete a choice: c could determine r, and a run c determines in another
// relation is no longer than its run in this one.
bool boxable(Relation x, int r, int c, int p) {
  if (c == r || entry(x, c) > 0 || !same_structure(x, r, c)) return false;
  // lx is the length of the run at c's display position p in this relation. A relation where c has
  // no entry, or only a common one, is skipped.
  const int lx = run_length(x, p);
  for (Relation y : {Relation::kIntensity, Relation::kRatio, Relation::kWidth}) {
    if (y == x) continue;
    const int e = entry(y, c);
    if (e == 0 || (y != Relation::kIntensity && common(y))) continue;
    if (e > 0) return false;
    const int ly = run_length(y, p);
    // For example, with lx 2, a run of 3 that c determines in another relation excludes c, while a
    // run of 0 never does.
    if (ly != 0 && ly > lx) return false;
  }
  return true;
}

const char* choice_prompt(Relation x) {
  if (x == Relation::kIntensity || kind() == kKindDoublet)
    return "Click left on the boxed component number that shoud be the determining one!";
  return "Click left on the component number that shoud be the determining one!";
}

// The row band marked, the candidates' number boxes boxed, the question asked.  False when the
// user cancelled it (the table is closed then).
bool start_choice(Dialog& d, Relation x, int r) {
  SummaryTable& s = t();
  int boxes = 0;
  for (int p = s.block_first; p <= s.block_last; ++p)
    if (boxable(x, r, s.row_component(p), p)) ++boxes;
  if (boxes == 0) {
    // Nothing could complete the choice: refused, as a click without a candidate.
    const int key = key_column(x);
    // relation_click had already negated the key cell (and sextet cell 7) before calling. They are
    // made positive again, and true is returned because the table stays open.
    s.cell(key, r) = std::abs(s.cell(key, r));
    if (x == Relation::kRatio && kind() == kKindSextet) s.cell(7, r) = std::abs(s.cell(7, r));
    refuse();
    return true;
  }
  s.choice_pending = true;
  // Top of the band for r's display row: pos(r) - 1 pitches below the table top, 2 pixels higher.
  s.choice_row_y = (pos(r) - 1) * s.layout.row_pitch + s.layout.table_top - 2;
  make_bands(d);
  for (int p = s.block_first; p <= s.block_last; ++p) {
    const int c = s.row_component(p);
    if (!boxable(x, r, c, p)) continue;
    // The old box is replaced by a read-only one. Its id is stored negated, which is how
    // complete_choice recognises a candidate box.
    d.remove_control(std::abs(s.number_box(p)));
    const int id = make_table_control(d, ControlKind::Edit, format_integer(c, 2),
                                      number_box_rect(s.layout, s.char_width, p),
                                      platform::kStyleReadOnly | platform::kStyleNoFocus);
    s.number_box(p) = -id;
  }
  colour_table(d);
  const int answer = platform::message_box(choice_prompt(x), "Determining", platform::kOkCancel,
                                           platform::kIconWarning);
  // Cancel closes the table through summary_cancel. Returning false tells the caller not to call
  // lock_after.
  if (answer == platform::kIdCancel) {
    summary_cancel(d);
    return false;
  }
  return true;
}

void relation_click(Dialog& d, Relation x, int r) {
  SummaryTable& s = t();
  const int key = key_column(x);
  // Each relation has its own armed flag, and ratios use a separate flag for sextets and for
  // doublets.
  bool& armed = x == Relation::kIntensity ? s.link_column_intensity
                : x == Relation::kWidth   ? s.link_column_width1
                : kind() == kKindSextet             ? s.link_column_ratio
                                          : s.link_column_doublet_ratio;
  // A determining component is released with every component tied to it.
  if (armed && entry(x, r) == -1) {
    for (int i = s.block_first; i <= s.block_last; ++i)
      if (i == r || entry(x, i) == r) table(x)(i, kind()) = 0;
    if (x == Relation::kRatio) component_flags.ratio_link_mode = false;
    if (x == Relation::kWidth) component_flags.width_link_mode = false;
    selected_determiner(x) = 0;
    rebuild_determining_list(x);
    rebuild_table(d);
    lock_after(d, key);
    return;
  }
  // A negative key cell marks a row that is tied or waiting to be tied, so a press on it unties.
  const bool marked = s.cell(key, r) < 0;
  // Refused when the column is not armed, when no candidate exists, when r determines, or when an
  // unmarked row is not admissible for the current link_class.
  if (!armed || candidate_count(x, r) < 1 || entry(x, r) < 0 || (!marked && !admissible(x, r))) {
    refuse();
    return;
  }
  Relation a, b;
  others(x, a, b);
  const bool has_other = (entry(a, r) != 0 && !(a != Relation::kIntensity && common(a))) ||
                         (entry(b, r) != 0 && !common(b));
  // The first free row restricts later links to free rows, and a row bound elsewhere restricts
  // them to linked rows. bound is applied last, so it wins.
  if (!has_other) s.link_class = -1;
  if (bound(x, r)) s.link_class = 1;

  if (marked) {
    // Untie: r leaves the run of its determiner T and goes behind it.
    const int tdet = entry(x, r);
    int last = 0;
    for (int o = s.block_first; o <= s.block_last; ++o)
      if (o != r && entry(x, o) == tdet && pos(o) > pos(r)) last = std::max(last, pos(o));
    // A row also linked in another relation may leave its run only from the end.
    if (last > 0 && has_other) {
      refuse();
      rebuild_table(d);
      lock_after(d, key);
      return;
    }
    if (last > 0) {
      // The rows of the run shown after r move up one place; r follows the shortened run.
      const int from = pos(r);
      // For from 3 and last 5, positions 4 and 5 become 3 and 4, and r goes to 5, directly behind
      // the shortened run.
      for (int i = 1; i <= rows(); ++i) {
        const int q = s.new_component_number(i);
        if (q > from && q <= last) s.new_component_number(i) = q - 1;
      }
      s.new_component_number(r) = last;
      recompute_row_component();
    }
    table(x)(r, kind()) = 0;
    if (x == Relation::kRatio) component_flags.ratio_link_mode = false;
    if (x == Relation::kWidth) component_flags.width_link_mode = false;
    bool left = false;
    for (int o = 1; o <= rows(); ++o)
      if (entry(x, o) == tdet) left = true;
    // When r was the last row tied to tdet, tdet is released too. The selection then falls to the
    // last determining row left in the block, or to 0.
    if (!left && tdet > 0) {
      table(x)(tdet, kind()) = 0;
      int det = 0;
      for (int o = s.block_first; o <= s.block_last; ++o)
        if (entry(x, o) == -1) det = o;
      selected_determiner(x) = det > 0 ? (kind() == kKindSextet ? det : offset() + det) : 0;
    }
    restore_row_values(x, r, tdet);
    rebuild_determining_list(x);
    rebuild_table(d);
    lock_after(d, key);
    follow_opening_component();
    return;
  }
  int single = 0;
  // A row bound elsewhere has exactly one determiner, its other relation's. A free row counts its
  // partners, and a row already tied in x gets 0.
  const int free_count = bound(x, r) ? 1 : entry(x, r) == 0 ? partners_in_block(x, r, single) : 0;
  // The key cell must still be positive (not yet marked) and a candidate must exist; otherwise
  // only the locks are updated.
  if (s.cell(key, r) <= 0 || free_count < 1) {
    lock_after(d, key);
    return;
  }
  s.cell(key, r) = -s.cell(key, r);
  if (x == Relation::kRatio && kind() == kKindSextet && s.cell(7, r) > 0) s.cell(7, r) = -s.cell(7, r);
  if (free_count == 1) {
    s.choice_pending = false;
    // With a single candidate the tie is made at once and no question is asked.
    tie(x, r, bound(x, r) ? bound_determiner(x, r) : single);
    set_link_mode_from_entries(x);
    rebuild_table(d);
    lock_after(d, key);
    follow_opening_component();
    return;
  }
  if (!start_choice(d, x, r)) return;
  lock_after(d, key);
}

// ---- completion of a choice ----

void complete_choice(Dialog& d, int p) {
  SummaryTable& s = t();
  recompute_row_component();
  // Only a candidate box, one with a negative stored id, completes the choice; a press on any
  // other box does nothing.
  if (s.number_box(p) >= 0) return;
  s.choice_row_y = 0;
  const int r = s.selected_row;
  const int c = s.selected_column;
  bool relation_column = true;
  Relation x = Relation::kIntensity;
  // The pending relation is recovered from the selected column; column 1, or any non-relation
  // column, leaves intensity selected.
  if ((kind() == kKindSextet && (c == 6 || c == 7)) || (kind() == kKindDoublet && c == 3)) x = Relation::kRatio;
  else if ((kind() == kKindSextet && c == 8) || (kind() == kKindDoublet && c == 7) || (kind() == kKindSinglet && c == 4)) x = Relation::kWidth;
  else if (c != 1) relation_column = false;
  // A non-relation column makes no tie, but the choice is still cleared and the grid rebuilt.
  if (relation_column && r >= 1) {
    tie(x, r, s.row_component(p));
    set_link_mode_from_entries(x);
  }
  s.choice_pending = false;
  s.selected_row = 0;
  rebuild_table(d);
  lock_after(d, key_column(x));
  follow_opening_component();
}

// ---- the sextet heads: mm/s and tesla ----

void head_toggle(Dialog& d, int j) {
  SummaryTable& s = t();
  // Column 5 toggles the splitting and any other head the distribution width, and the flag is
  // flipped before the head text is written.
  bool& tesla = j == 5 ? summary_units.tesla_field_display : summary_units.tesla_distribution_display;
  tesla = !tesla;
  d.set_item_text(s.head(j), column_head(1, j));
  const float factor = tesla_per_mms();
  for (int i = 1; i <= rows(); ++i) {
    const int h = s.cell(j, i);
    // Empty cells are skipped, and so are read-only distribution cells (negative id in column 10).
    if (h == 0 || (j == 10 && h < 0)) continue;
    std::string text = d.item_text(std::abs(h), 14);
    int used = static_cast<int>(text.size());
    float v = 0.0f;
    const int status = parse_real_field(text, used, v);
    if (status != 0 && status != -1) continue;   // a text that is no number stays as it is
    // factor converts mm/s to tesla, so turning tesla on multiplies and turning it off divides.
    v = tesla ? v * factor : v / factor;
    make_cell(d, j, i, CellStyle::kEditable, position_text(v));
  }
  colour_table(d);
  d.set_focus(platform::kIdOk);
}

// ---- the press on a cell: the steps every column shares ----

void cell_click(Dialog& d, int r, int c) {
  SummaryTable& s = t();
  // The row and column are recorded first, because complete_choice and the rebuild read them
  // later.
  s.selected_row = r;
  s.selected_column = c;
  d.set_focus(platform::kIdOk);
  d.enable_item(kSummaryMode, false);
  d.enable_item(kSummaryWidths, false);
  if (kind() == kKindSextet) d.enable_item(kSummaryRatios, false);
  // Loads the row's parameters: a sextet by row, a doublet or singlet by global number g. The
  // sextet and singlet paths also set the current component.
  const int g = summary_global(kind(), r);
  if (kind() == kKindSextet) {
    current_component_state.current_component = r;
    find_sextet_params(r);
  } else if (kind() == kKindDoublet) {
    find_doublet_params(g);
  } else {
    current_component_state.current_component = g;
    find_singlet_params(g);
  }
  for (Relation x : {Relation::kIntensity, Relation::kRatio, Relation::kWidth}) {
    const int e = entry(x, r);
    // The selected determiners come from the row's own ties; a determining or free row gets 0.
    selected_determiner(x) = e > 0 ? (kind() == kKindSextet ? e : offset() + e) : 0;
  }
  set_block(r);
  if (kind() == kKindDoublet) {
    s.first_editable_ratio_row = 0;
    // The loop runs downward and keeps the last match, which is the smallest row whose column-3
    // cell is positive; it stays 0 when there is none.
    for (int o = rows(); o >= 1; --o)
      if (s.cell(3, o) > 0) s.first_editable_ratio_row = o;
  }
  // Kind 1 and kind 2 use the same column numbers as key_column's sextet and doublet cases; every
  // other kind uses the singlet columns.
  switch (kind()) {
    case 1:
      if (c == 1) relation_click(d, Relation::kIntensity, r);
      else if (c == 4) quadrupole_click(d, r);
      else if (c == 6 || c == 7) relation_click(d, Relation::kRatio, r);
      else if (c == 8) relation_click(d, Relation::kWidth, r);
      else if (c == 9) width_switch_click(d, r);
      break;
    case 2:
      if (c == 1) relation_click(d, Relation::kIntensity, r);
      else if (c == 2) line2_click(d, r);
      else if (c == 3) relation_click(d, Relation::kRatio, r);
      else if (c == 7) relation_click(d, Relation::kWidth, r);
      else if (c == 8) width_switch_click(d, r);
      break;
    default:
      if (c == 1) relation_click(d, Relation::kIntensity, r);
      else if (c == 4) relation_click(d, Relation::kWidth, r);
      break;
  }
}

// The column groups of a kind: the column whose cells tell a change, and its armed flag.
struct Group {
  int key;
  bool SummaryTable::*flag;
};

// Fills g, which must hold 5 entries, and returns how many groups the kind has, 5 or 2.
int groups_of(Group* g) {
  switch (kind()) {
    case 1:
      g[0] = {1, &SummaryTable::link_column_intensity};
      g[1] = {4, &SummaryTable::link_column_quadrupole};
      g[2] = {6, &SummaryTable::link_column_ratio};
      g[3] = {8, &SummaryTable::link_column_width1};
      g[4] = {9, &SummaryTable::link_column_width2};
      return 5;
    case 2:
      g[0] = {1, &SummaryTable::link_column_intensity};
      g[1] = {2, &SummaryTable::link_column_line2};
      g[2] = {3, &SummaryTable::link_column_doublet_ratio};
      g[3] = {7, &SummaryTable::link_column_width1};
      g[4] = {8, &SummaryTable::link_column_width2};
      return 5;
    default:
      g[0] = {1, &SummaryTable::link_column_intensity};
      g[1] = {4, &SummaryTable::link_column_width1};
      return 2;
  }
}

bool column_differs(int key) {
  const SummaryTable& s = t();
  for (int o = 1; o <= rows(); ++o)
    if ((s.cell(key, o) < 0 ? -1 : 1) != s.cell_state_snapshot(key, o)) return true;
  return false;
}

bool any_read_only(int key) {
  for (int o = 1; o <= rows(); ++o)
    if (t().cell(key, o) < 0) return true;
  return false;
}

}  // namespace

// Writable entry with no range check, unlike entry; row must lie within the table.
int& relation_entry(Relation x, int row) { return table(x)(row, kind()); }

void recompute_row_component() {
  SummaryTable& s = t();
  for (int i = 1; i <= rows(); ++i) {
    const int q = s.new_component_number(i);
    // Rows whose new number is outside 1..rows() leave row_component as it was.
    if (q >= 1 && q <= rows()) s.row_component(q) = i;
  }
}

void rebuild_determining_list(Relation x) {
  DeterminingList& l = determining_list;
  int k = 0;
  auto put = [&](int v) {
    if (x == Relation::kIntensity) l.intensity_determining_list(k, kind()) = v;
    else if (x == Relation::kWidth) l.width_determining_list(k, kind()) = v;
    else if (kind() == kKindSextet) l.sextet_ratio_determining_list(k) = v;
    else l.doublet_ratio_determining_list(k) = v;
  };
  // The list starts at index 1. With determining rows 2 and 5 and an offset of 3 it becomes 5, 8,
  // 0; the terminating 0 is written only if there is room for it.
  for (int o = 1; o <= rows() && k < kMaxKindComponents; ++o)
    if (entry(x, o) < 0) {
      ++k;
      put(offset() + o);
    }
  if (k < kMaxKindComponents) {
    ++k;
    put(0);
  }
}

void lock_after(Dialog& d, int column) {
  SummaryTable& s = t();
  Group g[5];
  const int n = groups_of(g);
  int own = -1;
  for (int k = 0; k < n; ++k)
    if (g[k].key == column || (kind() == kKindSextet && column == 7 && g[k].key == 6)) own = k;
  if (own < 0) return;
  const bool changed = column_differs(g[own].key);
  for (int k = 0; k < n; ++k)
    if (k != own) s.*(g[k].flag) = !changed;
  s.*(g[own].flag) = true;
  // The switches are offered again only after a press of their own relation that changed nothing
  // and left no tied row.
  const bool widths = (kind() == kKindSextet && column == 8) || (kind() == kKindDoublet && column == 7) || (kind() == kKindSinglet && column == 4);
  const bool ratios = kind() == kKindSextet && (column == 6 || column == 7);
  if (changed) {
    d.enable_item(kSummaryWidths, false);
    d.enable_item(kSummaryRatios, false);
  } else if (widths && !any_read_only(g[own].key)) {
    d.enable_item(kSummaryWidths, true);
  } else if (ratios && !any_read_only(6)) {
    d.enable_item(kSummaryRatios, true);
  }
}

void follow_opening_component() {
  const int o = t().opening_component;
  // For example, with first 3 and rows 4, opening component 5 is row 2; if that row's new number
  // is 4, the saved component becomes 7.
  const int first = summary_global(kind(), 0);
  // Components outside the kind's range leave saved_current_component unchanged.
  if (o > first && o <= first + rows())
    current_component_record.saved_current_component = first + t().new_component_number(o - first);
}

void rebuild_table(Dialog& d) {
  rebuild_summary_grid(d);
  relayout_summary_table(d);
}

void summary_link_press(Dialog& d, int id) {
  SummaryTable& s = t();
  // Heads are checked only for sextets with a calibrated velocity scale, and only columns 5 and 10
  // that exist and have a head.
  if (kind() == kKindSextet && state_flags.velocity_calibrated) {
    for (int j : {5, 10})
      if (j <= s.column_count && s.head(j) != 0 && s.head(j) == id) {
        head_toggle(d, j);
        return;
      }
  }
  int r = 0, c = 0;
  if (find_cell(id, r, c)) {
    // Cell presses are ignored while a choice is pending or in edit mode. cell_click may close the
    // table, hence the is_open check.
    if (!s.choice_pending && !s.edit_mode) {
      cell_click(d, r, c);
      // A cell in links mode never keeps the caret.
      if (d.is_open()) d.set_focus(platform::kIdOk);
    }
    return;
  }
  // Number boxes matter only while a choice is pending; the id is compared by absolute value
  // because candidate ids are stored negated.
  if (!s.choice_pending) return;
  for (int p = 1; p <= rows(); ++p)
    if (s.number_box(p) != 0 && std::abs(s.number_box(p)) == id) {
      complete_choice(d, p);
      return;
    }
}

}  // namespace pelmar
