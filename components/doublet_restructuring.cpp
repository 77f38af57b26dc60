/*
 * Applies a doublet's mode changes from the edit dialog to the shared parameter table, across
 * every spectrum of the series. restructure_doublet compares the before and after modes and runs
 * at most one tie, untie or distribution switch. After that it always runs widths, lines and
 * positions, in that order. Ties go through the shared tie_in_edit and untie_in_edit, described by
 * kTies. Renumbering goes through move_component_number with a predicate of names that keep their
 * numbers. The later steps read the doublet's number again through current_number, because an
 * earlier step may have moved it. A refusal returns before any of the later steps.
 */
#include "components/doublet_restructuring.h"

#include <algorithm>
#include <cmath>
#include <functional>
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
#include "components/doublet_insertion.h"
#include "components/parameter_names.h"
#include "components/slot_edits.h"
#include "model/component_lookup.h"
#include "platform/hooks.h"

namespace pelmar {

namespace {

constexpr int kDoublet = kKindDoublet;
const KindRelations kRelations{kDoublet};

// These forward to kRelations so that kTies can carry them as plain functions.
int in(int j) { return kRelations.in(j); }
int ra(int j) { return kRelations.ra(j); }
int wr(int j) { return kRelations.wr(j); }

constexpr std::string_view kNoCandidate =
    "No other doublet can be the determining one: every other doublet of its group is tied "
    "already.";
constexpr std::string_view kZeroReference =
    "The change cannot be made: a value it would divide by is 0 in a spectrum of the series.";

int sextets() { return component_counts.sextets(); }
int doublets() { return component_counts.doublets(); }
// The edited doublet's number as it stands now.
int current_number() { return current_component_state.current_component - sextets(); }

ParameterTable& table() { return parameter_table; }

int slot(std::string_view code, int n, std::string_view modes = {}) {
  // A number below 1 yields slot 0, which the callers treat as "no such parameter".
  return n >= 1 ? find_component_parameter(code, n, modes) : 0;
}

void set_letter(int s, char mode) {
  // Slot 0 is ignored, so callers may pass a lookup that found nothing.
  if (s > 0) set_mode_letter(table().names(s), mode);
}

// Names that keep their numbers in every renumbering: the model's splitting coefficient, the
// shared line ratio and the shared widths while every doublet takes them from doublet 1.
bool keeps_number(const ParameterName& name) {
  const std::string_view v = name.view();
  // Names are compared in their fixed width, trailing space included. The DK1D name with mode
  // letter Q is the model's splitting coefficient.
  if (quantity_code(name) == "DK1D" && mode_letter(name) == 'Q') return true;
  if (component_flags.ratio_link_mode && v == "HP2D01O ") return true;
  return component_flags.width_link_mode && (v == "S01D01T " || v == "S01D01O " || v == "S02D01O ");
}

void move_doublet(int from, int to, int k) {
  move_component_number('D', from, to, keeps_number);
  make_current_component(kDoublet, to, k);
}

// A doublet moved into or out of the distribution group: the splitting coefficient goes with the
// doublet that carries it, so that it stays on the first doublet with a distribution.
bool keeps_number_beside_coefficient(const ParameterName& name) {
  // Same as keeps_number, except that the splitting coefficient is renumbered with the doublet
  // that carries it.
  return !(quantity_code(name) == "DK1D" && mode_letter(name) == 'Q') && keeps_number(name);
}

void move_distribution_doublet(int from, int to, int k) {
  move_component_number('D', from, to, keeps_number_beside_coefficient);
  make_current_component(kDoublet, to, k);
}

// Bundles the doublet's codes, names, relation lookups, refusal text and move function for the
// shared tie and untie code.
const EditTieKind kTies{kDoublet, kDoubletTieCodes, kDoubletWidthNames, {in, ra, wr}, kNoCandidate, move_doublet};

void refuse(std::string_view text) {
  platform::message_box(std::string(text), "Error", platform::kOk, platform::kIconWarning);
}

// --- Tying -----------------------------------------------------------------------------------

// The intensity of the doublet (and of its line 2) as a ratio to the determining intensity, in
// every spectrum.
void intensity_to_ratio(const DoubletChange& c, int own, int own2, int det) {
  // For example, HI1D 4 and HI2D 2 average to 3. A determining intensity of 6 then gives a ratio
  // of 0.5. In spectrum k the dialog's fixed flag decides; in the other spectra an error of 0
  // means fixed.
  ParameterTable& t = table();
  for (int s = 1; s <= fit_control.series(); ++s) {
    const float i_d = t.values(det, s);
    const bool fixed = s == c.k ? c.intensity.fixed : t.errors(own, s) == 0.0f;
    float i = t.values(own, s), lower = t.lower(own, s), upper = t.upper(own, s);
    if (own2 > 0) {
      i = (i + t.values(own2, s)) / 2.0f;
      lower = std::min(lower, t.lower(own2, s));
      upper = std::max(upper, t.upper(own2, s));
    }
    const float e = t.errors(own, s);
    t.values(own, s) = i / i_d;
    lower /= i_d;
    upper /= i_d;
    // Dividing by a negative intensity reverses the order of the bounds, so they are swapped back.
    if (i_d < 0.0f) std::swap(lower, upper);
    t.lower(own, s) = lower;
    t.upper(own, s) = upper;
    t.errors(own, s) = converted_error(fixed, t.values(own, s), i, e, i_d, t.errors(det, s));
  }
}

int tie(const DoubletChange& c, char letter, const DeterminingChooser& choose) {
  const int d = c.d;
  // A determining doublet whose HI1D is 0 in any spectrum is refused with kZeroReference.
  auto allowed = [](int D) {
    if (nonzero_in_series(slot("HI1D", D))) return true;
    refuse(kZeroReference);
    return false;
  };
  auto to_ratio = [&](int D) {
    const int own = slot("HI1D", d), own2 = slot("HI2D", d);
    if (own == 0) return;
    intensity_to_ratio(c, own, own2, slot("HI1D", D));
    // Writing R over the second letter turns HI1D into HR1D. The HI2D slot is blanked because one
    // ratio now stands for both lines.
    table().names(own)[1] = 'R';
    if (own2 > 0) blank_slot(own2);
  };
  // Any result of tie_in_edit other than 1 counts as a refusal.
  return tie_in_edit(kTies, d, c.first, c.last, c.k, letter, c.before.two_widths, choose, allowed, to_ratio) == 1
             ? kDoubletDone
             : kDoubletRefused;
}

// --- Untying ---------------------------------------------------------------------------------

int untie(const DoubletChange& c, char letter) {
  const TiedRelations u = tied_relations(letter);
  const int d = c.d, k = c.k;
  flag_summary_reopen(kDoublet);
  // The ratio is turned back into an intensity before untie_in_edit, while in(d) still finds the
  // determining doublet.
  if (u.intensity) {
    const int own = slot("HR1D", d);
    const int det = slot("HI1D", in(d));
    if (own > 0 && det > 0) convert_intensity(own, det, false, k, true, c.intensity.fixed);
  }
  // n is the doublet's number after the untie, which may have moved it. All later lookups use n.
  const int n = untie_in_edit(kTies, d, c.last, k, letter);
  if (u.intensity) {
    const int own = slot("HR1D", n);
    if (own > 0) table().names(own)[1] = 'I';
  }
  const ParameterSink add = new_parameters_of(n);
  // The line ratio and the widths that had come from the determining doublet get own parameters,
  // from the dialog's fields.
  if (u.ratio) add("HP2D", 'N', field_slot_values(c.intensity2));
  if (u.width) put_widths(add, kDoubletWidthNames, c.after.two_widths, c.width, c.width2);
  return kDoubletDone;
}

// --- Distribution ----------------------------------------------------------------------------

// The intensities of the doublet (of both lines) in every spectrum s times factor(s).
void scale_intensities(int n, const std::function<float(int s)>& factor) {
  // Absent slots are 0, so only the intensity names the doublet has are scaled.
  scale_in_series({slot("HI1D", n), slot("HR1D", n), slot("HI2D", n)}, factor);
}

int distribution_off(const DoubletChange& c) {
  const int d = c.d, k = c.k;
  const int first = first_distribution_doublet();
  const int width = slot("S01D", d) > 0 ? slot("S01D", d) : 0;
  const int dist = slot("DS1D", d, "S");
  ParameterTable& t = table();
  // Spectrum k uses the dialog's width; the other spectra use their own S01D. A doublet with no
  // S01D uses the dialog's width everywhere.
  auto w_of = [&](int s) { return s == k || width == 0 ? c.width.value : t.values(width, s); };
  auto d_of = [&](int s) { return dist > 0 ? t.values(dist, s) : 0.0f; };
  // Every spectrum is checked before anything is scaled, so a refusal changes nothing.
  for (int s = 1; s <= fit_control.series(); ++s)
    if (d_of(s) / 10.0f + w_of(s) == 0.0f) {
      refuse(kZeroReference);
      return kDoubletRefused;
    }
  // Scales by w / (dist / 10 + w), the inverse of distribution_on. For example, w 0.3 and dist 1.0
  // give 0.3 / 0.4 = 0.75.
  scale_intensities(d, [&](int s) { return w_of(s) / (d_of(s) / 10.0f + w_of(s)); });
  blank_slot(dist);
  blank_slot(slot("DK1D", d, "S"));
  const int coefficient = slot("DK1D", d, "Q");
  // If this doublet carried the splitting coefficient, the coefficient passes to the next doublet,
  // which becomes the first with a distribution. When this is the last doublet, the coefficient is
  // blanked.
  if (first == d && coefficient > 0) {
    if (d < doublets())
      set_name_number(t.names(coefficient), d + 1);
    else
      blank_slot(coefficient);
  }
  // Moving the doublet to the first distribution number puts it at the boundary of the two groups.
  if (first > 0 && first != d) move_distribution_doublet(d, first, k);
  return kDoubletDone;
}

int distribution_on(const DoubletChange& c) {
  const int d = c.d, k = c.k;
  // Read before the new parameters are written, because after that this doublet would itself count
  // as having a distribution.
  const bool first_in_model = first_distribution_doublet() == 0;
  const float w = c.width.value;
  float dist = c.distribution_width.value;
  // A distribution width of 0 starts equal to the line width.
  if (dist == 0.0f) dist = w;
  if (w == 0.0f || dist / 10.0f + w == 0.0f) {
    refuse(kZeroReference);
    return kDoubletRefused;
  }
  // For example, w 0.3 and dist 0.3 scale the intensities by (0.03 + 0.3) / 0.3 = 1.1.
  scale_intensities(d, [&](int) { return (dist / 10.0f + w) / w; });
  AcceptedField width_field = c.distribution_width;
  width_field.value = dist;
  put_distribution(new_parameters_of(d), kDoubletDistributionNames, 'Q', width_field, c.shift_coefficient,
                   c.splitting_coefficient, first_in_model);
  if (const int own = slot("S01D", d); own > 0)
    for (int s = 1; s <= fit_control.series(); ++s) table().values(own, s) = s == k ? w : table().values(own, s);
  // Doublets with a distribution stand last, so the doublet moves to the end.
  move_distribution_doublet(d, doublets(), k);
  return kDoubletDone;
}

// --- Widths, line intensities, positions -----------------------------------------------------

void widths(const DoubletChange& c) {
  // Acts only when the width tie is unchanged, the doublet has its own widths, and the count of
  // widths changes.
  if (c.before.width_same != c.after.width_same || c.after.width_same) return;
  if (c.before.two_widths == c.after.two_widths) return;
  const int n = current_number(), k = c.k;
  const int w1 = slot("S01D", n), w2 = slot("S02D", n);
  if (w1 == 0) return;
  ParameterTable& t = table();
  if (c.before.two_widths && w2 > 0) {
    for (int s = 1; s <= fit_control.series(); ++s) {
      const float e1 = t.errors(w1, s), e2 = t.errors(w2, s);
      // Spectrum k already holds the dialog's value; the others take the mean, e.g. 0.3 and 0.5
      // give 0.4. Errors combine in quadrature unless fixed, and the bounds take the wider of the
      // two.
      if (s != k) t.values(w1, s) = (t.values(w1, s) + t.values(w2, s)) / 2.0f;
      const bool fixed = s == k ? c.width.fixed : e1 == 0.0f && e2 == 0.0f;
      t.errors(w1, s) = fixed ? 0.0f : std::sqrt(e1 * e1 + e2 * e2);
      t.lower(w1, s) = std::min(t.lower(w1, s), t.lower(w2, s));
      t.upper(w1, s) = std::max(t.upper(w1, s), t.upper(w2, s));
    }
    const char m = mode_letter(t.names(w1));
    // The mode letter for two widths becomes the one for one width: O becomes T, anything else
    // becomes S.
    set_letter(w1, m == 'O' ? 'T' : 'S');
    blank_slot(w2);
  } else if (!c.before.two_widths && w2 == 0) {
    const char m = mode_letter(t.names(w1)) == 'T' ? 'O' : 'N';
    set_letter(w1, m);
    // S02D is opened as a copy of S01D with the matching letter (T becomes O, anything else N).
    // Only spectrum k gets the dialog's second width; the other spectra keep the copied values.
    const int added = open_copy_of_slot(w1, component_name("S02D", n, m));
    if (added == 0) return;
    t.values(added, k) = c.width2.value;
  }
}

void lines(const DoubletChange& c) {
  const DoubletModes& a = c.before;
  const DoubletModes& b = c.after;
  // Line changes are skipped when the intensity is a ratio to a determining doublet, before or
  // after.
  if (a.intensity_ratio || b.intensity_ratio || a.lines == b.lines) return;
  const int k = c.k;
  int n = current_number();
  ParameterTable& t = table();
  const int i1 = slot("HI1D", n);
  if (i1 == 0) return;
  // A combined error that is not finite or not positive becomes 1, so a free parameter does not
  // end up looking fixed.
  auto free_error = [](float e) { return std::isfinite(e) && e > 0.0f ? e : 1.0f; };
  if (a.lines == 1 && b.lines == 0) {
    const int i2 = slot("HI2D", n);
    set_letter(i1, mode_letter(t.names(i1)) == 'O' ? 'T' : 'S');
    for (int s = 1; s <= fit_control.series() && i2 > 0; ++s) {
      const float e1 = t.errors(i1, s), e2 = t.errors(i2, s);
      if (s != k) t.values(i1, s) = (t.values(i1, s) + t.values(i2, s)) / 2.0f;
      const bool fixed = s == k ? c.intensity.fixed : e1 == 0.0f;
      t.errors(i1, s) = fixed ? 0.0f : free_error(0.5f * std::sqrt(e1 * e1 + e2 * e2));
    }
    blank_slot(i2);
  } else if (a.lines == 0 && b.lines == 1) {
    const char m = mode_letter(t.names(i1)) == 'T' ? 'O' : 'N';
    set_letter(i1, m);
    const int added = open_copy_of_slot(i1, component_name("HI2D", n, m));
    if (added == 0) return;
    t.values(added, k) = c.intensity2.value;
    t.errors(added, k) = c.intensity2.fixed ? 0.0f : 1.0f;
  } else if (b.lines == 2) {
    // No own line ratio is added when the ratio comes from a determining doublet, or when another
    // doublet determines intensities, or widths outside the width link mode.
    if (b.ratio_same || !intensity_determining_doublets().empty() ||
        (!width_determining_doublets().empty() && !component_flags.width_link_mode))
      return;
    int first_ratio = 0;
    // Counting down leaves the lowest-numbered other doublet with a line ratio.
    for (int m = doublets(); m >= 1; --m)
      if (m != n && slot("HP2D", m) > 0) first_ratio = m;
    set_letter(i1, 'S');
    // The doublet goes directly ahead of the first doublet with a line ratio, which puts it at the
    // front of that run, or last when none has one.
    const int to = first_ratio != 0 ? first_ratio - 1 : doublets();
    const int i2 = slot("HI2D", n);
    move_doublet(n, to, k);
    n = to;
    const int i1n = slot("HI1D", n);
    int ratio = 0;
    if (a.lines == 0) {
      const float l = t.lower(i1n, k), u = t.upper(i1n, k);
      SlotValues v = field_slot_values(c.intensity2);
      // The ratio's bounds come from the intensity's bounds: lower 2 and upper 8 give 0.25 and 4.
      // The other spectra start at a ratio of 1.
      v.lower = u != 0.0f ? l / u : 0.0f;
      v.upper = l != 0.0f ? u / l : 0.0f;
      new_parameters_of(n)("HP2D", 'N', v);
      ratio = slot("HP2D", n);
      for (int s = 1; s <= fit_control.series(); ++s)
        if (s != k) table().values(ratio, s) = 1.0f;
    } else if (i2 > 0) {
      ratio = i2;
      t.names(ratio) = component_name("HP2D", n, 'N');
      for (int s = 1; s <= fit_control.series(); ++s) {
        const float v1 = t.values(i1n, s), v2 = t.values(ratio, s), e2 = t.errors(ratio, s);
        // The reused HI2D slot becomes HP2D. Other spectra take v2 / v1, e.g. 2 / 4 = 0.5, or 1
        // when v1 is 0. Bounds of 0 mean no bound.
        const float value = s == k ? c.intensity2.value : (v1 != 0.0f ? v2 / v1 : 1.0f);
        const float l1 = t.lower(i1n, s), u1 = t.upper(i1n, s);
        const float l2 = t.lower(ratio, s), u2 = t.upper(ratio, s);
        const bool fixed = s == k ? c.intensity2.fixed : e2 == 0.0f;
        t.values(ratio, s) = value;
        t.errors(ratio, s) = converted_error(fixed, value, v2, e2, v1, t.errors(i1n, s));
        const float lower = u1 != 0.0f ? l2 / u1 : 0.0f;
        t.lower(ratio, s) = lower;
        t.upper(ratio, s) = lower != 0.0f && l1 != 0.0f ? u2 / l1 : 0.0f;
      }
    }
  } else if (a.lines == 2) {
    const int ratio = slot("HP2D", n);
    // The doublet leaves the ratio run by moving to the place of its first member, or it stays
    // where it is when it is already first.
    int first_ratio = n;
    for (int m = 1; m < n; ++m)
      if (slot("HP2D", m) > 0) {
        first_ratio = m;
        break;
      }
    move_doublet(n, first_ratio, k);
    n = first_ratio;
    const int i1n = slot("HI1D", n);
    if (ratio == 0 || i1n == 0) return;
    if (b.lines == 1) {
      set_letter(i1n, 'N');
      t.names(ratio) = component_name("HI2D", n, 'N');
      for (int s = 1; s <= fit_control.series(); ++s) {
        const float r = t.values(ratio, s), e = t.errors(ratio, s), v1 = t.values(i1n, s);
        const float lr = t.lower(ratio, s), ur = t.upper(ratio, s);
        const float value = s == k ? c.intensity2.value : r * v1;
        const bool fixed = s == k ? c.intensity2.fixed : e == 0.0f;
        t.values(ratio, s) = value;
        t.errors(ratio, s) = converted_error(fixed, value, r, e, v1, t.errors(i1n, s));
        t.lower(ratio, s) = lr != 0.0f ? t.lower(i1n, s) * lr : 0.0f;
        t.upper(ratio, s) = ur != 0.0f ? t.upper(i1n, s) * ur : 0.0f;
      }
    } else {
      for (int s = 1; s <= fit_control.series(); ++s) {
        // In the other spectra the intensity becomes the mean of the two lines, e.g. a ratio of
        // 0.5 scales by 0.75. The error is scaled by 1.414 in every spectrum, spectrum k included.
        if (s != k) t.values(i1n, s) *= (t.values(ratio, s) + 1.0f) / 2.0f;
        t.errors(i1n, s) *= 1.414f;
      }
      blank_slot(ratio);
    }
  }
}

// The names of the positions by the chosen mode, the other spectra's values and bounds converted
// with them (the dialog converted the current spectrum's).
void positions(const DoubletChange& c) {
  if (c.before.independent_positions == c.after.independent_positions) return;
  const int n = current_number(), k = c.k;
  ParameterTable& t = table();
  // The slots are looked up under the names of the old mode.
  const int first = slot("P01D", n, c.before.independent_positions ? "N" : "S");
  const int second = c.before.independent_positions ? slot("P02D", n) : slot("P01D", n, "Q");
  if (first == 0 || second == 0) return;
  for (int s = 1; s <= fit_control.series(); ++s) {
    // Spectrum k is skipped because the dialog has already converted its values.
    if (s == k) continue;
    const float p = t.values(first, s), q = t.values(second, s);
    const BoundPair bp{t.lower(first, s), t.upper(first, s)}, bq{t.lower(second, s), t.upper(second, s)};
    BoundPair one, two;
    if (c.after.independent_positions) {
      // The second slot holds half the splitting, so the full splitting and its bounds are
      // doubled. For example, shift 0.3 and half-splitting 1.0 give lines at -0.7 and 1.3.
      line_position_bounds(p, bp, 2.0f * q, {2.0f * bq.lower, 2.0f * bq.upper}, one, two);
      t.values(first, s) = p - q;
      t.values(second, s) = p + q;
    } else {
      shift_and_splitting_bounds(p, bp, q, bq, one, two);
      // The splitting bounds are halved to match the half-splitting stored in the second slot.
      two = {two.lower / 2.0f, two.upper / 2.0f};
      t.values(first, s) = (p + q) / 2.0f;
      t.values(second, s) = std::fabs(q - p) / 2.0f;
    }
    t.lower(first, s) = one.lower;
    t.upper(first, s) = one.upper;
    t.lower(second, s) = two.lower;
    t.upper(second, s) = two.upper;
  }
  if (c.after.independent_positions) {
    t.names(first) = component_name("P01D", n, 'N');
    t.names(second) = component_name("P02D", n, 'N');
  } else {
    t.names(first) = component_name("P01D", n, 'S');
    t.names(second) = component_name("P01D", n, 'Q');
  }
}

// A bound of 0 means none, so the value stands in for it.
float set_or(float bound, float value) { return bound != 0.0f ? bound : value; }

}  // namespace

void shift_and_splitting_bounds(float p1, BoundPair b1, float p2, BoundPair b2, BoundPair& shift,
                                BoundPair& splitting) {
  auto mean_of_set = [](float x, float y) { return x != 0.0f && y != 0.0f ? (x + y) / 2.0f : x != 0.0f ? x : y; };
  // For example, lines at -0.7 bounded (-1, -0.5) and at 1.3 bounded (1, 1.6) give a shift pair of
  // (0, 0.55) and a splitting pair of (1.5, 2.6).
  shift = {mean_of_set(b1.lower, b2.lower), mean_of_set(b1.upper, b2.upper)};
  if (b1.lower == 0.0f && b1.upper == 0.0f && b2.lower == 0.0f && b2.upper == 0.0f) {
    splitting = {};
    return;
  }
  const float l1 = set_or(b1.lower, p1), u1 = set_or(b1.upper, p1);
  const float l2 = set_or(b2.lower, p2), u2 = set_or(b2.upper, p2);
  // The splitting is |p2 - p1|: its range from the ranges of the line above and the line below.
  splitting = p2 >= p1 ? BoundPair{std::max(0.0f, l2 - u1), u2 - l1} : BoundPair{std::max(0.0f, l1 - u2), u1 - l2};
}

void line_position_bounds(float shift, BoundPair bs, float splitting, BoundPair bq, BoundPair& line1,
                          BoundPair& line2) {
  if (bs.lower == 0.0f && bs.upper == 0.0f && bq.lower == 0.0f && bq.upper == 0.0f) {
    line1 = line2 = {};
    return;
  }
  const float ls = set_or(bs.lower, shift), us = set_or(bs.upper, shift);
  const float lh = set_or(bq.lower, splitting) / 2.0f, uh = set_or(bq.upper, splitting) / 2.0f;
  line1 = {ls - uh, us - lh};
  line2 = {ls + lh, us + uh};
}

int doublet_added_parameters(const DoubletChange& c) {
  const DoubletModes& a = c.before;
  const DoubletModes& b = c.after;
  int n = 0;
  if (a.ratio_same && !b.ratio_same) ++n;
  if (a.width_same && !b.width_same) n += b.two_widths ? 2 : 1;
  if (!a.width_same && !b.width_same && !a.two_widths && b.two_widths) ++n;
  if (b.width_same && !a.width_same && a.two_widths) ++n;
  if (!a.intensity_ratio && !b.intensity_ratio && a.lines == 0 && b.lines != 0) ++n;
  // The first distribution in the model adds a third parameter, counted on top of the two for this
  // doublet.
  if (!a.distribution && b.distribution) n += first_distribution_doublet() == 0 ? 3 : 2;
  // The count is capped at 3.
  return std::min(n, 3);
}

int restructure_doublet(const DoubletChange& c, const DeterminingChooser& choose) {
  const DoubletModes& a = c.before;
  const DoubletModes& b = c.after;
  const bool h_tie = !a.intensity_ratio && b.intensity_ratio, h_untie = a.intensity_ratio && !b.intensity_ratio;
  const bool r_tie = !a.ratio_same && b.ratio_same, r_untie = a.ratio_same && !b.ratio_same;
  const bool w_tie = !a.width_same && b.width_same, w_untie = a.width_same && !b.width_same;
  const bool h = h_tie || h_untie, r = r_tie || r_untie, w = w_tie || w_untie;
  const bool same_lines = a.lines == b.lines, relative = b.lines == 2;

  int result = kDoubletDone;
  // Only the first branch that matches the exact combination of changes runs. A combination that
  // matches none keeps kDoubletDone and goes straight to the width, line and position steps. Ratio
  // changes need the relative line mode after the change, except the Z tie, which needs unchanged
  // lines.
  if (h_tie && !r && !w && same_lines) result = tie(c, 'H', choose);
  else if (h_untie && !r && !w && same_lines) result = untie(c, 'H');
  else if (h_tie && w_tie && !r && same_lines) result = tie(c, 'W', choose);
  else if (h_untie && w_untie && !r && same_lines) result = untie(c, 'W');
  else if (h_tie && r_tie && !w && same_lines) result = tie(c, 'Z', choose);
  else if (h_untie && r_untie && !w && relative) result = untie(c, 'Z');
  else if (r_tie && !h && !w && relative) result = tie(c, 'R', choose);
  else if (r_untie && !h && !w && relative) result = untie(c, 'R');
  else if (r_tie && w_tie && !h && relative) result = tie(c, 'X', choose);
  else if (r_untie && w_untie && !h && relative) result = untie(c, 'X');
  else if (h_tie && r_tie && w_tie && same_lines) result = tie(c, 'Y', choose);
  else if (h_untie && r_untie && w_untie && relative) result = untie(c, 'Y');
  else if (w_tie && !h && !r && same_lines) result = tie(c, 'S', choose);
  else if (w_untie && !h && !r && same_lines) result = untie(c, 'S');
  else if (!h && !w && a.distribution && !b.distribution) result = distribution_off(c);
  else if (!h && !w && !a.distribution && b.distribution) result = distribution_on(c);
  // On a refusal none of the later steps run, leaving the restore to the caller.
  if (result == kDoubletRefused) return result;
  widths(c);
  lines(c);
  positions(c);
  return kDoubletDone;
}

}  // namespace pelmar
