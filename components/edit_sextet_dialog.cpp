// The Edit sextet dialog (SEXTBOX with the edit procedure): the sextet's values in the current
// spectrum (intensity or its ratio to a determining sextet, line ratios, one or two widths,
// isomer shift, magnetic splitting in mm/s or tesla, quadrupole shift, distribution width and
// coefficients) with their fix states, bounds and series links, and its structure (the ties of
// intensity, line ratios and widths, the width split, the quadrupole shift, the hyperfine-field
// distribution).  The buttons change only the dialog; OK validates every field, writes the values
// back, commits the series links, restructures the sextet when its structure changed
// (sextet_restructuring.h) and drops the blanked names.
#include "components/edit_dialogs.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/plot_ranges.h"
#include "common/state_records.h"
#include "components/add_sextet_dialog.h"
#include "components/bounds_dialog.h"
#include "components/component_moves.h"
#include "components/component_records.h"
#include "components/determining_table.h"
#include "components/dialog_controls.h"
#include "components/edit_fields.h"
#include "components/number_field.h"
#include "components/parameter_names.h"
#include "components/series_links.h"
#include "components/sextet_insertion.h"
#include "components/sextet_restructuring.h"
#include "model/component_lookup.h"
#include "platform/hooks.h"
#include "resources/component_dialogs.h"

namespace pelmar {

namespace {

using platform::Dialog;
using namespace resources;

// Relations of the sextet kind. As used below, a positive entry names the determining sextet, a
// negative entry marks a sextet that determines others, and 0 means no relation.
const KindRelations kRelations{kKindSextet};
// The relations of sextet j; a number without a sextet has none (0), whatever an earlier
// compilation left in its entries.
bool is_sextet(int j) { return j >= 1 && j <= component_counts.sextets(); }
int in(int j) { return is_sextet(j) ? kRelations.in(j) : 0; }
int ra(int j) { return is_sextet(j) ? kRelations.ra(j) : 0; }
int wr(int j) { return is_sextet(j) ? kRelations.wr(j) : 0; }

constexpr std::string_view kFixRatio = "fix ratio";
constexpr std::string_view kFixIntensity = "fix intensity";
constexpr std::string_view kMissingParameter =
    "The sextet cannot be edited: its intensity, isomer shift, magnetic splitting or first width "
    "is missing from the parameter list.";
// Turns the first line width into the default distribution width; for example, width 0.25 gives
// 0.25 / 0.0977 ≈ 2.56.
constexpr float kDistributionWidthPerLineWidth = 1.0f / 0.0977f;

// What the dialog keeps while it is open.  The held bound pairs of the fields are in stored units
// (the scale of a field converts them only for showing: the quadrupole shift doubled, the
// splitting and the distribution width in tesla).
struct State {
  // k is the spectrum and n the edited sextet. ns is the sextet count, first..last the sextet
  // range a relation may span, q the first distribution sextet (0 none), and compatible the count
  // of other sextets whose width split matches n's and whose width entry is not positive.
  int k = 1, n = 0, ns = 0, first = 1, last = 1, q = 0, compatible = 0;
  // Set while open fills the controls, so on_field leaves the width rules alone.
  bool opening = false;
  // The modes as opened. The radio handlers restore from them, and on_ok compares them with the
  // modes read back.
  SextetModes at_opening;
  bool intensity_radios = false, ratio_radios = false, width_radios = false;   // usable at opening
  // The sextet's own parameters and those of its determining sextets (0 none).
  int intensity_slot = 0, hp2s = 0, hp3s = 0, s01s = 0, s02s = 0, shift_slot = 0, splitting_slot = 0;
  int quadrupole_slot = 0, ds1s = 0, shift_coef = 0, split_coef = 0;
  int det_intensity = 0, det_ratio2 = 0, det_ratio3 = 0, det_width1 = 0, det_width2 = 0;
  float coefficient_at_opening = 0.0f;   // the coefficient for the splitting, 0 none
  float dist_default = 0.0f;             // the distribution width shown for a sextet without one
  // The intensity text kept across radio switches; show_intensity puts it into the field.
  std::string intensity_text;
  EditField intensity{kSextetIntensityField, kSextetIntensityFix, kSextetIntensityBounds, kSextetIntensityLink};
  EditField ratio2{kSextetRatio2Field, kSextetRatio2Fix, kSextetRatio2Bounds, kSextetRatio2Link};
  EditField ratio3{kSextetRatio3Field, kSextetRatio3Fix, kSextetRatio3Bounds, kSextetRatio3Link};
  EditField width{kSextetWidthField, kSextetWidthFix, kSextetWidthBounds, kSextetWidthLink};
  // Shares the first width's fix box: one fix state covers both widths.
  EditField width2{kSextetWidth2Field, kSextetWidthFix, kSextetWidth2Bounds, kSextetWidth2Link};
  EditField quadrupole{kSextetQuadrupoleField, kSextetQuadrupoleFix, kSextetQuadrupoleBounds, kSextetQuadrupoleLink};
  EditField splitting{kSextetSplittingField, kSextetSplittingFix, kSextetSplittingBounds, kSextetSplittingLink};
  EditField shift{kSextetShiftField, kSextetShiftFix, kSextetShiftBounds, kSextetShiftLink};
  EditField dist_width{kSextetDistributionWidthField, kSextetDistributionWidthFix, kSextetDistributionWidthBounds,
                       kSextetDistributionWidthLink};
  EditField shift_coefficient{kSextetShiftCoefficientField, kSextetShiftCoefficientFix,
                              kSextetShiftCoefficientBounds, kSextetShiftCoefficientLink};
  EditField splitting_coefficient{kSextetSplittingCoefficientField, kSextetSplittingCoefficientFix,
                                  kSextetSplittingCoefficientBounds, kSextetSplittingCoefficientLink};
  DeterminingChooser choose;

  // Sextets from q on carry the distribution; for example, q = 3 makes sextet 4 a distribution
  // sextet but not sextet 2.
  bool has_distribution() const { return q > 0 && n >= q; }
  template <typename F>
  void each_field(F f) {
    for (EditField* e : {&intensity, &ratio2, &ratio3, &width, &width2, &quadrupole, &splitting, &shift, &dist_width,
                         &shift_coefficient, &splitting_coefficient})
      f(*e);
  }
};

const ParameterTable& table() { return parameter_table; }
// Each accessor reads spectrum k and gives 0 for slot 0, so callers may pass an absent slot.
float value(const State& s, int slot) { return slot > 0 ? table().values(slot, s.k) : 0.0f; }
float lower(const State& s, int slot) { return slot > 0 ? table().lower(slot, s.k) : 0.0f; }
float upper(const State& s, int slot) { return slot > 0 ? table().upper(slot, s.k) : 0.0f; }
int link_of(const State& s, int slot) { return slot > 0 ? table().series_link(slot, s.k) : 0; }
float tesla() { return tesla_factor(state_flags.isotope_fe57); }

// The field shows scale × stored; for the quadrupole, stored 0.1 shows 0.2.
std::string text_of(const EditField& f, float stored) { return field_text(f, f.scale * stored); }
void show(Dialog& d, const EditField& f, float stored) { d.set_item_text(f.field, text_of(f, stored)); }
// The field shows the slot's value; its held pair := the slot's bounds.
void show_slot(Dialog& d, const State& s, EditField& f, int slot) {
  show(d, f, value(s, slot));
  f.lower = lower(s, slot);
  f.upper = upper(s, slot);
}
void copy_text(Dialog& d, int from, int to) { d.set_item_text(to, d.item_text(from)); }

// The last slot of the name code + number + one of the modes.
int last_slot(std::string_view code, int number, std::string_view modes) {
  // Scans the whole component slot range and keeps the last match, so with several matching names
  // the highest slot wins. `modes` is a set of accepted letters, so "JT" takes J or T.
  int found = 0;
  const SlotRange r = component_slot_range();
  for (int i = r.first; i <= r.last; ++i) {
    const ParameterName& p = parameter_table.names(i);
    if (quantity_code(p) == code && name_number(p) == number && modes.find(mode_letter(p)) != std::string_view::npos)
      found = i;
  }
  return found;
}

// The first sextet that determines a relation of others (0 none), and the second.
int first_determiner(int (*ref)(int), int after = 0) {
  // Passing `after` finds the next determiner, as determiners_allow does with 1.
  for (int m = after + 1; m <= component_counts.sextets(); ++m)
    if (ref(m) < 0) return m;
  return 0;
}

// The coefficient for the splitting by which a distribution width is shown in tesla: the stored
// one, else the one typed into its field, else 1.
float distribution_coefficient(const Dialog& d, const State& s) {
  // The stored coefficient wins; a typed one counts only if it is accepted with 5 decimals and is
  // positive.
  if (s.coefficient_at_opening > 0.0f) return s.coefficient_at_opening;
  std::string written;
  float v = 0.0f;
  if (read_number_field(d.item_text(kSextetSplittingCoefficientField, 12), NumberField{12, 12, 5}, v, written) ==
          kFieldAccepted &&
      v > 0.0f)
    return v;
  return 1.0f;
}

void paint(Dialog& d, const State& s) {
  const bool distribution = s.has_distribution();
  // The distribution fields are painted only for a distribution sextet, and the second width and
  // quadrupole only when they have slots. Null entries are skipped by paint_link_colours.
  paint_link_colours(d,
                     {distribution ? &s.dist_width : nullptr, distribution ? &s.shift_coefficient : nullptr,
                      distribution ? &s.splitting_coefficient : nullptr, s.width2.slot > 0 ? &s.width2 : nullptr,
                      s.quadrupole.slot > 0 ? &s.quadrupole : nullptr, &s.intensity, &s.ratio2, &s.ratio3, &s.width,
                      &s.shift, &s.splitting},
                     s.k);
}

// --- Shared control rules --------------------------------------------------------------------

// A fix box: checked disables the "<>" button; unchecked with a non-empty field enables it.
void fix_rule(Dialog& d, int fix, int field, int bounds) {
  // An unchecked box beside an empty field leaves the "<>" button as it was.
  if (d.is_checked(fix)) d.enable_item(bounds, false);
  else if (has_text(d, field)) d.enable_item(bounds, true);
}

// The "=" button of a field in a series: enabled when the fix box is clear or the parameter
// follows another spectrum (never disabled here).
void link_rule(Dialog& d, const State& s, int link, int fix, int p1, int p2 = 0) {
  if (!series_links_in_use()) return;
  // The determining sextet's slot is used when present, else the sextet's own; its series link
  // decides for a checked fix box.
  const int p = p1 > 0 ? p1 : p2;
  if (!d.is_checked(fix) || link_of(s, p) > 0) d.enable_item(link, true);
}

void enable_ratio_controls(Dialog& d, const State& s) {
  // Re-enables the ratio fields; each "<>" comes back only while its fix box is clear.
  enable_items(d, {kSextetRatio2Field, kSextetRatio3Field, kSextetRatio2Fix, kSextetRatio3Fix}, true);
  if (!d.is_checked(kSextetRatio2Fix)) d.enable_item(kSextetRatio2Bounds, true);
  if (!d.is_checked(kSextetRatio3Fix)) d.enable_item(kSextetRatio3Bounds, true);
  link_rule(d, s, kSextetRatio2Link, kSextetRatio2Fix, s.det_ratio2, s.hp2s);
  link_rule(d, s, kSextetRatio3Link, kSextetRatio3Fix, s.det_ratio3, s.hp3s);
}
void disable_ratio_controls(Dialog& d) {
  enable_items(d, {kSextetRatio2Field, kSextetRatio3Field, kSextetRatio2Fix, kSextetRatio3Fix, kSextetRatio2Bounds,
                   kSextetRatio3Bounds, kSextetRatio2Link, kSextetRatio3Link}, false);
}
void disable_width_controls(Dialog& d) {
  enable_items(d, {kSextetWidthField, kSextetWidth2Field, kSextetWidthBounds, kSextetWidth2Bounds, kSextetWidthLink,
                   kSextetWidth2Link, kSextetWidthFix, kSextetWidthsCommon, kSextetWidthsSplit}, false);
}

void check_intensity(Dialog& d, bool by_ratio) {
  check_radio(d, by_ratio ? kSextetByRatio : kSextetIntensityIndependent, {kSextetByRatio, kSextetIntensityIndependent});
}
void check_ratio(Dialog& d, bool same) {
  check_radio(d, same ? kSextetRatioSame : kSextetRatioOwn, {kSextetRatioSame, kSextetRatioOwn});
}
void check_width(Dialog& d, bool same) {
  check_radio(d, same ? kSextetWidthSame : kSextetWidthOwn, {kSextetWidthSame, kSextetWidthOwn});
}
void check_split(Dialog& d, bool split) {
  check_radio(d, split ? kSextetWidthsSplit : kSextetWidthsCommon, {kSextetWidthsCommon, kSextetWidthsSplit});
}

// The intensity field shows the stored ratio with its bounds, or the absolute intensity (the
// ratio times the determining intensity) with the bounds scaled alike.
void intensity_as_ratio(State& s) {
  // Shows the stored ratio unchanged, with its pair in ratio units.
  s.intensity_text = fixed_text(value(s, s.intensity_slot), 12, 6);
  s.intensity.lower = lower(s, s.intensity_slot);
  s.intensity.upper = upper(s, s.intensity_slot);
}
void intensity_as_absolute(State& s) {
  // Without a determining intensity slot, the text and pair keep what they held.
  if (s.det_intensity == 0) return;
  const float id = value(s, s.det_intensity);
  // For example, ratio 0.5 against a determining intensity of 2000 shows 1000, and bounds 0.2..0.8
  // become 400..1600. The stored values are untouched.
  s.intensity_text = fixed_text(value(s, s.intensity_slot) * id, 12, 6);
  s.intensity.lower = lower(s, s.intensity_slot) * id;
  s.intensity.upper = upper(s, s.intensity_slot) * id;
}
void show_intensity(Dialog& d, const State& s, bool ratio) {
  d.set_item_text(kSextetIntensityField, s.intensity_text);
  d.set_item_text(kSextetIntensityFix, ratio ? kFixRatio : kFixIntensity);
}

// The pair of two width slots a and b: the smaller lower and the larger upper bound, each only
// where both are set.
void combined_width_bounds(State& s, int a, int b) {
  // A zero bound counts as unset. Lowers 0.2 and 0.25 give 0.2, but uppers 0.4 and 0 leave the
  // held upper as it was.
  if (lower(s, a) != 0.0f && lower(s, b) != 0.0f) s.width.lower = std::min(lower(s, a), lower(s, b));
  if (upper(s, a) != 0.0f && upper(s, b) != 0.0f) s.width.upper = std::max(upper(s, a), upper(s, b));
}

void width_relation_unlock(Dialog& d, const State& s) {
  const int wd = first_determiner(wr);
  // The width radios come back only when another sextet exists to relate to, no sextet determines
  // intensities or ratios, there is no distribution sextet, and they were usable at opening.
  if ((s.n > 1 || (wd != 0 && wd != s.n)) && s.ns > 1 && first_determiner(in) == 0 && first_determiner(ra) == 0 &&
      s.q == 0 && s.width_radios)
    enable_items(d, {kSextetWidthSame, kSextetWidthOwn}, true);
}

// The widths become the sextet's own: their controls usable.
void own_width_controls(Dialog& d, const State& s) {
  enable_items(d, {kSextetWidthField, kSextetWidthsCommon, kSextetWidthsSplit, kSextetWidthFix}, true);
  if (!d.is_checked(kSextetWidthFix)) d.enable_item(kSextetWidthBounds, true);
  link_rule(d, s, kSextetWidthLink, kSextetWidthFix, s.det_width1, s.s01s);
  if (d.is_checked(kSextetWidthsSplit)) {
    d.enable_item(kSextetWidth2Field, true);
    if (!d.is_checked(kSextetWidthFix)) d.enable_item(kSextetWidth2Bounds, true);
    link_rule(d, s, kSextetWidth2Link, kSextetWidthFix, s.det_width2, s.s02s);
  }
}

// --- Opening ---------------------------------------------------------------------------------

// The relation rule of a pair of radio buttons: x, the sextet's entry of the relation, and the
// linked state of its shown parameters.
bool relation_usable(const State& s, int (*x)(int), bool linked) {
  // Decides whether the radios of relation x may be switched at all.
  const ComponentFlags& f = component_flags;
  const int n = s.n;
  // Linked parameters, or a range of one sextet, leave no partner to relate to.
  if (linked || s.first == s.last) return false;
  // A sextet that determines intensities, or determines ratios or widths outside link mode, keeps
  // its relation.
  if (in(n) < 0 || (ra(n) < 0 && !f.ratio_link_mode) || (wr(n) < 0 && !f.width_link_mode)) return false;
  // With no relation and no compatible sextet there is nothing to relate to.
  if (in(n) == 0 && ra(n) == 0 && wr(n) == 0 && s.compatible == 0) return false;
  const int v = x(n);
  // The other two relations of n must hold the same entry as x for the last test.
  const bool others_equal = x == in ? ra(n) == v && wr(n) == v : x == ra ? in(n) == v && wr(n) == v
                                                                       : in(n) == v && ra(n) == v;
  // Usable when n determines nothing for x or has no relation, when the next sextet is not tied by
  // x, or when all three relations of n agree.
  return v <= 0 || x(n + 1) <= 0 || others_equal;
}

bool link_mode(int (*ref)(int), int last) {
  // Link mode holds when sextet 1 determines and every sextet 2..last is tied to it; for example,
  // entries -1, 1, 1 with last 3 give true, while entry 0 at sextet 2 gives false.
  if (component_counts.sextets() < 2 || ref(1) >= 0) return false;
  for (int m = 2; m <= last; ++m)
    if (ref(m) != 1) return false;
  return true;
}

void open(Dialog& d, State& s, int k) {
  ComponentFlags& flags = component_flags;
  s.opening = true;
  s.k = k;
  s.ns = component_counts.sextets();
  s.n = current_component_state.current_component;
  const int n = s.n;
  // Resets the add-table and summary-reopen flags before the dialog fills.
  flags.table_for_add = false;
  state_flags.reopen_sextets_summary = false;
  s.q = first_distribution_sextet();
  // For example, with q = 4 and ns = 6, sextet 5 spans 4..6 and sextet 2 spans 1..3; with q = 0
  // the range is 1..ns.
  s.first = s.q > 0 && n >= s.q ? s.q : 1;
  s.last = s.q > 0 && n < s.q ? s.q - 1 : s.ns;
  flags.width_link_mode = link_mode(wr, s.last);
  flags.ratio_link_mode = link_mode(ra, s.last);

  const bool split_here = find_component_parameter("S02S", n) > 0;
  s.compatible = 0;
  // Counts the other sextets not tied by width whose second width (S02S) is present exactly when
  // n's is.
  for (int m = 1; m <= s.ns; ++m)
    if (m != n && wr(m) <= 0 && (find_component_parameter("S02S", m) > 0) == split_here) ++s.compatible;
  // Fills component_slots, whose quadrupole slot is read below, so it must come before that read.
  find_sextet_params(n);
  const ComponentSlots& c = component_slots;
  // The absolute intensity HI1S if present, else the ratio HR1S.
  s.intensity_slot = find_component_parameter("HI1S", n) > 0 ? find_component_parameter("HI1S", n)
                                                             : find_component_parameter("HR1S", n);
  s.hp2s = find_component_parameter("HP2S", n);
  s.hp3s = find_component_parameter("HP3S", n);
  s.s01s = find_component_parameter("S01S", n);
  s.s02s = find_component_parameter("S02S", n);
  s.shift_slot = find_component_parameter("P01S", n, "I");
  s.splitting_slot = find_component_parameter("P01S", n, "FC");
  s.quadrupole_slot = c.sextet_quadrupole_slot;
  s.ds1s = find_component_parameter("DS1S", n, "I");
  s.shift_coef = find_component_parameter("DK1S", n, "I");
  s.split_coef = s.has_distribution() ? first_component_parameter("DK1S", "FC") : 0;
  // The relation entries of n: positive values name the determining sextet whose slots are looked
  // up next.
  const int I = in(n), R = ra(n), W = wr(n);
  s.det_intensity = I > 0 ? find_component_parameter("HI1S", I, "J") : 0;
  s.det_ratio2 = R > 0 ? last_slot("HP2S", R, "T") : 0;
  s.det_ratio3 = R > 0 ? last_slot("HP3S", R, "T") : 0;
  s.det_width1 = W > 0 ? last_slot("S01S", W, "JT") : 0;
  s.det_width2 = W > 0 ? last_slot("S02S", W, "J") : 0;
  // A sextet tied by width shows its determining sextet's first width.
  const int width1_slot = W > 0 ? s.det_width1 : s.s01s;
  // Without these four slots the dialog closes with 0 before any control is filled.
  if (s.intensity_slot == 0 || s.shift_slot == 0 || s.splitting_slot == 0 || width1_slot == 0) {
    platform::message_box(std::string(kMissingParameter), "Error", platform::kOk, platform::kIconWarning);
    d.end_dialog(0);
    return;
  }

  d.set_caption("Sextet " + std::to_string(n));
  // Without velocity calibration no value can be shown in tesla.
  if (!state_flags.velocity_calibrated)
    enable_items(d, {kSextetSplittingTesla, kSextetDistributionTesla}, false);
  const int decimals = display_decimals();
  for (EditField* f : {&s.width, &s.width2, &s.quadrupole, &s.splitting, &s.shift, &s.dist_width}) f->decimals = decimals;
  s.shift_coefficient.decimals = s.splitting_coefficient.decimals = 5;
  SextetModes& m = s.at_opening;

  // Intensity.
  m.intensity_ratio = I > 0;
  check_intensity(d, m.intensity_ratio);
  if (m.intensity_ratio) d.set_item_text(kSextetIntensityFix, kFixRatio);
  s.intensity.slot = s.intensity_slot;
  open_edit_field(d, s.intensity, k);
  // Captured after open_edit_field so the radio handlers can restore this exact text.
  s.intensity_text = d.item_text(kSextetIntensityField);
  s.intensity_radios = relation_usable(s, in, link_of(s, s.intensity_slot) != 0);
  enable_items(d, {kSextetByRatio, kSextetIntensityIndependent}, s.intensity_radios);

  // Line ratios: those of the determining sextet are shown, not edited.
  m.ratio_same = R > 0;
  // With ratios tied, the fields show the determining sextet's ratios, which cannot be edited
  // here.
  s.ratio2.slot = m.ratio_same ? s.det_ratio2 : s.hp2s;
  s.ratio3.slot = m.ratio_same ? s.det_ratio3 : s.hp3s;
  if (m.ratio_same) disable_ratio_controls(d);
  check_ratio(d, m.ratio_same);
  open_edit_field(d, s.ratio2, k);
  open_edit_field(d, s.ratio3, k);
  if (m.ratio_same) {
    // The determining sextet's pairs are not edited here, so they are zeroed.
    s.ratio2.lower = s.ratio2.upper = s.ratio3.lower = s.ratio3.upper = 0.0f;
    enable_items(d, {kSextetRatio2Bounds, kSextetRatio3Bounds}, false);
  }
  s.ratio_radios = relation_usable(s, ra, link_of(s, s.ratio2.slot) != 0 || link_of(s, s.ratio3.slot) != 0);
  enable_items(d, {kSextetRatioSame, kSextetRatioOwn}, s.ratio_radios);

  // Widths.
  m.width_same = W > 0;
  s.width.slot = width1_slot;
  s.width2.slot = m.width_same ? s.det_width2 : s.s02s;
  m.split = s.width2.slot > 0;
  check_width(d, m.width_same);
  check_split(d, m.split);
  open_edit_field(d, s.width, k);
  if (s.width2.slot > 0) {
    open_edit_field(d, s.width2, k);
    // The fix box is the first width's too: a second width tied to another spectrum keeps it.
    if (link_of(s, width1_slot) <= 0) d.enable_item(kSextetWidthFix, true);
  } else {
    // With no second width, the second field mirrors the first and stays locked.
    copy_text(d, kSextetWidthField, kSextetWidth2Field);
    s.width2.lower = s.width2.upper = 0.0f;
    enable_items(d, {kSextetWidth2Field, kSextetWidth2Bounds, kSextetWidth2Link}, false);
  }
  if (!m.split) enable_items(d, {kSextetWidth2Field, kSextetWidth2Bounds, kSextetWidth2Link}, false);
  // One fix box for both widths: the first width's state.
  d.check(kSextetWidthFix, table().errors(width1_slot, k) == 0.0f);
  update_bounds_button(d, kSextetWidthField, kSextetWidthFix, kSextetWidthBounds);
  update_bounds_button(d, kSextetWidth2Field, kSextetWidthFix, kSextetWidth2Bounds);
  if (m.width_same) {
    enable_items(d, {kSextetWidthField, kSextetWidth2Field, kSextetWidthsCommon, kSextetWidthsSplit, kSextetWidthFix,
                     kSextetWidthBounds, kSextetWidth2Bounds}, false);
    // Tied widths belong to the determining sextet: their pairs are zeroed and their controls
    // locked.
    s.width.lower = s.width.upper = s.width2.lower = s.width2.upper = 0.0f;
  }
  // The width radios are judged on the shown first width's link.
  s.width_radios = relation_usable(s, wr, link_of(s, s.width.slot) != 0);
  enable_items(d, {kSextetWidthSame, kSextetWidthOwn}, s.width_radios);
  // The default distribution width, derived from the shown first width.
  s.dist_default = value(s, width1_slot) * kDistributionWidthPerLineWidth;

  // Quadrupole shift, shown whole.
  m.quadrupole = s.quadrupole_slot > 0;
  // The stored value is half the value shown; the pair is held in stored units.
  s.quadrupole.scale = 2.0f;
  d.check(kSextetQuadrupole, m.quadrupole);
  s.quadrupole.slot = s.quadrupole_slot;
  if (m.quadrupole) {
    open_edit_field(d, s.quadrupole, k);
    // open_edit_field multiplied the pair by 2; the held pairs stay in stored units, so they are
    // reloaded unscaled.
    s.quadrupole.lower = lower(s, s.quadrupole_slot);
    s.quadrupole.upper = upper(s, s.quadrupole_slot);
  } else {
    // No slot here: open_edit_field only zeroes the pair and locks "="; the field then shows 0,
    // fixed and locked.
    open_edit_field(d, s.quadrupole, k);
    show(d, s.quadrupole, 0.0f);
    d.check(kSextetQuadrupoleFix, true);
    enable_items(d, {kSextetQuadrupoleField, kSextetQuadrupoleFix, kSextetQuadrupoleBounds}, false);
  }

  // Isomer shift and splitting (its pair in mm/s whatever the unit shown).
  s.shift.slot = s.shift_slot;
  open_edit_field(d, s.shift, k);
  s.splitting.slot = s.splitting_slot;
  open_edit_field(d, s.splitting, k);
  if (state_flags.velocity_calibrated && component_flags.splitting_in_tesla) {
    d.check(kSextetSplittingTesla, true);
    // The stored splitting stays in mm/s; only the shown value is multiplied by the tesla factor.
    s.splitting.scale = tesla();
    show(d, s.splitting, value(s, s.splitting_slot));
  }

  // Distribution.
  m.distribution = s.has_distribution();
  d.check(kSextetDistribution, m.distribution);
  if (m.distribution) {
    // The stored splitting coefficient, used by distribution_coefficient.
    s.coefficient_at_opening = value(s, s.split_coef);
    s.dist_width.slot = s.ds1s;
    s.shift_coefficient.slot = s.shift_coef;
    s.splitting_coefficient.slot = s.split_coef;
    if (state_flags.velocity_calibrated && component_flags.dist_width_in_tesla) {
      d.check(kSextetDistributionTesla, true);
      // The tesla scale must be set before the field is filled, so the value shows in tesla.
      s.dist_width.scale = tesla() * distribution_coefficient(d, s);
    }
    for (EditField* f : {&s.dist_width, &s.shift_coefficient, &s.splitting_coefficient}) {
      open_edit_field(d, *f, k);
      // Reloads the pairs unscaled, keeping them in stored units.
      f->lower = lower(s, f->slot);
      f->upper = upper(s, f->slot);
    }
  } else {
    s.coefficient_at_opening = 0.0f;
    for (EditField* f : {&s.dist_width, &s.shift_coefficient, &s.splitting_coefficient}) {
      f->slot = 0;
      open_edit_field(d, *f, k);
    }
    // A sextet without a distribution shows defaults: dist_default, 0.1 and 1. All but the
    // splitting coefficient are locked; that one is fixed and handled below.
    show(d, s.dist_width, s.dist_default);
    show(d, s.shift_coefficient, 0.1f);
    show(d, s.splitting_coefficient, 1.0f);
    d.check(kSextetSplittingCoefficientFix, true);
    enable_items(d, {kSextetDistributionTesla, kSextetDistributionWidthField, kSextetDistributionWidthFix,
                     kSextetShiftCoefficientField, kSextetShiftCoefficientFix, kSextetDistributionWidthBounds,
                     kSextetShiftCoefficientBounds}, false);
  }
  // Only the first distribution sextet edits the splitting coefficient; every other sextet finds
  // it locked.
  if (s.q == 0 || n != s.q)
    enable_items(d, {kSextetSplittingCoefficientField, kSextetSplittingCoefficientFix,
                     kSextetSplittingCoefficientBounds}, false);
  const ComponentFlags& f = component_flags;
  // The distribution switch is usable only with no intensity tie, and with ratio or width ties
  // only in link mode.
  d.enable_item(kSextetDistribution,
                I == 0 && (R == 0 || f.ratio_link_mode) && (W == 0 || f.width_link_mode));
  s.opening = false;
  // Painted once opening is over, since the colours depend on the enabled state just set.
  paint(d, s);
}

// --- The rules of the intensity, ratio, width and position controls --------------------------

void on_by_ratio(Dialog& d, State& s) {
  const SextetModes& m = s.at_opening;
  const int n = s.n;
  // Only a sextet opened as ratio gets its ratio view and the relation radios and modes of opening
  // back; otherwise the held text stays as it was.
  if (m.intensity_ratio) {
    intensity_as_ratio(s);
    if (ra(n) == 0 && s.ratio_radios) enable_items(d, {kSextetRatioSame, kSextetRatioOwn}, true);
    if (wr(n) == 0 && s.width_radios) enable_items(d, {kSextetWidthSame, kSextetWidthOwn}, true);
    check_ratio(d, m.ratio_same);
    if (m.ratio_same) disable_ratio_controls(d);
    check_width(d, m.width_same);
    if (m.width_same) disable_width_controls(d);
  }
  show_intensity(d, s, true);
}

void on_intensity_independent(Dialog& d, State& s) {
  const SextetModes& m = s.at_opening;
  const ComponentFlags& f = component_flags;
  const int n = s.n;
  // Opened as absolute, the stored value is already the intensity. Opened as ratio, it is
  // converted, and the other relation radios are locked.
  if (!m.intensity_ratio) {
    s.intensity_text = fixed_text(value(s, s.intensity_slot), 12, 6);
    s.intensity.lower = lower(s, s.intensity_slot);
    s.intensity.upper = upper(s, s.intensity_slot);
  } else {
    intensity_as_absolute(s);
    if (ra(n) == 0) enable_items(d, {kSextetRatioSame, kSextetRatioOwn}, false);
    if (wr(n) == 0) enable_items(d, {kSextetWidthSame, kSextetWidthOwn}, false);
    // When the next sextet is tied by intensity, ratio and width ties kept outside link mode are
    // switched to the sextet's own values.
    if (in(n + 1) > 0) {
      if (ra(n) > 0 && !f.ratio_link_mode) {
        check_ratio(d, false);
        enable_ratio_controls(d, s);
      }
      if (wr(n) > 0 && !f.width_link_mode) {
        check_width(d, false);
        own_width_controls(d, s);
      }
    }
  }
  show_intensity(d, s, false);
}

void on_width_same(Dialog& d, State& s) {
  const SextetModes& m = s.at_opening;
  const int n = s.n;
  // The split state follows whichever second width exists, own or determining.
  check_split(d, s.det_width2 > 0 || s.s02s > 0);
  disable_width_controls(d);
  // Only a sextet tied by width at opening gets its other relations back as opened.
  if (!m.width_same) return;
  if (in(n) == 0 && s.intensity_radios) enable_items(d, {kSextetByRatio, kSextetIntensityIndependent}, true);
  if (ra(n) == 0 && s.ratio_radios) enable_items(d, {kSextetRatioSame, kSextetRatioOwn}, true);
  check_intensity(d, m.intensity_ratio);
  if (m.intensity_ratio) {
    intensity_as_ratio(s);
    show_intensity(d, s, true);
  }
  check_ratio(d, m.ratio_same);
  if (m.ratio_same) disable_ratio_controls(d);
}

void on_width_own(Dialog& d, State& s) {
  const SextetModes& m = s.at_opening;
  const ComponentFlags& f = component_flags;
  const int n = s.n;
  enable_items(d, {kSextetWidthsCommon, kSextetWidthsSplit}, true);
  if (d.is_checked(kSextetWidthsSplit)) {
    // The sextet's own second width is preferred over the determining one.
    const int second = s.s02s > 0 ? s.s02s : s.det_width2;
    if (second > 0) {
      show(d, s.width2, value(s, second));
      link_rule(d, s, kSextetWidth2Link, kSextetWidthFix, second);
    } else {
      copy_text(d, kSextetWidthField, kSextetWidth2Field);
    }
    d.enable_item(kSextetWidth2Field, true);
    if (!d.is_checked(kSextetWidthFix)) d.enable_item(kSextetWidth2Bounds, true);
  }
  if (d.is_checked(kSextetWidthsCommon)) {
    if (s.s02s > 0) {
      combined_width_bounds(s, s.s01s, s.s02s);
      // The common width is the mean; for example, 0.24 and 0.28 show 0.26 in both fields.
      show(d, s.width, (value(s, s.s01s) + value(s, s.s02s)) * 0.5f);
      copy_text(d, kSextetWidthField, kSextetWidth2Field);
    }
    enable_items(d, {kSextetWidth2Field, kSextetWidth2Bounds, kSextetWidth2Link}, false);
  }
  enable_items(d, {kSextetWidthField, kSextetWidthFix}, true);
  if (!d.is_checked(kSextetWidthFix)) d.enable_item(kSextetWidthBounds, true);
  link_rule(d, s, kSextetWidthLink, kSextetWidthFix, s.det_width1, s.s01s);
  // Breaking a width tie that existed at opening locks the other relation radios, as untying the
  // intensity does.
  if (!m.width_same) return;
  if (in(n) == 0) enable_items(d, {kSextetByRatio, kSextetIntensityIndependent}, false);
  if (ra(n) == 0) enable_items(d, {kSextetRatioSame, kSextetRatioOwn}, false);
  // With the next sextet tied by width, an intensity or ratio tie (the ratio only outside link
  // mode) is switched to the sextet's own values.
  if (wr(n + 1) > 0) {
    if (in(n) > 0) {
      check_intensity(d, false);
      intensity_as_absolute(s);
      show_intensity(d, s, false);
    }
    if (ra(n) > 0 && !f.ratio_link_mode) {
      check_ratio(d, false);
      enable_ratio_controls(d, s);
    }
  }
}

void on_widths_common(Dialog& d, State& s) {
  // A sextet without its own first width has nothing to merge.
  if (s.s01s == 0) return;
  float w = value(s, s.s01s);
  if (s.s02s > 0) {
    w = (value(s, s.s01s) + value(s, s.s02s)) * 0.5f;
    combined_width_bounds(s, s.s01s, s.s02s);
  } else if (s.det_width2 > 0) {
    w = (value(s, s.det_width1) + value(s, s.det_width2)) * 0.5f;
    combined_width_bounds(s, s.det_width1, s.det_width2);
  } else {
    s.width.lower = lower(s, s.s01s);
    s.width.upper = upper(s, s.s01s);
  }
  show(d, s.width, w);
  copy_text(d, kSextetWidthField, kSextetWidth2Field);
  enable_items(d, {kSextetWidth2Field, kSextetWidth2Bounds, kSextetWidth2Link}, false);
  // Going common from a split opening locks the width radios; otherwise width_relation_unlock may
  // reopen them.
  if (s.at_opening.split) enable_items(d, {kSextetWidthSame, kSextetWidthOwn}, false);
  else width_relation_unlock(d, s);
}

void on_widths_split(Dialog& d, State& s) {
  // The own slots are preferred, else the determining ones; each also reloads the held pair.
  if (s.s01s > 0) show_slot(d, s, s.width, s.s01s);
  else if (s.det_width1 > 0) show_slot(d, s, s.width, s.det_width1);
  if (s.s02s > 0) {
    show_slot(d, s, s.width2, s.s02s);
  } else if (s.det_width2 > 0) {
    show_slot(d, s, s.width2, s.det_width2);
  } else {
    copy_text(d, kSextetWidthField, kSextetWidth2Field);
  }
  d.enable_item(kSextetWidth2Field, true);
  if (!d.is_checked(kSextetWidthFix)) d.enable_item(kSextetWidth2Bounds, true);
  link_rule(d, s, kSextetWidth2Link, kSextetWidthFix, s.det_width2, s.s02s);
  // Splitting a sextet opened common locks the width radios.
  if (!s.at_opening.split) enable_items(d, {kSextetWidthSame, kSextetWidthOwn}, false);
  else width_relation_unlock(d, s);
}

void on_quadrupole(Dialog& d, State& s, bool on) {
  if (on) {
    // An existing quadrupole shift comes back with its value, pair and fix state; a new one starts
    // at 0, free and without bounds.
    if (s.quadrupole_slot > 0) {
      show_slot(d, s, s.quadrupole, s.quadrupole_slot);
      d.check(kSextetQuadrupoleFix, table().errors(s.quadrupole_slot, s.k) == 0.0f);
    } else {
      show(d, s.quadrupole, 0.0f);
      s.quadrupole.lower = s.quadrupole.upper = 0.0f;
      d.check(kSextetQuadrupoleFix, false);
    }
    enable_items(d, {kSextetQuadrupoleField, kSextetQuadrupoleFix}, true);
    if (!d.is_checked(kSextetQuadrupoleFix)) d.enable_item(kSextetQuadrupoleBounds, true);
    link_rule(d, s, kSextetQuadrupoleLink, kSextetQuadrupoleFix, s.quadrupole_slot);
    return;
  }
  // Switched off, the shift shows 0, fixed, and all its controls are locked.
  show(d, s.quadrupole, 0.0f);
  s.quadrupole.lower = s.quadrupole.upper = 0.0f;
  d.check(kSextetQuadrupoleFix, true);
  enable_items(d, {kSextetQuadrupoleField, kSextetQuadrupoleFix, kSextetQuadrupoleBounds, kSextetQuadrupoleLink},
               false);
}

// --- Tesla switches, line-ratio relation, distribution ----------------------------------------

void on_splitting_tesla(Dialog& d, State& s) {
  // Only the scale changes, because the held pair stays in stored units.
  s.splitting.scale = d.is_checked(kSextetSplittingTesla) ? tesla() : 1.0f;
  show(d, s.splitting, value(s, s.splitting_slot));
}

void on_distribution_tesla(Dialog& d, State& s) {
  // The scale includes the splitting coefficient; an existing width of a distribution sextet is
  // reshown from its slot, otherwise the default.
  s.dist_width.scale = d.is_checked(kSextetDistributionTesla) ? tesla() * distribution_coefficient(d, s) : 1.0f;
  if (s.ds1s > 0 && s.q > 0) {
    show_slot(d, s, s.dist_width, s.ds1s);
  } else {
    show(d, s.dist_width, s.dist_default);
  }
}

void on_ratio_same(Dialog& d, State& s) {
  const SextetModes& m = s.at_opening;
  const int n = s.n;
  disable_ratio_controls(d);
  // Only a sextet tied by ratio at opening gets its other relations back as opened.
  if (!m.ratio_same) return;
  if (in(n) == 0 && s.intensity_radios) enable_items(d, {kSextetByRatio, kSextetIntensityIndependent}, true);
  if (wr(n) == 0 && s.width_radios) enable_items(d, {kSextetWidthSame, kSextetWidthOwn}, true);
  check_intensity(d, m.intensity_ratio);
  if (m.intensity_ratio) {
    intensity_as_ratio(s);
    show_intensity(d, s, true);
  }
  check_width(d, m.width_same);
  if (m.width_same) disable_width_controls(d);
}

void on_ratio_own(Dialog& d, State& s) {
  const SextetModes& m = s.at_opening;
  const ComponentFlags& f = component_flags;
  const int n = s.n;
  enable_ratio_controls(d, s);
  if (!m.ratio_same) return;
  if (in(n) == 0) enable_items(d, {kSextetByRatio, kSextetIntensityIndependent}, false);
  if (wr(n) == 0) enable_items(d, {kSextetWidthSame, kSextetWidthOwn}, false);
  // Further steps only when the next sextet is tied by ratio: intensity and width ties (widths
  // outside link mode) are switched to the sextet's own values.
  if (ra(n + 1) <= 0) return;
  if (in(n) > 0) {
    check_intensity(d, false);
    intensity_as_absolute(s);
    show_intensity(d, s, false);
  }
  if (wr(n) > 0 && !f.width_link_mode) {
    check_width(d, false);
    own_width_controls(d, s);
  }
}

// The line ratios (widths) may be related again after the distribution switch: no sextet
// determines them, or only sextet 1 and the edited sextet is another.
bool determiners_allow(int (*ref)(int), int n) {
  // For example, entries -1, 1, 0 allow sextet 2 but not sextet 1, and entries 0, -1, 1 allow
  // none.
  const int first = first_determiner(ref);
  return first == 0 || (first == 1 && first_determiner(ref, 1) == 0 && n != 1);
}

void on_distribution(Dialog& d, State& s, bool on) {
  const SextetModes& m = s.at_opening;
  const int n = s.n;
  const bool ratio_back = s.ratio_radios && determiners_allow(ra, n);
  const bool width_back = s.width_radios && determiners_allow(wr, n);
  if (on) {
    if (state_flags.velocity_calibrated) d.enable_item(kSextetDistributionTesla, true);
    enable_items(d, {kSextetDistributionWidthField, kSextetShiftCoefficientField, kSextetDistributionWidthFix,
                     kSextetShiftCoefficientFix}, true);
    if (!d.is_checked(kSextetDistributionWidthFix)) d.enable_item(kSextetDistributionWidthBounds, true);
    if (!d.is_checked(kSextetShiftCoefficientFix)) d.enable_item(kSextetShiftCoefficientBounds, true);
    if (s.ds1s > 0) link_rule(d, s, kSextetDistributionWidthLink, kSextetDistributionWidthFix, s.ds1s);
    if (s.shift_coef > 0) link_rule(d, s, kSextetShiftCoefficientLink, kSextetShiftCoefficientFix, s.shift_coef);
    // The splitting coefficient opens only for the first distribution sextet, or when there is
    // none yet.
    if (s.q == n || s.q == 0) {
      enable_items(d, {kSextetSplittingCoefficientField, kSextetSplittingCoefficientFix}, true);
      if (!d.is_checked(kSextetSplittingCoefficientFix)) d.enable_item(kSextetSplittingCoefficientBounds, true);
      if (s.split_coef > 0)
        link_rule(d, s, kSextetSplittingCoefficientLink, kSextetSplittingCoefficientFix, s.split_coef);
    }
    // A sextet switched to a distribution here locks every relation radio. One that had a
    // distribution may get its ratio and width radios back.
    if (!m.distribution) {
      enable_items(d, {kSextetByRatio, kSextetIntensityIndependent, kSextetRatioSame, kSextetRatioOwn,
                       kSextetWidthSame, kSextetWidthOwn}, false);
    } else {
      if (ratio_back) enable_items(d, {kSextetRatioSame, kSextetRatioOwn}, true);
      if (width_back) enable_items(d, {kSextetWidthSame, kSextetWidthOwn}, true);
    }
    return;
  }
  enable_items(d, {kSextetDistributionTesla, kSextetDistributionWidthField, kSextetDistributionWidthFix,
                   kSextetDistributionWidthBounds, kSextetDistributionWidthLink, kSextetShiftCoefficientField,
                   kSextetShiftCoefficientFix, kSextetShiftCoefficientBounds, kSextetShiftCoefficientLink,
                   kSextetSplittingCoefficientField, kSextetSplittingCoefficientFix,
                   kSextetSplittingCoefficientBounds, kSextetSplittingCoefficientLink}, false);
  // Switching off a distribution the sextet opened without restores the radios usable then.
  // Switching off an existing distribution locks them all.
  if (!m.distribution) {
    if (s.intensity_radios) enable_items(d, {kSextetByRatio, kSextetIntensityIndependent}, true);
    if (ratio_back) enable_items(d, {kSextetRatioSame, kSextetRatioOwn}, true);
    if (width_back) enable_items(d, {kSextetWidthSame, kSextetWidthOwn}, true);
  } else {
    enable_items(d, {kSextetByRatio, kSextetIntensityIndependent, kSextetRatioSame, kSextetRatioOwn,
                     kSextetWidthSame, kSextetWidthOwn}, false);
  }
}

// --- "<>" and "=" -----------------------------------------------------------------------------

// The held pair (stored units) shown and edited in the field's unit.
// The held pair is in stored units; the bounds dialog shows it in the field's units.
void on_bounds(EditField& f) {
  // A zero scale is treated as 1 to avoid division. For example, with scale 2 a held pair
  // 0.05..0.15 shows as 0.1..0.3, and an edited 0.1..0.4 is held as 0.05..0.2.
  const float scale = f.scale != 0.0f ? f.scale : 1.0f;
  float lo = f.lower * scale, up = f.upper * scale;
  // Only a result of 1 from the bounds dialog changes the pair.
  if (edit_bound_pair(lo, up) != 1) return;
  f.lower = lo / scale;
  f.upper = up / scale;
}

void on_link(Dialog& d, State& s, EditField& f, std::initializer_list<int> radios, bool radios_usable) {
  if (f.slot == 0) return;
  if (edit_field_links(d, f, s.k, edit_sextet_help) < 1) return;
  // A following parameter takes its value from another spectrum, so its field, fix box, "<>" and
  // relation radios are locked; otherwise they come back, "<>" only with the fix box clear.
  if (series_link_follows(f.slot, s.k)) {
    enable_items(d, radios, false);
    enable_items(d, {f.field, f.fix, f.bounds}, false);
    return;
  }
  if (radios_usable) enable_items(d, radios, true);
  enable_items(d, {f.field, f.fix}, true);
  if (!d.is_checked(f.fix)) d.enable_item(f.bounds, true);
}

void on_field(Dialog& d, const State& s, int id) {
  // open fills the fields itself; while opening is set these rules are skipped.
  if (s.opening) return;
  const bool fix = d.is_checked(kSextetWidthFix);
  if (id == kSextetWidthField) {
    // With common widths the second field mirrors every change of the first.
    if (d.is_checked(kSextetWidthsCommon)) copy_text(d, kSextetWidthField, kSextetWidth2Field);
    if (!has_text(d, kSextetWidthField)) d.enable_item(kSextetWidthBounds, false);
    else if (!fix && d.is_enabled(kSextetWidthField)) d.enable_item(kSextetWidthBounds, true);
  } else if (id == kSextetWidth2Field) {
    if (!has_text(d, kSextetWidth2Field)) d.enable_item(kSextetWidth2Bounds, false);
    else if (!fix && d.is_enabled(kSextetWidth2Field)) d.enable_item(kSextetWidth2Bounds, true);
  }
}

void on_button(Dialog& d, State& s, int id, int /*k*/) {
  const bool checked = d.is_checked(id);
  switch (id) {
    case kSextetIntensityFix: fix_rule(d, id, kSextetIntensityField, kSextetIntensityBounds); break;
    case kSextetRatio2Fix: fix_rule(d, id, kSextetRatio2Field, kSextetRatio2Bounds); break;
    case kSextetRatio3Fix: fix_rule(d, id, kSextetRatio3Field, kSextetRatio3Bounds); break;
    case kSextetQuadrupoleFix: fix_rule(d, id, kSextetQuadrupoleField, kSextetQuadrupoleBounds); break;
    case kSextetSplittingFix: fix_rule(d, id, kSextetSplittingField, kSextetSplittingBounds); break;
    case kSextetShiftFix: fix_rule(d, id, kSextetShiftField, kSextetShiftBounds); break;
    case kSextetDistributionWidthFix:
      fix_rule(d, id, kSextetDistributionWidthField, kSextetDistributionWidthBounds);
      break;
    case kSextetShiftCoefficientFix:
      fix_rule(d, id, kSextetShiftCoefficientField, kSextetShiftCoefficientBounds);
      break;
    case kSextetSplittingCoefficientFix:
      fix_rule(d, id, kSextetSplittingCoefficientField, kSextetSplittingCoefficientBounds);
      break;
    case kSextetWidthFix:
      if (checked) {
        // One fix box covers both widths, so both "<>" buttons follow it; each is re-enabled only
        // for an enabled field that has text.
        enable_items(d, {kSextetWidthBounds, kSextetWidth2Bounds}, false);
      } else {
        for (auto [field, bounds] : {std::pair{kSextetWidthField, kSextetWidthBounds},
                                     std::pair{kSextetWidth2Field, kSextetWidth2Bounds}})
          if (has_text(d, field) && d.is_enabled(field)) d.enable_item(bounds, true);
      }
      break;
    case kSextetByRatio:
      if (checked) on_by_ratio(d, s);
      break;
    case kSextetIntensityIndependent:
      if (checked) on_intensity_independent(d, s);
      break;
    case kSextetWidthSame:
      if (checked) on_width_same(d, s);
      break;
    case kSextetWidthOwn:
      if (checked) on_width_own(d, s);
      break;
    case kSextetWidthsCommon:
      if (checked) on_widths_common(d, s);
      break;
    case kSextetWidthsSplit:
      if (checked) on_widths_split(d, s);
      break;
    case kSextetQuadrupole: on_quadrupole(d, s, checked); break;
    case kSextetSplittingTesla: on_splitting_tesla(d, s); break;
    case kSextetDistributionTesla: on_distribution_tesla(d, s); break;
    case kSextetRatioSame:
      if (checked) on_ratio_same(d, s);
      break;
    case kSextetRatioOwn:
      if (checked) on_ratio_own(d, s);
      break;
    case kSextetDistribution: on_distribution(d, s, checked); break;
    case kSextetIntensityLink:
      on_link(d, s, s.intensity, {kSextetByRatio, kSextetIntensityIndependent}, s.intensity_radios);
      break;
    case kSextetRatio2Link: on_link(d, s, s.ratio2, {kSextetRatioSame, kSextetRatioOwn}, s.ratio_radios); break;
    case kSextetRatio3Link: on_link(d, s, s.ratio3, {kSextetRatioSame, kSextetRatioOwn}, s.ratio_radios); break;
    case kSextetWidthLink: on_link(d, s, s.width, {kSextetWidthSame, kSextetWidthOwn}, s.width_radios); break;
    case kSextetWidth2Link: on_link(d, s, s.width2, {kSextetWidthSame, kSextetWidthOwn}, s.width_radios); break;
    case kSextetQuadrupoleLink: on_link(d, s, s.quadrupole, {}, false); break;
    case kSextetSplittingLink: on_link(d, s, s.splitting, {}, false); break;
    case kSextetShiftLink: on_link(d, s, s.shift, {}, false); break;
    case kSextetDistributionWidthLink: on_link(d, s, s.dist_width, {}, false); break;
    case kSextetShiftCoefficientLink: on_link(d, s, s.shift_coefficient, {}, false); break;
    case kSextetSplittingCoefficientLink: on_link(d, s, s.splitting_coefficient, {}, false); break;
    default:
      // Any other id is tried as a "<>" button through on_bounds, so the held pairs stay in stored
      // units.
      edit_bounds_of_button(id, {&s.intensity, &s.ratio2, &s.ratio3, &s.width, &s.width2, &s.quadrupole, &s.splitting, &s.shift, &s.dist_width, &s.shift_coefficient, &s.splitting_coefficient},
                            on_bounds);
      break;
  }
  // Painted after every button, since most of them change what is enabled.
  paint(d, s);
}

// --- OK and Cancel ----------------------------------------------------------------------------

// Reads a field shown in `f.scale` units: its held pair (stored units) is compared in the field's
// units, and the accepted value and pair are handed on in stored units.
void read_scaled(const Dialog& d, const EditField& e, NumberField policy, AcceptedField& f, FieldFailure& v) {
  // For example, the quadrupole shown as 0.30 with scale 2 and held pair 0.05..0.2 is checked
  // against 0.1..0.4, then handed on as 0.15 with the held pair 0.05..0.2.
  const float scale = e.scale != 0.0f ? e.scale : 1.0f;
  EditField shown = e;
  shown.lower = e.lower * scale;
  shown.upper = e.upper * scale;
  read_edit_field(d, shown, policy, f, v);
  f.value /= scale;
  f.lower = e.lower;
  f.upper = e.upper;
}

void on_ok(Dialog& d, State& s, int k) {
  const SextetModes& m = s.at_opening;
  SextetChange c;
  c.n = s.n;
  c.k = k;
  c.first = s.first;
  c.last = s.last;
  c.before = m;
  SextetModes& a = c.after;
  // Each mode is read as "the opposite radio is not checked".
  a.intensity_ratio = !d.is_checked(kSextetIntensityIndependent);
  a.ratio_same = !d.is_checked(kSextetRatioOwn);
  a.width_same = !d.is_checked(kSextetWidthOwn);
  a.split = d.is_checked(kSextetWidthsSplit);
  a.quadrupole = d.is_checked(kSextetQuadrupole);
  a.distribution = d.is_checked(kSextetDistribution);
  current_component_record.saved_current_component = s.n;

  // Every field in its order; a guarded field only while nothing failed and it is enabled.
  const int decimals = display_decimals();
  FieldFailure v;
  // After a failure, guarded fields are skipped. Unguarded ones are still read, and a later
  // failure replaces v, so the message names the last failing field.
  auto guarded = [&](int field) { return !v.failed() && d.is_enabled(field); };
  read_scaled(d, s.intensity, NumberField{12, 12, 6}, c.intensity, v);
  const NumberField ratio{12, 12, 7, NumberField::Test::kPositive};
  if (guarded(kSextetRatio2Field)) read_scaled(d, s.ratio2, ratio, c.ratio2, v);
  if (guarded(kSextetRatio3Field)) read_scaled(d, s.ratio3, ratio, c.ratio3, v);
  const NumberField width{12, 12, decimals, NumberField::Test::kPositive};
  if (guarded(kSextetWidthField)) read_scaled(d, s.width, width, c.width, v);
  if (guarded(kSextetWidth2Field)) read_scaled(d, s.width2, width, c.width2, v);
  NumberField position{12, 12, decimals, NumberField::Test::kWithin};
  // The isomer shift must lie within the plot's x range.
  position.within_low = plot_ranges.x_min;
  position.within_high = plot_ranges.x_max;
  AcceptedField shift, splitting;
  read_scaled(d, s.shift, position, shift, v);
  // The tesla choices are saved before reading, and the distribution scale is recomputed because
  // the coefficient field may have changed.
  component_flags.splitting_in_tesla = d.is_checked(kSextetSplittingTesla);
  read_scaled(d, s.splitting, NumberField{12, 12, decimals}, splitting, v);
  if (a.quadrupole) read_scaled(d, s.quadrupole, NumberField{12, 12, decimals}, c.quadrupole, v);
  component_flags.dist_width_in_tesla = d.is_checked(kSextetDistributionTesla);
  if (component_flags.dist_width_in_tesla) s.dist_width.scale = tesla() * distribution_coefficient(d, s);
  if (guarded(kSextetDistributionWidthField))
    read_scaled(d, s.dist_width, NumberField{12, 12, decimals, NumberField::Test::kNonNegative},
                c.distribution_width, v);
  if (guarded(kSextetShiftCoefficientField))
    read_scaled(d, s.shift_coefficient, NumberField{12, 12, 5}, c.shift_coefficient, v);
  if (guarded(kSextetSplittingCoefficientField))
    read_scaled(d, s.splitting_coefficient, NumberField{12, 12, 5, NumberField::Test::kPositive},
                c.splitting_coefficient, v);
  if (v.failed()) {
    report_field_failure(d, v);
    return;
  }
  // Values of fields that were not read: what the fields showed.
  if (!d.is_enabled(kSextetWidthField)) c.width.value = value(s, s.width.slot);
  if (!a.split || !d.is_enabled(kSextetWidth2Field)) c.width2.value = c.width.value;
  if (!d.is_enabled(kSextetDistributionWidthField)) c.distribution_width.value = 0.0f;
  if (!d.is_enabled(kSextetShiftCoefficientField)) c.shift_coefficient.value = 0.1f;
  if (!d.is_enabled(kSextetSplittingCoefficientField) && s.split_coef == 0) c.splitting_coefficient.value = 1.0f;
  // The parameter limit is checked before anything is written, so a refusal leaves the table
  // untouched.
  if (fit_control.param_count + sextet_added_parameters(c) > kMaxModelParameters) {
    platform::message_box("Cannot be set! Too many parameters!", "Error", platform::kOk, platform::kIconWarning);
    return;
  }
  // Taken before the write-back, so a refused restructuring can restore the model.
  const ModelSnapshot snapshot;

  // Write-back into the current spectrum.
  write_edit_field(s.intensity_slot, k, c.intensity);
  // Own ratios are written only when they were own at opening and still are.
  if (!a.ratio_same && !m.ratio_same) {
    if (d.is_enabled(kSextetRatio2Field)) write_edit_field(s.hp2s, k, c.ratio2);
    if (d.is_enabled(kSextetRatio3Field)) write_edit_field(s.hp3s, k, c.ratio3);
  }
  if (!a.width_same && d.is_enabled(kSextetWidthField)) write_edit_field(s.s01s, k, c.width);
  if (a.split && d.is_enabled(kSextetWidth2Field)) write_edit_field(s.s02s, k, c.width2);
  write_edit_field(s.shift_slot, k, shift);
  write_edit_field(s.splitting_slot, k, splitting);
  if (d.is_enabled(kSextetQuadrupoleField)) write_edit_field(s.quadrupole_slot, k, c.quadrupole);
  if (d.is_enabled(kSextetDistributionWidthField)) write_edit_field(s.ds1s, k, c.distribution_width);
  if (d.is_enabled(kSextetShiftCoefficientField)) write_edit_field(s.shift_coef, k, c.shift_coefficient);
  if (d.is_enabled(kSextetSplittingCoefficientField)) write_edit_field(s.split_coef, k, c.splitting_coefficient);
  // A tied or locked width is handed on as the stored value of its shown slot.
  if (a.width_same || !d.is_enabled(kSextetWidthField)) c.width.value = value(s, s.width.slot);

  // The series links go with the parameters as they stand now: every later move of a slot
  // carries them, so they stay with their names.
  if (series_links_in_use()) s.each_field([](EditField& f) { commit_field_links(f); });
  current_component_record.edited_component = s.n;
  // When the restructuring is refused, the model returns to the snapshot and the dialog stays
  // open.
  if (restructure_sextet(c, s.choose) == kSextetRefused) {
    snapshot.restore();
    return;
  }
  // The common values are used up once committed, so they are cleared.
  s.each_field([](EditField& f) { f.common = {}; });
  state_flags.summary_reopen = true;
  d.end_dialog(1);
}

void on_cancel(const State& s) {
  // The working links of every shown parameter go back to the saved ones.
  if (!series_links_in_use()) return;
  // Reloading from the saved links drops every "=" choice made in the dialog.
  for (const EditField* f : {&s.intensity, &s.ratio2, &s.ratio3, &s.width, &s.width2, &s.quadrupole, &s.splitting,
                             &s.shift, &s.dist_width, &s.shift_coefficient, &s.splitting_coefficient})
    load_link_work(f->slot);
}

}  // namespace

std::string_view edit_sextet_help(int id) { return sextet_box_help(id, true); }

platform::DialogProc edit_sextet_dialog_proc(int k, DeterminingChooser choose) {
  // Binds the handlers of this file, with the chooser of new determining sextets, into the shared
  // edit-dialog procedure for spectrum k.
  return edit_dialog_proc<State>(k, {open, on_field, on_button, on_ok, edit_sextet_help, on_cancel}, std::move(choose));
}

}  // namespace pelmar
