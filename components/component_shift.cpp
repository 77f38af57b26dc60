/*
 * Moves the current sextet, doublet or singlet to another number within its kind by rewriting the
 * component number in its parameter names and in those of the components it passes. In the three
 * relation tables (IntensityRef, RatioRef, WidthRef), an entry above 0 ties a component to a
 * determining one, and an entry below 0 marks it as determining. shift_offer reads these tables to
 * decide whether each direction keeps groups whole. The two shift routines ask shift_offer again,
 * pick the target number and hand it to move_component. move_component permutes the names, the
 * three relation tables and the selection mark of spectrum k together, so they keep agreeing.
 */
#include "components/component_shift.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/state_records.h"
#include "components/parameter_names.h"
#include "model/component_lookup.h"
#include "model/model_columns.h"
#include "results/distribution_tables.h"

namespace pelmar {

namespace {

// The relation entries of one kind; entries outside the tables count as independent.
struct Relations {
  int kind;
  int entry(const RelationTable& t, int m) const { return m >= 0 && m <= kMaxKindComponents ? t(m, kind) : 0; }
  int I(int m) const { return entry(component_relations.IntensityRef, m); }
  int R(int m) const { return entry(component_relations.RatioRef, m); }
  int W(int m) const { return entry(component_relations.WidthRef, m); }
  // m follows a determining component in a relation that binds the order.
  bool follows(int m) const {
    // A ratio or width tie does not bind the order while its link mode is on, because component
    // 1's value then serves the whole kind.
    return I(m) > 0 || (R(m) > 0 && !state_flags.ratio_link_mode) || (W(m) > 0 && !state_flags.width_link_mode);
  }
};

// The kind of the current component and its number within the kind.
struct Place {
  int kind = 0;
  int n = 0;
};

// Kind 0 means the current component is not in a kind that has relations. n counts from 1 within
// the kind, because first_global_of_kind gives the number of components before the kind.
Place current_place() {
  const int c = current_component_state.current_component;
  const int kind = kind_of_component(c);
  if (kind < 1 || kind > kRelationKinds) return {};
  return {kind, c - first_global_of_kind(kind)};
}

// True when any parameter has a nonzero series link in spectrum k.
bool series_linked(int k) {
  for (int i = 1; i <= fit_control.params(); ++i)
    if (parameter_table.series_link(i, k) != 0) return true;
  return false;
}

// Names that keep their number: the parameters component 1 shares with the whole kind while a
// link mode is on, and the distribution coefficient of the kind.
bool exempt(const ParameterName& name, char kind) {
  const std::string_view v = name.trimmed();
  const bool width = state_flags.width_link_mode, ratio = state_flags.ratio_link_mode;
  const char mode = mode_letter(name);
  // These names keep their number so that they stay with component 1, or with the kind, whatever
  // moves.
  switch (kind) {
    case 'L': return width && v == "S01L01O";
    case 'D':
      return (ratio && v == "HP2D01O") || (width && (v == "S01D01T" || v == "S01D01O" || v == "S02D01O")) ||
             (v.substr(0, 2) == "DK" && mode == 'Q');
    case 'S':
      return (ratio && v.substr(0, 2) == "HP" && name.view().substr(3, 4) == "S01T") ||
             (width && (v == "S01S01J" || v == "S01S01T" || v == "S02S01J")) ||
             (v.substr(0, 2) == "DK" && (mode == 'F' || mode == 'C'));
    default: return false;
  }
}

// Component n of the kind takes number m; those between move one place towards n.  The names and
// the relation tables follow the same permutation, and the current component moves with it.
void move_component(int k, const Place& p, int m) {
  const int n = p.n;
  // Example with n = 2 and m = 5: component 2 becomes 5, components 3, 4 and 5 become 2, 3 and 4,
  // and the others keep their numbers.
  const auto renumbered = [n, m](int c) {
    if (c == n) return m;
    if (m > n && c > n && c <= m) return c - 1;
    if (m < n && c >= m && c < n) return c + 1;
    return c;
  };
  const char letter = kind_letter_of(p.kind);
  const SlotRange r = component_slot_range();
  for (int i = r.first; i <= r.last; ++i) {
    ParameterName& name = parameter_table.names(i);
    // Names of other kinds, exempt names and names without a number of 1 or more are left alone.
    if (kind_letter(name) != letter || exempt(name, letter)) continue;
    if (const int c = name_number(name); c >= 1) set_name_number(name, renumbered(c));
  }
  const int count = std::clamp(component_counts.component_counts(p.kind), 0, kMaxKindComponents);
  for (RelationTable* table : {&component_relations.IntensityRef, &component_relations.RatioRef,
                               &component_relations.WidthRef}) {
    // The entries are copied first, because writing in place would overwrite rows that are still
    // to be read. References above 0 are renumbered too, so ties point at the moved determining
    // component, while 0 and negative entries are kept as they are.
    std::array<int, kMaxKindComponents + 1> old{};
    for (int c = 1; c <= count; ++c) old[static_cast<std::size_t>(c)] = (*table)(c, p.kind);
    for (int c = 1; c <= count; ++c) {
      const int v = old[static_cast<std::size_t>(c)];
      (*table)(renumbered(c), p.kind) = v > 0 ? renumbered(v) : v;
    }
  }
  CurrentComponent& current = current_component_state;
  // The mark leaves the old row and goes to the new global number, which shifts by the same m - n.
  component_selection(std::clamp(current.current_component, 0, kSelectionRows), k) = 0;
  current.current_component += m - n;
  component_selection(std::clamp(current.current_component, 0, kSelectionRows), k) = kSelectedCurrent;
}

}  // namespace

const char* shift_status_note() { return fit_control.spectrum_count > 1 ? kShiftOffInSeriesText : ""; }

ShiftOffer shift_offer(int k) {
  if (fit_control.spectrum_count > 1) return {false, false};
  ShiftOffer offer;
  const CurrentComponent& current = current_component_state;
  const int kind = current.current_kind;
  if (kind < 1 || kind > kRelationKinds) return offer;
  int n = current.current_component;
  // Kinds are numbered sextets, doublets, singlets, so the counts of the kinds before this one are
  // subtracted.
  if (kind > 1) n -= component_counts.sextets();
  if (kind > 2) n -= component_counts.doublets();
  const int count = component_counts.component_counts(kind);
  const Relations rel{kind};
  const auto I = [&](int m) { return rel.I(m); };
  const auto R = [&](int m) { return rel.R(m); };
  const auto W = [&](int m) { return rel.W(m); };
  const StateFlags& s = state_flags;
  // A determining component never moves, nor does any component while a parameter of spectrum k is
  // linked across the series.
  if (I(n) < 0 || (R(n) < 0 && !s.ratio_link_mode) || (W(n) < 0 && !s.width_link_mode) ||
      series_linked(std::clamp(k, 1, kMaxSpectra)))
    return {false, false};
  const DistributionParameterSlots& d = distribution_parameter_slots;
  const int global = current.current_component;
  // Down is refused for the last component, for the last member of a group (the next one is not
  // tied the same way) and just before the first distribution component.
  if (n == count || (I(n) > 0 && I(n + 1) <= 0) || (R(n) > 0 && R(n + 1) <= 0) || (W(n) > 0 && W(n + 1) <= 0) ||
      (kind == kKindSextet && global == d.distribution_sextet - 1) || (kind == kKindDoublet && global == d.distribution_doublet - 1))
    offer.down = false;
  if (n <= 0) return offer;
  if (n == 1) {
    offer.up = false;
    return offer;
  }
  // Up is refused when the component is tied and directly follows a tied one, or directly follows
  // its determining component, or when it is the first distribution component.
  const bool follows_determining = (I(n) == 0 && I(n - 1) > 0) || (R(n) == 0 && R(n - 1) > 0) ||
                                   (W(n) == 0 && W(n - 1) > 0);
  const bool tied = I(n) != 0 || (R(n) != 0 && !s.ratio_link_mode) || (W(n) != 0 && !s.width_link_mode);
  if ((I(n) > 0 && I(n - 1) < 0) || (R(n) > 0 && R(n - 1) < 0 && !s.ratio_link_mode) ||
      (W(n) > 0 && W(n - 1) < 0 && !s.width_link_mode) || (follows_determining && tied) ||
      (kind == kKindSextet && global == d.distribution_sextet) || (kind == kKindDoublet && global == d.distribution_doublet))
    offer.up = false;
  return offer;
}

int shift_component_down(int k) {
  const Place p = current_place();
  if (p.kind == 0) return 0;
  current_component_state.current_kind = p.kind;
  const int count = component_counts.component_counts(p.kind);
  if (p.n >= count || !shift_offer(k).down) return 0;
  const Relations rel{p.kind};
  const int n = p.n;
  int m = n + 1;
  const bool next_determines = rel.I(n + 1) < 0 || rel.R(n + 1) < 0 || rel.W(n + 1) < 0;
  // Example: component 2 is independent, 3 is determining, 4 and 5 follow it and 6 is independent.
  // j stops at 6, so m = 5, and components 3 to 5 move to 2 to 4.
  if (!rel.follows(n) && next_determines) {
    // The group of component n + 1 is passed as a whole.
    int j = n + 2;
    while (j <= count && rel.follows(j)) ++j;
    m = j - 1;
  }
  move_component(k, p, m);
  return 1;
}

int shift_component_up(int k) {
  const Place p = current_place();
  if (p.kind == 0) return 0;
  current_component_state.current_kind = p.kind;
  if (p.n <= 1 || !shift_offer(k).up) return 0;
  const Relations rel{p.kind};
  const int n = p.n;
  int m = n - 1;
  const bool previous_follows = rel.I(n - 1) > 0 || rel.R(n - 1) > 0 || rel.W(n - 1) > 0;
  // Example: component 6 is independent, 4 and 5 follow and 3 is determining. The loop stops at j
  // = 3, so m = 3 and the group moves to 4 to 6.
  if (!rel.follows(n) && previous_follows) {
    // The group ending at component n − 1 is passed as a whole, up to its determining component.
    int j = n - 1;
    while (j > 1 && rel.follows(j)) --j;
    m = j;
  }
  move_component(k, p, m);
  return 1;
}

}  // namespace pelmar
