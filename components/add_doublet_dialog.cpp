/*
 * Runs the Add Doublet dialog of spectrum k. On opening it sets the relation radios from the last
 * doublet: intensity by ratio or independent, lines same, absolute or relative, ratio and width
 * same or own, widths common or individual, shift/splitting or two lines, and the QS distribution.
 * It then keeps these radios consistent as the user clicks. On OK every field goes into a
 * DoubletRequest for add_doublet. State carries the captions, the "<>" bound pairs and the width
 * texts between callbacks. in, ra and wr read the relation references, and stateful_dialog_rules
 * ties the handlers together.
 */
#include "components/add_doublet_dialog.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/component_state.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/state_records.h"
#include "components/bounds_dialog.h"
#include "components/component_records.h"
#include "components/determining_table.h"
#include "components/dialog_controls.h"
#include "components/dialog_help.h"
#include "components/doublet_insertion.h"
#include "components/number_field.h"
#include "components/parameter_names.h"
#include "model/component_lookup.h"
#include "model/model_columns.h"
#include "resources/component_dialogs.h"
#include "spectra/file_utils.h"

namespace pelmar {

namespace {

using platform::Dialog;
using namespace resources;

// set_prompt shows this sentence while a position or an intensity is still empty; otherwise a
// single blank replaces it.
constexpr std::string_view kPromptSentence =
    "After closing the dialogue by the OK button click on both the supposed line peaks!";
constexpr int kDoublet = kKindDoublet;

// The fields with a bound pair, in the order of their pairs.
enum Pair { kPair574, kPair575, kPair588, kPair589, kPair592, kPair594, kPair732, kPair734, kPair736 };

// What the dialog keeps while it is open.
struct State {
  // The group captions as the resource gives them, read once at opening; each update appends the
  // click suffix to this plain text, so suffixes never pile up.
  std::string intensity_label, position_label, width_label;
  // One lower/upper pair per Pair entry, in Pair order. The matching "<>" button edits the pair
  // and OK reads it; both ends start at 0.
  std::array<std::array<float, 2>, 9> bounds{};
  // Put back into the fields by Widths common; replaced from the fields when OK accepts a width.
  std::string width1_text, width2_text;   // the widths as last shown or accepted
  // Starts at the last doublet (0 when there is none). Switching the distribution off moves it to
  // the doublet before the distribution group.
  int reference = 0;                      // the doublet the relation defaults come from
  // Only the search for a line-ratio doublet in distribution_switch starts here; it is the first
  // distribution doublet when the switch joins an existing group, else 1.
  int group_start = 1;                    // the first doublet of the new doublet's group
};

// The relation references of doublet j. The code reads a positive value as the number of a
// determining doublet and 0 as no tie. recompute_link_modes takes a negative value on doublet 1,
// with 1 on every other doublet, as the common link mode.
int in(int j) { return component_relations.IntensityRef(j, kDoublet); }
int ra(int j) { return component_relations.RatioRef(j, kDoublet); }
int wr(int j) { return component_relations.WidthRef(j, kDoublet); }

// No doublet determines the quantity, or doublet 1 alone does.
bool none_or_first(const std::vector<int>& determiners) {
  return determiners.empty() || only_doublet_one(determiners);
}

// The number of doublets 1..nd for which the test holds.
template <typename Test>
int count_doublets(Test test) {
  int n = 0;
  for (int j = 1; j <= component_counts.doublets(); ++j)
    if (test(j)) ++n;
  return n;
}

// A doublet whose second-line intensity and second width match the dialog's choices.
bool structure_compatible(const Dialog& d, int j) {
  // A doublet qualifies when it has HI2D exactly when Lines absolute is checked and S02D exactly
  // when Widths individual is. When none qualifies, the callers force the untied choice.
  return doublet_has("HI2D", j) == d.is_checked(kDoubletLinesAbsolute) &&
         doublet_has("S02D", j) == d.is_checked(kDoubletWidthsIndividual);
}

// Widths are shown in 12 columns with the decimals that display_decimals gives.
std::string width_text(float w) { return fixed_text(w, 12, display_decimals()); }

void label_intensity_fixes(Dialog& d, const char* label) {
  d.set_item_text(kDoubletIntensityFix, label);
  // When the second intensity is a ratio, its fix box keeps its own "fix ratio to the first line"
  // label.
  if (!d.is_checked(kDoubletLinesRelative)) d.set_item_text(kDoubletIntensity2Fix, label);
}

void force_independent_intensity(Dialog& d) {
  // Checks the radio and disables both of its pair, so the user cannot switch back; a later rule
  // that allows the tie enables the pair again.
  check_radio(d, kDoubletIntensityIndependent, {kDoubletByRatio, kDoubletIntensityIndependent});
  enable_items(d, {kDoubletByRatio, kDoubletIntensityIndependent}, false);
}
void force_own_ratio(Dialog& d) {
  check_radio(d, kDoubletRatioOwn, {kDoubletRatioSame, kDoubletRatioOwn});
  enable_items(d, {kDoubletRatioSame, kDoubletRatioOwn}, false);
}
void force_own_width(Dialog& d) {
  check_radio(d, kDoubletWidthOwn, {kDoubletWidthSame, kDoubletWidthOwn});
  enable_items(d, {kDoubletWidthSame, kDoubletWidthOwn}, false);
}
void check_lines(Dialog& d, int id) {
  check_radio(d, id, {kDoubletLinesSame, kDoubletLinesAbsolute, kDoubletLinesRelative});
}

// The intensity relation the reference doublet r suggests: independent when r is not tied in
// intensity, or is tied in width or ratio outside the common modes.
void intensity_relation_from(Dialog& d, int r) {
  const ComponentFlags& f = component_flags;
  // Independent when r has no intensity tie, or has a width or ratio tie outside the common link
  // mode; e.g. in(r)=2, wr(r)=2 with width_link_mode false gives independent.
  const bool independent = in(r) < 1 || (wr(r) != 0 && !f.width_link_mode) ||
                           (ra(r) != 0 && !f.ratio_link_mode);
  check_radio(d, independent ? kDoubletIntensityIndependent : kDoubletByRatio,
              {kDoubletByRatio, kDoubletIntensityIndependent});
  // Under By ratio the fix box fixes the ratio to the determining doublet rather than the
  // intensity.
  label_intensity_fixes(d, independent ? "fix intensity" : "fix ratio");
}

// The line intensities the reference doublet r suggests: its own second-line intensity, one
// intensity when no doublet of the group has a line ratio (`first_ratio` 0), else the ratio.  At
// opening the intensity relation is then fixed too.
void line_intensities_from(Dialog& d, int r, int first_ratio, bool opening) {
  // An HI2D parameter on r means separate second-line intensities, which leave no line ratio to
  // tie.
  if (doublet_has("HI2D", r)) {
    check_lines(d, kDoubletLinesAbsolute);
    enable_items(d, {kDoubletRatioSame, kDoubletRatioOwn}, false);
    // The intensity relation is locked only at opening; the distribution switch applies its own
    // rule to it.
    if (opening) enable_items(d, {kDoubletByRatio, kDoubletIntensityIndependent}, false);
  } else if (first_ratio == 0) {
    check_lines(d, kDoubletLinesSame);
    enable_items(d, {kDoubletIntensity2Field, kDoubletIntensity2Fix, kDoubletIntensity2Bounds,
                     kDoubletRatioSame, kDoubletRatioOwn},
                 false);
  } else {
    // A doublet of the group already has an HP2D line ratio, so the new one gets a ratio too, and
    // the line choice is locked.
    check_lines(d, kDoubletLinesRelative);
    enable_items(d, {kDoubletLinesSame, kDoubletLinesAbsolute, kDoubletLinesRelative}, false);
    if (opening) enable_items(d, {kDoubletByRatio, kDoubletIntensityIndependent}, false);
    d.set_item_text(kDoubletIntensity2Fix, "fix ratio to the first line");
  }
}

// The line widths of the reference doublet: 587 when it, or the doublet it takes its widths
// from, has a second width.
void line_widths_from(Dialog& d, int r) {
  const int dw = wr(r);
  // Individual widths are inherited too when r takes its widths from doublet dw and dw has S02D
  // with mode O.
  const bool individual =
      doublet_has("S02D", r) || (dw > 0 && find_component_parameter("S02D", dw, "O") > 0);
  check_radio(d, individual ? kDoubletWidthsIndividual : kDoubletWidthsCommon,
              {kDoubletWidthsCommon, kDoubletWidthsIndividual});
  // Only the second field is disabled; the radio stays free for the user.
  if (!individual) d.enable_item(kDoubletWidth2Field, false);
}

void update_intensity_label(Dialog& d, const State& s) {
  // An enabled but empty second field counts as missing; a disabled one (lines same, or ratio
  // taken from the determiner) does not.
  const bool second_empty = d.is_enabled(kDoubletIntensity2Field) && !has_text(d, kDoubletIntensity2Field);
  const bool suffix = !has_text(d, kDoubletIntensityField) || second_empty;
  show_click_label(d, kDoubletIntensityGroup, s.intensity_label, suffix);
}

void set_prompt(Dialog& d, bool needed) {
  d.set_item_text(kDoubletPrompt, needed ? kPromptSentence : std::string_view(" "));
}

bool positions_or_intensity_empty(const Dialog& d) {
  // The second intensity is left out here; the callers add it where it applies.
  return !has_text(d, kDoubletPositionField) || !has_text(d, kDoubletIntensityField) ||
         !has_text(d, kDoubletPosition2Field);
}

// --- Opening ---

void recompute_link_modes() {
  // With at most one doublet the flags keep their values. A mode holds when doublet 1 has a
  // negative reference and every other doublet names 1; e.g. wr = -1, 1, 1 gives width_link_mode
  // true, and wr = -1, 1, 2 gives false.
  const int nd = component_counts.doublets();
  if (nd <= 1) return;
  ComponentFlags& f = component_flags;
  f.width_link_mode = wr(1) < 0;
  f.ratio_link_mode = ra(1) < 0;
  for (int i = 2; i <= nd; ++i) {
    if (wr(i) != 1) f.width_link_mode = false;
    if (ra(i) != 1) f.ratio_link_mode = false;
  }
}

// The ratio-determining doublets' list and slot, from the names.
void rebuild_ratio_determiners() {
  // The entries are the name number offset by the sextet count: with 3 sextets, a name numbered 2
  // is stored as 5.
  const int ns = component_counts.sextets();
  // Clearing is capped at the list's kMaxKindComponents entries.
  for (int i = 1; i <= component_counts.doublets() && i <= kMaxKindComponents; ++i)
    determining_list.doublet_ratio_determining_list(i) = 0;
  determining_slots.doublet_determining_ratio_slot = 0;
  int entry = 0;
  const SlotRange range = component_slot_range();
  for (int i = range.first; i <= range.last; ++i) {
    const ParameterName& name = parameter_table.names(i);
    if (quantity_code(name) != "HP2D" || mode_letter(name) != 'O') continue;
    // Names beyond the list's capacity are still counted but not stored, and the slot below still
    // moves to them.
    if (++entry <= kMaxKindComponents)
      determining_list.doublet_ratio_determining_list(entry) = ns + name_number(name);
    // The slot ends as that of the last matching name in slot order.
    determining_slots.doublet_determining_ratio_slot = i;
  }
}

void open_relations(Dialog& d) {
  const int nd = component_counts.doublets();
  const ComponentFlags& f = component_flags;
  // With no doublet there is nothing to tie to, so intensity, ratio and width become independent
  // and one intensity serves both lines.
  if (nd == 0) {
    force_independent_intensity(d);
    label_intensity_fixes(d, "fix intensity");
    check_lines(d, kDoubletLinesSame);
    // One intensity for both lines: the second line's field only mirrors the first.
    enable_items(d, {kDoubletIntensity2Field, kDoubletIntensity2Fix, kDoubletIntensity2Bounds}, false);
    force_own_ratio(d);
    return;
  }
  // The last doublet is the reference whose relations the new doublet takes by default.
  const int r = nd;
  find_doublet_params(component_counts.sextets() + nd);
  // Rebuilt here so that the determining ratio slot, which open_intensity_fields reads next,
  // matches the present parameter names.
  rebuild_ratio_determiners();
  line_intensities_from(d, r, first_ratio_doublet, true);
  intensity_relation_from(d, r);
  // A width or ratio tie outside the common mode locks the line-intensity choice to what the
  // reference suggests.
  if ((wr(r) > 0 && !f.width_link_mode) || (ra(r) > 0 && !f.ratio_link_mode))
    enable_items(d, {kDoubletLinesSame, kDoubletLinesAbsolute, kDoubletLinesRelative}, false);
  // Line ratio.
  const bool same_ratio = ra(r) > 0 && f.ratio_link_mode &&
                          (d.is_checked(kDoubletIntensityIndependent) || ra(r) == in(r));
  check_radio(d, same_ratio ? kDoubletRatioSame : kDoubletRatioOwn, {kDoubletRatioSame, kDoubletRatioOwn});
  if (same_ratio)
    enable_items(d, {kDoubletIntensityFix, kDoubletIntensityField, kDoubletIntensity2Fix,
                     kDoubletIntensity2Field},
                 false);
}

void open_intensity_fields(Dialog& d, int k) {
  d.set_item_text(kDoubletIntensityField, "");
  const int slot = determining_slots.doublet_determining_ratio_slot;
  // With exactly one ratio determiner and a known slot, its ratio in spectrum k is shown and
  // locked. The fix box is checked when that parameter's error entry is 0.
  if (ratio_determining_doublets().size() == 1 && slot > 0) {
    d.set_item_text(kDoubletIntensity2Field, fixed_text(parameter_table.values(slot, k), 12, 6));
    d.check(kDoubletIntensity2Fix, parameter_table.errors(slot, k) == 0.0f);
    enable_items(d, {kDoubletIntensity2Field, kDoubletIntensity2Fix}, false);
  } else {
    d.set_item_text(kDoubletIntensity2Field, "");
  }
}

// The slot of the parameter `code` with mode `mode` of the highest doublet number; 0 none.
int last_distribution_slot(std::string_view code, char mode) {
  int slot = 0, number = 0;
  const SlotRange range = component_slot_range();
  for (int i = range.first; i <= range.last; ++i) {
    const ParameterName& name = parameter_table.names(i);
    if (quantity_code(name) != code || mode_letter(name) != mode) continue;
    // The highest doublet number wins, and among equal numbers the later slot does; the start
    // value 0 lets any number match.
    if (name_number(name) >= number) slot = i, number = name_number(name);
  }
  return slot;
}

void open_distribution(Dialog& d, int k) {
  const int q = first_distribution_doublet();
  // The QS-distribution choice is recorded as on only when the existing group starts at doublet 1.
  add_dialog_choices.doublet_qs_distribution = q == 1;
  d.check(kDoubletDistribution, q > 0);
  // The splitting coefficient starts fixed, and its row is disabled at opening; only a new group
  // (distribution_switch with q = 0) enables it.
  d.check(kDoubletSplittingCoefficientFix, true);
  const float w = component_dialog_values.default_line_width;
  auto value = [k](int slot, float otherwise) {
    return slot > 0 ? parameter_table.values(slot, k) : otherwise;
  };
  // Joining a group, the new doublet starts from the highest-numbered DS1D (mode S) and DK1D
  // (modes S and Q) values in spectrum k. A missing slot falls back to the default: no DK1D Q slot
  // gives 1.0.
  d.set_item_text(kDoubletDistributionWidthField,
                  width_text(q > 0 ? value(last_distribution_slot("DS1D", 'S'), doublet_distribution_start_width(w))
                                   : doublet_distribution_start_width(w)));
  d.set_item_text(kDoubletShiftCoefficientField,
                  fixed_text(q > 0 ? value(last_distribution_slot("DK1D", 'S'), 0.1f) : 0.1f, 12, 5));
  d.set_item_text(kDoubletSplittingCoefficientField,
                  fixed_text(q > 0 ? value(last_distribution_slot("DK1D", 'Q'), 1.0f) : 1.0f, 12, 5));
  const bool rows = q > 0;
  enable_items(d, {kDoubletDistributionWidthField, kDoubletDistributionWidthFix,
                   kDoubletShiftCoefficientField, kDoubletShiftCoefficientFix},
               rows);
  // A fixed value takes no bounds, so each "<>" button follows its fix box.
  d.enable_item(kDoubletDistributionWidthBounds, rows && !d.is_checked(kDoubletDistributionWidthFix));
  d.enable_item(kDoubletShiftCoefficientBounds, rows && !d.is_checked(kDoubletShiftCoefficientFix));
  enable_items(d, {kDoubletSplittingCoefficientField, kDoubletSplittingCoefficientFix}, false);
}

void open_widths(Dialog& d, State& s, int k) {
  const int nd = component_counts.doublets();
  const ComponentFlags& f = component_flags;
  // w2 starts equal to w1, so a doublet without a second width shows the first width twice.
  float w1 = component_dialog_values.default_line_width, w2 = w1;
  if (nd == 0) {
    force_own_width(d);
    w1 = w2 = first_component_width(kKindDoublet, k);
  } else {
    const int r = nd;
    // Own width unless the reference is width-tied in the common width mode and, under By ratio,
    // its width and intensity ties name the same doublet.
    const bool own = wr(r) < 1 || !f.width_link_mode ||
                     (!d.is_checked(kDoubletIntensityIndependent) && wr(r) != in(r));
    check_radio(d, own ? kDoubletWidthOwn : kDoubletWidthSame, {kDoubletWidthSame, kDoubletWidthOwn});
    if (!own) enable_items(d, {kDoubletWidthField, kDoubletWidth2Field, kDoubletWidthFix}, false);
    // An intensity-tied reference without a width tie locks the whole width block, including the
    // fields.
    if (in(r) > 0 && wr(r) == 0)
      enable_items(d, {kDoubletWidthSame, kDoubletWidthOwn, kDoubletWidthField, kDoubletWidth2Field,
                       kDoubletWidthFix},
                   false);
    int width1 = 0, width2 = 0;
    // An untied reference shows its own S01D and S02D. A tied one shows its determiner's widths:
    // S01D with mode T or O, S02D with mode O.
    if (wr(r) < 1) {
      width1 = find_component_parameter("S01D", r);
      width2 = find_component_parameter("S02D", r);
      // The second field stays enabled only when it already was and the reference has its own
      // S02D.
      if (width1 > 0) d.enable_item(kDoubletWidth2Field, width2 > 0 && d.is_enabled(kDoubletWidth2Field));
    } else {
      width1 = find_component_parameter("S01D", wr(r), "TO");
      width2 = find_component_parameter("S02D", wr(r), "O");
    }
    if (width1 > 0) {
      w1 = parameter_table.values(width1, k);
      d.check(kDoubletWidthFix, parameter_table.errors(width1, k) == 0.0f);
      w2 = width2 > 0 ? parameter_table.values(width2, k) : w1;
    }
    line_widths_from(d, r);
  }
  // The shown widths become the dialog defaults; OK starts the width values from them, and Widths
  // individual shows the first again.
  component_dialog_values.default_line_width = w1;
  component_dialog_values.dialog_second_width = w2;
  s.width1_text = width_text(w1);
  s.width2_text = width_text(w2);
  d.set_item_text(kDoubletWidthField, s.width1_text);
  d.set_item_text(kDoubletWidth2Field, s.width2_text);
  const bool fixed = d.is_checked(kDoubletWidthFix);
  // A bounds button is usable only while its field is and the shared width fix is off.
  d.enable_item(kDoubletWidthBounds, d.is_enabled(kDoubletWidthField) && !fixed);
  d.enable_item(kDoubletWidth2Bounds, d.is_enabled(kDoubletWidth2Field) && !fixed);
}

void open(Dialog& d, State& s, int k) {
  ComponentEditing& cc = current_component_record;
  component_flags.table_for_add = true;
  state_flags.reopen_doublets_summary = false;
  // Saved so that refusals, cancellations and the end of opening can put the current component
  // back.
  cc.saved_current_component = current_component_state.current_component;
  // Recomputed before any radio is set, since every relation rule below reads the link modes.
  recompute_link_modes();
  d.set_caption("Doublet " + std::to_string(component_counts.doublets() + 1));
  s = State{};
  // Read before any rule adds a suffix, so the kept captions are the plain resource text.
  s.intensity_label = d.item_text(kDoubletIntensityGroup, 19);
  s.position_label = d.item_text(kDoubletPositionGroup, 19);
  s.width_label = d.item_text(kDoubletWidthGroup, 19);
  s.reference = component_counts.doublets();
  // Relations come first: open_widths reads the intensity radio that open_relations checks.
  open_relations(d);
  open_intensity_fields(d, k);
  open_widths(d, s, k);
  open_distribution(d, k);
  d.set_item_text(kDoubletPositionField, "");
  d.set_item_text(kDoubletPosition2Field, "");
  // Positions follow the line mode of the last looked-up doublet; the distribution switch is
  // disabled with independent lines, as the Independent lines rule also does.
  const bool lines = state_flags.doublet_positions_by_line_flag;
  check_radio(d, lines ? kDoubletIndependentLines : kDoubletShiftSplitting,
              {kDoubletShiftSplitting, kDoubletIndependentLines});
  d.set_item_text(kDoubletPosition2Fix, lines ? "fix shift" : "fix splitting");
  if (lines) d.enable_item(kDoubletDistribution, false);
  set_prompt(d, true);
  current_component_state.current_component = cc.saved_current_component;
}

// --- The distribution switch ---

void distribution_switch(Dialog& d, State& s) {
  const int q = first_distribution_doublet(), nd = component_counts.doublets();
  const bool on = d.is_checked(kDoubletDistribution);
  const ComponentFlags& f = component_flags;
  auto bounds_by_fix = [&d](int bounds, int fix) { d.enable_item(bounds, !d.is_checked(fix)); };
  // Switched on with no group yet: a new group starts, so all three coefficient rows open and the
  // new doublet becomes independent in intensity, ratio and width.
  if (on && q == 0) {
    enable_items(d, {kDoubletDistributionWidthField, kDoubletDistributionWidthFix,
                     kDoubletShiftCoefficientField, kDoubletShiftCoefficientFix,
                     kDoubletSplittingCoefficientField, kDoubletSplittingCoefficientFix},
                 true);
    bounds_by_fix(kDoubletDistributionWidthBounds, kDoubletDistributionWidthFix);
    bounds_by_fix(kDoubletShiftCoefficientBounds, kDoubletShiftCoefficientFix);
    bounds_by_fix(kDoubletSplittingCoefficientBounds, kDoubletSplittingCoefficientFix);
    force_independent_intensity(d);
    d.set_item_text(kDoubletIntensityFix, "fix intensity");
    d.set_item_text(kDoubletIntensity2Fix, "fix intensity");
    force_own_ratio(d);
    force_own_width(d);
    return;
  }
  // Joining an existing group: the last doublet is the reference, and the splitting coefficient
  // stays as shown and disabled.
  if (on) {
    s.group_start = q;
    s.reference = nd;
    enable_items(d, {kDoubletDistributionWidthField, kDoubletDistributionWidthFix,
                     kDoubletShiftCoefficientField, kDoubletShiftCoefficientFix},
                 true);
    bounds_by_fix(kDoubletDistributionWidthBounds, kDoubletDistributionWidthFix);
    bounds_by_fix(kDoubletShiftCoefficientBounds, kDoubletShiftCoefficientFix);
  } else {
    // Switched off: the reference becomes the doublet just before the group, or the last doublet
    // when there is no group; e.g. q=4 gives 3, and q=1 gives 0.
    s.group_start = 1;
    s.reference = q > 0 ? q - 1 : nd;
    enable_items(d, {kDoubletDistributionWidthField, kDoubletDistributionWidthFix,
                     kDoubletDistributionWidthBounds, kDoubletShiftCoefficientField,
                     kDoubletShiftCoefficientFix, kDoubletShiftCoefficientBounds,
                     kDoubletSplittingCoefficientField, kDoubletSplittingCoefficientFix,
                     kDoubletSplittingCoefficientBounds},
                 false);
  }
  const int r = s.reference;
  // No reference (e.g. the group begins at doublet 1): the dialog returns to the state it has when
  // no doublet exists.
  if (r == 0) {
    force_independent_intensity(d);
    d.set_item_text(kDoubletIntensityFix, "fix intensity");
    d.set_item_text(kDoubletIntensity2Fix, "fix intensity");
    check_lines(d, kDoubletLinesSame);
    force_own_ratio(d);
    force_own_width(d);
    return;
  }
  // The ratio and width radios are free only when the reference has no intensity tie.
  enable_items(d, {kDoubletRatioSame, kDoubletRatioOwn, kDoubletWidthSame, kDoubletWidthOwn}, in(r) < 1);
  intensity_relation_from(d, r);
  // A tie outside the common modes locks the intensity relation; a reference without width and
  // ratio ties frees it. Otherwise it stays as intensity_relation_from left it.
  if ((wr(r) > 0 && !f.width_link_mode) || (ra(r) > 0 && !f.ratio_link_mode))
    enable_items(d, {kDoubletByRatio, kDoubletIntensityIndependent}, false);
  else if (wr(r) == 0 && ra(r) == 0)
    enable_items(d, {kDoubletByRatio, kDoubletIntensityIndependent}, true);
  int first_ratio = 0;
  // The first HP2D doublet from group_start on decides whether the lines get a relative ratio. It
  // is stored for the Lines relative rule too.
  for (int j = s.group_start; j <= nd && first_ratio == 0; ++j)
    if (doublet_has("HP2D", j)) first_ratio = j;
  first_ratio_doublet = first_ratio;
  line_intensities_from(d, r, first_ratio, false);
  const bool independent = d.is_checked(kDoubletIntensityIndependent);
  // Here same ratio and same width follow a tie of the reference only when the intensity is
  // independent, unlike the rule used at opening.
  const bool same_ratio = ra(r) > 0 && independent;
  check_radio(d, same_ratio ? kDoubletRatioSame : kDoubletRatioOwn, {kDoubletRatioSame, kDoubletRatioOwn});
  enable_items(d, {kDoubletIntensityFix, kDoubletIntensityField, kDoubletIntensity2Fix,
                   kDoubletIntensity2Field},
               !same_ratio);
  const bool same_width = wr(r) > 0 && independent;
  check_radio(d, same_width ? kDoubletWidthSame : kDoubletWidthOwn, {kDoubletWidthSame, kDoubletWidthOwn});
  enable_items(d, {kDoubletWidthField, kDoubletWidth2Field, kDoubletWidthFix, kDoubletWidthsCommon,
                   kDoubletWidthsIndividual},
               !same_width);
  line_widths_from(d, r);
}

// --- The control rules ---

void on_button(Dialog& d, State& s, int id, int k) {
  const bool checked = d.is_checked(id);
  // The determiner lists are taken once per click, before any radio is changed.
  const std::vector<int> ratio_dets = ratio_determining_doublets();
  const std::vector<int> width_dets = width_determining_doublets();
  const std::vector<int> intensity_dets = intensity_determining_doublets();
  const bool lines_absolute = d.is_checked(kDoubletLinesAbsolute);
  const bool widths_individual = d.is_checked(kDoubletWidthsIndividual);
  auto both_second = [](int j) { return doublet_has("HI2D", j) && doublet_has("S02D", j); };
  switch (id) {
    case kDoubletByRatio:
      if (!checked) break;
      // By ratio needs a doublet of the same line structure to tie to; without one, Same width is
      // not offered either.
      if (count_doublets([&d](int j) { return structure_compatible(d, j); }) == 0) {
        force_own_width(d);
      } else {
        enable_items(d, {kDoubletWidthSame, kDoubletWidthOwn}, true);
      }
      if (d.is_checked(kDoubletLinesRelative)) enable_items(d, {kDoubletRatioSame, kDoubletRatioOwn}, true);
      label_intensity_fixes(d, "fix ratio");
      break;
    case kDoubletIntensityIndependent:
      if (!checked) break;
      enable_items(d, {kDoubletWidthSame, kDoubletWidthOwn}, true);
      // With absolute lines and individual widths, own width is forced when doublet 1 at most
      // determines widths and no doublet is untied in width and intensity, or negative in both.
      if (lines_absolute && widths_individual && none_or_first(width_dets) &&
          count_doublets([](int j) { return (wr(j) < 1 && in(j) == 0) || (wr(j) < 0 && in(j) < 0); }) == 0)
        force_own_width(d);
      label_intensity_fixes(d, "fix intensity");
      break;
    case kDoubletLinesSame:
      if (!checked) break;
      // The second intensity only mirrors the first. The intensity relation is freed only when no
      // doublet determines a ratio and doublet 1 at most determines widths.
      enable_items(d, {kDoubletIntensity2Field, kDoubletIntensity2Fix, kDoubletIntensity2Bounds}, false);
      if (ratio_dets.empty() && none_or_first(width_dets))
        enable_items(d, {kDoubletByRatio, kDoubletIntensityIndependent}, true);
      force_own_ratio(d);
      break;
    case kDoubletLinesAbsolute:
      if (!checked) break;
      enable_items(d, {kDoubletIntensity2Field, kDoubletIntensity2Fix, kDoubletIntensity2Bounds}, true);
      force_own_ratio(d);
      // Individual widths tied Same need a doublet with both HI2D and S02D; without one, By ratio
      // gives way to an independent intensity.
      if (widths_individual && count_doublets(both_second) == 0 && d.is_checked(kDoubletByRatio) &&
          d.is_checked(kDoubletWidthSame))
        force_independent_intensity(d);
      d.set_item_text(kDoubletIntensity2Field, "");
      d.set_item_text(kDoubletIntensity2Fix, "fix intensity");
      break;
    case kDoubletLinesRelative:
      if (!checked) break;
      // Relative lines keep the intensity independent. A ratio determiner locks the relation and
      // width radios and preselects Same ratio.
      check_radio(d, kDoubletIntensityIndependent, {kDoubletByRatio, kDoubletIntensityIndependent});
      enable_items(d, {kDoubletIntensity2Field, kDoubletIntensity2Fix, kDoubletIntensity2Bounds}, true);
      if (!ratio_dets.empty())
        enable_items(d, {kDoubletByRatio, kDoubletIntensityIndependent, kDoubletWidthSame, kDoubletWidthOwn},
                     false);
      // The ratio radios are offered when some doublet determines a ratio or some doublet already
      // holds a line ratio.
      if (!ratio_dets.empty() || first_ratio_doublet > 0)
        enable_items(d, {kDoubletRatioSame, kDoubletRatioOwn}, true);
      check_radio(d, ratio_dets.empty() ? kDoubletRatioOwn : kDoubletRatioSame,
                  {kDoubletRatioSame, kDoubletRatioOwn});
      d.set_item_text(kDoubletIntensity2Field, "");
      d.set_item_text(kDoubletIntensity2Fix, "fix ratio to the first line");
      break;
    case kDoubletRatioSame: {
      if (!checked) break;
      const int slot = determining_slots.doublet_determining_ratio_slot;
      // The same single-determiner preset as at opening, here left editable only through the other
      // radios.
      if (ratio_dets.size() == 1 && slot > 0) {
        d.set_item_text(kDoubletIntensity2Field, fixed_text(parameter_table.values(slot, k), 12, 6));
        d.check(kDoubletIntensity2Fix, parameter_table.errors(slot, k) == 0.0f);
      } else {
        d.set_item_text(kDoubletIntensity2Field, "");
      }
      enable_items(d, {kDoubletIntensity2Field, kDoubletIntensity2Fix, kDoubletIntensity2Bounds}, false);
      enable_items(d, {kDoubletByRatio, kDoubletIntensityIndependent, kDoubletWidthSame, kDoubletWidthOwn},
                   true);
      break;
    }
    case kDoubletRatioOwn:
      if (!checked) break;
      d.set_item_text(kDoubletIntensity2Field, "");
      enable_items(d, {kDoubletIntensity2Field, kDoubletIntensity2Fix, kDoubletIntensity2Bounds}, true);
      // With absolute lines and individual widths, an own ratio leaves no tie partner unless some
      // doublet is untied (or negative) in both quantities; otherwise intensity and width become
      // independent.
      if (lines_absolute && widths_individual) {
        if (intensity_dets.empty() &&
            count_doublets([](int j) { return (in(j) < 1 && ra(j) == 0) || (in(j) < 0 && ra(j) < 0); }) == 0)
          force_independent_intensity(d);
        if (none_or_first(width_dets) &&
            count_doublets([](int j) { return (wr(j) < 1 && ra(j) == 0) || (wr(j) < 0 && ra(j) < 0); }) == 0)
          force_own_width(d);
      }
      break;
    case kDoubletIntensityFix:
    case kDoubletIntensity2Fix:
    case kDoubletPositionFix:
    case kDoubletPosition2Fix: {
      // A fix box and the "<>" button of its field.
      static constexpr std::array<std::array<int, 3>, 4> kFixes{{
          {kDoubletIntensityFix, kDoubletIntensityField, kDoubletIntensityBounds},
          {kDoubletIntensity2Fix, kDoubletIntensity2Field, kDoubletIntensity2Bounds},
          {kDoubletPositionFix, kDoubletPositionField, kDoubletPositionBounds},
          {kDoubletPosition2Fix, kDoubletPosition2Field, kDoubletPosition2Bounds}}};
      // Finds the clicked fix box in the table and lets its "<>" button follow it.
      for (const auto& [fix, field, button] : kFixes)
        if (fix == id) update_bounds_button(d, field, fix, button);
      break;
    }
    case kDoubletWidthFix:
      // One fix box serves both width fields, so both "<>" buttons follow it.
      update_bounds_buttons(d, id, {{kDoubletWidthField, kDoubletWidthBounds}, {kDoubletWidth2Field, kDoubletWidth2Bounds}});
      break;
    case kDoubletWidthSame:
      if (!checked) break;
      enable_items(d, {kDoubletWidthField, kDoubletWidth2Field, kDoubletWidthBounds, kDoubletWidth2Bounds,
                       kDoubletWidthFix},
                   false);
      // Same width needs a doublet of matching structure to tie to; without one, the intensity
      // becomes independent.
      if (count_doublets([&d](int j) { return structure_compatible(d, j); }) == 0)
        force_independent_intensity(d);
      else
        enable_items(d, {kDoubletByRatio, kDoubletIntensityIndependent}, true);
      enable_items(d, {kDoubletRatioSame, kDoubletRatioOwn}, true);
      break;
    case kDoubletWidthOwn:
      if (!checked) break;
      enable_items(d, {kDoubletWidthField, kDoubletWidthFix}, true);
      update_bounds_button(d, kDoubletWidthField, kDoubletWidthFix, kDoubletWidthBounds);
      if (widths_individual) {
        d.enable_item(kDoubletWidth2Field, true);
        update_bounds_button(d, kDoubletWidth2Field, kDoubletWidthFix, kDoubletWidth2Bounds);
      }
      enable_items(d, {kDoubletByRatio, kDoubletIntensityIndependent}, true);
      // With absolute lines and individual widths, By ratio stays possible only when some doublet
      // with both second-line parameters is untied (or negative) in intensity and width.
      if (lines_absolute && widths_individual && intensity_dets.empty() &&
          count_doublets([&both_second](int j) {
            return both_second(j) && ((in(j) < 1 && wr(j) == 0) || (in(j) < 0 && wr(j) < 0));
          }) == 0)
        force_independent_intensity(d);
      break;
    case kDoubletWidthsCommon:
      if (!checked) break;
      // Puts back the widths last shown or accepted; the second field is then disabled, and the
      // first field's typing keeps it mirrored.
      d.set_item_text(kDoubletWidthField, s.width1_text);
      d.set_item_text(kDoubletWidth2Field, s.width2_text);
      enable_items(d, {kDoubletWidth2Field, kDoubletWidth2Bounds}, false);
      break;
    case kDoubletWidthsIndividual:
      if (!checked) break;
      if (lines_absolute && count_doublets(both_second) == 0 && d.is_checked(kDoubletByRatio) &&
          d.is_checked(kDoubletWidthSame))
        force_own_width(d);
      // The first field gets the current default width, and the second starts from the last
      // first-width text.
      d.set_item_text(kDoubletWidthField, width_text(component_dialog_values.default_line_width));
      d.set_item_text(kDoubletWidth2Field, s.width1_text);
      d.enable_item(kDoubletWidth2Field, true);
      update_bounds_button(d, kDoubletWidth2Field, kDoubletWidthFix, kDoubletWidth2Bounds);
      break;
    case kDoubletShiftSplitting:
      if (!checked) break;
      d.set_item_text(kDoubletPosition2Fix, "fix splitting");
      // The distribution is allowed only with an independent intensity, no intensity determiner,
      // own width (or doublet 1 as sole width determiner) and doublet 1 at most as ratio
      // determiner.
      if (d.is_checked(kDoubletIntensityIndependent) && intensity_dets.empty() &&
          ((width_dets.empty() && d.is_checked(kDoubletWidthOwn)) || only_doublet_one(width_dets)) &&
          none_or_first(ratio_dets))
        d.enable_item(kDoubletDistribution, true);
      break;
    case kDoubletIndependentLines:
      if (!checked) break;
      d.set_item_text(kDoubletPosition2Fix, "fix shift");
      d.enable_item(kDoubletDistribution, false);
      break;
    case kDoubletDistribution:
      distribution_switch(d, s);
      break;
    case kDoubletDistributionWidthFix:
      d.enable_item(kDoubletDistributionWidthBounds, !checked);
      break;
    case kDoubletShiftCoefficientFix:
      d.enable_item(kDoubletShiftCoefficientBounds, !checked);
      break;
    case kDoubletSplittingCoefficientFix:
      d.enable_item(kDoubletSplittingCoefficientBounds, !checked);
      break;
    default: {
      // The "<>" buttons.
      static constexpr std::array<std::pair<int, Pair>, 9> kBoundButtons{{
          {kDoubletIntensityBounds, kPair574}, {kDoubletIntensity2Bounds, kPair575},
          {kDoubletWidthBounds, kPair588}, {kDoubletWidth2Bounds, kPair589},
          {kDoubletPositionBounds, kPair592}, {kDoubletPosition2Bounds, kPair594},
          {kDoubletDistributionWidthBounds, kPair732}, {kDoubletShiftCoefficientBounds, kPair734},
          {kDoubletSplittingCoefficientBounds, kPair736}}};
      for (const auto& [button, pair] : kBoundButtons) {
        if (button != id) continue;
        // Clicks on other ids find no entry and change nothing.
        std::array<float, 2>& b = s.bounds[static_cast<std::size_t>(pair)];
        edit_bound_pair(b[0], b[1]);
      }
      break;
    }
  }
}

void on_field(Dialog& d, const State& s, int id) {
  switch (id) {
    case kDoubletIntensityField:
      // With same lines the second field mirrors the first as it is typed.
      if (d.is_checked(kDoubletLinesSame)) d.set_item_text(kDoubletIntensity2Field, d.item_text(id));
      update_bounds_button(d, id, kDoubletIntensityFix, kDoubletIntensityBounds);
      update_intensity_label(d, s);
      // The prompt stays while a position or the intensity is empty, or an enabled second
      // intensity is.
      set_prompt(d, positions_or_intensity_empty(d) ||
                        (d.is_enabled(kDoubletIntensity2Field) && !has_text(d, kDoubletIntensity2Field)));
      break;
    case kDoubletIntensity2Field:
      if (!d.is_enabled(id)) break;
      update_bounds_button(d, id, kDoubletIntensity2Fix, kDoubletIntensity2Bounds);
      update_intensity_label(d, s);
      set_prompt(d, positions_or_intensity_empty(d) || !has_text(d, id));
      break;
    case kDoubletWidthField:
      if (d.is_checked(kDoubletWidthsCommon)) d.set_item_text(kDoubletWidth2Field, d.item_text(id));
      // The caption is rebuilt from the kept plain text each time, so the drag suffix appears
      // once.
      d.set_item_text(kDoubletWidthGroup, s.width_label + std::string(kDragSuffix));
      update_bounds_button(d, id, kDoubletWidthFix, kDoubletWidthBounds);
      break;
    case kDoubletWidth2Field:
      update_bounds_button(d, id, kDoubletWidthFix, kDoubletWidth2Bounds);
      break;
    case kDoubletPositionField:
    case kDoubletPosition2Field: {
      const bool first = id == kDoubletPositionField;
      update_bounds_button(d, id, first ? kDoubletPositionFix : kDoubletPosition2Fix,
                           first ? kDoubletPositionBounds : kDoubletPosition2Bounds);
      const bool empty = !has_text(d, kDoubletPositionField) || !has_text(d, kDoubletPosition2Field);
      // The click suffix stays on the position caption until both positions are typed.
      show_click_label(d, kDoubletPositionGroup, s.position_label, empty);
      set_prompt(d, positions_or_intensity_empty(d));
      break;
    }
    default:
      break;
  }
}

// --- OK ---

// One field read on OK with its held bound pair.
void read_field(const Dialog& d, int id, int fix, const NumberField& policy, const std::array<float, 2>& bounds,
                bool empty_allowed, AcceptedField& f, FieldFailure& v) {
  read_accepted_field(d, id, fix, policy, bounds[0], bounds[1], empty_allowed, f, v);
}

void set_choice_flags(const Dialog& d) {
  AddDialogChoices& c = add_dialog_choices;
  c.doublet_qs_distribution = d.is_checked(kDoubletDistribution);
  c.doublet_own_intensity = d.is_checked(kDoubletIntensityIndependent);
  c.doublet_individual_intensities = d.is_checked(kDoubletLinesAbsolute);
  c.doublet_relative_second = d.is_checked(kDoubletLinesRelative);
  c.doublet_own_widths = d.is_checked(kDoubletWidthOwn);
  c.doublet_own_positions = d.is_checked(kDoubletIndependentLines);
  component_flags.doublet_individual_widths = d.is_checked(kDoubletWidthsIndividual);
}

void on_ok(Dialog& d, State& s, int k) {
  // The choices are stored before any field is read, so they stay recorded when a field fails and
  // the dialog stays open.
  set_choice_flags(d);
  DoubletRequest q;
  q.by_ratio = d.is_checked(kDoubletByRatio);
  q.lines = d.is_checked(kDoubletLinesAbsolute)   ? DoubletLines::kAbsolute
            : d.is_checked(kDoubletLinesRelative) ? DoubletLines::kRelative
                                                  : DoubletLines::kSame;
  q.ratio_same = d.is_checked(kDoubletRatioSame);
  q.width_same = d.is_checked(kDoubletWidthSame);
  q.individual_widths = d.is_checked(kDoubletWidthsIndividual);
  q.independent_lines = d.is_checked(kDoubletIndependentLines);
  q.distribution = d.is_checked(kDoubletDistribution);

  const int decimals = display_decimals();
  const NumberField intensity{12, 12, 6};
  const NumberField width = line_width_field();
  const NumberField position = graph_position_field();
  // The distribution width and the splitting coefficient must be positive; the shift coefficient
  // may take any sign.
  const NumberField distribution_width{12, 12, decimals, NumberField::Test::kPositive};
  const NumberField shift_coefficient{12, 12, 5};
  const NumberField splitting_coefficient{12, 12, 5, NumberField::Test::kPositive};
  auto pair = [&s](Pair p) { return s.bounds[static_cast<std::size_t>(p)]; };

  // Every field is checked; the last failure is the one reported.
  FieldFailure v;
  // A width field that is not read (Same width with common widths) leaves given false and the
  // dialog default as the value.
  q.width.value = component_dialog_values.default_line_width;
  q.width2.value = component_dialog_values.dialog_second_width;
  // Intensities and positions may be empty and are read whatever failed before, so their failure
  // replaces an earlier one.
  read_field(d, kDoubletIntensityField, kDoubletIntensityFix, intensity, pair(kPair574), true, q.intensity, v);
  if (q.lines != DoubletLines::kSame)
    read_field(d, kDoubletIntensity2Field, kDoubletIntensity2Fix, intensity, pair(kPair575), true,
               q.intensity2, v);
  if (d.is_checked(kDoubletWidthOwn) || q.individual_widths)
    read_field(d, kDoubletWidthField, kDoubletWidthFix, width, pair(kPair588), false, q.width, v);
  // The second width and the distribution rows are read only while nothing has failed, so the
  // first of them to fail is the one reported.
  if (q.individual_widths && !v.failed())
    read_field(d, kDoubletWidth2Field, kDoubletWidthFix, width, pair(kPair589), false, q.width2, v);
  read_field(d, kDoubletPositionField, kDoubletPositionFix, position, pair(kPair592), true, q.position, v);
  read_field(d, kDoubletPosition2Field, kDoubletPosition2Fix, position, pair(kPair594), true, q.position2, v);
  if (q.distribution && !v.failed())
    read_field(d, kDoubletDistributionWidthField, kDoubletDistributionWidthFix, distribution_width,
               pair(kPair732), false, q.distribution_width, v);
  if (q.distribution && !v.failed())
    read_field(d, kDoubletShiftCoefficientField, kDoubletShiftCoefficientFix, shift_coefficient,
               pair(kPair734), false, q.shift_coefficient, v);
  if (q.distribution && !v.failed())
    read_field(d, kDoubletSplittingCoefficientField, kDoubletSplittingCoefficientFix,
               splitting_coefficient, pair(kPair736), false, q.splitting_coefficient, v);
  // What was accepted stays, also after a failure.
  ComponentDialogValues& c = component_dialog_values;
  // Accepted widths are kept as defaults and as texts even when another field fails, so Widths
  // common and the next opening show them.
  if (q.width.given) {
    c.default_line_width = q.width.value;
    s.width1_text = d.item_text(kDoubletWidthField, 12);
  }
  if (q.width2.given) {
    c.dialog_second_width = q.width2.value;
    s.width2_text = d.item_text(kDoubletWidth2Field, 12);
  }
  // On failure the message is shown, focus goes to the field, and the dialog stays open.
  if (v.failed()) {
    show_field_message(v.failure);
    d.set_focus(v.failed_field);
    return;
  }
  // With common widths the second line takes the first width whole, with its fix and bounds.
  if (!q.individual_widths) q.width2 = q.width;
  // The dialog ends with add_doublet's result, with choose_determining_doublet passed as the
  // chooser of a determiner.
  d.end_dialog(add_doublet(q, k, choose_determining_doublet));
}

}  // namespace

// The help text of a control; any id not listed here falls to common_help. A "\r" in a text starts
// a new line.
std::string_view doublet_box_help(int id) {
  switch (id) {
    case kDoubletIntensityField:
      return "This value sets the doublet intensity (its first line, eventually) either "
             "independently, or relatively to the determining doublet. (When the transmission "
             "integral or distribution is used, this value is not directly connected with the "
             "position of the line peak!)";
    case kDoubletIntensity2Field:
      return "This value sets either the independent intensity of the second line of the doublet, "
             "or the relative intensity of the second doublet line to the first one given by the "
             "ratio of this value. (When the transmission integral or distribution is used, this "
             "value is not directly connected with the position of the line peak!)";
    case kDoubletByRatio:
      return "Directly the intensities in the determining doublet (either identical or different) "
             "are expressed only; the intensities of the given doublet will be set relatively to "
             "it.";
    case kDoubletIntensityIndependent:
      return "The intensities of the doublet (either identical or different) will be set "
             "independently, without relation to the other doublets.";
    case kDoubletLinesSame: return "Intensities in the doublet will be the same for both lines.";
    case kDoubletLinesAbsolute:
      return "The intensities in the doublet will be given separately for each line.";
    case kDoubletLinesRelative:
      return "The intensities in the doublet will be given separately for each line, for the "
             "second line as the ratio to the first one.";
    case kDoubletIntensityFix:
    case kDoubletIntensity2Fix:
    case kDoubletWidthFix:
    case kDoubletPositionFix:
    case kDoubletPosition2Fix:
    case kDoubletDistributionWidthFix:
    case kDoubletShiftCoefficientFix:
    case kDoubletSplittingCoefficientFix:
      return "After checking this field, the corresponding value will not be changed during the "
             "iteration process.";
    case kDoubletWidthSame:
      return "The line-widths (either identical or different) are expressed for the determining "
             "doublet only, the line-widths of the given doublet are supposed to be identical with "
             "the determining one.";
    case kDoubletWidthOwn:
      return "The line-widths of the given doublet (either identical or different) are expressed "
             "independently, without any relation to the other ones.";
    case kDoubletWidthsCommon:
      return "For the doublet the line-width is supposed to be identical for both lines.";
    case kDoubletWidthsIndividual:
      return "For the doublet the line-width is supposed to be different for the first and second "
             "line.";
    case kDoubletWidthField:
      return "The given doublet will have the line-width of this independent value, without any "
             "relation to the foregoing ones. In case of different widths for both lines, the "
             "value is valid for the first line only.";
    case kDoubletWidth2Field:
      return "In case of different widths for both lines, this value is valid for the second line "
             "of the given doublet.";
    case kDoubletShiftSplitting:
      return "The position of the given doublet is given by the shift of its centre and by the "
             "splitting of both lines.";
    case kDoubletIndependentLines:
      return "The position of the given doublet is given as the position of two independent "
             "lines.";
    case kDoubletPositionField:
      return "This value sets either the position (isomer shift) of the doublet, or the position "
             "of its first line (in channels, or in mm/s, when calibrated).";
    case kDoubletPosition2Field:
      return "This value sets either the quadrupole splitting of the doublet, or the position of "
             "the second line of the doublet (in channels, or in mm/s, when calibrated).";
    case kDoubletIntensityGroup:
      return "Here the component intensity is set (for the new doublet also by the mouse "
             "clicking).";
    case kDoubletPositionGroup:
      return "Here the component position is set (for the new doublet also by the mouse "
             "clicking).";
    case kDoubletWidthGroup:
      return "Here the component width is set (for the new doublet also by horizontal mouse drag "
             "with the left button pressed).";
    case kDoubletRatioSame:
      return "The intensity ratio of doublet lines is the same as for determining doublet.";
    case kDoubletRatioOwn:
      return "The intensity ratio of doublet lines is independent of other doublets.";
    case kDoubletIntensityBounds:
    case kDoubletIntensity2Bounds:
    case kDoubletWidthBounds:
    case kDoubletWidth2Bounds:
    case kDoubletPositionBounds:
    case kDoubletPosition2Bounds:
    case kDoubletDistributionWidthBounds:
    case kDoubletShiftCoefficientBounds:
    case kDoubletSplittingCoefficientBounds:
      return "Clicking on this button a dialogue is opened where eventual boundaries of the value "
             "in the field on the left hand side can be set.";
    case kDoubletDistribution:
      return "At he given doublet its intensity will be distributed using the Gaussian "
             "distribution. With the independent variable of the distribution, the quadrupole "
             "splitting and isomer shift are connected through the respective coefficients. "
             "\u2013 Otherwise, for both splitting and shift only single values will be used.";
    case kDoubletDistributionWidthField:
      return "The value represents the width of the Gaussian distribution of the quadrupole "
             "splitting and isomer shift parameters in the units of independent variable.";
    case kDoubletShiftCoefficientField:
      return "The value characterises the relation between the independent variable and the "
             "isomer:\risomer shift = independent variable x this coefficient.";
    case kDoubletSplittingCoefficientField:
      return "The value characterises the relation between the independent variable and the "
             "quadrupole splitting:\rquadrupole splitting = independent variable x this "
             "coefficient.\r(For simplicity this value is set usually to 1.0, when the numerical "
             "value of independent variable equals to that of quadrupole splitting.)";
    default: return common_help(id);
  }
}

platform::DialogProc add_doublet_dialog_proc(int k) {
  // Each run gets its own State, with k bound to the handlers.
  return add_dialog_proc(stateful_dialog_rules<State>(k, {open, on_field, on_button, on_ok, doublet_box_help}));
}

int add_doublet_dialog(int k) {
  // Runs the dialog on the doublet template and returns the value run_dialog gives.
  return platform::run_dialog(resources::doublet_box_template(), add_doublet_dialog_proc(k));
}

}  // namespace pelmar
