#include "components/component_deletion.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "components/parameter_names.h"
#include "components/slot_edits.h"
#include "model/component_lookup.h"
#include "model/model_columns.h"

namespace pelmar {

namespace {

// The relation entries of the kind, 0 for numbers outside 1..count.
struct Relations {
  int kind;
  int count;
  int entry(const RelationTable& t, int m) const { return m >= 1 && m <= count ? t(m, kind) : 0; }
  int I(int m) const { return entry(component_relations.IntensityRef, m); }
  int R(int m) const { return entry(component_relations.RatioRef, m); }
  int W(int m) const { return entry(component_relations.WidthRef, m); }
};

bool begins(const ParameterName& name, std::string_view prefix) { return name.view().substr(0, prefix.size()) == prefix; }

// Replaces the mode letter `from` by `to`; other letters stay.
void swap_mode(ParameterName& name, char from, char to) {
  if (mode_letter(name) == from) set_mode_letter(name, to);
}

// The independent form of a determining mode letter, by the kind's pairs.
void make_plain(ParameterName& name, char kind_letter) {
  switch (kind_letter) {
    case 'L': swap_mode(name, 'O', 'N'); break;
    case 'D': swap_mode(name, 'T', 'S'); swap_mode(name, 'O', 'N'); break;
    case 'S': swap_mode(name, 'J', 'I'); swap_mode(name, 'T', 'S'); break;
    default: break;
  }
}

// The first component parameter of number d among the codes, or 0.
int first_of(std::initializer_list<std::string_view> codes, int d) {
  const SlotRange r = component_slot_range();
  for (int i = r.first; i <= r.last; ++i) {
    const ParameterName& name = parameter_table.names(i);
    if (name_number(name) != d) continue;
    for (std::string_view code : codes)
      if (begins(name, code)) return i;
  }
  return 0;
}

// Determining component d keeps its intensity for itself: its only dependent is deleted.
void release_intensity(char kind, int d) {
  if (kind == 'L') {
    if (const int i = first_of({"HI1L"}, d)) swap_mode(parameter_table.names(i), 'O', 'N');
  } else if (kind == 'D') {
    if (const int i = first_of({"HI1D", "HI2D"}, d)) {
      ParameterName& name = parameter_table.names(i);
      if (begins(name, "HI1D")) swap_mode(name, 'T', 'S');
      swap_mode(name, 'O', 'N');
    }
  } else {
    const SlotRange r = component_slot_range();
    for (int i = r.first; i <= r.last; ++i) {
      ParameterName& name = parameter_table.names(i);
      if (begins(name, "HI") && kind_letter(name) == 'S' && name_number(name) == d) {
        set_mode_letter(name, 'I');
        break;
      }
    }
  }
}

// The deleted determining component n passes its intensity a to component n+1, whose ratio
// becomes an absolute intensity b = a·ratio; the other components tied to n become ratios to it.
void hand_over_intensity(const Relations& rel, char kind, int n, float a, int k) {
  const SlotRange r = component_slot_range();
  int next = 0;
  for (int i = r.first; i <= r.last && next == 0; ++i) {
    const ParameterName& name = parameter_table.names(i);
    const bool ratio = kind == 'L' ? begins(name, "HR1L") : begins(name, "HR") && kind_letter(name) == kind;
    if (ratio && name_number(name) == n + 1) next = i;
  }
  if (next == 0) return;
  ParameterName& name = parameter_table.names(next);
  name[1] = 'I';
  if (rel.I(n + 2) > 0) set_mode_letter(name, kind == 'L' ? 'O' : kind == 'D' ? 'T' : 'J');
  float& b = parameter_table.values(next, k);
  b = a * b;
  if (b == 0.0f || !std::isfinite(a / b)) return;
  const float factor = a / b;
  for (int i = r.first; i <= r.last; ++i) {
    const ParameterName& other = parameter_table.names(i);
    if (i == next || !begins(other, "HR") || kind_letter(other) != kind) continue;
    const int m = name_number(other);
    if (m > n + 1 && rel.I(m) == n) parameter_table.values(i, k) *= factor;
  }
}

// The parameters of component n itself: removed, or kept with number n for the component that
// takes the number when they are shared with the components tied to n.
void remove_own_parameters(const Relations& rel, char kind, int n, int k, bool last_of_kind) {
  const SlotRange r = component_slot_range();
  bool handed_over = false;
  for (int i = r.first; i <= r.last; ++i) {
    ParameterName& name = parameter_table.names(i);
    if (kind_letter(name) != kind || name_number(name) != n) continue;
    const char quantity = name[0];
    const bool line_ratio = begins(name, "HP") && kind != 'L';
    if (quantity == 'H' && !line_ratio) {
      if (rel.I(n) > 0 && rel.I(n - 1) < 0 && rel.I(n + 1) <= 0) release_intensity(kind, rel.I(n));
      // Only the first intensity of a determining component is handed over.
      if (rel.I(n) < 0 && !handed_over) {
        handed_over = true;
        hand_over_intensity(rel, kind, n, parameter_table.values(i, k), k);
      }
      blank_slot(i);
    } else if (quantity == 'S') {
      if (rel.W(n) < 0) {
        if (rel.W(n + 2) <= 0) make_plain(name, kind);
      } else if (rel.W(n) == 0) {
        blank_slot(i);
      }
    } else if (line_ratio) {
      if (rel.R(n) < 0) {
        if (rel.R(n + 2) <= 0) set_mode_letter(name, kind == 'D' ? 'N' : 'S');
      } else if (rel.R(n) == 0) {
        blank_slot(i);
      }
    } else if (quantity == 'D') {
      // The distribution coefficient shared by the distribution components passes to the next
      // one; the last component of the kind takes it along.
      const bool shared = (kind == 'S' && begins(name, "DK1S") && (mode_letter(name) == 'F' || mode_letter(name) == 'C')) ||
                          (kind == 'D' && begins(name, "DK1D") && mode_letter(name) == 'Q');
      if (!shared || last_of_kind) blank_slot(i);
    } else {
      blank_slot(i);
    }
  }
}

// Ties of width and line ratio that the deletion of the only dependent n breaks.
void release_width_and_ratio(const Relations& rel, char kind, int n) {
  if (rel.W(n) > 0 && rel.W(n - 1) < 0 && rel.W(n + 1) <= 0) {
    const int d = rel.W(n);
    if (kind == 'L') {
      if (const int i = first_of({"S01L"}, d)) swap_mode(parameter_table.names(i), 'O', 'N');
    } else if (const int i = kind == 'D' ? first_of({"S01D", "S02D"}, d) : first_of({"S01S", "S02S"}, d)) {
      ParameterName& name = parameter_table.names(i);
      if (kind == 'D') {
        if (begins(name, "S01D")) swap_mode(name, 'T', 'S');
        swap_mode(name, 'O', 'N');
      } else {
        swap_mode(name, 'J', 'I');
        if (begins(name, "S01S")) swap_mode(name, 'T', 'S');
      }
    }
  }
  if (kind == 'L' || !(rel.R(n) > 0 && rel.R(n - 1) < 0 && rel.R(n + 1) <= 0)) return;
  const int d = rel.R(n);
  if (kind == 'D') {
    if (const int i = first_of({"HP2D"}, d)) set_mode_letter(parameter_table.names(i), 'N');
    return;
  }
  const SlotRange r = component_slot_range();
  for (int i = r.first; i <= r.last; ++i) {
    ParameterName& name = parameter_table.names(i);
    if ((begins(name, "HP2S") || begins(name, "HP3S")) && name_number(name) == d) set_mode_letter(name, 'S');
  }
}

}  // namespace

int delete_component_parameters(int kind, int n, int k) {
  if (kind < 1 || kind > kRelationKinds || k < 1 || k > kMaxSpectra) return -1;
  const int count = component_counts.component_counts(kind);
  if (n < 1 || n > count) return -1;
  const char letter = kind_letter_of(kind);
  const Relations rel{kind, count};

  remove_own_parameters(rel, letter, n, k, n == count);
  release_width_and_ratio(rel, letter, n);
  // The later components of the kind move down one number (the names blanked above are skipped).
  const SlotRange r = component_slot_range();
  for (int i = r.first; i <= r.last; ++i) {
    ParameterName& name = parameter_table.names(i);
    if (kind_letter(name) != letter || name.trimmed().empty()) continue;
    if (const int m = name_number(name); m > n) set_name_number(name, m - 1);
  }

  for (RelationTable* t : {&component_relations.IntensityRef, &component_relations.RatioRef,
                           &component_relations.WidthRef})
    (*t)(count, kind) = 0;
  component_counts.component_counts(kind) = count - 1;
  write_component_count(kind, count - 1);
  if (component_counts.sextets() == 0) {
    component_slots.sextet_ratio2_slot = 0;
    component_slots.sextet_ratio3_slot = 0;
  }

  compact_slots();
  const int left = component_counts.sextets() + component_counts.doublets() + component_counts.singlets();
  if (left == 0 && model_description.transmission_mode != 0) {
    for (int source = 1; source <= 3; ++source) blank_slot(model_description.source_param(source));
    model_description.transmission_mode = 0;
    model_description.model_code = "000000";
    compact_slots();
  }
  return left;
}

}  // namespace pelmar
