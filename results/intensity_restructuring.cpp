/*
 * Rewrites the intensity ratios of spectrum k into absolute intensities in the shared parameter
 * table, and saves and restores that table around the change. restructure_intensities walks the
 * component slots and reads each name by position: 'H' at 0, 'R' at 1 for a ratio, the kind letter
 * at 3, the component number at 4–5 and the mode at 6. For a ratio it looks up the determining
 * component and calls find_*_params so that component_slots points at that component's intensity.
 * A doublet with a line-2 intensity gets a new slot through open_slot. ParameterSnapshot copies
 * every name, the parameter count and column k, so restore() undoes all of this when the snapshot
 * is taken first.
 */
#include "results/intensity_restructuring.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "model/component_lookup.h"
#include "model/model_columns.h"

namespace pelmar {

namespace {

constexpr int kSextetList = 1;
constexpr int kDoubletList = 2;
constexpr int kSingletList = 3;

// Reads characters 4 and 5 as a two-digit number, e.g. "07" gives 7. A non-digit gives 0, and with
// a limit of 0 determining_component finds nothing.
int name_number(const ParameterName& name) {
  const char a = name[4], b = name[5];
  if (a < '0' || a > '9' || b < '0' || b > '9') return 0;
  return (a - '0') * 10 + (b - '0');
}

// The largest entry e of the determining list of a kind with 1 <= e <= limit, 0 when none.
int determining_component(int list, int limit) {
  // The list ends at its first 0. found keeps the largest entry within the limit whatever the
  // order, e.g. 2, 9, 5, 0 with limit 6 gives 5.
  int found = 0;
  for (int i = 1; i <= kMaxKindComponents; ++i) {
    const int e = determining_list.intensity_determining_list(i, list);
    if (e == 0) break;
    if (e >= 1 && e <= limit) found = std::max(found, e);
  }
  return found;
}

// A slot outside the table, including the 0 of a missing slot, reads as 0.
float value_of(int slot, int k) { return slot >= 1 && slot <= kMaxSlots ? parameter_table.values(slot, k) : 0.0f; }

int trailing_slots() {
  // Transmission mode takes 3 slots per unit of its absolute value and the width correction takes
  // one, e.g. mode −1 with correction gives 4. These slots follow the component parameters.
  return 3 * std::abs(model_description.transmission_mode) + (model_description.width_correction ? 1 : 0);
}

// Moves slots from..count of the names and of column k up by one slot.
void open_slot(int k, int from) {
  ParameterTable& t = parameter_table;
  const int count = fit_control.param_count;
  // Copies from the top down so that no slot is overwritten before it has moved. Slot count+1 must
  // exist, which the caller checks. Names move for all spectra, but values, errors, bounds and
  // links move only in column k.
  for (int i = count; i >= from; --i) {
    t.names(i + 1) = t.names(i);
    t.values(i + 1, k) = t.values(i, k);
    t.errors(i + 1, k) = t.errors(i, k);
    t.lower(i + 1, k) = t.lower(i, k);
    t.upper(i + 1, k) = t.upper(i, k);
    t.series_link(i + 1, k) = t.series_link(i, k);
  }
  ++fit_control.param_count;
}

}  // namespace

ParameterSnapshot::ParameterSnapshot(int k) : k_(k), param_count_(fit_control.param_count) {
  const ParameterTable& t = parameter_table;
  // Copies every slot, not just param_count, because open_slot also writes slot count+1.
  for (int i = 1; i <= kMaxSlots; ++i) {
    names_(i) = t.names(i);
    values_(i) = t.values(i, k);
    errors_(i) = t.errors(i, k);
    lower_(i) = t.lower(i, k);
    upper_(i) = t.upper(i, k);
    links_(i) = t.series_link(i, k);
  }
}

void ParameterSnapshot::restore() const {
  ParameterTable& t = parameter_table;
  fit_control.param_count = param_count_;
  for (int i = 1; i <= kMaxSlots; ++i) {
    t.names(i) = names_(i);
    t.values(i, k_) = values_(i);
    t.errors(i, k_) = errors_(i);
    t.lower(i, k_) = lower_(i);
    t.upper(i, k_) = upper_(i);
    t.series_link(i, k_) = links_(i);
  }
}

bool has_intensity_determining_component() {
  const auto& list = determining_list.intensity_determining_list;
  return list(1, kSextetList) >= 1 || list(1, kDoubletList) >= 1 || list(1, kSingletList) >= 1;
}

int restructure_intensities(int k) {
  if (k < 1 || k > kMaxSpectra) return 0;
  ParameterTable& t = parameter_table;
  const ComponentSlots& slots = component_slots;
  const int sextets = component_counts.sextets();
  const int doublets = component_counts.doublets();
  // Only the slots between the background parameters and the trailing slots are component
  // parameters.
  const int first = background_model.background_param_count + 1;
  const int last = fit_control.params() - trailing_slots();
  int added = 0;
  for (int i = std::max(first, 1); i <= last; ++i) {
    ParameterName& name = t.names(i);
    // Only intensity names, starting with 'H', are handled; a 'R' in second place marks a ratio.
    if (name[0] != 'H') continue;
    const bool ratio = name[1] == 'R';
    const int c = name_number(name);
    switch (name[3]) {
      case 'S':
        if (ratio) {
          // The determining sextet is the largest list entry not above this sextet's own number.
          // find_sextet_params sets component_slots to that sextet before its intensity is read.
          if (const int e = determining_component(kSextetList, c)) {
            find_sextet_params(e);
            t.values(i, k) *= value_of(slots.sextet_intensity_slot, k);
          }
          name[1] = 'I';
        }
        if (name[6] == 'J') name[6] = 'I';
        break;
      case 'D':
        if (ratio) {
          const float r = t.values(i, k);
          // In the doublet list, doublets are numbered after the sextets, hence sextets + c; the
          // singlet list also adds the doublets.
          const int e = determining_component(kDoubletList, sextets + c);
          name[1] = 'I';
          // The rewritten ratio gets mode S. It keeps S when the determining doublet has no line-2
          // intensity or the table is full.
          name[6] = 'S';
          if (e != 0) {
            find_doublet_params(e);
            t.values(i, k) = r * value_of(slots.doublet_intensity_slot, k);
            const int line2 = slots.doublet_line2_intensity_slot;
            if (line2 != 0 && fit_control.param_count < kMaxSlots) {
              // Line 1 only, and a line-2 intensity of the same doublet after the component
              // parameters.
              name[6] = 'N';
              // The new slot goes right after the component parameters, ahead of the trailing
              // slots. line2_value is read before open_slot moves the slots from free_slot on.
              const int free_slot = fit_control.param_count - trailing_slots() + 1;
              const float line2_value = r * value_of(line2, k);
              open_slot(k, free_slot);
              ParameterName added_name = t.names(i);
              added_name[2] = '2';
              t.names(free_slot) = added_name;
              t.values(free_slot, k) = line2_value;
              t.errors(free_slot, k) = 0.0f;
              t.lower(free_slot, k) = 0.0f;
              t.upper(free_slot, k) = 0.0f;
              t.series_link(free_slot, k) = 0;
              ++added;
            }
          }
        }
        // The determining modes T and O become the ordinary S and N.
        if (name[6] == 'T') name[6] = 'S';
        if (name[6] == 'O') name[6] = 'N';
        break;
      case 'L':
        if (ratio) {
          if (const int e = determining_component(kSingletList, sextets + doublets + c)) {
            find_singlet_params(e);
            // A singlet without an intensity slot keeps its ratio value but is still renamed HI.
            if (slots.singlet_intensity_slot != 0) t.values(i, k) *= value_of(slots.singlet_intensity_slot, k);
          }
          name[1] = 'I';
        }
        if (name[6] == 'O') name[6] = 'N';
        break;
      default:
        break;
    }
  }
  return added;
}

}  // namespace pelmar
