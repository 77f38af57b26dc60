#include "components/singlet_restructuring.h"

#include <string>
#include <vector>

#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/state_records.h"
#include "components/component_moves.h"
#include "components/component_records.h"
#include "components/determining_table.h"
#include "components/parameter_names.h"
#include "components/slot_edits.h"
#include "model/component_lookup.h"
#include "platform/hooks.h"

namespace pelmar {

namespace {

constexpr int kSinglet = kKindSinglet;
const KindRelations kRelations{kSinglet};

int in(int j) { return kRelations.in(j); }
int wr(int j) { return kRelations.wr(j); }

constexpr std::string_view kNoCandidate =
    "No other singlet can be the determining one: every other singlet is tied already.";
constexpr std::string_view kNoWidth =
    "The width cannot be tied: the determining singlet has no width of its own.";
constexpr std::string_view kZeroIntensity =
    "The intensity cannot be given as a ratio: the determining singlet's intensity is 0 in a "
    "spectrum of the series.";

// The first singlet m = from, from + 1, ... whose entries in the named relations are not
// positive; n + 1 when none is.
int place_from(int from, bool intensity, bool width) {
  const int n = component_counts.singlets();
  for (int m = from; m <= n; ++m)
    if ((!intensity || in(m) <= 0) && (!width || wr(m) <= 0)) return m;
  return n + 1;
}

// The name S01L01O (the width every singlet shares) keeps its number while singlet 1 is the only
// width-determining singlet.
bool shared_width_only() {
  int determining = 0;
  const SlotRange range = component_slot_range();
  for (int i = range.first; i <= range.last; ++i) {
    const ParameterName& name = parameter_table.names(i);
    if (quantity_code(name) == "S01L" && mode_letter(name) == 'O') ++determining;
  }
  return determining == 1 && find_component_parameter("S01L", 1, "O") > 0;
}

void move_singlet(int j, int q, int k, bool keep_shared_width) {
  const bool keep = keep_shared_width && shared_width_only();
  move_component_number('L', j, q, [keep](const ParameterName& name) {
    return keep && name.view() == "S01L01O ";
  });
  make_current_component(kSinglet, q, k);
}

// Singlet j moved behind d and the run tied to it in the named relations.
void move_behind(int j, int d, bool intensity, bool width, int k, bool keep_shared_width) {
  const int p = place_from(d + 1, intensity, width);
  move_singlet(j, j < d ? p - 1 : p, k, keep_shared_width);
}

// Singlet j leaves its run in the named relations: it moves to the end of the run.
void move_out(int j, bool intensity, bool width, int k, bool keep_shared_width) {
  move_singlet(j, place_from(j + 1, intensity, width) - 1, k, keep_shared_width);
}

// The determining parameter loses its role when j was its only follower.
void give_up(int slot, int (*ref)(int), int j) {
  if (slot > 0 && ref(j - 1) == -1 && ref(j + 1) < 1) set_mode_letter(parameter_table.names(slot), 'N');
}

void add_width(const SingletChange& c) {
  const int q = current_component_state.current_component - first_global_of_kind(kSinglet);
  const int slot = open_component_slots(1);
  if (slot == 0) return;
  write_new_parameter(slot, component_name("S01L", q, 'N'),
                      {c.width, c.width_fixed ? 0.0f : 1.0f, c.width_lower, c.width_upper});
  component_slots.singlet_width_slot = slot;
}

// The determining singlet of a new tie: the other relation's determining singlet when the singlet
// is tied in it already, else the choice among the candidates; 0 cancelled, -1 none.
int determining_for(const SingletChange& c, int given, char letter, bool (*candidate)(int),
                    const DeterminingChooser& choose) {
  if (given > 0) return given;
  std::vector<int> candidates;
  for (int m = 1; m <= component_counts.singlets(); ++m)
    if (m != c.j && candidate(m)) candidates.push_back(m);
  return choose_for_edit(candidates, c.k, letter, choose, kNoCandidate);
}

bool free_in_intensity(int m) { return in(m) < 1 && (wr(m) < 1 || component_flags.width_link_mode); }
bool free_in_both(int m) { return in(m) < 1 && wr(m) < 1; }

}  // namespace

int singlet_width_in_use(int q) {
  if (const int own = find_component_parameter("S01L", q, "NO"); own > 0) return own;
  for (int m = q - 1; m >= 1; --m)
    if (const int slot = find_component_parameter("S01L", m, "O"); slot > 0) return slot;
  return 0;
}

int restructure_singlet(const SingletChange& c, const DeterminingChooser& choose) {
  const bool intensity_change = c.ratio_before != c.ratio_after;
  const bool width_change = c.same_width_before != c.same_width_after;
  if (!intensity_change && !width_change) return kRestructureDone;
  const int j = c.j, k = c.k;
  find_singlet_params(first_global_of_kind(kSinglet) + j);
  const int own_intensity = component_slots.singlet_intensity_slot;
  const int own_width = component_slots.singlet_width_slot;
  const int det_intensity = in(j) > 0 ? find_component_parameter("HI1L", in(j), "O") : 0;
  const int det_width = wr(j) > 0 ? find_component_parameter("S01L", wr(j), "O") : 0;
  ParameterTable& t = parameter_table;
  const bool link_mode = component_flags.width_link_mode;
  if (own_intensity == 0) return kRestructureRefused;

  // A tie: the determining singlet first, and its intensity divisible in every spectrum.
  auto tie_intensity = [&](int d) {
    const int det = find_component_parameter("HI1L", d, "NO");
    if (!nonzero_in_series(det)) {
      platform::message_box(std::string(kZeroIntensity), "Error", platform::kOk, platform::kIconWarning);
      return false;
    }
    flag_summary_reopen(kSinglet);
    set_mode_letter(t.names(det), 'O');
    t.names(own_intensity)[1] = 'R';
    convert_intensity(own_intensity, det, true, k, false, c.intensity_fixed);
    return true;
  };
  // A width tie: the determining singlet's own width takes the letter O, the singlet's is dropped.
  auto tie_width = [&](int d) {
    const int det = find_component_parameter("S01L", d, "NO");
    if (det == 0) {
      platform::message_box(std::string(kNoWidth), "Error", platform::kOk, platform::kIconWarning);
      return false;
    }
    set_mode_letter(t.names(det), 'O');
    if (own_width > 0) blank_slot(own_width);
    return true;
  };
  auto untie_intensity = [&] {
    t.names(own_intensity)[1] = 'I';
    convert_intensity(own_intensity, det_intensity, false, k, true, c.intensity_fixed);
    give_up(det_intensity, in, j);
  };

  if (intensity_change && c.ratio_after && !width_change) {   // A
    const int d = determining_for(c, wr(j) > 0 && !link_mode ? wr(j) : 0, 'H', free_in_intensity, choose);
    if (d <= 0) return d == 0 ? kRestructureKept : kRestructureRefused;
    if (!tie_intensity(d)) return kRestructureRefused;
    if (wr(j) == 0 || link_mode) move_behind(j, d, true, false, k, true);
  } else if (intensity_change && !c.ratio_after && !width_change) {   // B
    flag_summary_reopen(kSinglet);
    untie_intensity();
    move_out(j, true, false, k, true);
  } else if (intensity_change && c.ratio_after && c.same_width_after) {   // C
    const int d = determining_for(c, 0, 'W', free_in_both, choose);
    if (d <= 0) return d == 0 ? kRestructureKept : kRestructureRefused;
    if (find_component_parameter("S01L", d, "NO") == 0 && !tie_width(d)) return kRestructureRefused;
    if (!tie_intensity(d)) return kRestructureRefused;
    tie_width(d);
    move_behind(j, d, true, true, k, false);
  } else if (intensity_change && !c.ratio_after && width_change && !c.same_width_after) {   // D
    flag_summary_reopen(kSinglet);
    untie_intensity();
    give_up(det_width, wr, j);
    move_out(j, true, true, k, false);
    add_width(c);
  } else if (!intensity_change && c.same_width_after) {   // E
    const int d = determining_for(c, in(j) >= 1 ? in(j) : 0, 'S', free_in_both, choose);
    if (d <= 0) return d == 0 ? kRestructureKept : kRestructureRefused;
    if (!tie_width(d)) return kRestructureRefused;
    flag_summary_reopen(kSinglet);
    if (in(j) == 0) move_behind(j, d, false, true, k, false);
  } else if (!intensity_change && !c.same_width_after) {   // F
    flag_summary_reopen(kSinglet);
    give_up(det_width, wr, j);
    move_out(j, false, true, k, false);
    add_width(c);
  }
  return kRestructureDone;
}

}  // namespace pelmar
