/*
 * Edits the shared parameter table by moving whole slots through take, put and clear, so that
 * every spectrum's value, error entry, bounds, series link and working link stays under its own
 * name. Each edit that changes the slot count sets fit_control.param_count and then calls
 * refresh_trailing_slots, so the SCORR and source slot numbers in model_description are found
 * again by name. The renumbering helpers rewrite the numbers in the names of the component range.
 * insert_relation_entries shifts the three relation tables of a kind, and write_component_count
 * writes a kind's count into the model code.
 */
#include "components/slot_edits.h"

#include <algorithm>

#include "common/fit_control.h"
#include "common/model_description.h"
#include "components/component_records.h"
#include "components/parameter_names.h"
#include "model/model_columns.h"

namespace pelmar {

namespace {

// Everything one slot holds, in every spectrum.
struct SlotContent {
  ParameterName name;
  Array1<float, kMaxSpectra> value, error, lower, upper;
  Array1<int, kMaxSpectra> link, link_work;
};

// Copies all kMaxSpectra columns, not only the spectra of the series, so a move carries every
// column along.
SlotContent take(int slot) {
  ParameterTable& t = parameter_table;
  SlotContent c;
  c.name = t.names(slot);
  for (int k = 1; k <= kMaxSpectra; ++k) {
    c.value(k) = t.values(slot, k);
    c.error(k) = t.errors(slot, k);
    c.lower(k) = t.lower(slot, k);
    c.upper(k) = t.upper(slot, k);
    c.link(k) = t.series_link(slot, k);
    c.link_work(k) = series_link_work.link_work(slot, k);
  }
  return c;
}

void put(int slot, const SlotContent& c) {
  ParameterTable& t = parameter_table;
  t.names(slot) = c.name;
  for (int k = 1; k <= kMaxSpectra; ++k) {
    t.values(slot, k) = c.value(k);
    t.errors(slot, k) = c.error(k);
    t.lower(slot, k) = c.lower(k);
    t.upper(slot, k) = c.upper(k);
    t.series_link(slot, k) = c.link(k);
    series_link_work.link_work(slot, k) = c.link_work(k);
  }
}

// A default-constructed SlotContent overwrites the slot in every spectrum.
void clear(int slot) { put(slot, SlotContent{}); }

int param_count() { return fit_control.params(); }

}  // namespace

// `at` may be npar+1, which appends. Example: npar=10, at=8, count=2 moves slots 10, 9, 8 to 12,
// 11, 10 and clears 8 and 9.
bool open_slots_at(int at, int count) {
  const int npar = param_count();
  if (count <= 0 || at < 1 || at > npar + 1 || npar + count > kMaxSlots) return false;
  // Runs from the top down, because copying upwards from `at` would overwrite slot i+count before
  // it was taken.
  for (int i = npar; i >= at; --i) put(i + count, take(i));
  for (int i = at; i < at + count; ++i) clear(i);
  fit_control.param_count = npar + count;
  refresh_trailing_slots();
  return true;
}

void remove_slots(int at, int count) {
  const int npar = param_count();
  if (count <= 0 || at < 1 || at > npar) return;
  // The count is clipped to the slots that exist from `at` on. Example: npar=10, at=9, count=5
  // gives count 2; the shifting loop does not run, and slots 9 and 10 are cleared, leaving npar 8.
  count = std::min(count, npar - at + 1);
  for (int i = at; i + count <= npar; ++i) put(i, take(i + count));
  for (int i = npar - count + 1; i <= npar; ++i) clear(i);
  fit_control.param_count = npar - count;
  refresh_trailing_slots();
}

int open_component_slots(int count) {
  const int last = component_slot_range().last;
  return open_slots_at(last + 1, count) ? last + 1 : 0;
}

void write_new_parameter(int slot, const ParameterName& name, const SlotValues& v) {
  SlotContent c;
  c.name = name;
  c.value.fill(v.value);
  c.error.fill(v.error);
  c.lower.fill(v.lower);
  c.upper.fill(v.upper);
  put(slot, c);
}

// The source is taken before the slots are opened, because opening moves the trailing slots up and
// would shift a source that lies among them.
int open_copy_of_slot(int source, const ParameterName& name) {
  SlotContent copy = take(source);
  copy.name = name;
  // The links are cleared so that the copy is not tied in the series as its source was.
  copy.link = {};
  copy.link_work = {};
  const int added = open_component_slots(1);
  if (added > 0) put(added, copy);
  return added;
}

void move_slot(int from, int to) {
  const int npar = param_count();
  // Example: from=2, to=5 shifts slots 3, 4, 5 down to 2, 3, 4 and puts the moved content at 5.
  // The count is unchanged, but the trailing slots may have moved, so they are found again.
  if (from < 1 || to < 1 || from > npar || to > npar || from == to) return;
  const SlotContent moving = take(from);
  if (from < to) {
    for (int i = from; i < to; ++i) put(i, take(i + 1));
  } else {
    for (int i = from; i > to; --i) put(i, take(i - 1));
  }
  put(to, moving);
  refresh_trailing_slots();
}

void blank_slot(int slot) {
  // Only the name changes; the values stay until compact_slots drops the slot. The range is
  // checked against kMaxSlots, not param_count.
  if (slot >= 1 && slot <= kMaxSlots) parameter_table.names(slot) = ParameterName{};
}

int compact_slots() {
  const int npar = param_count();
  int kept = 0;
  for (int i = 1; i <= npar; ++i) {
    if (parameter_table.names(i).trimmed().empty()) continue;
    ++kept;
    // Because kept never exceeds i, put never overwrites a slot not yet read, and the kept slots
    // keep their order. Example: names A, blank, B give A, B, a cleared slot 3, and a return value
    // of 1.
    if (kept != i) put(kept, take(i));
  }
  for (int i = kept + 1; i <= npar; ++i) clear(i);
  fit_control.param_count = kept;
  refresh_trailing_slots();
  return npar - kept;
}

namespace {

// Gives every component parameter name of the kind (its kind letter) the number to(m) for its
// number m; a negative answer leaves the name as it is.
template <typename To>
void renumber_names(char kind, To to) {
  const SlotRange r = component_slot_range();
  for (int i = r.first; i <= r.last; ++i) {
    ParameterName& name = parameter_table.names(i);
    if (kind_letter(name) != kind) continue;
    if (const int n = to(name_number(name)); n >= 0) set_name_number(name, n);
  }
}

}  // namespace

void renumber_components(char kind, int first, int delta) {
  // Numbers below `first` and number 0 are left as they are, and results are floored at 0.
  // Example: first=3, delta=-1 turns S3 into S2 and S5 into S4, and leaves S2.
  renumber_names(kind, [=](int m) { return m >= first && m > 0 ? std::max(0, m + delta) : -1; });
}

void swap_component_numbers(char kind, int a, int b) {
  renumber_names(kind, [=](int m) { return m == a ? b : m == b ? a : -1; });
}

void insert_relation_entries(int kind, int p, int n) {
  // n must stay below kMaxKindComponents because entry n+1 is written.
  if (kind < 1 || kind > kRelationKinds || p < 1 || n >= kMaxKindComponents) return;
  for (RelationTable* table : {&component_relations.IntensityRef, &component_relations.RatioRef,
                               &component_relations.WidthRef}) {
    RelationTable& t = *table;
    // The references are raised before the entries move, so the moved entries carry the raised
    // values. Example: p=2, n=3 raises references of 2 or more, copies entry 3 to 4 and entry 2 to
    // 3, then zeroes entry 2.
    for (int j = 1; j <= n; ++j)
      if (t(j, kind) >= p) ++t(j, kind);
    for (int j = n; j >= p; --j) t(j + 1, kind) = t(j, kind);
    t(p, kind) = 0;
  }
}

void write_component_count(int kind, int count) {
  if (kind < 1 || kind > 3) return;
  count = std::clamp(count, 0, 99);
  // Kind 1 writes zero-based columns 0-1, kind 3 writes columns 4-5. Example: kind 3 with count 7
  // writes '0' and '7'.
  const std::size_t column = static_cast<std::size_t>(2 * (kind - 1));
  model_description.model_code[column] = static_cast<char>('0' + count / 10);
  model_description.model_code[column + 1] = static_cast<char>('0' + count % 10);
}

void refresh_trailing_slots() {
  ModelDescription& d = model_description;
  // Everything is reset first, so a parameter no longer present leaves 0. Only the last
  // trailing_slot_count() slots are searched.
  d.scorr_param = 0;
  d.source_param.fill(0);
  const int npar = param_count();
  for (int i = std::max(1, npar - trailing_slot_count() + 1); i <= npar; ++i) {
    const ParameterName& name = parameter_table.names(i);
    if (name == "SCORR") d.scorr_param = i;
    if (name == "SRCS") d.source_param(kSourceArea) = i;
    if (name == "SRCWG") d.source_param(kSourceGaussianWidth) = i;
    if (name == "SRCWL") d.source_param(kSourceLorentzianWidth) = i;
  }
}

}  // namespace pelmar
