/*
 * Holds the state of the one open summary table and the host of the applied flags, with small
 * helpers the table code calls: global component numbers by kind, relation lookups for the open
 * table's kind, the merge of two widths and a slot's working-copy values. The default host answers
 * each kind from a file-local array of flags. reset_summary_host clears that array and installs
 * the default host again, replacing any host set elsewhere.
 */
#include "summary/summary_records.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/component_state.h"
#include "common/model_records.h"
#include "model/component_lookup.h"

namespace pelmar {

SummaryView summary_view;
SummaryTable summary_table;
SummaryUnits summary_units;

namespace {

std::array<bool, 4> g_own_flags{};

SummaryHost default_host() {
  SummaryHost h;
  // A kind outside sextet..singlet falls back to entry 0, so every int gives a valid reference;
  // such kinds all share that one flag.
  h.applied = [](int kind) -> bool& { return g_own_flags[static_cast<std::size_t>(kind >= kKindSextet && kind <= kKindSinglet ? kind : 0)]; };
  return h;
}

}  // namespace

SummaryHost& summary_host() {
  // Built on first use; later calls return the same host, which reset_summary_host overwrites.
  static SummaryHost host = default_host();
  return host;
}

void reset_summary_host() {
  g_own_flags.fill(false);
  summary_host() = default_host();
}

bool& applied_flag(int kind) { return summary_host().applied(kind); }

int component_first_slot() { return component_slot_range().first; }
int component_last_slot() { return component_slot_range().last; }

// Components are numbered globally with sextets first, then doublets, then singlets; e.g. with 3
// sextets and 2 doublets, singlet 1 is global 6.
int summary_global(int kind, int i) {
  if (kind == kKindDoublet) return component_counts.sextets() + i;
  if (kind == kKindSinglet) return component_counts.sextets() + component_counts.doublets() + i;
  return i;
}

int intensity_ref(int i) { return component_relations.IntensityRef(i, summary_table.kind); }
int ratio_ref(int i) { return component_relations.RatioRef(i, summary_table.kind); }
int width_ref(int i) { return component_relations.WidthRef(i, summary_table.kind); }

RowValue merged(const RowValue& a, const RowValue& b) {
  RowValue q;
  q.value = (a.value + b.value) * 0.5f;
  // Errors add in quadrature: 0.03 and 0.04 give 0.05.
  q.error = std::sqrt(a.error * a.error + b.error * b.error);
  // A zero bound counts as unset, so if either side is unset the merged bound stays unset.
  q.lower = a.lower != 0.0f && b.lower != 0.0f ? std::min(a.lower, b.lower) : 0.0f;
  q.upper = a.upper != 0.0f && b.upper != 0.0f ? std::max(a.upper, b.upper) : 0.0f;
  return q;
}

RowValue quad_of(int slot) {
  const SummaryView& v = summary_view;
  // A slot of 0 or below gives all zeros.
  if (slot <= 0) return {};
  return {v.view_value(slot), v.view_error(slot), v.view_lower(slot), v.view_upper(slot)};
}

}  // namespace pelmar
