/*
 * Runs the Add sextet dialog for spectrum k and turns its fields into a new sextet. On opening,
 * open reads how the existing sextets relate to one another (intensity, ratio and width
 * references). It uses the parameter table to preset radio buttons, values, fix boxes and bound
 * buttons. While the dialog is open, on_button, distribution_rule and on_field keep the enabling
 * of relation radios, fields and "<>" buttons consistent, and update the click hints and the
 * prompt. OK reads each field with its held bound pair into a SextetRequest, converts tesla
 * entries and calls add_sextet. One State object, filled by open, carries captions, bounds and
 * default widths and coefficients between these handlers.
 */
#include "components/add_sextet_dialog.h"

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "common/component_state.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/state_records.h"
#include "components/bounds_dialog.h"
#include "components/component_records.h"
#include "components/determining_table.h"
#include "components/dialog_controls.h"
#include "components/dialog_help.h"
#include "components/number_field.h"
#include "components/parameter_names.h"
#include "components/sextet_insertion.h"
#include "platform/hooks.h"
#include "model/component_lookup.h"
#include "model/model_columns.h"
#include "resources/component_dialogs.h"

namespace pelmar {

namespace {

using platform::Dialog;
using namespace resources;

// Shown on opening and by prompt_rule until the intensity and every needed position field have
// text; after that prompt_rule writes a single space instead.
constexpr std::string_view kPromptSentence =
    "After closing the dialogue by the OK button click on supposed peaks of outer lines and then "
    "on the line 2 or 5!";
// The component kind passed to every relation query below.
constexpr int kSextet = kKindSextet;

// The fields with a bound pair, in the order of their pairs.
enum Pair {
  // Each enumerator indexes both State::bounds and kValueFields, and kPairs is the size of both
  // arrays. The field lambda in on_ok looks entries up by Pair, so the entries of kValueFields
  // must stay in enumerator order.
  kIntensityPair, kRatio2Pair, kRatio3Pair, kWidthPair, kWidth2Pair, kShiftPair, kSplittingPair,
  kQuadrupolePair, kDistributionWidthPair, kShiftCoefficientPair, kSplittingCoefficientPair, kPairs
};

// A value field with its fix box, "<>" button and bound pair.
struct ValueField {
  // Dialog control ids; pair selects the entry of State::bounds that the button edits and that
  // read_field passes on.
  int field, fix, button;
  Pair pair;
};
// The width and width-2 entries share kSextetWidthFix, so a single fix box governs both widths.
// on_button handles that box in its own case and updates both bound buttons together.
constexpr std::array<ValueField, kPairs> kValueFields{{
    {kSextetIntensityField, kSextetIntensityFix, kSextetIntensityBounds, kIntensityPair},
    {kSextetRatio2Field, kSextetRatio2Fix, kSextetRatio2Bounds, kRatio2Pair},
    {kSextetRatio3Field, kSextetRatio3Fix, kSextetRatio3Bounds, kRatio3Pair},
    {kSextetWidthField, kSextetWidthFix, kSextetWidthBounds, kWidthPair},
    {kSextetWidth2Field, kSextetWidthFix, kSextetWidth2Bounds, kWidth2Pair},
    {kSextetShiftField, kSextetShiftFix, kSextetShiftBounds, kShiftPair},
    {kSextetSplittingField, kSextetSplittingFix, kSextetSplittingBounds, kSplittingPair},
    {kSextetQuadrupoleField, kSextetQuadrupoleFix, kSextetQuadrupoleBounds, kQuadrupolePair},
    {kSextetDistributionWidthField, kSextetDistributionWidthFix, kSextetDistributionWidthBounds,
     kDistributionWidthPair},
    {kSextetShiftCoefficientField, kSextetShiftCoefficientFix, kSextetShiftCoefficientBounds,
     kShiftCoefficientPair},
    {kSextetSplittingCoefficientField, kSextetSplittingCoefficientFix,
     kSextetSplittingCoefficientBounds, kSplittingCoefficientPair},
}};

// What the dialog keeps while it is open: the group captions of the template, the held bounds in
// the units the fields show, and the defaults of the opening to which the width-split and tesla
// switches go back.
struct State {
  // Copies of the three group captions, taken from the template at opening. show_click_label and
  // the width-drag suffix rewrite them, and these copies are the base text they start from.
  std::string intensity_label, position_label, width_label;
  // One lower/upper pair per Pair, all zero after open resets the State. edit_bound_pair changes a
  // pair, and read_field hands it to read_accepted_field for the matching field.
  std::array<std::array<float, 2>, kPairs> bounds{};
  float w1 = 0.0f, w2 = 0.0f;                  // default widths: all lines (1 and 6), lines 2 to 5
  // Used as the request's values when the distribution switch is off on OK. dist_width is also the
  // base of the tesla display in show_distribution_width.
  float dist_width = 0.0f, shift_coef = 0.0f, split_coef = 0.0f;
  int det_width2_slot = 0;                     // S02S of the reference sextet's width determiner
  int s02s_slot = 0;                           // S02S of the reference sextet itself
};

// in, ra and wr return sextet j's intensity, ratio and width reference. From the uses below: a
// positive value names the sextet it is tied to, 0 means its own, and a negative value means it
// determines others.
int in(int j) { return component_relations.IntensityRef(j, kSextet); }
int ra(int j) { return component_relations.RatioRef(j, kSextet); }
int wr(int j) { return component_relations.WidthRef(j, kSextet); }
using Ref = int (*)(int);

// Some sextet could determine relation r beside relation q: its r is not tied, and its q is own
// or, when it determines r, determines q too.
bool some_free(Ref r, Ref q) {
  // Loops over sextets 1 to the current count, so it returns false when there are none. Example: a
  // sextet with r = 0 and q = 0 qualifies, as does one with r = −1 and q = −2. A sextet with r = 3
  // never does.
  for (int i = 1; i <= component_counts.sextets(); ++i)
    if ((r(i) <= 0 && q(i) == 0) || (r(i) < 0 && q(i) < 0)) return true;
  return false;
}

// Some sextet determines the intensity (ratios, widths) of others.
bool intensity_determiner() { return first_component_parameter("HI1S", "J") > 0; }
bool ratio_determiner() {
  return first_component_parameter("HP2S", "T") > 0 || first_component_parameter("HP3S", "T") > 0;
}
bool width_determiner() {
  return first_component_parameter("S01S", "JT") > 0 || first_component_parameter("S02S", "J") > 0;
}

// All width, position and distribution-width fields use this 12-character form with the user's
// display decimals. The ratio and coefficient fields use fixed 6 or 5 decimals instead.
std::string position_text(float v) { return fixed_text(v, 12, display_decimals()); }

// The factor depends on the isotope flag, which open_distribution may set from the splitting
// coefficient's mode letter.
float tesla() { return tesla_factor(state_flags.isotope_fe57); }

// With by-ratio intensity the field holds a ratio to the determining sextet, so the fix box
// caption says so.
void set_intensity_fix_caption(Dialog& d, bool ratio) {
  d.set_item_text(kSextetIntensityFix, ratio ? "fix ratio" : "fix intensity");
}

// Checks "independent" and disables both radios, so the user cannot tie the intensity afterwards
// until something re-enables them.
void force_independent_intensity(Dialog& d) {
  check_radio(d, kSextetIntensityIndependent, {kSextetByRatio, kSextetIntensityIndependent});
  enable_items(d, {kSextetByRatio, kSextetIntensityIndependent}, false);
}
void check_own_ratios(Dialog& d) { check_radio(d, kSextetRatioOwn, {kSextetRatioSame, kSextetRatioOwn}); }
void check_own_widths(Dialog& d) { check_radio(d, kSextetWidthOwn, {kSextetWidthSame, kSextetWidthOwn}); }

// The line ratios and the widths: the relation, whether some sextet determines it, its link mode
// and its pair of radio buttons.
struct Relation {
  Ref ref;
  bool (*determiner)();
  bool ComponentFlags::*link_mode;
  int same, own;
};
const Relation kRatios{ra, ratio_determiner, &ComponentFlags::ratio_link_mode, kSextetRatioSame, kSextetRatioOwn};
const Relation kWidths{wr, width_determiner, &ComponentFlags::width_link_mode, kSextetWidthSame, kSextetWidthOwn};

// The other relation and the intensity may be tied again once the relation x is tied.
void after_same(Dialog& d, const Relation& other) {
  enable_items(d, {kSextetByRatio, kSextetIntensityIndependent, other.same, other.own}, true);
}

// Declared ahead because after_own calls it before its definition below.
void own_unless_free(Dialog& d, const Relation& x, Ref beside);

// Once the relation x is the new sextet's own, the intensity is independent and the other
// relation its own where no sextet could determine them beside x.
void after_own(Dialog& d, const Relation& x, const Relation& other) {
  // Independence is forced only when no sextet determines intensities and no sextet could
  // determine one beside relation x.
  if (!intensity_determiner() && !some_free(in, x.ref)) force_independent_intensity(d);
  own_unless_free(d, other, x.ref);
}

// The relation is the new sextet's own, its buttons fixed so, when no sextet could determine it
// beside the relation `beside` (outside its link mode, some sextet would have to determine it).
void own_unless_free(Dialog& d, const Relation& x, Ref beside) {
  // Leaves the buttons untouched when a determiner exists outside the link mode, or when some
  // sextet is still free to determine x beside `beside`. Only in the remaining case are they set
  // to own and locked.
  if ((x.determiner() && !(component_flags.*x.link_mode)) || some_free(x.ref, beside)) return;
  check_radio(d, x.own, {x.same, x.own});
  enable_items(d, {x.same, x.own}, false);
}
void check_split(Dialog& d, bool split) {
  // Checks one of the common/split pair; callers disable the second width field themselves when it
  // is not split.
  check_radio(d, split ? kSextetWidthsSplit : kSextetWidthsCommon, {kSextetWidthsCommon, kSextetWidthsSplit});
}

// The intensity relation the reference sextet r suggests: by ratio when r's intensity is tied and
// its widths and ratios are its own or in a link mode.
void intensity_relation_from(Dialog& d, int r) {
  const ComponentFlags& f = component_flags;
  // Example: r's intensity reference is 2 and its width and ratio references are 0, so the result
  // is by ratio. If r's width reference were 3 with width link mode off, the dialog would choose
  // independent.
  const bool by_ratio = in(r) > 0 && (wr(r) == 0 || f.width_link_mode) && (ra(r) == 0 || f.ratio_link_mode);
  check_radio(d, by_ratio ? kSextetByRatio : kSextetIntensityIndependent,
              {kSextetByRatio, kSextetIntensityIndependent});
  set_intensity_fix_caption(d, by_ratio);
}

// --- The common rules ---

// The "<>" button of a field whose fix box decides: disabled for an empty field; enabled for a
// field with text unless the fix box (or, with `needs_enabled`, a disabled field) keeps it.
void bounds_rule(Dialog& d, int field, int fix, int button, bool needs_enabled = false) {
  // Unlike fix_rule, this never disables the button because of the fix box. A checked fix box, or
  // a disabled field when needs_enabled is set, only stops it from being enabled.
  if (!has_text(d, field))
    d.enable_item(button, false);
  else if (!d.is_checked(fix) && (!needs_enabled || d.is_enabled(field)))
    d.enable_item(button, true);
}

// Unlike bounds_rule, an empty unfixed field leaves the button as it is here.
void fix_rule(Dialog& d, int fix, int field, int button) {
  if (d.is_checked(fix))
    d.enable_item(button, false);
  else if (has_text(d, field))
    d.enable_item(button, true);
}

// The quadrupole value is required only while the quadrupole box is checked; unchecked, its field
// holds a fixed 0.
bool positions_given(const Dialog& d) {
  return has_text(d, kSextetShiftField) && has_text(d, kSextetSplittingField) &&
         (!d.is_checked(kSextetQuadrupole) || has_text(d, kSextetQuadrupoleField));
}

void intensity_hint(Dialog& d, const State& s) {
  // The group caption is set to the click hint while the field is empty, and shows the stored
  // caption otherwise.
  show_click_label(d, kSextetIntensityGroup, s.intensity_label, !has_text(d, kSextetIntensityField));
}

void position_hint(Dialog& d, const State& s) {
  show_click_label(d, kSextetPositionGroup, s.position_label, !positions_given(d));
}

void prompt_rule(Dialog& d) {
  // Example: intensity and shift typed but splitting empty gives given = false, so the sentence
  // stays on screen.
  const bool given = has_text(d, kSextetIntensityField) && positions_given(d);
  d.set_item_text(kSextetPrompt, given ? std::string_view(" ") : kPromptSentence);
}

void show_distribution_width(Dialog& d, const State& s) {
  // In tesla the field shows dist_width × tesla factor × splitting coefficient, while the State
  // keeps the value in field units. on_ok divides by the same product. Example: dist_width 2 and
  // split_coef 1 show 2 × factor.
  const bool in_tesla = d.is_checked(kSextetDistributionTesla);
  d.set_item_text(kSextetDistributionWidthField,
                  position_text(in_tesla ? s.dist_width * tesla() * s.split_coef : s.dist_width));
}

// --- Opening ---

void open_intensity(Dialog& d, State& s, int n) {
  // With no sextets yet there is nothing to relate to, so the intensity is forced independent.
  if (n == 0) {
    force_independent_intensity(d);
    set_intensity_fix_caption(d, false);
  } else {
    intensity_relation_from(d, n);
  }
  // Left empty so that the click hint and prompt stay active and the value can come from a click
  // on the spectrum.
  d.set_item_text(kSextetIntensityField, "");
  (void)s;
}

void open_ratios(Dialog& d, int n, int k) {
  const ComponentFlags& f = component_flags;
  // The first sextet gets its own ratios, preset to 2/3 and 1/3, with the third-line ratio fixed.
  if (n == 0) {
    check_own_ratios(d);
    enable_items(d, {kSextetRatioSame, kSextetRatioOwn}, false);
    d.set_item_text(kSextetRatio2Field, fixed_text(2.0f / 3.0f, 12, 6));
    d.set_item_text(kSextetRatio3Field, fixed_text(1.0f / 3.0f, 12, 6));
    d.check(kSextetRatio3Fix, true);
  } else {
    const bool independent = d.is_checked(kSextetIntensityIndependent);
    // Tie to the same ratios only when sextet n's ratios are tied, link mode is on, and either the
    // intensity is independent or n's ratio reference equals its intensity reference.
    const bool same = ra(n) > 0 && f.ratio_link_mode && (independent || ra(n) == in(n));
    check_radio(d, same ? kSextetRatioSame : kSextetRatioOwn, {kSextetRatioSame, kSextetRatioOwn});
    if (same)
      enable_items(d, {kSextetRatio2Fix, kSextetRatio2Field, kSextetRatio3Fix, kSextetRatio3Field}, false);
    const int m = ra(n);
    const ComponentSlots& c = component_slots;
    // When n's ratios are tied to m, the values come from m's parameters. Otherwise they come from
    // the slots that find_sextet_params(n) filled, which open calls before this function.
    const int slot2 = m > 0 ? find_component_parameter("HP2S", m, "T") : c.sextet_ratio2_slot;
    const int slot3 = m > 0 ? find_component_parameter("HP3S", m, "T") : c.sextet_ratio3_slot;
    for (const auto& [slot, field, fix] :
         {std::array<int, 3>{slot2, kSextetRatio2Field, kSextetRatio2Fix},
          std::array<int, 3>{slot3, kSextetRatio3Field, kSextetRatio3Fix}}) {
      // A missing slot leaves the field and fix box as the template has them.
      if (slot <= 0) continue;
      d.set_item_text(field, fixed_text(parameter_table.values(slot, k), 12, 6));
      // A zero error in the parameter table is taken to mean the value is fixed, so the fix box is
      // checked.
      d.check(fix, parameter_table.errors(slot, k) == 0.0f);
    }
  }
  // Bound buttons follow their field's enabling, and the third-line button is also kept off while
  // that ratio is fixed.
  d.enable_item(kSextetRatio2Bounds, d.is_enabled(kSextetRatio2Field));
  d.enable_item(kSextetRatio3Bounds, d.is_enabled(kSextetRatio3Field) && !d.is_checked(kSextetRatio3Fix));
}

void open_widths(Dialog& d, State& s, int n, int k) {
  const ComponentFlags& f = component_flags;
  // Starting value, replaced below whenever a width can be read from the model.
  float w1 = component_dialog_values.default_line_width, w2 = w1;
  s.det_width2_slot = 0;
  s.s02s_slot = 0;
  // With no sextets yet the widths are locked to own, and both start from first_component_width
  // for the spectrum.
  if (n == 0) {
    check_own_widths(d);
    enable_items(d, {kSextetWidthSame, kSextetWidthOwn}, false);
    w1 = w2 = first_component_width(kKindSextet, k);
  } else {
    const ComponentSlots& c = component_slots;
    s.s02s_slot = c.sextet_width2_slot;
    const bool independent = d.is_checked(kSextetIntensityIndependent);
    // The same tying rule as for the ratios, applied to the width references.
    const bool same = wr(n) > 0 && f.width_link_mode && (independent || wr(n) == in(n));
    check_radio(d, same ? kSextetWidthSame : kSextetWidthOwn, {kSextetWidthSame, kSextetWidthOwn});
    if (same)
      enable_items(d, {kSextetWidthField, kSextetWidth2Field, kSextetWidthsCommon, kSextetWidthsSplit,
                       kSextetWidthFix},
                   false);
    const int m = wr(n);
    if (m > 0) {
      // When tied, the widths are read from determining sextet m. Its second width falls back to
      // its first when m has no second-width slot.
      const int width1 = find_component_parameter("S01S", m, "JT");
      s.det_width2_slot = find_component_parameter("S02S", m, "J");
      if (width1 > 0) {
        w1 = parameter_table.values(width1, k);
        w2 = s.det_width2_slot > 0 ? parameter_table.values(s.det_width2_slot, k) : w1;
        d.check(kSextetWidthFix, parameter_table.errors(width1, k) == 0.0f);
      }
    } else if (c.sextet_width_slot > 0) {
      w1 = parameter_table.values(c.sextet_width_slot, k);
      w2 = s.s02s_slot > 0 ? parameter_table.values(s.s02s_slot, k) : w1;
      d.enable_item(kSextetWidth2Field, s.s02s_slot > 0);
      d.check(kSextetWidthFix, parameter_table.errors(c.sextet_width_slot, k) == 0.0f);
    }
    // Widths open as split when either the determiner or sextet n has a second width. on_button
    // reuses the same test for kSextetWidthSame and distribution_rule recomputes it.
    const bool split = s.det_width2_slot > 0 || s.s02s_slot > 0;
    check_split(d, split);
    if (!split) d.enable_item(kSextetWidth2Field, false);
  }
  // Kept for the common/split switches and as the request's widths on OK when the widths are tied
  // and the fields are not read.
  s.w1 = w1;
  s.w2 = w2;
  d.set_item_text(kSextetWidthField, position_text(w1));
  d.set_item_text(kSextetWidth2Field, position_text(w2));
  const bool fixed = d.is_checked(kSextetWidthFix);
  // A bound button is enabled only for an enabled, unfixed width field.
  d.enable_item(kSextetWidthBounds, d.is_enabled(kSextetWidthField) && !fixed);
  d.enable_item(kSextetWidth2Bounds, d.is_enabled(kSextetWidth2Field) && !fixed);
}

void open_quadrupole(Dialog& d, int n) {
  // A quadrupole is preset when there are no sextets or sextet n has one, with an empty field to
  // fill. Otherwise the dialog writes 0, fixes it and locks the field.
  if (n == 0 || find_component_parameter("P01S", n, "Q") > 0) {
    d.check(kSextetQuadrupole, true);
    d.set_item_text(kSextetQuadrupoleField, "");
  } else {
    d.set_item_text(kSextetQuadrupoleField, position_text(0.0f));
    d.check(kSextetQuadrupoleFix, true);
    enable_items(d, {kSextetQuadrupoleField, kSextetQuadrupoleFix}, false);
  }
}

// The slot of the parameter `code` with a mode among `modes` of the highest sextet number (the
// last in slot order among equals); 0 none.
int last_sextet_slot(std::string_view code, std::string_view modes) {
  // The `>=` lets a later slot replace an earlier one with an equal number. Example: slots 40
  // (sextet 2), 45 (sextet 3) and 50 (sextet 3) give 50.
  int slot = 0, number = 0;
  const SlotRange range = component_slot_range();
  for (int i = range.first; i <= range.last; ++i) {
    const ParameterName& name = parameter_table.names(i);
    if (quantity_code(name) != code || modes.find(mode_letter(name)) == std::string_view::npos) continue;
    if (name_number(name) >= number) slot = i, number = name_number(name);
  }
  return slot;
}

void open_distribution(Dialog& d, State& s, int k) {
  const int ds1s = last_sextet_slot("DS1S", "I");
  const int shift_coef = last_sextet_slot("DK1S", "I");
  const int split_coef = last_sextet_slot("DK1S", "FC");
  // The isotope flag follows the mode letter of the splitting coefficient found; with none, the
  // flag is left as it was.
  if (split_coef > 0) state_flags.isotope_fe57 = mode_letter(parameter_table.names(split_coef)) == 'F';
  const int first = first_distribution_sextet();
  // The stored choice is set only when the first distribution sextet is sextet 1.
  add_dialog_choices.sextet_field_distribution = first == 1;
  d.check(kSextetDistribution, first > 0);
  // The splitting coefficient always opens fixed and locked. distribution_rule unlocks it only
  // when the distribution is switched on with no distribution sextet yet.
  d.check(kSextetSplittingCoefficientFix, true);
  enable_items(d, {kSextetSplittingCoefficientField, kSextetSplittingCoefficientFix}, false);
  auto value = [k](int slot, float otherwise) { return slot > 0 ? parameter_table.values(slot, k) : otherwise; };
  // With no distribution sextet the defaults are 10 × w1, 0.1 and 1.0, and the distribution rows
  // stay disabled. Example: w1 = 0.3 gives a distribution width of 3.0.
  if (first == 0) {
    s.dist_width = 10.0f * s.w1;
    s.shift_coef = 0.1f;
    s.split_coef = 1.0f;
    enable_items(d, {kSextetDistributionTesla, kSextetDistributionWidthField, kSextetDistributionWidthFix,
                     kSextetShiftCoefficientField, kSextetShiftCoefficientFix},
                 false);
  } else {
    // Each missing slot falls back to the same default as above.
    s.dist_width = value(ds1s, 10.0f * s.w1);
    s.shift_coef = value(shift_coef, 0.1f);
    s.split_coef = value(split_coef, 1.0f);
  }
  d.set_item_text(kSextetShiftCoefficientField, fixed_text(s.shift_coef, 12, 5));
  d.set_item_text(kSextetSplittingCoefficientField, fixed_text(s.split_coef, 12, 5));
  d.check(kSextetDistributionTesla, component_flags.dist_width_in_tesla);
  show_distribution_width(d, s);
}

void open(Dialog& d, State& s, int k) {
  ComponentFlags& f = component_flags;
  f.table_for_add = true;
  state_flags.reopen_sextets_summary = false;
  current_component_record.saved_current_component = current_component_state.current_component;
  f.width_link_mode = sextet_width_link_mode();
  f.ratio_link_mode = sextet_ratio_link_mode();
  const int n = component_counts.sextets();
  const std::string number = std::to_string(n + 1);
  // Pads the sextet number with spaces. Example: n = 4 appends " 5", n = 9 appends " 10", and n =
  // 99 appends "100" with no space.
  d.set_caption(d.caption() + std::string((n + 1 < 10 ? 2u : 3u) - std::min<std::size_t>(number.size(), 3u), ' ') +
                number);
  // Resets everything left by an earlier run, including bounds and slots, before the captions are
  // read.
  s = State{};
  s.intensity_label = d.item_text(kSextetIntensityGroup, 19);
  s.position_label = d.item_text(kSextetPositionGroup, 19);
  s.width_label = d.item_text(kSextetWidthGroup, 19);
  // The tesla switches stay disabled without a velocity calibration, and on_ok only honours
  // enabled ones.
  if (!state_flags.velocity_calibrated)
    enable_items(d, {kSextetSplittingTesla, kSextetDistributionTesla}, false);
  // The current component is restored at the end, whatever the lookups in between left in it.
  const int saved = current_component_state.current_component;
  // Must come before open_ratios and open_widths, which read component_slots.
  find_sextet_params(n);
  open_intensity(d, s, n);
  open_ratios(d, n, k);
  open_widths(d, s, n, k);
  d.set_item_text(kSextetShiftField, "");
  d.set_item_text(kSextetSplittingField, "");
  open_quadrupole(d, n);
  // Runs after open_widths because its defaults use s.w1.
  open_distribution(d, s, k);
  d.set_item_text(kSextetPrompt, kPromptSentence);
  current_component_state.current_component = saved;
}

// --- The distribution switch ---

void distribution_rule(Dialog& d, State& s) {
  // Rebuilds the relation controls after the distribution switch changes, based on a reference
  // sextet chosen from the switch state.
  const int n = component_counts.sextets(), first = first_distribution_sextet();
  const bool on = d.is_checked(kSextetDistribution);
  const ComponentFlags& f = component_flags;
  auto enable_row = [&d](int field, int fix, int button) {
    enable_items(d, {field, fix}, true);
    d.enable_item(button, !d.is_checked(fix));
  };
  auto enable_own_rows = [&] {
    enable_row(kSextetDistributionWidthField, kSextetDistributionWidthFix, kSextetDistributionWidthBounds);
    enable_row(kSextetShiftCoefficientField, kSextetShiftCoefficientFix, kSextetShiftCoefficientBounds);
    if (state_flags.velocity_calibrated) d.enable_item(kSextetDistributionTesla, true);
  };
  // Switching on with no distribution sextet makes the new one the first. It gets all three
  // distribution rows, independent intensity, and own ratios and widths with the ratio fields
  // usable.
  if (on && first == 0) {
    enable_own_rows();
    enable_row(kSextetSplittingCoefficientField, kSextetSplittingCoefficientFix, kSextetSplittingCoefficientBounds);
    force_independent_intensity(d);
    set_intensity_fix_caption(d, false);
    check_own_ratios(d);
    enable_items(d, {kSextetRatio2Fix, kSextetRatio2Field, kSextetRatio3Fix, kSextetRatio3Field, kSextetRatio2Bounds},
                 true);
    d.enable_item(kSextetRatio3Bounds, !d.is_checked(kSextetRatio3Fix));
    check_own_widths(d);
    enable_items(d, {kSextetWidthSame, kSextetWidthOwn}, false);
    return;
  }
  // x is the sextet whose relations are shown. Switched off with a distribution sextet first, it
  // is sextet first − 1; otherwise it is the last sextet. Example: first = 3 gives x = 2, and
  // first = 1 gives x = 0.
  int x = n;
  if (!on) {
    x = first > 0 ? first - 1 : n;
    enable_items(d, {kSextetDistributionTesla, kSextetDistributionWidthField, kSextetDistributionWidthFix,
                     kSextetDistributionWidthBounds, kSextetShiftCoefficientField, kSextetShiftCoefficientFix,
                     kSextetShiftCoefficientBounds, kSextetSplittingCoefficientField,
                     kSextetSplittingCoefficientFix, kSextetSplittingCoefficientBounds},
                 false);
  } else {
    enable_own_rows();
  }
  // No reference sextet: everything is set as for the very first sextet, with the third ratio
  // fixed.
  if (x == 0) {
    force_independent_intensity(d);
    set_intensity_fix_caption(d, false);
    check_own_ratios(d);
    enable_items(d, {kSextetRatioSame, kSextetRatioOwn}, false);
    d.check(kSextetRatio3Fix, true);
    d.enable_item(kSextetRatio3Bounds, false);
    check_own_widths(d);
    enable_items(d, {kSextetWidthSame, kSextetWidthOwn}, false);
    return;
  }
  // If x's intensity is tied, the ratio and width radios are locked; otherwise every relation
  // radio is usable.
  if (in(x) > 0)
    enable_items(d, {kSextetRatioSame, kSextetRatioOwn, kSextetWidthSame, kSextetWidthOwn}, false);
  else
    enable_items(d, {kSextetByRatio, kSextetIntensityIndependent, kSextetRatioSame, kSextetRatioOwn,
                     kSextetWidthSame, kSextetWidthOwn},
                 true);
  intensity_relation_from(d, x);
  // Ties outside the link mode lock the intensity choice, and a sextet with both widths and ratios
  // its own frees it again.
  if ((wr(x) > 0 && !f.width_link_mode) || (ra(x) > 0 && !f.ratio_link_mode))
    enable_items(d, {kSextetByRatio, kSextetIntensityIndependent}, false);
  if (wr(x) == 0 && ra(x) == 0) enable_items(d, {kSextetByRatio, kSextetIntensityIndependent}, true);
  const bool independent = d.is_checked(kSextetIntensityIndependent);
  // Same ratios and same widths are preset only with independent intensity, and their fields are
  // disabled while tied.
  const bool same_ratios = ra(x) > 0 && independent;
  check_radio(d, same_ratios ? kSextetRatioSame : kSextetRatioOwn, {kSextetRatioSame, kSextetRatioOwn});
  enable_items(d, {kSextetRatio2Fix, kSextetRatio2Field, kSextetRatio3Fix, kSextetRatio3Field}, !same_ratios);
  const bool same_widths = wr(x) > 0 && independent;
  check_radio(d, same_widths ? kSextetWidthSame : kSextetWidthOwn, {kSextetWidthSame, kSextetWidthOwn});
  enable_items(d, {kSextetWidthField, kSextetWidth2Field, kSextetWidthFix, kSextetWidthsSplit, kSextetWidthsCommon},
               !same_widths);
  // Reloads x's slots so the split test below, and a later kSextetWidthSame click, use x's second
  // widths.
  find_sextet_params(x);
  s.s02s_slot = component_slots.sextet_width2_slot;
  s.det_width2_slot = wr(x) > 0 ? find_component_parameter("S02S", wr(x), "J") : 0;
  const bool split = s.det_width2_slot > 0 || s.s02s_slot > 0;
  check_split(d, split);
  if (!split) d.enable_item(kSextetWidth2Field, false);
}

// --- The control rules ---

void on_button(Dialog& d, State& s, int id, int /*k*/) {
  const bool checked = d.is_checked(id);
  switch (id) {
    case kSextetByRatio:
      // Radio ids also arrive when a button becomes unchecked; each radio case acts only on the
      // one now checked.
      if (!checked) break;
      enable_items(d, {kSextetRatioSame, kSextetRatioOwn, kSextetWidthSame, kSextetWidthOwn}, true);
      set_intensity_fix_caption(d, true);
      break;
    case kSextetIntensityIndependent:
      if (!checked) break;
      // Independent intensity forces own ratios and widths where no sextet could determine them
      // beside the intensity.
      own_unless_free(d, kRatios, in);
      own_unless_free(d, kWidths, in);
      set_intensity_fix_caption(d, false);
      break;
    case kSextetRatioSame:
      if (!checked) break;
      enable_items(d, {kSextetRatio2Fix, kSextetRatio2Field, kSextetRatio2Bounds, kSextetRatio3Fix,
                       kSextetRatio3Field, kSextetRatio3Bounds},
                   false);
      after_same(d, kWidths);
      break;
    case kSextetRatioOwn:
      if (!checked) break;
      enable_items(d, {kSextetRatio2Fix, kSextetRatio2Field, kSextetRatio3Fix, kSextetRatio3Field}, true);
      fix_rule(d, kSextetRatio2Fix, kSextetRatio2Field, kSextetRatio2Bounds);
      fix_rule(d, kSextetRatio3Fix, kSextetRatio3Field, kSextetRatio3Bounds);
      after_own(d, kRatios, kWidths);
      break;
    case kSextetWidthSame:
      if (!checked) break;
      // Restores the split state that the tied widths have before disabling all width controls.
      check_split(d, s.det_width2_slot > 0 || s.s02s_slot > 0);
      enable_items(d, {kSextetWidthField, kSextetWidth2Field, kSextetWidthBounds, kSextetWidth2Bounds,
                       kSextetWidthsCommon, kSextetWidthsSplit, kSextetWidthFix},
                   false);
      after_same(d, kRatios);
      break;
    case kSextetWidthOwn:
      if (!checked) break;
      enable_items(d, {kSextetWidthsCommon, kSextetWidthsSplit, kSextetWidthField, kSextetWidthFix}, true);
      fix_rule(d, kSextetWidthFix, kSextetWidthField, kSextetWidthBounds);
      if (d.is_checked(kSextetWidthsSplit)) {
        d.enable_item(kSextetWidth2Field, true);
        fix_rule(d, kSextetWidthFix, kSextetWidth2Field, kSextetWidth2Bounds);
      }
      after_own(d, kWidths, kRatios);
      break;
    case kSextetWidthsCommon: {
      if (!checked) break;
      // Example: w1 = 0.30 and w2 = 0.40 put 0.35 into both fields; equal widths are shown as w1.
      const std::string both = position_text(s.w1 != s.w2 ? (s.w1 + s.w2) / 2.0f : s.w1);
      d.set_item_text(kSextetWidthField, both);
      d.set_item_text(kSextetWidth2Field, both);
      enable_items(d, {kSextetWidth2Field, kSextetWidth2Bounds}, false);
      break;
    }
    case kSextetWidthsSplit:
      if (!checked) break;
      d.set_item_text(kSextetWidthField, position_text(s.w1));
      // Switches back to the widths held from the opening, not to the values shown at the moment.
      d.set_item_text(kSextetWidth2Field, position_text(s.w1 != s.w2 ? s.w2 : s.w1));
      d.enable_item(kSextetWidth2Field, true);
      fix_rule(d, kSextetWidthFix, kSextetWidth2Field, kSextetWidth2Bounds);
      break;
    case kSextetWidthFix:
      // The one width fix box updates the bound buttons of both width fields.
      update_bounds_buttons(d, id, {{kSextetWidthField, kSextetWidthBounds}, {kSextetWidth2Field, kSextetWidth2Bounds}});
      break;
    case kSextetQuadrupole:
      // Checking clears the quadrupole field and unfixes it for entry. Unchecking writes 0, fixes
      // it and disables the field, its fix box and its button.
      if (checked) {
        d.set_item_text(kSextetQuadrupoleField, "");
        d.check(kSextetQuadrupoleFix, false);
        enable_items(d, {kSextetQuadrupoleField, kSextetQuadrupoleFix}, true);
      } else {
        d.set_item_text(kSextetQuadrupoleField, position_text(0.0f));
        d.check(kSextetQuadrupoleFix, true);
        enable_items(d, {kSextetQuadrupoleField, kSextetQuadrupoleFix, kSextetQuadrupoleBounds}, false);
      }
      break;
    case kSextetDistributionTesla:
      show_distribution_width(d, s);
      break;
    case kSextetDistribution:
      distribution_rule(d, s);
      break;
    case kSextetDistributionWidthFix:
    case kSextetShiftCoefficientFix:
    case kSextetSplittingCoefficientFix:
      // The distribution fix boxes set their button from the fix state alone, without the text
      // test that fix_rule makes.
      for (const ValueField& v : kValueFields)
        if (v.fix == id) d.enable_item(v.button, !checked);
      break;
    default:
      for (const ValueField& v : kValueFields) {
        // Any other fix box goes through fix_rule. A "<>" button edits its held pair in place, so
        // read_field on OK sees the new bounds.
        if (v.fix == id && id != kSextetWidthFix) fix_rule(d, v.fix, v.field, v.button);
        if (v.button == id) {
          std::array<float, 2>& b = s.bounds[static_cast<std::size_t>(v.pair)];
          edit_bound_pair(b[0], b[1]);
        }
      }
      break;
  }
}

void on_field(Dialog& d, const State& s, int id) {
  switch (id) {
    case kSextetIntensityField:
      bounds_rule(d, id, kSextetIntensityFix, kSextetIntensityBounds);
      intensity_hint(d, s);
      prompt_rule(d);
      break;
    case kSextetRatio2Field:
    case kSextetRatio3Field:
      d.enable_item(id == kSextetRatio2Field ? kSextetRatio2Bounds : kSextetRatio3Bounds, has_text(d, id));
      break;
    case kSextetWidthField:
      // With common widths the second field mirrors the first, so both carry the same text to OK.
      if (d.is_checked(kSextetWidthsCommon)) d.set_item_text(kSextetWidth2Field, d.item_text(id, 12));
      // Any edit of the width field appends the drag suffix to the width group's original caption.
      d.set_item_text(kSextetWidthGroup, s.width_label + std::string(kDragSuffix));
      bounds_rule(d, id, kSextetWidthFix, kSextetWidthBounds, true);
      break;
    case kSextetWidth2Field:
      bounds_rule(d, id, kSextetWidthFix, kSextetWidth2Bounds, true);
      break;
    case kSextetQuadrupoleField:
      // While the quadrupole is off its field holds a fixed 0, so its edits change nothing here.
      if (!d.is_checked(kSextetQuadrupole)) break;
      [[fallthrough]];
    case kSextetShiftField:
    case kSextetSplittingField:
      for (const ValueField& v : kValueFields)
        if (v.field == id) bounds_rule(d, id, v.fix, v.button);
      position_hint(d, s);
      prompt_rule(d);
      break;
    default:
      break;
  }
}

// --- OK ---

// Reads one field with its held bound pair, in the unit the field shows.
void read_field(const Dialog& d, const State& s, const ValueField& vf, const NumberField& policy,
                bool empty_allowed, AcceptedField& f, FieldFailure& v) {
  // The pair is used as held, in the unit the field shows; on_ok converts tesla entries
  // afterwards.
  const std::array<float, 2>& bounds = s.bounds[static_cast<std::size_t>(vf.pair)];
  read_accepted_field(d, vf.field, vf.fix, policy, bounds[0], bounds[1], empty_allowed, f, v);
}

// A value and its bounds typed in tesla, in mm/s (a bound of 0 stays no bound).
void divide(AcceptedField& f, float divisor) {
  // Example: value 10 with bounds 0 and 20, divided by 2, gives 5, 0 and 10; a zero bound stays
  // zero.
  f.value /= divisor;
  f.lower /= divisor;
  f.upper /= divisor;
}

void on_ok(Dialog& d, State& s, int k) {
  SextetRequest q;
  // Radio and switch states go into the request, and into add_dialog_choices and component_flags
  // for later dialogs, before any field is read. They are recorded even when a field fails.
  q.by_ratio = d.is_checked(kSextetByRatio);
  q.ratio_same = d.is_checked(kSextetRatioSame);
  q.width_same = !d.is_checked(kSextetWidthOwn);
  q.split_widths = d.is_checked(kSextetWidthsSplit);
  q.quadrupole = d.is_checked(kSextetQuadrupole);
  q.distribution = d.is_checked(kSextetDistribution);
  q.fe57 = state_flags.isotope_fe57;
  AddDialogChoices& c = add_dialog_choices;
  c.sextet_own_intensity = d.is_checked(kSextetIntensityIndependent);
  c.sextet_own_widths = !q.width_same;
  c.sextet_field_distribution = q.distribution;
  component_flags.sextet_individual_widths = q.split_widths;

  const int decimals = display_decimals();
  const NumberField ratio{12, 12, 6};
  // The positive variants add a positivity test, used for the third-line ratio and the splitting
  // coefficient.
  const NumberField positive_ratio{12, 12, 6, NumberField::Test::kPositive};
  const NumberField width = line_width_field();
  const NumberField shift = graph_position_field();
  const NumberField position{12, 12, decimals};
  const NumberField coefficient{12, 12, 5};
  const NumberField positive_coefficient{12, 12, 5, NumberField::Test::kPositive};
  auto field = [](Pair p) { return kValueFields[static_cast<std::size_t>(p)]; };

  // The intensity and the ratio 2:1 are read whatever failed before; the rest stops at the first
  // failure.
  FieldFailure v;
  // Preset so that tied widths, whose fields are not read, still carry the held widths.
  q.width.value = s.w1;
  q.width2.value = s.w2;
  // Intensity, shift, splitting and quadrupole may be left empty (true), for the clicks on the
  // spectrum after OK; the other fields must have a value.
  read_field(d, s, field(kIntensityPair), ratio, true, q.intensity, v);
  read_field(d, s, field(kRatio2Pair), ratio, false, q.ratio2, v);
  if (!v.failed()) read_field(d, s, field(kRatio3Pair), positive_ratio, false, q.ratio3, v);
  if (!q.width_same && !v.failed()) read_field(d, s, field(kWidthPair), width, false, q.width, v);
  if (q.split_widths && !v.failed()) read_field(d, s, field(kWidth2Pair), width, false, q.width2, v);
  if (!v.failed()) read_field(d, s, field(kShiftPair), shift, true, q.shift, v);
  if (!v.failed()) read_field(d, s, field(kSplittingPair), position, true, q.splitting, v);
  if (q.quadrupole && !v.failed())
    read_field(d, s, field(kQuadrupolePair), position, true, q.quadrupole_shift, v);
  if (q.distribution && !v.failed())
    read_field(d, s, field(kDistributionWidthPair), width, false, q.distribution_width, v);
  if (q.distribution && !v.failed())
    read_field(d, s, field(kShiftCoefficientPair), coefficient, false, q.shift_coefficient, v);
  if (q.distribution && !v.failed())
    read_field(d, s, field(kSplittingCoefficientPair), positive_coefficient, false, q.splitting_coefficient, v);
  // A failure shows its message and focuses the failed field; the dialog stays open and nothing is
  // inserted.
  if (v.failed()) {
    show_field_message(v.failure);
    d.set_focus(v.failed_field);
    return;
  }
  if (!q.distribution) {
    // With the distribution off, these fields are not read, and the request gets the values held
    // from the opening.
    q.distribution_width.value = s.dist_width;
    q.shift_coefficient.value = s.shift_coef;
    q.splitting_coefficient.value = s.split_coef;
  }

  // Values typed in tesla: converted in these copies only, so that a refused OK and a second OK
  // convert once.
  const bool split_tesla = d.is_checked(kSextetSplittingTesla) && d.is_enabled(kSextetSplittingTesla);
  // A tesla switch counts only while it is both checked and enabled.
  const bool dist_tesla = d.is_checked(kSextetDistributionTesla) && d.is_enabled(kSextetDistributionTesla);
  if (split_tesla) divide(q.splitting, tesla());
  // Divides by the same product that show_distribution_width multiplies by, turning the shown
  // width back into field units.
  if (q.distribution && dist_tesla) divide(q.distribution_width, s.split_coef * tesla());
  // With common widths the second width, bounds included, is a copy of the first.
  if (!q.split_widths) q.width2 = q.width;

  // add_sextet gets choose_determining_sextet to call back with, and its result becomes the dialog
  // result.
  const int result = add_sextet(q, k, choose_determining_sextet);
  if (result == 1) {
    // The tesla choices are remembered only after an insertion. The splitting flag is only ever
    // set here, while the distribution flag takes the switch's state.
    if (split_tesla) component_flags.splitting_in_tesla = true;
    component_flags.dist_width_in_tesla = dist_tesla;
  }
  // The dialog closes with whatever add_sextet returned, including results other than 1.
  d.end_dialog(result);
}

}  // namespace

// edit selects the texts that only the Edit dialog shows, such as the link and mean-value buttons
// and the longer distribution text.
std::string_view sextet_box_help(int id, bool edit) {
  switch (id) {
    case kSextetIntensityField:
      return "This value sets the sextet intensity either independently, or relatively to the "
             "determining sextet. (When the transmission integral or distribution is used, this "
             "value is not directly connected with the position of the line peak!)";
    case kSextetIntensityFix:
    case kSextetRatio2Fix:
    case kSextetRatio3Fix:
    case kSextetWidthFix:
    case kSextetQuadrupoleFix:
    case kSextetSplittingFix:
    case kSextetShiftFix:
    case kSextetDistributionWidthFix:
    case kSextetShiftCoefficientFix:
    case kSextetSplittingCoefficientFix:
      return "After checking this field, the corresponding value will not be changed during the "
             "iteration process.";
    case kSextetByRatio:
      return "Directly the intensity of the first, determining sextet is expressed only; the "
             "intensity of the given sextet will be set in relation to it.";
    case kSextetIntensityIndependent:
      return "The intensity of the sextet will be set independently, without relation to the "
             "foregoing intensities.";
    case kSextetRatio2Field:
      return "In the sextet, the intensity ratio of the second line to the first one is given by "
             "this value.";
    case kSextetRatio3Field:
      return "In the sextet, the intensity ratio of the third line to the first one is given by "
             "this value.";
    case kSextetWidthSame:
      return "The width(s) is(are) directly expressed at the determining sextet only, the line "
             "widths of the given sextet are supposed to be identical with the determining one.";
    case kSextetWidthOwn:
      return "Line-width(s) of given sextet will be expressed individually, without any relation "
             "to the other sextets.";
    case kSextetWidthsCommon: return "The same line-width for all sextet lines is supposed.";
    case kSextetWidthsSplit:
      return "The line-width of the inner lines is supposed to be different from that of outer "
             "ones.";
    case kSextetWidthField:
      return "Every line of the given sextet will have the line-width of this independent value, "
             "without any relation to the foregoing ones. In case of different widths for outer "
             "and inner lines, the value is valid for outer lines only.";
    case kSextetWidth2Field:
      return "In case of different widths for outer and inner lines, this value is valid for the "
             "2nd to 5th line of the given sextet.";
    case kSextetQuadrupole:
      return "After checking this filed the existence of quadrupole interaction is supposed and "
             "the corresponding parameter is applied and fitted.";
    case kSextetQuadrupoleField:
      return "The given sextet will have the quadrupole splitting of this value (in channels, or "
             "in mm/s, when calibrated).";
    case kSextetSplittingField:
      return "The given sextet will have the magnetic splitting of this value (in channels, or, "
             "when calibrated, alternatively in mm/s or Tesla).";
    case kSextetShiftField:
      return "The given sextet will have the isomer shift (position of the spectrum middle) of "
             "this value (in channels, or in mm/s, when calibrated).";
    case kSextetIntensityGroup:
      return "Here the component intensity is set (for the new sextet also by the mouse "
             "clicking).";
    case kSextetPositionGroup:
      return "Here the component position is set (for the new sextet also by the mouse "
             "clicking).";
    case kSextetWidthGroup:
      return "Here the component width is set (for the new sextet also by horizontal mouse drag "
             "with the left button pressed).";
    case kSextetSplittingTesla:
      return "For calibrated spectra (with a velocity scale), the magnetic splitting can be "
             "alternatively given in Tesla.";
    case kSextetDistributionTesla:
      return "For calibrated spectra (with a velocity scale), the distribution width (of magnetic "
             "splitting) can be alternatively given in the units of Tesla. In that case there is "
             "included the coefficient for splitting into the distribution width value.";
    case kSextetRatioSame:
      return "In the given sextet, the intensity ratios of the second and third lines to the "
             "first one will be the same as for the determining sextet.";
    case kSextetRatioOwn:
      return "In the given sextet, the intensity ratios of the second and third lines to the "
             "first one will be set using the values in the fields on the right, independently on "
             "the other ones.";
    case kSextetIntensityBounds:
    case kSextetRatio2Bounds:
    case kSextetRatio3Bounds:
    case kSextetWidthBounds:
    case kSextetWidth2Bounds:
    case kSextetQuadrupoleBounds:
    case kSextetSplittingBounds:
    case kSextetShiftBounds:
    case kSextetDistributionWidthBounds:
    case kSextetShiftCoefficientBounds:
    case kSextetSplittingCoefficientBounds:
      return "Clicking on this button a dialogue is opened where eventual boundaries of the value "
             "in the field on the left hand side can be set.";
    case kSextetDistribution: {
      static constexpr std::string_view text =
          "At he given sextet its intensity will be distributed using the Gaussian "
          "distribution. With the independent variable of the distribution, the magnetic "
          "splitting and isomer shift are connected through the respective coefficients. "
          "\u2013 Otherwise, for both splitting and shift only single values will be used.";
      // Built once at first use and kept static, so the returned view stays valid after the call.
      static const std::string edit_text = std::string(text) + std::string(kDistributionIntensityHelp);
      return edit ? std::string_view(edit_text) : text;
    }
    case kSextetDistributionWidthField:
      return "The value represents the width of the Gaussian distribution of the magnetic "
             "splitting and isomer shift parameters in the units of independent variable.";
    case kSextetShiftCoefficientField:
      return "The value characterises the relation between the independent variable and the "
             "isomer shift:\risomer shift = independent variable x this coefficient.";
    case kSextetSplittingCoefficientField:
      return "The value characterises the relation between the independent variable and the "
             "magnetic splitting:\rmagnetic splitting = independent variable x this "
             "coefficient.\r(For simplicity this value is set usually to 1.0, when the numerical "
             "value of independent variable equals to that of magnetic splitting.)";
    case kSextetIntensityLink:
    case kSextetRatio2Link:
    case kSextetRatio3Link:
    case kSextetWidthLink:
    case kSextetWidth2Link:
    case kSextetQuadrupoleLink:
    case kSextetSplittingLink:
    case kSextetShiftLink:
    case kSextetDistributionWidthLink:
    case kSextetShiftCoefficientLink:
    case kSextetSplittingCoefficientLink:
      // In the Add dialog these buttons get no help text.
      return edit ? kSeriesLinkHelp : kNoHelp;
    case kMeanValueButton:
      return edit ? kMeanValueHelp : kNoHelp;
    // Ids not listed here fall back to the help shared by the component dialogs.
    default: return common_help(id);
  }
}

platform::DialogProc add_sextet_dialog_proc(int k) {
  // Binds the five handlers to a State kept for the dialog's life, with Add-mode help.
  return add_dialog_proc(stateful_dialog_rules<State>(k, {open, on_field, on_button, on_ok, [](int id) { return sextet_box_help(id, false); }}));
}

int add_sextet_dialog(int k) {
  // Runs the sextet template modally. The return is the code on_ok passed to end_dialog, or
  // whatever run_dialog gives when the dialog is cancelled.
  return platform::run_dialog(resources::sextet_box_template(), add_sextet_dialog_proc(k));
}

}  // namespace pelmar
