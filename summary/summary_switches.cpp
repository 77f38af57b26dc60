/*
 * Both switches follow the same path. They disable the buttons that must not be used meanwhile and
 * select the column. They narrow the first row block and classify the kind's determiner list as
 * empty, plain common or other. Then they flip the mode flag in component_flags, rewriting the
 * relation entries and row values, and relabel the button. Last they rebuild the table and lock
 * the other link columns. The relation entries use -1 for the determiner, the determiner's row for
 * a tied row and 0 for an independent row.
 */
#include "summary/summary_switches.h"

#include <string>

#include "common/model_records.h"
#include "components/component_records.h"
#include "model/model_columns.h"
#include "summary/summary_columns.h"
#include "summary/summary_links.h"
#include "summary/summary_records.h"

namespace pelmar {

namespace {

using platform::Dialog;

SummaryTable& t() { return summary_table; }

enum class Shape { kPlainCommon, kFree, kOther };

// The first row block: the rows before the kind's distribution component (all singlets).
void first_block() {
  SummaryTable& s = t();
  // The distribution component's number within the kind; a doublet's global number has the sextet
  // count subtracted.
  int d = 0;
  if (s.kind == kKindSextet) d = distribution_fields.distribution_sextet;
  if (s.kind == kKindDoublet && distribution_fields.distribution_doublet > 0)
    d = distribution_fields.distribution_doublet - component_counts.sextets();
  s.block_first = 1;
  // E.g. a distribution component at row 4 gives a block of rows 1..3; at row 1, or with none, the
  // block is every row.
  s.block_last = d > 1 ? d - 1 : s.rows;
}

Shape shape_of(int first, int second) {
  // The global number before the kind's first component, so offset + 1 is the kind's component 1.
  const int offset = summary_global(t().kind, 0);
  int dist = 0;
  if (t().kind == kKindSextet) dist = distribution_fields.distribution_sextet;
  if (t().kind == kKindDoublet) dist = distribution_fields.distribution_doublet;
  if (first == 0) return Shape::kFree;
  // Plain common means that component 1 is the only determiner, or that the second entry is the
  // distribution component (compared by global number); an empty list means free.
  if (first == offset + 1 && (second == 0 || (dist > 0 && second == dist))) return Shape::kPlainCommon;
  return Shape::kOther;
}

// Row 1 determines, rows 2 .. block_last are tied to it.
void make_common(Relation x) {
  // -1 marks the determiner; every other row of the block points at row 1.
  relation_entry(x, 1) = -1;
  for (int i = 2; i <= t().block_last; ++i) relation_entry(x, i) = 1;
}

void make_individual(Relation x) {
  for (int i = 1; i <= t().block_last; ++i) relation_entry(x, i) = 0;
}

// The columns a switch leaves locked.
void lock_other_columns() {
  SummaryTable& s = t();
  s.link_column_intensity = false;
  s.link_column_width2 = false;
  if (s.kind == kKindSextet) s.link_column_ratio = false;
  if (s.kind == kKindDoublet) s.link_column_line2 = s.link_column_doublet_ratio = false;
}

}  // namespace

void summary_width_switch(Dialog& d) {
  SummaryTable& s = t();
  const int kind = s.kind;
  d.enable_item(kSummaryMode, false);
  if (kind == kKindSextet) d.enable_item(kSummaryRatios, false);
  s.selected_column = kind == kKindSextet ? 8 : kind == kKindDoublet ? 7 : 4;
  first_block();
  const DeterminingList& l = determining_list;
  const Shape shape = shape_of(l.width_determining_list(1, kind), l.width_determining_list(2, kind));
  const char k = kind == kKindSextet ? 'S' : kind == kKindDoublet ? 'D' : 'L';
  const std::string w1 = std::string("S01") + k, w2 = std::string("S02") + k;
  auto own_widths = [&](int i) {
    s.row_width(i) = quad_of(scan_view_slot(w1.c_str(), "IJSTNO", i));
    s.row_width2(i) = kind == kKindSinglet ? RowValue{} : quad_of(scan_view_slot(w2.c_str(), "IJNO", i));
  };
  // A reference into the global flag, so the assignments below flip the mode that make_buttons and
  // initialise read.
  bool& common = component_flags.width_link_mode;
  if (common) {
    // Leaving common mode: a plain common list only needs untying; a free list also reloads each
    // row's own widths.
    if (shape == Shape::kPlainCommon) {
      make_individual(Relation::kWidth);
    } else if (shape == Shape::kFree) {
      make_individual(Relation::kWidth);
      for (int i = 1; i <= s.block_last; ++i) own_widths(i);
    }
    common = false;
  } else {
    if (shape == Shape::kFree) {
      // Entering common mode from free rows: row 1 gets the mean, e.g. 0.24, 0.28 and 0.32 give
      // 0.28. Only the values are averaged; row 1's errors and bounds stay.
      float sum1 = 0.0f, sum2 = 0.0f;
      for (int i = 1; i <= s.block_last; ++i) {
        sum1 += s.row_width(i).value;
        sum2 += s.row_width2(i).value;
      }
      const int n = s.block_last;
      s.row_width(1).value = n > 0 ? sum1 / static_cast<float>(n) : 0.0f;
      s.row_width2(1).value = n > 0 ? sum2 / static_cast<float>(n) : 0.0f;
      make_common(Relation::kWidth);
      for (int i = 2; i <= n; ++i) {
        s.row_width(i).value = s.row_width(1).value;
        s.row_width2(i).value = s.row_width2(1).value;
      }
    } else if (shape == Shape::kPlainCommon) {
      // Widths already common through component 1 start from that component's own parameters.
      own_widths(1);
      make_common(Relation::kWidth);
    }
    common = true;
  }
  // The button names the mode a further press switches to.
  d.set_item_text(kSummaryWidths, common ? "Individ. w." : "Common w.");
  rebuild_table(d);
  // The second width column's cells as they are now stand for the width structure.
  if (kind != kKindSinglet) {
    const int c2 = kind == kKindSextet ? 9 : 8;
    // Rows with a read-only second width cell are recorded as -1 and all others as 1, including
    // rows without such a cell.
    for (int i = 1; i <= s.block_last; ++i) s.cell_state_snapshot(c2, i) = s.cell(c2, i) < 0 ? -1 : 1;
  }
  lock_other_columns();
}

void summary_ratio_switch(Dialog& d) {
  SummaryTable& s = t();
  // Only the sextet table has line ratios to switch.
  if (s.kind != kKindSextet) return;
  d.enable_item(kSummaryMode, false);
  d.enable_item(kSummaryWidths, false);
  s.selected_column = 6;
  first_block();
  const DeterminingList& l = determining_list;
  const Shape shape = shape_of(l.sextet_ratio_determining_list(1), l.sextet_ratio_determining_list(2));
  auto own_ratios = [&](int i) {
    s.row_ratio2(i) = quad_of(scan_view_slot("HP2S", "ST", i));
    s.row_ratio3(i) = quad_of(scan_view_slot("HP3S", "ST", i));
  };
  bool& common = component_flags.ratio_link_mode;
  if (common) {
    if (shape == Shape::kPlainCommon) {
      make_individual(Relation::kRatio);
      // No ratio determiner is selected in individual mode; common mode selects row 1.
      s.selected_ratio_determiner = 0;
    } else if (shape == Shape::kFree) {
      make_individual(Relation::kRatio);
      for (int i = 1; i <= s.block_last; ++i) own_ratios(i);
    }
    common = false;
  } else {
    if (shape == Shape::kFree) {
      // The ratios are averaged like the widths: the values only, over rows 1..block_last.
      float sum2 = 0.0f, sum3 = 0.0f;
      for (int i = 1; i <= s.block_last; ++i) {
        sum2 += s.row_ratio2(i).value;
        sum3 += s.row_ratio3(i).value;
      }
      const int n = s.block_last;
      s.row_ratio2(1).value = n > 0 ? sum2 / static_cast<float>(n) : 0.0f;
      s.row_ratio3(1).value = n > 0 ? sum3 / static_cast<float>(n) : 0.0f;
      make_common(Relation::kRatio);
      for (int i = 2; i <= n; ++i) {
        s.row_ratio2(i).value = s.row_ratio2(1).value;
        s.row_ratio3(i).value = s.row_ratio3(1).value;
      }
    } else if (shape == Shape::kPlainCommon) {
      own_ratios(1);
      make_common(Relation::kRatio);
      s.selected_ratio_determiner = 1;
    }
    common = true;
  }
  d.set_item_text(kSummaryRatios, common ? "Individ. r." : "Common r.");
  rebuild_table(d);
  lock_other_columns();
}

}  // namespace pelmar
