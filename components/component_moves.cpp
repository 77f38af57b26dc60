/*
 * Renumbers an edited component within its kind and rewrites the mode letters and intensities that
 * a tie or untie changes, all on the shared parameter table and component state. ModelSnapshot
 * copies that shared state whole so that a refused restructuring can be undone. tie_in_edit picks
 * the determining component through determining_for_tie and choose_for_edit, marks that
 * component's letters, blanks the edited component's tied parameters and moves it with the kind's
 * move callback. untie_in_edit releases the determiners and moves the component to the end of the
 * run behind it. convert_intensity and converted_error turn an intensity into a ratio to a
 * reference, or back again, in each spectrum, and carry its error along.
 */
#include "components/component_moves.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/state_records.h"
#include "components/component_records.h"
#include "components/determining_table.h"
#include "components/parameter_names.h"
#include "components/slot_edits.h"
#include "model/component_lookup.h"
#include "platform/hooks.h"

namespace pelmar {

namespace {

// 0 for a component number below 1 or an empty code, so a kind without a second or third line
// ratio gives slot 0 and set_letter then does nothing.
int slot_of(std::string_view code, int n) {
  return n >= 1 && !code.empty() ? find_component_parameter(code, n) : 0;
}
void set_letter(int slot, char mode) {
  if (slot > 0) set_mode_letter(parameter_table.names(slot), mode);
}
char letter_of(int slot) { return mode_letter(parameter_table.names(slot)); }

}  // namespace

// A full copy of every shared record that a restructuring can touch, taken by the constructor and
// written back as a whole by restore.
struct ModelSnapshot::Content {
  ParameterTable table;
  SeriesLinkWork links;
  int param_count = 0;
  CurrentComponent current;
  ComponentSelection selection;
  ComponentFlags flags;
};

ModelSnapshot::ModelSnapshot()
    : content_(std::make_unique<Content>(Content{parameter_table, series_link_work, fit_control.param_count,
                                                  current_component_state, component_selection,
                                                  component_flags})) {}

ModelSnapshot::~ModelSnapshot() = default;

void ModelSnapshot::restore() const {
  parameter_table = content_->table;
  series_link_work = content_->links;
  fit_control.param_count = content_->param_count;
  current_component_state = content_->current;
  component_selection = content_->selection;
  component_flags = content_->flags;
  // Run after all the records are back, because the trailing slots depend on the restored table
  // and parameter count.
  refresh_trailing_slots();
}

// Example: from 2 to 5 renumbers component 2 to 5 and components 3..5 to 2..4; from 5 to 2
// renumbers 5 to 2 and 2..4 to 3..5. Only names of letter `kind` inside the component slot range
// are touched.
void move_component_number(char kind, int from, int to,
                           const std::function<bool(const ParameterName&)>& keep) {
  if (from == to) return;
  const SlotRange range = component_slot_range();
  for (int i = range.first; i <= range.last; ++i) {
    ParameterName& name = parameter_table.names(i);
    if (kind_letter(name) != kind || (keep && keep(name))) continue;
    const int m = name_number(name);
    if (m == from)
      set_name_number(name, to);
    else if (from < to && m > from && m <= to)
      set_name_number(name, m - 1);
    else if (to < from && m >= to && m < from)
      set_name_number(name, m + 1);
  }
}

void make_current_component(int kind, int q, int k) {
  const int old = current_component_state.current_component;
  const int c = first_global_of_kind(kind) + q;
  // The old selection is cleared only when the old number is a valid row (0..kSelectionRows), and
  // the same check applies to the new one.
  if (old >= 0 && old <= kSelectionRows) component_selection(old, k) = 0;
  current_component_state.current_component = c;
  if (c >= 0 && c <= kSelectionRows) component_selection(c, k) = kSelectedCurrent;
}

void flag_summary_reopen(int kind) {
  StateFlags& f = state_flags;
  // Exactly one of the three reopen flags ends up set; each call overwrites the choice made by any
  // earlier call.
  f.reopen_sextets_summary = kind == kKindSextet;
  f.reopen_doublets_summary = kind == kKindDoublet;
  f.reopen_singlets_summary = kind == kKindSinglet;
  if (kind != kKindDoublet) f.summary_reopen = false;
}

int choose_for_edit(const std::vector<int>& candidates, int k, char letter,
                    const DeterminingChooser& choose, std::string_view none_message) {
  if (candidates.empty()) {
    platform::message_box(std::string(none_message), "Determining", platform::kOk,
                          platform::kIconWarning);
    return -1;
  }
  if (candidates.size() == 1) return candidates.front();
  // The chooser reads edited_component and table_for_add, so both are set before it runs, and the
  // current component is put back afterwards whatever the chooser did to it.
  current_component_record.edited_component = current_component_state.current_component;
  component_flags.table_for_add = false;
  const int saved = current_component_state.current_component;
  const int chosen = choose ? choose(k, letter) : 0;
  current_component_state.current_component = saved;
  const int d = determining_choice_record.determining_choice;
  // Any answer other than 1, a missing chooser, or a choice that is not among the candidates
  // counts as a cancel and gives 0.
  if (chosen != 1 || std::find(candidates.begin(), candidates.end(), d) == candidates.end()) return 0;
  return d;
}

int determining_for_tie(int kind, int n, int first, int last, int k, bool intensity, bool ratio, bool width,
                        char letter, const DeterminingChooser& choose, std::string_view none_message) {
  const KindRelations x{kind};
  const ComponentFlags& f = component_flags;
  int given = 0;
  // A component already determining n in a relation outside the tie wins. Example: tying the width
  // while n's intensity entry is 3 returns 3 without asking. A link mode makes ratio or width
  // entries count for nothing here.
  if (!intensity && x.in(n) > 0) given = std::max(given, x.in(n));
  if (!ratio && x.ra(n) > 0 && !f.ratio_link_mode) given = std::max(given, x.ra(n));
  if (!width && x.wr(n) > 0 && !f.width_link_mode) given = std::max(given, x.wr(n));
  if (given > 0) return given;
  std::vector<int> candidates;
  for (int m = first; m <= last; ++m) {
    if (m == n) continue;
    // Under its link mode a ratio or width entry does not stop a component from being chosen,
    // unless that relation is itself part of the tie.
    const bool ratio_free = x.ra(m) < 1 || (f.ratio_link_mode && !ratio);
    const bool width_free = x.wr(m) < 1 || (f.width_link_mode && !width);
    if (x.in(m) < 1 && ratio_free && width_free) candidates.push_back(m);
  }
  return choose_for_edit(candidates, k, letter, choose, none_message);
}

float converted_error(bool fixed, float new_value, float v, float e, float v_ref, float e_ref) {
  if (fixed) return 0.0f;
  // A zero value gives a relative term of 0 rather than a division by zero.
  const double rel = v != 0.0f ? static_cast<double>(e) / v : 0.0;
  const double rel_ref = v_ref != 0.0f ? static_cast<double>(e_ref) / v_ref : 0.0;
  // Example: new value 2, v 4 with e 0.4 and reference 2 with error 0.2 give 2·√(0.1²+0.1²) ≈
  // 0.283.
  const double error = std::fabs(static_cast<double>(new_value)) * std::sqrt(rel * rel + rel_ref * rel_ref);
  return std::isfinite(error) && error > 0.0 ? static_cast<float>(error) : 1.0f;
}

bool nonzero_in_series(int slot) {
  if (slot < 1 || slot > fit_control.param_count) return false;
  for (int s = 1; s <= fit_control.series(); ++s)
    if (parameter_table.values(slot, s) == 0.0f) return false;
  return true;
}

void convert_intensity(int slot, int reference, bool to_ratio, int k_written, bool keep_written,
                       bool fixed_in_written) {
  if (slot < 1 || reference < 1) return;
  ParameterTable& t = parameter_table;
  for (int s = 1; s <= fit_control.series(); ++s) {
    const float v = t.values(slot, s), e = t.errors(slot, s);
    const float r = t.values(reference, s), e_r = t.errors(reference, s);
    // Fixedness of the written spectrum comes from the caller; every other spectrum counts as
    // fixed exactly when its error entry is 0.
    const bool fixed = s == k_written ? fixed_in_written : e == 0.0f;
    if (!(s == k_written && keep_written)) {
      // When dividing, a spectrum whose reference is 0 is skipped entirely, including its error
      // entry.
      if (to_ratio && r == 0.0f) continue;
      const float factor = to_ratio ? 1.0f / r : r;
      t.values(slot, s) = v * factor;
      float lower = t.lower(slot, s) * factor, upper = t.upper(slot, s) * factor;
      // A negative reference turns the bounds around, so the swap keeps lower ≤ upper.
      if (factor < 0.0f) std::swap(lower, upper);
      t.lower(slot, s) = lower;
      t.upper(slot, s) = upper;
    }
    // The relative error of the value as it stood (before the conversion).
    const float before = s == k_written && keep_written && !to_ratio && r != 0.0f ? v / r : v;
    t.errors(slot, s) = converted_error(fixed, t.values(slot, s), before, e, r, e_r);
  }
}

namespace {

// Where the run of components tied in one of the relations named ends: the first component from
// `from` on that is tied in none of them, or last + 1.
int end_of_tied_run(const RelationEntries& r, int from, int last, const TiedRelations& t) {
  auto tied = [&](int m) {
    return (t.intensity && r.in(m) >= 1) || (t.ratio && r.ra(m) >= 1) || (t.width && r.wr(m) >= 1);
  };
  // Example: from 4 with components 4 and 5 tied and 6 not, this returns 6; with no untied
  // component it returns last + 1.
  int m = from;
  while (m <= last && tied(m)) ++m;
  return m;
}

// A tie leaves the edited component n where it stands when a relation outside the tie holds it
// there (a tie in a line ratio or width link mode does not).
bool held_by_other_relations(const RelationEntries& r, int n, const TiedRelations& t) {
  const ComponentFlags& f = component_flags;
  return (!t.intensity && r.in(n) != 0) || (!t.ratio && r.ra(n) != 0 && !f.ratio_link_mode) ||
         (!t.width && r.wr(n) != 0 && !f.width_link_mode);
}

// The letters of component n's intensity and line ratios in the relations named: their
// determining forms, or their plain forms.
void set_intensity_and_ratio_letters(const TieCodes& codes, int n, const TiedRelations& which, bool determining) {
  if (which.intensity) {
    const int own = slot_of(codes.intensity, n);
    // The intensity keeps its own letter family and only switches between its determining and
    // plain form; the ratios take the fixed letters from the codes instead.
    if (own > 0) set_letter(own, determining ? determining_mode(letter_of(own)) : plain_mode(letter_of(own)));
  }
  if (which.ratio)
    for (std::string_view code : {codes.ratio2, codes.ratio3})
      set_letter(slot_of(code, n), determining ? codes.ratio_mode : codes.ratio_plain);
}

void mark_tie_determiner(const TieCodes& codes, const WidthNames& widths, int d, const TiedRelations& t,
                         bool two_widths_before) {
  set_intensity_and_ratio_letters(codes, d, t, true);
  if (!t.width) return;
  const int w1 = slot_of(widths.width1, d), w2 = slot_of(widths.width2, d);
  // n had two widths but d has only one, so d's single width becomes the first of two determining
  // widths and a copy of it is opened as d's second width.
  if (two_widths_before && w2 == 0 && w1 > 0) {
    set_letter(w1, determining_mode(widths.split1));
    open_copy_of_slot(w1, component_name(widths.width2, d, determining_mode(widths.split2)));
  } else {
    if (w1 > 0) set_letter(w1, determining_mode(letter_of(w1)));
    set_letter(w2, determining_mode(widths.split2));
  }
}

// The component before n, determining in the relations `which` of `ref`, gets its plain letters
// back when n was its only dependent.
void release_determiner(const TieCodes& codes, const WidthNames& widths, int (*ref)(int), int n,
                        const TiedRelations& which) {
  const int before = n - 1;
  // The determiner is released only when component n − 1 has entry −1 in this relation and n + 1
  // is not tied to it (entry below 1).
  if (ref(before) != -1 || ref(n + 1) >= 1) return;
  set_intensity_and_ratio_letters(codes, before, which, false);
  if (!which.width) return;
  const int w2 = slot_of(widths.width2, before);
  // With no second width left, the first width takes the single-width letter instead of the first
  // of two.
  set_letter(slot_of(widths.width1, before), w2 > 0 ? widths.split1 : widths.single);
  set_letter(w2, widths.split2);
}

}  // namespace

void scale_in_series(std::initializer_list<int> slots, const std::function<float(int s)>& factor) {
  ParameterTable& t = parameter_table;
  for (int slot : slots) {
    // Slot 0 stands for a missing parameter and is skipped; factor is called once for each slot
    // and spectrum.
    if (slot == 0) continue;
    for (int s = 1; s <= fit_control.series(); ++s) {
      const float f = factor(s);
      t.values(slot, s) *= f;
      t.lower(slot, s) *= f;
      t.upper(slot, s) *= f;
    }
  }
}

int tie_in_edit(const EditTieKind& x, int n, int first, int last, int k, char letter, bool two_widths_before,
                const DeterminingChooser& choose, const std::function<bool(int d)>& intensity_allowed,
                const std::function<void(int d)>& intensity_to_ratio) {
  const TiedRelations t = tied_relations(letter);
  const int d =
      determining_for_tie(x.kind, n, first, last, k, t.intensity, t.ratio, t.width, letter, choose, x.no_candidate);
  // No candidate: the message has been shown already and nothing is changed.
  if (d < 0) return 0;
  if (d == 0) return 1;  // the choice was cancelled: the tie is dropped
  // Checked before any change, so a refused intensity tie leaves the model untouched.
  if (t.intensity && !intensity_allowed(d)) return 0;
  flag_summary_reopen(x.kind);
  // The run behind d is measured on the entries as they are before d's letters change.
  const int end = end_of_tied_run(x.entries, d + 1, last, t);
  mark_tie_determiner(x.codes, x.widths, d, t, two_widths_before);
  if (t.intensity) intensity_to_ratio(d);
  for (std::string_view code : {x.codes.ratio2, x.codes.ratio3})
    if (t.ratio) blank_slot(slot_of(code, n));
  for (std::string_view code : {x.widths.width1, x.widths.width2})
    if (t.width) blank_slot(slot_of(code, n));
  // Moving n out of its place shifts everything after it down by one, so in front of d it goes to
  // end − 1. Example: n 2, d 4, run 5..6 gives end 7; n becomes 6, and d becomes 3 with its run at
  // 4..5. Behind d it goes to end: n 6, d 2, run 3..4 puts n at 5.
  if (!held_by_other_relations(x.entries, n, t)) x.move(n, n < d ? end - 1 : end, k);
  return 1;
}

int untie_in_edit(const EditTieKind& x, int n, int last, int k, char letter) {
  const TiedRelations u = tied_relations(letter);
  if (u.intensity) release_determiner(x.codes, x.widths, x.entries.in, n, {true, false, false});
  if (u.ratio) release_determiner(x.codes, x.widths, x.entries.ra, n, {false, true, false});
  if (u.width) release_determiner(x.codes, x.widths, x.entries.wr, n, {false, false, true});
  // Example: n 3 with components 4 and 5 tied gives end 6, so n becomes 5 and the old 4 and 5
  // become 3 and 4.
  const int q = end_of_tied_run(x.entries, n + 1, last, u) - 1;
  x.move(n, q, k);
  return q;
}

}  // namespace pelmar
