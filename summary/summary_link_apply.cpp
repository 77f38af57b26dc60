/*
 * Rewrites the series-wide parameter names, and each member's values, when a summary table is
 * applied in links mode. changed_link_column compares the current relations and cell signs with
 * those stored at opening and picks one column. apply_summary_links runs that column's pass, which
 * renames, converts or blanks existing slots and collects NewParameter entries. compact_slots then
 * runs, and append_all writes the collected entries; if they do not fit, the ModelSnapshot taken
 * first is restored. Every helper reads the table through t() and the global parameter_table.
 */
#include "summary/summary_link_apply.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "components/component_moves.h"
#include "components/component_records.h"
#include "components/parameter_names.h"
#include "components/slot_edits.h"
#include "model/component_lookup.h"
#include "model/model_columns.h"
#include "platform/hooks.h"
#include "summary/summary_records.h"

namespace pelmar {

namespace {

SummaryTable& t() { return summary_table; }

// Value, error, lower and upper bound of slot p in spectrum m; put_quad writes the same four back.
RowValue slot_quad(int p, int m) {
  const ParameterTable& pt = parameter_table;
  return {pt.values(p, m), pt.errors(p, m), pt.lower(p, m), pt.upper(p, m)};
}

void put_quad(int p, int m, const RowValue& q) {
  ParameterTable& pt = parameter_table;
  pt.values(p, m) = q.value;
  pt.errors(p, m) = q.error;
  pt.lower(p, m) = q.lower;
  pt.upper(p, m) = q.upper;
}

// The conversions of an intensity between a ratio and its absolute value, as the edit dialogs
// make them: value and bounds scaled by the reference value, the error entry from the relative
// errors of both (a fixed parameter stays fixed).  A reference of 0 gives a ratio of 0.
RowValue times(const RowValue& own, const RowValue& ref) {
  // Example: a ratio of 0.5 with bounds 0..1 times a reference of -4 gives -2 with bounds -4..0.
  // The swap keeps lower below upper.
  RowValue q;
  q.value = own.value * ref.value;
  q.lower = own.lower * ref.value;
  q.upper = own.upper * ref.value;
  if (ref.value < 0.0f) std::swap(q.lower, q.upper);
  q.error = converted_error(own.error == 0.0f, q.value, own.value, own.error, ref.value, ref.error);
  return q;
}

RowValue over(const RowValue& own, const RowValue& ref) {
  RowValue q;
  // With a zero reference, value and bounds stay default-constructed; only the error entry is
  // still computed.
  if (ref.value != 0.0f) {
    q.value = own.value / ref.value;
    q.lower = own.lower / ref.value;
    q.upper = own.upper / ref.value;
    if (ref.value < 0.0f) std::swap(q.lower, q.upper);
  }
  q.error = converted_error(own.error == 0.0f, q.value, own.value, own.error, ref.value, ref.error);
  return q;
}

char kind_char() { return kind_letter_of(t().kind); }
int rows() { return t().rows; }
// The global number of the kind's component 0, so offset()+o is row o's global number as the
// determining lists hold it.
int offset() { return summary_global(t().kind, 0); }

// Sign convention as the passes read it: a positive entry names o's determining component, a
// negative one marks o as a determiner, and 0 means neither. An o outside 1..kMaxKindComponents
// gives 0.
int ref_now(const RelationTable& r, int o) { return o >= 1 && o <= kMaxKindComponents ? r(o, t().kind) : 0; }
int intensity_now(int o) { return ref_now(component_relations.IntensityRef, o); }
int ratio_now(int o) { return ref_now(component_relations.RatioRef, o); }
int width_now(int o) { return ref_now(component_relations.WidthRef, o); }

// The kind's list holds only component 1 (common widths or ratios).
bool only_first(int first, int second) { return first == offset() + 1 && second == 0; }
bool widths_common() {
  const DeterminingList& l = determining_list;
  return only_first(l.width_determining_list(1, t().kind), l.width_determining_list(2, t().kind));
}
bool ratios_common() {
  const DeterminingList& l = determining_list;
  if (t().kind == kKindSextet) return only_first(l.sextet_ratio_determining_list(1), l.sextet_ratio_determining_list(2));
  if (t().kind == kKindDoublet) return only_first(l.doublet_ratio_determining_list(1), l.doublet_ratio_determining_list(2));
  return false;
}

bool in_block(int o) { return o >= t().block_first && o <= t().block_last; }

// The component parameters of the table's kind, as slots.
std::vector<int> kind_slots() {
  // Slot order is kept; a name number of 0 or less excludes the slot.
  std::vector<int> v;
  const SlotRange r = component_slot_range();
  for (int p = r.first; p <= r.last; ++p)
    if (kind_letter(parameter_table.names(p)) == kind_char() && name_number(parameter_table.names(p)) >= 1)
      v.push_back(p);
  return v;
}

// Character 0 is the quantity ('H' intensity, 'S' width), character 1 the variant ('I' absolute,
// 'R' ratio, 'P' line ratio), and character 2 the line digit.
char quantity(const ParameterName& n) { return n.view()[0]; }
char variant(const ParameterName& n) { return n.view()[1]; }
char line_digit(const ParameterName& n) { return n.view()[2]; }
void set_variant(ParameterName& n, char c) {
  std::string s(n.view());
  s[1] = c;
  n = s;
}

bool keeps_its_number(const ParameterName& n, bool keep_widths, bool keep_ratios) {
  // The names that keep their number: widths while one width is common, line ratios while ratios
  // are common, and the sextet (mode F or C) and doublet (mode Q) distribution parameters while a
  // distribution is set.
  if (keep_widths && quantity(n) == 'S') return true;
  if (keep_ratios && quantity_code(n).substr(0, 2) == "HP") return true;
  const std::string_view code = quantity_code(n);
  if (t().kind == kKindSextet && code == "DK1S" && (mode_letter(n) == 'F' || mode_letter(n) == 'C') &&
      distribution_fields.distribution_sextet != 0)
    return true;
  if (t().kind == kKindDoublet && code == "DK1D" && mode_letter(n) == 'Q' && distribution_fields.distribution_doublet != 0)
    return true;
  return false;
}

void renumber(ParameterName& n) {
  // Maps a row number to its display-order number; numbers outside 1..rows are left unchanged.
  const int o = name_number(n);
  if (o >= 1 && o <= rows()) set_name_number(n, t().new_component_number(o));
}

// Parameters to be appended, written only once the count is known to fit: a value per spectrum.
struct NewParameter {
  ParameterName name;
  std::vector<RowValue> values;   // index 1..series size
};

// The values of a new parameter in every member: the value the table shows in the current
// spectrum; in the other members the values of the parameter it came from (`source`, given per
// member) while the table left that value as it was, else the shown value too (as a new
// component's parameter takes the current spectrum's values).
NewParameter new_parameter(const ParameterName& name, const RowValue& shown,
                           const std::function<RowValue(int)>& source = {}) {
  const int k = summary_view.current_spectrum;
  // Index 0 is unused, and every member starts with the shown value. The other members take the
  // source only when its current-spectrum value equals the shown value exactly, so an edited cell
  // spreads to the whole series.
  NewParameter n{name, std::vector<RowValue>(static_cast<std::size_t>(fit_control.series() + 1), shown)};
  if (source && source(k).value == shown.value)
    for (int m = 1; m <= fit_control.series(); ++m)
      if (m != k) n.values[static_cast<std::size_t>(m)] = source(m);
  return n;
}

std::function<RowValue(int)> from_slot(int slot) {
  // Slot 0 gives an empty function, so new_parameter puts the shown value into every member.
  if (slot <= 0) return {};
  return [slot](int m) { return slot_quad(slot, m); };
}

bool append_all(const std::vector<NewParameter>& add) {
  if (add.empty()) return true;
  // The count is checked before any slot is opened, so a failure leaves the table unchanged for
  // the caller's restore.
  if (fit_control.param_count + static_cast<int>(add.size()) > kMaxSlots) return false;
  const int first = open_component_slots(static_cast<int>(add.size()));
  if (first == 0) return false;
  for (std::size_t k = 0; k < add.size(); ++k) {
    const int slot = first + static_cast<int>(k);
    // Member 1 is written with the name through write_new_parameter; members 2..series are then
    // copied through put_quad.
    const RowValue& q = add[k].values[1];
    write_new_parameter(slot, add[k].name, SlotValues{q.value, q.error, q.lower, q.upper});
    for (int m = 2; m <= fit_control.series(); ++m) put_quad(slot, m, add[k].values[static_cast<std::size_t>(m)]);
  }
  return true;
}

// The slot of the parameter `code` a row had at opening: its own, else its determiner's in that
// relation (0 when neither).
int opening_slot(std::string_view code, int o, const RelationTable& open_refs) {
  // Component o's own parameter first; otherwise the parameter of the component that determined o
  // when the table was opened.
  if (const int own = find_component_parameter(code, o); own > 0) return own;
  const int d = o >= 1 && o <= kMaxKindComponents ? open_refs(o, t().kind) : 0;
  return d > 0 ? find_component_parameter(code, d) : 0;
}

// The nearest component before o whose parameter `code` carries a determining letter among
// `modes` (the determiner the names give a ratio of o), 0 when none.
int named_determiner(std::string_view code, std::string_view modes, int o) {
  // The code carries the kind letter, so only this kind's components match. The largest matching
  // number below o wins. Example: determiners 2 and 4 with o = 5 give 4.
  int found = 0;
  const SlotRange r = component_slot_range();
  for (int p = r.first; p <= r.last; ++p) {
    const ParameterName& n = parameter_table.names(p);
    const int m = name_number(n);
    if (quantity_code(n) == code && modes.find(mode_letter(n)) != std::string_view::npos && m < o) found = std::max(found, m);
  }
  return found;
}

using Absolutes = std::vector<std::vector<RowValue>>;   // [component][spectrum]

// The absolute intensities of line `line` of every component of the kind in every spectrum,
// from own values and from ratios times the determiner's value the names give.  A ratio with no
// determiner before it counts as absolute.
Absolutes absolute_intensities(char line) {
  const int n = rows(), ns = fit_control.series();
  Absolutes a(static_cast<std::size_t>(n + 1), std::vector<RowValue>(static_cast<std::size_t>(ns + 1)));
  const std::string k(1, kind_char());
  // The mode letters that mark a determining line-1 intensity for each kind.
  const std::string det_modes = t().kind == kKindSextet ? "J" : t().kind == kKindDoublet ? "OT" : "O";
  for (int p : kind_slots()) {
    const ParameterName& nm = parameter_table.names(p);
    // Skips widths and other quantities, and also the line ratios (variant 'P').
    if (quantity(nm) != 'H' || variant(nm) == 'P') continue;
    const int o = name_number(nm);
    if (o > n) continue;
    const bool line1 = line_digit(nm) == '1';
    // The line asked for; a component with one intensity for both lines gives line 2 as line 1
    // only where no line-2 parameter of its own exists (filled below).
    if ((line == '1') != line1) continue;
    int ref_slot = 0;
    if (variant(nm) == 'R') {
      const int d = named_determiner(std::string("HI1") + k, det_modes, o);
      ref_slot = d > 0 ? find_component_parameter(std::string(line1 ? "HI1" : "HI2") + k, d) : 0;
      if (!line1 && ref_slot == 0 && d > 0) ref_slot = find_component_parameter(std::string("HI1") + k, d);
    }
    // A component with no parameter for this line keeps default-constructed entries.
    for (int m = 1; m <= ns; ++m)
      a[static_cast<std::size_t>(o)][static_cast<std::size_t>(m)] =
          ref_slot > 0 ? times(slot_quad(p, m), slot_quad(ref_slot, m)) : slot_quad(p, m);
  }
  return a;
}

const RowValue& at(const Absolutes& a, int o, int m) { return a[static_cast<std::size_t>(o)][static_cast<std::size_t>(m)]; }

// ---- intensity relations (sextets and singlets column 1, doublets column 1) ----

void apply_intensities() {
  const int kind = t().kind;
  const Absolutes a1 = absolute_intensities('1');
  // Only doublets have separate line-2 intensities.
  const Absolutes a2 = kind == kKindDoublet ? absolute_intensities('2') : Absolutes{};
  const bool keep_w = widths_common();
  const bool keep_r = ratios_common();
  for (int p : kind_slots()) {
    ParameterName nm = parameter_table.names(p);
    const int o = name_number(nm);
    if (o > rows()) continue;
    // Doublets rewrite the link block only.
    if (kind == kKindDoublet && !in_block(o)) continue;
    // Sextets and singlets convert their line-1 intensity only; doublets convert both lines.
    const bool intensity = quantity(nm) == 'H' && variant(nm) != 'P' && (line_digit(nm) == '1' || kind == kKindDoublet);
    // Every other name of the kind is renumbered too, except those keeps_its_number protects.
    if (!keeps_its_number(nm, keep_w, keep_r)) renumber(nm);
    if (intensity) {
      const bool line1 = line_digit(nm) == '1';
      const Absolutes& a = line1 ? a1 : a2;
      const int d = intensity_now(o);
      const char mode = mode_letter(nm);
      for (int m = 1; m <= fit_control.series(); ++m) {
        if (d > 0) {
          RowValue ref = at(a, d, m);
          if (!line1 && ref.value == 0.0f) ref = at(a1, d, m);
          put_quad(p, m, over(at(a, o, m), ref));
        } else {
          put_quad(p, m, at(a, o, m));
        }
      }
      // The variant follows the new relation: 'R' for a ratio, 'I' for an absolute value.
      set_variant(nm, d > 0 ? 'R' : 'I');
      if (kind == kKindSextet) set_mode_letter(nm, d < 0 ? 'J' : 'I');
      else if (kind == kKindSinglet) set_mode_letter(nm, d < 0 ? 'O' : 'N');
      else if (!line1) set_mode_letter(nm, d < 0 ? 'O' : 'N');
      else set_mode_letter(nm, d < 0 ? determining_mode(plain_mode(mode)) : plain_mode(mode));
    }
    // The name is stored only after all changes; the values were written directly through
    // put_quad.
    parameter_table.names(p) = nm;
  }
}

// ---- line ratios (sextets 6 and 7, doublets 3) ----

void ratio_pass(std::vector<NewParameter>& add) {
  const int kind = t().kind;
  const RelationTable& open = t().relations_at_open.RatioRef;
  // Rows determined in ratio (r > 0) get no ratio parameters of their own. The others get fresh
  // ones under their new number, with the determining letter when r < 0. Other members are copied
  // from the slot held at opening.
  for (int o = t().block_first; o <= t().block_last; ++o) {
    const int r = ratio_now(o);
    if (r > 0) continue;
    const int number = t().new_component_number(o);
    if (kind == kKindSextet) {
      add.push_back(new_parameter(component_name("HP2S", number, r < 0 ? 'T' : 'S'), t().row_ratio2(o),
                                  from_slot(opening_slot("HP2S", o, open))));
      add.push_back(new_parameter(component_name("HP3S", number, r < 0 ? 'T' : 'S'), t().row_ratio3(o),
                                  from_slot(opening_slot("HP3S", o, open))));
    } else {
      add.push_back(new_parameter(component_name("HP2D", number, r < 0 ? 'O' : 'N'), t().row_ratio2(o),
                                  from_slot(opening_slot("HP2D", o, open))));
    }
  }
  // Every old line ratio in the block is renamed and then blanked; the fresh entries in add
  // replace them.
  for (int p : kind_slots()) {
    ParameterName nm = parameter_table.names(p);
    const int o = name_number(nm);
    if (o > rows() || !in_block(o)) continue;
    if (!keeps_its_number(nm, widths_common(), false)) renumber(nm);
    parameter_table.names(p) = nm;
    if (quantity_code(nm).substr(0, 2) == "HP") blank_slot(p);
  }
}

// ---- width relations (sextets 8, doublets 7, singlets 4) ----

void width_relation_pass(std::vector<NewParameter>& add) {
  const int kind = t().kind;
  const RelationTable& open = t().relations_at_open.WidthRef;
  const std::string k(1, kind_char());
  // Singlets rewrite all rows; sextets and doublets only the link block.
  const int first = kind == kKindSinglet ? 1 : t().block_first, last = kind == kKindSinglet ? rows() : t().block_last;
  for (int o = first; o <= last; ++o) {
    const int w = width_now(o);
    if (w > 0) continue;
    const int number = t().new_component_number(o);
    // A second width exists when the row shows a positive second width. Example: a sextet
    // determiner with two widths gets S01S with 'T' and S02S with 'J'.
    const bool two = kind != kKindSinglet && t().row_width2(o).value > 0.0f;
    const bool det = w < 0;
    char m1 = det ? 'O' : 'N';
    if (kind == kKindSextet) m1 = two ? (det ? 'T' : 'S') : (det ? 'J' : 'I');
    if (kind == kKindDoublet) m1 = two ? (det ? 'O' : 'N') : (det ? 'T' : 'S');
    add.push_back(new_parameter(component_name("S01" + k, number, m1), t().row_width(o),
                                from_slot(opening_slot("S01" + k, o, open))));
    if (two) {
      const char m2 = kind == kKindSextet ? (det ? 'J' : 'I') : (det ? 'O' : 'N');
      add.push_back(new_parameter(component_name("S02" + k, number, m2), t().row_width2(o),
                                  from_slot(opening_slot("S02" + k, o, open))));
    }
  }
  // Every old width in the range is blanked after renaming, and only rows with w <= 0 receive new
  // width parameters.
  for (int p : kind_slots()) {
    ParameterName nm = parameter_table.names(p);
    const int o = name_number(nm);
    if (o > rows() || (kind != kKindSinglet && !in_block(o))) continue;
    if (!keeps_its_number(nm, false, ratios_common())) renumber(nm);
    parameter_table.names(p) = nm;
    if (quantity(nm) == 'S') blank_slot(p);
  }
}

// ---- one width or two (sextets 9, doublets 8) ----

void rebuild_width_list() {
  DeterminingList& l = determining_list;
  // Fills the kind's width list with the global numbers of the determiners in row order, ended by
  // 0 unless full. Example: determiners in rows 2 and 5 give offset+2, offset+5, 0.
  int k = 0;
  for (int o = 1; o <= rows() && k < kMaxKindComponents; ++o)
    if (width_now(o) < 0) l.width_determining_list(++k, t().kind) = offset() + o;
  if (k < kMaxKindComponents) l.width_determining_list(k + 1, t().kind) = 0;
}

void width_structure_pass(std::vector<NewParameter>& add) {
  const int kind = t().kind;
  const int c2 = kind == kKindSextet ? 9 : 8;
  const std::string s1 = kind == kKindSextet ? "S01S" : "S01D", s2 = kind == kKindSextet ? "S02S" : "S02D";
  // The product is 0 as soon as any row has no width relation.
  int product = 1;
  for (int o = 1; o <= rows(); ++o) product *= width_now(o);
  if (kind == kKindSextet) rebuild_width_list();
  // When every row has a relation and one width is common, the new widths are numbered 1.
  const bool keep01 = product != 0 && widths_common();
  for (int o = 1; o <= rows(); ++o) {
    const int w = width_now(o);
    if (w > 0) continue;
    const bool det = w < 0;
    const int number = keep01 ? 1 : t().new_component_number(o);
    const RowValue w1 = t().row_width(o), w2 = t().row_width2(o);
    const int own1 = find_component_parameter(s1, o), own2 = find_component_parameter(s2, o);
    // A cell value below 1 (read-only or 0) asks for one width. Otherwise the row gets S02 from
    // the second width (or the first when there is none) and S01 from the first.
    if (t().cell(c2, o) < 1) {
      const char mode = kind == kKindSextet ? (det ? 'J' : 'I') : (det ? 'T' : 'S');
      // Two widths of its own become one: their mean in every member.
      std::function<RowValue(int)> source = from_slot(own1);
      if (own1 > 0 && own2 > 0) source = [own1, own2](int m) { return merged(slot_quad(own1, m), slot_quad(own2, m)); };
      add.push_back(new_parameter(component_name(s1, number, mode), w2.value > 0.0f ? merged(w1, w2) : w1, source));
    } else {
      const char m2 = kind == kKindSextet ? (det ? 'J' : 'I') : (det ? 'O' : 'N');
      const char m1 = kind == kKindSextet ? (det ? 'T' : 'S') : (det ? 'O' : 'N');
      add.push_back(new_parameter(component_name(s2, number, m2), w2.value > 0.0f ? w2 : w1,
                                  from_slot(own2 > 0 ? own2 : own1)));
      add.push_back(new_parameter(component_name(s1, number, m1), w1, from_slot(own1)));
    }
  }
  // Every old width slot is blanked; only sextets protect names through keeps_its_number.
  for (int p : kind_slots()) {
    ParameterName nm = parameter_table.names(p);
    if (name_number(nm) > rows()) continue;
    if (!(kind == kKindSextet && keeps_its_number(nm, false, ratios_common()))) renumber(nm);
    parameter_table.names(p) = nm;
    if (quantity(nm) == 'S') blank_slot(p);
  }
}

// ---- quadrupole shift (sextets 4) ----

void quadrupole_pass(std::vector<NewParameter>& add) {
  for (int o = 1; o <= rows(); ++o) {
    // A read-only column-4 cell drops an existing shift; an editable cell without one adds a shift
    // of 0 with error 1 and bounds 0..0, named with row number o.
    const int q = find_component_parameter("P01S", o, "Q");
    if (t().cell(4, o) < 0 && q > 0) blank_slot(q);
    if (t().cell(4, o) > 0 && q == 0) add.push_back(new_parameter(component_name("P01S", o, 'Q'), RowValue{0.0f, 1.0f, 0.0f, 0.0f}));
  }
}

// ---- line-2 intensity of doublets (2) ----

// The doublets tied to o in intensity follow its line structure: one ratio for both lines, or a
// line-2 ratio equal to the line-1 ratio (the same share of each line).
void tied_follow_line2(int o, bool two_lines, std::vector<NewParameter>& add) {
  // Only components determined by o in intensity are touched, and only if they have a line-1
  // ratio.
  for (int x = 1; x <= rows(); ++x) {
    if (intensity_now(x) != o) continue;
    const int r1 = find_component_parameter("HR1D", x);
    const int r2 = find_component_parameter("HR2D", x);
    if (r1 == 0) continue;
    if (!two_lines && r2 > 0) {
      blank_slot(r2);
      set_mode_letter(parameter_table.names(r1), 'S');
    } else if (two_lines && r2 == 0) {
      set_mode_letter(parameter_table.names(r1), 'N');
      // The shown value is taken from r1 itself, so source(k) always equals it and every member
      // copies r1's values.
      add.push_back(new_parameter(component_name("HR2D", x, 'N'), slot_quad(r1, summary_view.current_spectrum),
                                  from_slot(r1)));
    }
  }
}

void line2_pass(std::vector<NewParameter>& add) {
  for (int o = 1; o <= rows(); ++o) {
    const int i1 = find_component_parameter("HI1D", o);
    const int i2 = find_component_parameter("HI2D", o);
    const int rp = find_component_parameter("HP2D", o);
    if (i1 == 0) continue;
    const bool det = intensity_now(o) < 0;
    ParameterName& n1 = parameter_table.names(i1);
    // Example of the mean: 4 and 6 with errors 0.3 and 0.4 give 5 with error 0.5·sqrt(0.09+0.16) =
    // 0.25. The bounds widen to cover both lines.
    if (t().cell(2, o) < 0 && i2 > 0) {
      // One intensity for both lines: the mean of the two.
      for (int m = 1; m <= fit_control.series(); ++m) {
        const RowValue a = slot_quad(i1, m), b = slot_quad(i2, m);
        RowValue q;
        q.value = (a.value + b.value) * 0.5f;
        q.error = 0.5f * std::sqrt(a.error * a.error + b.error * b.error);
        q.lower = std::min(a.lower, b.lower);
        q.upper = std::max(a.upper, b.upper);
        put_quad(i1, m, q);
      }
      blank_slot(i2);
      set_mode_letter(n1, det ? 'T' : 'S');
      tied_follow_line2(o, false, add);
    } else if (t().cell(2, o) > 0 && i2 == 0 && rp == 0) {
      // Two absolute line intensities, line 2 starting from line 1.
      set_mode_letter(n1, det ? 'O' : 'N');
      add.push_back(new_parameter(component_name("HI2D", o, det ? 'O' : 'N'), slot_quad(i1, summary_view.current_spectrum),
                                  from_slot(i1)));
      tied_follow_line2(o, true, add);
    } else if (t().cell(2, o) > 0 && rp > 0 && t().cell(3, o) == 0) {
      // The line ratio becomes the absolute intensity of line 2.
      set_mode_letter(n1, det ? 'O' : 'N');
      ParameterName& np = parameter_table.names(rp);
      set_variant(np, 'I');
      // The value and bounds are ratio times line-1 intensity. The error follows converted_error
      // when both are positive, is 1 when both are non-zero but one is negative, and otherwise is
      // the non-zero side's error.
      for (int m = 1; m <= fit_control.series(); ++m) {
        const RowValue r = slot_quad(rp, m), v = slot_quad(i1, m);
        RowValue q;
        q.value = r.value * v.value;
        q.lower = r.lower * v.lower;
        q.upper = r.upper * v.upper;
        if (r.value > 0.0f && v.value > 0.0f) q.error = converted_error(r.error == 0.0f && v.error == 0.0f, q.value, r.value, r.error, v.value, v.error);
        else if (r.value != 0.0f && v.value != 0.0f) q.error = 1.0f;
        else q.error = r.value == 0.0f ? v.error : r.error;
        put_quad(rp, m, q);
      }
    }
  }
  // The doublets that keep a line ratio of their own come last, each group in its order.
  std::vector<int> number(static_cast<std::size_t>(rows() + 1), 0);
  // Pass 0 numbers the rows without a line ratio of their own, pass 1 those with one. Example:
  // rows 1..3 where only row 2 has its own ratio give 1→1, 3→2, 2→3.
  int next = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (int o = 1; o <= rows(); ++o) {
      const int rp = find_component_parameter("HP2D", o);
      const bool own_ratio = rp > 0 && variant(parameter_table.names(rp)) == 'P';
      if (own_ratio == (pass == 1)) number[static_cast<std::size_t>(o)] = ++next;
    }
  for (int p : kind_slots()) {
    ParameterName nm = parameter_table.names(p);
    const int o = name_number(nm);
    // Blank names belong to slots emptied above. Here the number is kept according to
    // component_flags rather than widths_common.
    if (nm.trimmed().empty() || o > rows()) continue;
    if (!keeps_its_number(nm, component_flags.width_link_mode, component_flags.ratio_link_mode))
      set_name_number(nm, number[static_cast<std::size_t>(o)]);
    parameter_table.names(p) = nm;
  }
  // New parameters were named with row numbers, so they take the same display numbers.
  for (NewParameter& n : add) {
    const int o = name_number(n.name);
    if (o >= 1 && o <= rows()) set_name_number(n.name, number[static_cast<std::size_t>(o)]);
  }
}

}  // namespace

int changed_link_column() {
  const SummaryTable& s = t();
  const int kind = s.kind;
  auto relation_changed = [&](const RelationTable& now, const RelationTable& open) {
    // Only rows 1..rows of the kind's column are compared.
    for (int o = 1; o <= s.rows; ++o)
      if (now(o, kind) != open(o, kind)) return true;
    return false;
  };
  auto signs_changed = [&](int c) {
    for (int o = 1; o <= s.rows; ++o)
      if ((s.cell(c, o) < 0 ? -1 : 1) != s.cell_state_snapshot(c, o)) return true;
    return false;
  };
  const ComponentRelations& now = component_relations;
  const ComponentRelations& open = s.relations_at_open;
  const bool intensity = relation_changed(now.IntensityRef, open.IntensityRef);
  // Singlets have no line-ratio relation.
  const bool ratio = kind != kKindSinglet && relation_changed(now.RatioRef, open.RatioRef);
  const bool width = relation_changed(now.WidthRef, open.WidthRef);
  std::vector<int> changed;
  if (intensity) changed.push_back(1);
  if (ratio) changed.push_back(kind == kKindSextet ? 6 : 3);
  if (width) changed.push_back(kind == kKindSextet ? 8 : kind == kKindDoublet ? 7 : 4);
  if (kind == kKindSextet && signs_changed(4)) changed.push_back(4);
  if (kind != kKindSinglet && !width && signs_changed(kind == kKindSextet ? 9 : 8)) changed.push_back(kind == kKindSextet ? 9 : 8);
  if (kind == kKindDoublet && !intensity && signs_changed(2)) changed.push_back(2);
  if (changed.empty()) return 0;
  // The column last worked on wins (the locks keep the others as they were).
  int last = s.selected_column;
  // The sextet's second ratio column 7 belongs to the ratio pass of column 6.
  if (kind == kKindSextet && last == 7) last = 6;
  for (int c : changed)
    if (c == last) return c;
  // Example: a sextet with changed intensity and width relations returns 8 when column 8 was
  // selected, and 1 otherwise.
  return changed.front();
}

bool apply_summary_links() {
  const int column = changed_link_column();
  if (column == 0) return true;
  // Taken before any pass renames or blanks slots, so restore undoes those as well.
  const ModelSnapshot before;
  std::vector<NewParameter> add;
  const int kind = t().kind;
  if (column == 1) apply_intensities();
  else if ((kind == kKindSextet && column == 6) || (kind == kKindDoublet && column == 3)) ratio_pass(add);
  else if ((kind == kKindSextet && column == 8) || (kind == kKindDoublet && column == 7) || (kind == kKindSinglet && column == 4)) width_relation_pass(add);
  else if ((kind == kKindSextet && column == 9) || (kind == kKindDoublet && column == 8)) width_structure_pass(add);
  else if (kind == kKindSextet && column == 4) quadrupole_pass(add);
  else if (kind == kKindDoublet && column == 2) line2_pass(add);
  // Runs after the pass and before new parameters are appended.
  compact_slots();
  if (!append_all(add)) {
    before.restore();
    platform::message_box("Cannot be set! Too many parameters!", "Error", platform::kOk, platform::kIconWarning);
    return false;
  }
  return true;
}

}  // namespace pelmar
