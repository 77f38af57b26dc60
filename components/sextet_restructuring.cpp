/*
 * Changes an existing sextet's structure from the modes c.before to c.after. restructure_sextet
 * has select_sextet_block classify the change and then runs one of tie, untie (both delegate to
 * tie_in_edit and untie_in_edit through the kTies table), distribution_on or distribution_off. A
 * refusal shows a warning and returns kSextetRefused before anything further. Otherwise
 * sextet_tail applies the width split and the quadrupole change to whichever sextet is then
 * current and compacts the slots. sextet_added_parameters counts the slots such a change needs.
 */
#include "components/sextet_restructuring.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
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
#include "components/sextet_insertion.h"
#include "components/slot_edits.h"
#include "model/component_lookup.h"
#include "platform/hooks.h"

namespace pelmar {

namespace {

constexpr int kSextet = kKindSextet;
const KindRelations kRelations{kSextet};
// The relations of sextet j; a number without a sextet has none (0), whatever an earlier
// compilation left in its entries.
bool is_sextet(int j) { return j >= 1 && j <= component_counts.sextets(); }
int in(int j) { return is_sextet(j) ? kRelations.in(j) : 0; }
int ra(int j) { return is_sextet(j) ? kRelations.ra(j) : 0; }
int wr(int j) { return is_sextet(j) ? kRelations.wr(j) : 0; }

constexpr std::string_view kNoCandidate =
    "No other sextet can be the determining one: every other sextet of its group is tied "
    "already.";
constexpr std::string_view kNoIntensity =
    "The change cannot be made: the determining sextet has no intensity of its own.";
constexpr std::string_view kZeroReference =
    "The change cannot be made: a value it would divide by is 0 in a spectrum of the series.";

ParameterTable& table() { return parameter_table; }

// A sextet number below 1 finds nothing; `modes`, when given, narrows the match to those mode
// letters.
int slot(std::string_view code, int n, std::string_view modes = {}) {
  return n >= 1 ? find_component_parameter(code, n, modes) : 0;
}
void set_letter(int s, char mode) {
  if (s > 0) set_mode_letter(table().names(s), mode);
}
char letter_of(int s) { return s > 0 ? mode_letter(table().names(s)) : ' '; }

void refuse(std::string_view text) {
  platform::message_box(std::string(text), "Error", platform::kOk, platform::kIconWarning);
}

// Names that keep their numbers in a renumbering: the model's coefficient for the splitting
// (unless `with_coefficient`), and the shared ratios and widths of sextet 1 while every sextet
// takes them from it.
bool keeps_number(const ParameterName& name, bool coefficient_moves) {
  const std::string_view v = name.view();
  const char mode = mode_letter(name);
  // A DK1S with mode F or C is the model's shared splitting coefficient; it moves only when the
  // caller asks for it.
  if (!coefficient_moves && quantity_code(name) == "DK1S" && (mode == 'F' || mode == 'C')) return true;
  if (component_flags.width_link_mode && (v == "S01S01J " || v == "S01S01T " || v == "S02S01J ")) return true;
  return component_flags.ratio_link_mode && v.substr(0, 2) == "HP" && mode == 'T';
}

// Renumbers sextet from to to, leaving alone the names that keeps_number picks, and makes the new
// number current for spectrum k.
void move_sextet(int from, int to, int k, bool coefficient_moves = false) {
  move_component_number('S', from, to,
                        [coefficient_moves](const ParameterName& p) { return keeps_number(p, coefficient_moves); });
  make_current_component(kSextet, to, k);
}

// The sextet description shared by tie_in_edit and untie_in_edit: kind, tie codes, width names,
// relation readers, the refusal text and the mover used when a tie renumbers.
const EditTieKind kTies{kSextet, kSextetTieCodes, kSextetWidthNames, {in, ra, wr}, kNoCandidate, [](int from, int to, int k) { move_sextet(from, to, k); }};

// A ratio's error from the absolute intensity I (error e) and the determining intensity Id
// (error ed): I·√((e/(I·Id))² + (ed/Id)²); a free parameter stays free (1 when that gives 0 or
// no number).
float ratio_error(bool fixed, float i, float e, float i_d, float e_d) {
  // Example: I 2, e 0.2, Id 4 and ed 0.4 give a = 0.025 and b = 0.1, so the error is 2 · √0.010625
  // ≈ 0.206.
  if (fixed) return 0.0f;
  const double a = static_cast<double>(e) / (static_cast<double>(i) * i_d);
  const double b = static_cast<double>(e_d) / i_d;
  const double error = std::fabs(static_cast<double>(i)) * std::sqrt(a * a + b * b);
  return std::isfinite(error) && error > 0.0 ? static_cast<float>(error) : 1.0f;
}

// The intensity parameter as a ratio to the determining intensity, in every spectrum by that
// spectrum's own determining value.
void to_ratio(int own, int det, int k, bool fixed_in_k) {
  ParameterTable& t = table();
  // Each spectrum is divided by its own determining value; tie has already checked that this value
  // is nonzero in every spectrum.
  for (int s = 1; s <= fit_control.series(); ++s) {
    const float i = t.values(own, s), e = t.errors(own, s);
    const float i_d = t.values(det, s);
    // The dialog's fixed flag rules in spectrum k; elsewhere a zero error marks the parameter as
    // fixed.
    const bool fixed = s == k ? fixed_in_k : e == 0.0f;
    t.errors(own, s) = ratio_error(fixed, i, e, i_d, t.errors(det, s));
    t.values(own, s) = i / i_d;
    t.lower(own, s) /= i_d;
    t.upper(own, s) /= i_d;
    // A negative divisor reverses the limits: 0 and 10 divided by -2 give 0 and -5, which are
    // swapped to -5 and 0.
    if (i_d < 0.0f) std::swap(t.lower(own, s), t.upper(own, s));
  }
  // Changing the second letter of the code turns the intensity into a ratio, e.g. HI1S into HR1S.
  table().names(own)[1] = 'R';
  set_letter(own, 'I');
}

// --- Tying -----------------------------------------------------------------------------------

int tie(const SextetChange& c, char letter, const DeterminingChooser& choose) {
  const int n = c.n, k = c.k;
  // A candidate p is allowed only when it has its own HI1S that is nonzero in every spectrum,
  // since to_ratios divides by it.
  auto allowed = [](int p) {
    const int det = slot("HI1S", p);
    if (det == 0 || !nonzero_in_series(det)) {
      refuse(det == 0 ? kNoIntensity : kZeroReference);
      return false;
    }
    return true;
  };
  auto to_ratios = [&](int p) {
    const int det = slot("HI1S", p);
    for (const char* code : {"HI1S", "HI2S", "HI3S"})
      if (const int own = slot(code, n); own > 0) to_ratio(own, det, k, c.intensity.fixed);
  };
  // Any result of tie_in_edit other than 1 counts as refused.
  return tie_in_edit(kTies, n, c.first, c.last, k, letter, c.before.split, choose, allowed, to_ratios) == 1
             ? kSextetDone
             : kSextetRefused;
}

// --- Untying ---------------------------------------------------------------------------------

int untie(const SextetChange& c, char letter) {
  const TiedRelations u = tied_relations(letter);
  const int n = c.n, k = c.k;
  // The ratios are turned back into absolute intensities before untying, while in(n) still names
  // the determining sextet; its HI1S must carry mode J.
  if (u.intensity) {
    const int det = slot("HI1S", in(n), "J");
    for (const char* code : {"HR1S", "HR2S", "HR3S"}) {
      const int own = slot(code, n);
      if (own == 0 || det == 0) continue;
      const bool first = std::string_view(code) == "HR1S";
      // HR1S takes its fixed state from the dialog, the other ratios from a zero error in spectrum
      // k.
      convert_intensity(own, det, false, k, first, first ? c.intensity.fixed : table().errors(own, k) == 0.0f);
    }
  }
  // Untying can renumber the sextet; q is the number under which the renaming and the new
  // parameters find it.
  const int q = untie_in_edit(kTies, n, c.last, k, letter);
  if (u.intensity)
    for (const char* code : {"HR1S", "HR2S", "HR3S"})
      if (const int own = slot(code, q); own > 0) table().names(own)[1] = 'I';
  const ParameterSink add = new_parameters_of(q);
  if (u.ratio) {
    add("HP2S", 'S', field_slot_values(c.ratio2));
    add("HP3S", 'S', field_slot_values(c.ratio3));
  }
  if (u.width) put_widths(add, kSextetWidthNames, c.after.split, c.width, c.width2);
  return kSextetDone;
}

// --- Distribution ----------------------------------------------------------------------------

// The first width of the sextet (its own, else its determining sextet's) in spectrum s.
float line_width(const SextetChange& c, int n, int s) {
  // Spectrum k uses the dialog's width; other spectra use the sextet's own S01S, else the
  // determining sextet's S01S with mode J or T, else the dialog's width again.
  if (s == c.k) return c.width.value;
  int w = slot("S01S", n);
  if (w == 0) w = slot("S01S", wr(n) > 0 ? wr(n) : 0, "JT");
  return w > 0 ? table().values(w, s) : c.width.value;
}

// The intensity of the sextet (its own, else its ratio).
int intensity_slot(int n) { return slot("HI1S", n) > 0 ? slot("HI1S", n) : slot("HR1S", n); }

int distribution_on(const SextetChange& c) {
  const int n = c.n, k = c.k;
  // Taken before the new parameters exist, so it tells whether this becomes the model's first
  // distribution.
  const bool first_in_model = first_distribution_sextet() == 0;
  float sigma = c.distribution_width.value;
  // A zero distribution width falls back to the sextet's width from the dialog.
  if (sigma == 0.0f) sigma = c.width.value;
  for (int s = 1; s <= fit_control.series(); ++s)
    if (line_width(c, n, s) == 0.0f) {
      refuse(kZeroReference);
      return kSextetRefused;
    }
  // The intensity grows by (σ/10 + w)/w in each spectrum: σ 0.5 and w 0.25 give a factor of 1.2.
  scale_in_series({intensity_slot(n)}, [&](int s) {
    const float w = line_width(c, n, s);
    return (sigma / 10.0f + w) / w;
  });
  AcceptedField width = c.distribution_width;
  width.value = sigma;
  put_distribution(new_parameters_of(n), kSextetDistributionNames, state_flags.isotope_fe57 ? 'F' : 'C', width,
                   c.shift_coefficient, c.splitting_coefficient, first_in_model);
  // Distribution sextets stand behind the others, so the sextet moves to the last number and the
  // shared coefficient moves along with it.
  move_sextet(n, component_counts.sextets(), k, true);
  return kSextetDone;
}

int distribution_off(const SextetChange& c) {
  const int n = c.n, k = c.k;
  const int first = first_distribution_sextet();
  const int dist = slot("DS1S", n, "I");
  ParameterTable& t = table();
  auto sigma = [&](int s) { return dist > 0 ? t.values(dist, s) : 0.0f; };
  for (int s = 1; s <= fit_control.series(); ++s)
    if (sigma(s) / 10.0f + line_width(c, n, s) == 0.0f) {
      refuse(kZeroReference);
      return kSextetRefused;
    }
  // The inverse of distribution_on's factor: with σ 0.5 and w 0.25 the intensity is multiplied by
  // 0.25/0.3 ≈ 0.833.
  scale_in_series({intensity_slot(n)}, [&](int s) {
    const float w = line_width(c, n, s);
    return w / (sigma(s) / 10.0f + w);
  });
  blank_slot(dist);
  blank_slot(slot("DK1S", n, "I"));
  const int coefficient = slot("DK1S", n, "FC");
  // The shared coefficient sits on the first distribution sextet: it passes to sextet n + 1, the
  // next one with a distribution, or is blanked when n was the last sextet.
  if (first == n && coefficient > 0) {
    if (n < component_counts.sextets())
      set_name_number(t.names(coefficient), n + 1);
    else
      blank_slot(coefficient);
  }
  // A sextet behind the first distribution sextet moves to that number, ahead of the remaining
  // distribution sextets.
  if (first > 0 && first < n) move_sextet(n, first, k, true);
  return kSextetDone;
}

}  // namespace

SextetBlock select_sextet_block(const SextetModes& a, const SextetModes& b, bool intensity_determiner,
                                bool same_ratio_and_width_reference) {
  const bool h_same = a.intensity_ratio == b.intensity_ratio, r_same = a.ratio_same == b.ratio_same;
  const bool w_same = a.width_same == b.width_same, s_same = a.split == b.split;
  const bool q_same = a.quadrupole == b.quadrupole;
  const bool h_tie = !a.intensity_ratio && b.intensity_ratio, h_untie = a.intensity_ratio && !b.intensity_ratio;
  const bool r_tie = !a.ratio_same && b.ratio_same, r_untie = a.ratio_same && !b.ratio_same;
  const bool w_tie = !a.width_same && b.width_same, w_untie = a.width_same && !b.width_same;
  // A change of the quadrupole shift is never classified further; sextet_tail handles it.
  if (!q_same) return SextetBlock::kK;
  // The tests run in order and the first match wins: only the intensity switching to a ratio gives
  // kA; intensity and widths both tied with the ratios unchanged give kC.
  if (s_same && r_same && w_same && h_tie) return SextetBlock::kA;
  if (s_same && r_same && w_same && h_untie) return SextetBlock::kB;
  if (s_same && r_same && h_tie && w_tie) return SextetBlock::kC;
  if (s_same && r_same && h_untie && w_untie) return SextetBlock::kD;
  if (s_same && w_same && h_tie && r_tie) return SextetBlock::kE;
  if (s_same && w_same && h_untie && r_untie) return SextetBlock::kAlpha;
  if (s_same && h_same && w_same && r_tie) return SextetBlock::kBeta;
  if (h_same && w_same && r_untie) return SextetBlock::kGamma;
  // Tying ratios and widths without the intensity requires that no intensity determiner exists;
  // untying both requires the same ratio and width reference.
  if (h_same && r_tie && w_tie && !intensity_determiner) return SextetBlock::kDelta;
  if (h_same && r_untie && w_untie && same_ratio_and_width_reference) return SextetBlock::kEpsilon;
  if (h_tie && r_tie && w_tie) return SextetBlock::kZeta;
  if (h_untie && r_untie && w_untie) return SextetBlock::kF;
  if (h_same && w_tie) return SextetBlock::kG;
  if (h_same && r_same && w_untie) return SextetBlock::kH;
  // Every other combination falls to kK, where only a pure distribution change is carried out.
  return SextetBlock::kK;
}

int sextet_added_parameters(const SextetChange& c) {
  const SextetModes& a = c.before;
  const SextetModes& b = c.after;
  int n = 0;
  // Example: going from shared ratios and widths to own ratios, own split widths and a quadrupole
  // needs 2 + 2 + 1 = 5 slots.
  if (a.ratio_same && !b.ratio_same) n += 2;
  if (a.width_same && !b.width_same) n += b.split ? 2 : 1;
  if (!a.width_same && b.width_same && a.split) ++n;   // a second width for the determining sextet
  if (!a.width_same && !b.width_same && !a.split && b.split) ++n;
  if (!a.quadrupole && b.quadrupole) ++n;
  if (!a.distribution && b.distribution) n += first_distribution_sextet() == 0 ? 3 : 2;
  return n;
}

void sextet_tail(const SextetChange& c, int n) {
  const SextetModes& a = c.before;
  const SextetModes& b = c.after;
  ParameterTable& t = table();
  const int k = c.k;
  // The width split, only for the sextet's own widths.
  if (a.width_same == b.width_same && !b.width_same && a.split != b.split) {
    const int w1 = slot("S01S", n), w2 = slot("S02S", n);
    if (w1 > 0 && b.split && w2 == 0) {
      // A determining width (J or T) stays determining: S01S becomes T and the new S02S gets J;
      // otherwise S01S becomes S and S02S gets I.
      const char m = letter_of(w1) == 'J' || letter_of(w1) == 'T' ? 'J' : 'I';
      set_letter(w1, m == 'J' ? 'T' : 'S');
      const int added = open_copy_of_slot(w1, component_name("S02S", n, m));
      if (added > 0) t.values(added, k) = c.width2.value;
    } else if (w1 > 0 && !b.split && w2 > 0) {
      for (int s = 1; s <= fit_control.series(); ++s) {
        const float e1 = t.errors(w1, s), e2 = t.errors(w2, s);
        const bool fixed = s == k ? c.width.fixed : e1 == 0.0f && e2 == 0.0f;
        // Merging combines the errors in quadrature, so 0.3 and 0.4 give 0.5, and widens the
        // limits to cover both widths.
        t.errors(w1, s) = fixed ? 0.0f : std::sqrt(e1 * e1 + e2 * e2);
        t.lower(w1, s) = std::min(t.lower(w1, s), t.lower(w2, s));
        t.upper(w1, s) = std::max(t.upper(w1, s), t.upper(w2, s));
      }
      set_letter(w1, letter_of(w1) == 'T' ? 'J' : 'I');
      blank_slot(w2);
    }
  }
  // The quadrupole shift.
  if (a.quadrupole && !b.quadrupole) {
    blank_slot(slot("P01S", n, "Q"));
  } else if (!a.quadrupole && b.quadrupole) {
    new_parameters_of(n)("P01S", 'Q', field_slot_values(c.quadrupole));
  }
  compact_slots();
}

int restructure_sextet(const SextetChange& c, const DeterminingChooser& choose) {
  // Whether any sextet determines another's intensity; kDelta requires that none does.
  const bool intensity_determiner = first_component_parameter("HI1S", "J") > 0;
  const SextetBlock block = select_sextet_block(c.before, c.after, intensity_determiner, ra(c.n) == wr(c.n));
  int result = kSextetDone;
  if (block == SextetBlock::kK) {
    const SextetModes& a = c.before;
    const SextetModes& b = c.after;
    const bool others_same = a.intensity_ratio == b.intensity_ratio && a.width_same == b.width_same &&
                             a.split == b.split && a.quadrupole == b.quadrupole;
    if (others_same && !a.distribution && b.distribution) result = distribution_on(c);
    else if (others_same && a.distribution && !b.distribution) result = distribution_off(c);
  } else {
    // The blocks kA to kH in pairs: the tie and the untie of the relations of one letter.
    const int i = static_cast<int>(block);
    // Consecutive block values share one letter; an even value ties and an odd one unties.
    const char letter = std::string_view("HHWWZZRRXXYYSS")[static_cast<std::size_t>(i)];
    result = i % 2 == 0 ? tie(c, letter, choose) : untie(c, letter);
  }
  // A refusal returns before sextet_tail, so no width or quadrupole change follows it.
  if (result == kSextetRefused) return result;
  // The tail works on the current component, since move_sextet makes the renumbered sextet
  // current.
  sextet_tail(c, current_component_state.current_component);
  return kSextetDone;
}

}  // namespace pelmar
