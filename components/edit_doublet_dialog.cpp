// The Edit doublet dialog (DUBLBOX with the edit procedure): the doublet's values in the current
// spectrum with their fix states, bounds and series links, and its modes (intensity relation,
// line intensities, line-ratio relation, width relation, one or two widths, positions,
// distribution).  The mode buttons convert what the fields show; OK validates every field, writes
// the values back, restructures the doublet when a mode changed (doublet_restructuring.h), drops
// blanked names and commits the series links.
#include "components/edit_dialogs.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/state_records.h"
#include "components/add_doublet_dialog.h"
#include "components/component_records.h"
#include "components/determining_table.h"
#include "components/dialog_controls.h"
#include "components/dialog_help.h"
#include "components/doublet_insertion.h"
#include "components/component_moves.h"
#include "components/doublet_restructuring.h"
#include "components/edit_fields.h"
#include "components/number_field.h"
#include "components/parameter_names.h"
#include "components/slot_edits.h"
#include "model/component_lookup.h"
#include "platform/hooks.h"
#include "resources/component_dialogs.h"

namespace pelmar {

namespace {

using platform::Dialog;
using namespace resources;

// The doublet relation table. The three helpers below forward to it for doublet number j. A
// positive result is used as the number of another doublet when looking up parameters. Zero and
// negative results decide which relation buttons are usable.
const KindRelations kRelations{kKindDoublet};
int in(int j) { return kRelations.in(j); }
int ra(int j) { return kRelations.ra(j); }
int wr(int j) { return kRelations.wr(j); }

// Labels for the fix checkboxes. The mode handlers swap them so the checkbox names what the field
// currently holds: a ratio to a determining doublet, an absolute intensity, or the second line's
// ratio to the first.
constexpr std::string_view kFixRatio = "fix ratio";
constexpr std::string_view kFixIntensity = "fix intensity";
constexpr std::string_view kFixLineRatio = "fix ratio to the first line";

// What the dialog keeps while it is open.
struct State {
  // k is the spectrum. d is the doublet's number among doublets (current component minus ns, the
  // sextet count), and nd is the doublet count. first..last is the group of doublets this one
  // belongs to, split at the first distribution doublet. candidates counts other doublets whose
  // widths this one could be tied to.
  int k = 1, d = 0, ns = 0, nd = 0, first = 1, last = 1, candidates = 0;
  int q = 0;                       // global number of the first distribution doublet, 0 none
  // The modes as the buttons showed them at opening. Handlers consult it to restore the opening
  // display when the user returns to a mode. on_ok compares it with the modes chosen at OK to
  // decide whether to restructure and which links to commit.
  DoubletModes at_opening;
  // s2 is the slot shown in the second intensity field. w1 and w2 are the width slots shown: this
  // doublet's own slots, or the determining doublet's when the width is tied.
  int s2 = 0, w1 = 0, w2 = 0;
  // det_* hold slots of the determining doublets found at opening, and own_* hold this doublet's
  // own slots. A value of 0 means no such slot; the value() helpers read that as 0.
  int det_intensity = 0, det_intensity2 = 0, det_ratio = 0, det_width = 0, det_width2 = 0;
  int own_intensity = 0, own_intensity2 = 0, own_ratio = 0, own_width = 0, own_width2 = 0;
  int position = 0, position2 = 0;
  // Set at opening when any doublet from first to last has an HI2D parameter found with the "O"
  // option. on_lines uses it to refuse the intensity relation buttons.
  bool line2_determiner_in_group = false;
  // The global default widths as they were before opening. open and the width handlers overwrite
  // those globals, so on_ok and on_cancel put these values back.
  float width_at_opening = 0.0f, width2_at_opening = 0.0f;
  EditField intensity{kDoubletIntensityField, kDoubletIntensityFix, kDoubletIntensityBounds, kDoubletIntensityLink};
  EditField second{kDoubletIntensity2Field, kDoubletIntensity2Fix, kDoubletIntensity2Bounds, kDoubletIntensity2Link};
  EditField width{kDoubletWidthField, kDoubletWidthFix, kDoubletWidthBounds, kDoubletWidthLink};
  // The second width has no fix checkbox of its own. It shares kDoubletWidthFix with the first
  // width, so both width bounds buttons are refreshed together wherever the fix state matters.
  EditField width2{kDoubletWidth2Field, kDoubletWidthFix, kDoubletWidth2Bounds, kDoubletWidth2Link};
  EditField shift{kDoubletPositionField, kDoubletPositionFix, kDoubletPositionBounds, kDoubletPositionLink};
  EditField splitting{kDoubletPosition2Field, kDoubletPosition2Fix, kDoubletPosition2Bounds, kDoubletPosition2Link};
  EditField dist_width{kDoubletDistributionWidthField, kDoubletDistributionWidthFix,
                       kDoubletDistributionWidthBounds, kDoubletDistributionWidthLink};
  EditField shift_coefficient{kDoubletShiftCoefficientField, kDoubletShiftCoefficientFix,
                              kDoubletShiftCoefficientBounds, kDoubletShiftCoefficientLink};
  EditField splitting_coefficient{kDoubletSplittingCoefficientField, kDoubletSplittingCoefficientFix,
                                  kDoubletSplittingCoefficientBounds, kDoubletSplittingCoefficientLink};
  // Passed on to restructure_doublet at OK to pick the determining component of a tie the new
  // modes create.
  DeterminingChooser choose;

  // The doublet's number among all components. open sets d to the current component minus ns, so
  // this equals the current component number.
  int global() const { return ns + d; }
  // True when a distribution doublet exists and this doublet is at or after it. Example: ns = 2
  // and the first distribution doublet is 3, so q = 5; doublet 4 has global 6 >= 5 and is true,
  // while doublet 2 (global 4) is false.
  bool has_distribution_now() const { return q != 0 && global() >= q; }
};

const ParameterTable& table() { return parameter_table; }
// Each accessor returns 0 for a slot <= 0, so missing slots (own_intensity2 = 0, det_ratio = 0,
// ...) read as zero without a table lookup.
float value(const State& s, int slot) { return slot > 0 ? table().values(slot, s.k) : 0.0f; }
float lower(const State& s, int slot) { return slot > 0 ? table().lower(slot, s.k) : 0.0f; }
float upper(const State& s, int slot) { return slot > 0 ? table().upper(slot, s.k) : 0.0f; }
int link_of(const State& s, int slot) { return slot > 0 ? table().series_link(slot, s.k) : 0; }

// Writes v into the field as field_text formats it for that field; the field's bounds are not
// touched.
void show(Dialog& d, EditField& f, float v) { d.set_item_text(f.field, field_text(f, v)); }
// The field shows the slot's value (times `scale`) with its bounds (times `scale`).
void show_slot(Dialog& d, const State& s, EditField& f, int slot, float scale = 1.0f) {
  // scale turns a stored ratio into what the field should show. Example: a stored intensity ratio
  // of 0.5 with scale 2000 (the determining intensity) shows 1000, with bounds 0.4..0.6 shown as
  // 800..1200.
  show(d, f, scale * value(s, slot));
  f.lower = scale * lower(s, slot);
  f.upper = scale * upper(s, slot);
}
// Mirrors one field's text into another; used when the second line has no value of its own and
// must show the first line's.
void copy_text(Dialog& d, int from, int to) { d.set_item_text(to, d.item_text(from)); }
// Averages only the non-zero values, treating 0 as an unset bound. Examples: (2, 4) gives 3, (0,
// 4) gives 4, (0, 0) gives 0.
float mean_of_set(float a, float b) { return a != 0.0f && b != 0.0f ? (a + b) / 2.0f : a != 0.0f ? a : b; }

// Applies f to each of the nine edit fields; on_ok uses it to clear their common data after
// committing.
void all_fields(State& s, void (*f)(EditField&)) {
  for (EditField* e : {&s.intensity, &s.second, &s.width, &s.width2, &s.shift, &s.splitting, &s.dist_width,
                       &s.shift_coefficient, &s.splitting_coefficient})
    f(*e);
}

// Distribution fields take link colours only while the doublet is in the distribution group at
// opening (has_distribution_now, not the checkbox). The second width takes them only when a second
// width slot exists.
void paint(Dialog& d, const State& s) {
  const bool distribution = s.has_distribution_now();
  paint_link_colours(d,
                     {distribution ? &s.dist_width : nullptr, distribution ? &s.shift_coefficient : nullptr,
                      distribution ? &s.splitting_coefficient : nullptr, s.w2 > 0 ? &s.width2 : nullptr,
                      &s.intensity, &s.second, &s.width, &s.shift, &s.splitting},
                     s.k);
}

// The relation rule of one pair of radio buttons (intensity, ratio or widths).
bool relation_buttons_usable(const State& s, int (*x)(int), int slot) {
  const ComponentFlags& f = component_flags;
  const int d = s.d;
  // A linked slot, or a group of a single doublet (first == last), leaves nothing to tie, so the
  // pair is locked.
  if (link_of(s, slot) != 0 || s.first == s.last) return false;
  // A negative relation on this doublet locks the buttons. For the ratio and width relations this
  // holds only outside the matching link mode.
  if (in(d) < 0 || (ra(d) < 0 && !f.ratio_link_mode) || (wr(d) < 0 && !f.width_link_mode)) return false;
  // With all three relations zero there is nothing tied yet. In that case the buttons are usable
  // only if some other doublet could serve as a width candidate.
  if (in(d) == 0 && ra(d) == 0 && wr(d) == 0 && s.candidates == 0) return false;
  // Compares function pointers to learn which relation x is, then checks whether the other two
  // relations equal it. Example for x == in: in(d) = ra(d) = wr(d) = 2 gives true.
  const int others_equal = (x == in ? ra(d) == in(d) && wr(d) == in(d)
                            : x == ra ? in(d) == ra(d) && wr(d) == ra(d)
                                      : in(d) == wr(d) && ra(d) == wr(d));
  // Usable when this doublet or the next has no positive relation of this kind, or when all three
  // relations of this doublet agree, so one change does not split a tie of the others.
  return x(d) <= 0 || x(d + 1) <= 0 || others_equal;
}

void open(Dialog& d, State& s, int k) {
  ComponentFlags& flags = component_flags;
  s.k = k;
  s.ns = component_counts.sextets();
  s.nd = component_counts.doublets();
  s.width_at_opening = component_dialog_values.default_line_width;
  s.width2_at_opening = component_dialog_values.dialog_second_width;
  // Cleared at each opening.
  flags.table_for_add = false;
  state_flags.reopen_doublets_summary = false;
  const int c = current_component_state.current_component;
  // Example: with 3 sextets and current component 5, this is doublet 2.
  s.d = c - s.ns;
  const int dn = s.d;
  // Fills component_slots with this doublet's parameter slots. They are copied at once because
  // later lookups may change the shared record.
  find_doublet_params(c);
  const ComponentSlots slots = component_slots;
  s.own_intensity = slots.doublet_intensity_slot;
  s.own_intensity2 = slots.doublet_line2_intensity_slot;
  s.own_ratio = slots.doublet_ratio_slot;
  s.own_width = slots.doublet_width_slot;
  s.own_width2 = slots.doublet_line2_width_slot;
  s.position = slots.doublet_position_slot;
  s.position2 = slots.doublet_second_position_slot;
  const bool independent_lines = state_flags.doublet_positions_by_line_flag;

  // Width candidates: other doublets with their own widths, one or two as this one has.
  const bool two = s.own_width2 > 0;
  // Only whether this count is zero matters, in relation_buttons_usable. A doublet counts only if
  // its width relation is below 1 and its S02D presence matches this doublet's, i.e. it has one
  // width or two as this one does.
  for (int m = 1; m <= s.nd; ++m)
    if (m != dn && wr(m) < 1 && (find_component_parameter("S02D", m) > 0) == two) ++s.candidates;

  // The caption gains the doublet's number, e.g. "... 2".
  d.set_caption(d.caption() + " " + std::to_string(dn));
  const int first_dist = first_distribution_doublet();
  // q is the global component number of the first distribution doublet, or 0 when there is none.
  s.q = first_dist > 0 ? s.ns + first_dist : 0;
  const int qn = first_dist;
  // The group is 1..nd without distribution doublets. Otherwise it is split at the first
  // distribution doublet. Example: ns = 2, nd = 5, first distribution doublet 3 (q = 5): current
  // component 4 (doublet 2) gets 1..2, and component 6 (doublet 4) gets 3..5.
  s.first = s.q < 1 || c < s.q ? 1 : qn;
  s.last = c < s.q ? qn - 1 : s.nd;

  // Link mode holds only when doublet 1's relation is negative and every doublet 2..last has
  // relation exactly 1. A single 0 or 2 anywhere in that range clears it.
  bool width_link = wr(1) < 0, ratio_link = ra(1) < 0;
  for (int i = 2; i <= s.last; ++i) {
    if (wr(i) != 1) width_link = false;
    if (ra(i) != 1) ratio_link = false;
  }
  flags.width_link_mode = width_link;
  flags.ratio_link_mode = ratio_link;

  // The shared first_ratio_doublet becomes the first doublet of the group with an HP2D parameter,
  // or stays 0. on_lines and width_relation_test read it.
  first_ratio_doublet = 0;
  for (int m = s.first; m <= s.last; ++m) {
    if (first_ratio_doublet == 0 && find_component_parameter("HP2D", m) > 0) first_ratio_doublet = m;
    if (find_component_parameter("HI2D", m, "O") > 0) s.line2_determiner_in_group = true;
  }
  // The determining slots exist only when the relation names another doublet (positive). They are
  // also stored in determining_slots for code that reads them from there.
  s.det_intensity = in(dn) > 0 ? find_component_parameter("HI1D", in(dn), "TO") : 0;
  s.det_intensity2 = in(dn) > 0 ? find_component_parameter("HI2D", in(dn), "O") : 0;
  s.det_ratio = ra(dn) > 0 ? find_component_parameter("HP2D", ra(dn), "O") : 0;
  DeterminingSlots& ds = determining_slots;
  ds.doublet_determining_intensity_slot = s.det_intensity;
  ds.doublet_determining_intensity2_slot = s.det_intensity2;
  ds.doublet_determining_ratio_slot = s.det_ratio;

  DoubletModes& m = s.at_opening;
  // Intensity relation.
  m.intensity_ratio = in(dn) >= 1;
  check_radio(d, m.intensity_ratio ? kDoubletByRatio : kDoubletIntensityIndependent,
              {kDoubletByRatio, kDoubletIntensityIndependent});
  if (m.intensity_ratio) {
    enable_items(d, {kDoubletLinesSame, kDoubletLinesAbsolute, kDoubletLinesRelative}, false);
    d.set_item_text(kDoubletIntensityFix, kFixRatio);
    d.set_item_text(kDoubletIntensity2Fix, kFixRatio);
  } else {
    d.set_item_text(kDoubletIntensityFix, kFixIntensity);
  }
  s.intensity.slot = s.own_intensity;
  s.intensity.decimals = 6;
  open_edit_field(d, s.intensity, k);

  // Line intensities and the second field.
  m.lines = s.own_ratio > 0 || s.det_ratio > 0 ? 2 : s.own_intensity2 > 0 || s.det_intensity2 > 0 ? 1 : 0;
  check_radio(d, kDoubletLinesSame + m.lines, {kDoubletLinesSame, kDoubletLinesAbsolute, kDoubletLinesRelative});
  // Priority: own second intensity, determining ratio, own ratio, else the first intensity, which
  // the field then mirrors.
  s.s2 = s.own_intensity2 > 0 ? s.own_intensity2 : s.det_ratio > 0 ? s.det_ratio : s.own_ratio > 0 ? s.own_ratio : s.own_intensity;
  s.second.slot = s.s2;
  s.second.decimals = 6;
  open_edit_field(d, s.second, k);
  if (s.s2 == s.own_intensity) s.second.link = 0;   // the intensity's own "=" serves
  // A nonzero ratio relation, or any distribution doublet, freezes the line-intensity mode.
  if (ra(dn) != 0 || s.q > 0) enable_items(d, {kDoubletLinesSame, kDoubletLinesAbsolute, kDoubletLinesRelative}, false);
  if (m.lines == 2) d.set_item_text(kDoubletIntensity2Fix, kFixLineRatio);
  else if (!m.intensity_ratio) d.set_item_text(kDoubletIntensity2Fix, kFixIntensity);

  // Ratio relation.
  m.ratio_same = ra(dn) >= 1;
  check_radio(d, m.ratio_same ? kDoubletRatioSame : kDoubletRatioOwn, {kDoubletRatioSame, kDoubletRatioOwn});
  // A tied line ratio has no value of its own here, so the second field and the lines buttons are
  // locked.
  if (m.ratio_same && m.lines == 2)
    enable_items(d, {kDoubletIntensity2Fix, kDoubletIntensity2Field, kDoubletIntensity2Bounds, kDoubletIntensity2Link,
                     kDoubletLinesSame, kDoubletLinesAbsolute, kDoubletLinesRelative}, false);
  enable_items(d, {kDoubletRatioSame, kDoubletRatioOwn}, relation_buttons_usable(s, ra, s.s2));
  // The second field is locked with equal lines, and with absolute lines while the intensity is
  // tied by ratio.
  if (m.lines == 0 || (m.lines == 1 && m.intensity_ratio))
    enable_items(d, {kDoubletIntensity2Field, kDoubletIntensity2Fix, kDoubletIntensity2Bounds, kDoubletIntensity2Link}, false);
  enable_items(d, {kDoubletByRatio, kDoubletIntensityIndependent}, relation_buttons_usable(s, in, s.own_intensity));
  const bool intensity_determined = !intensity_determining_doublets().empty();
  const bool width_determined = !width_determining_doublets().empty() && !width_link;
  // Switching to relative lines is refused while any doublet determines intensities, or widths
  // outside width link mode, unless the doublet is already relative.
  if (m.lines < 2 && (intensity_determined || width_determined)) d.enable_item(kDoubletLinesRelative, false);
  update_bounds_button(d, kDoubletIntensityField, kDoubletIntensityFix, kDoubletIntensityBounds);
  update_bounds_button(d, kDoubletIntensity2Field, kDoubletIntensity2Fix, kDoubletIntensity2Bounds);

  // Widths.
  const int decimals = display_decimals();
  m.width_same = wr(dn) >= 1;
  if (!m.width_same) {
    s.w1 = s.own_width;
    s.w2 = s.own_width2;
  } else {
    // A tied width shows the determining doublet's width slots. These are recorded for
    // on_width_relation and on_width_count and stored in determining_slots.
    s.w1 = find_component_parameter("S01D", wr(dn), "OT");
    s.w2 = find_component_parameter("S02D", wr(dn), "O");
    ds.doublet_determining_width_slot = s.w1;
    ds.doublet_determining_width2_slot = s.w2;
    s.det_width = s.w1;
    s.det_width2 = s.w2;
  }
  s.width.slot = s.w1;
  s.width2.slot = s.w2;
  s.width.decimals = s.width2.decimals = decimals;
  open_edit_field(d, s.width, k);
  open_edit_field(d, s.width2, k);
  // Without a second width slot, the second width field mirrors the first and is locked.
  if (s.w2 < 1) {
    copy_text(d, kDoubletWidthField, kDoubletWidth2Field);
    enable_items(d, {kDoubletWidth2Field, kDoubletWidth2Bounds, kDoubletWidth2Link}, false);
  }
  if (m.width_same) {
    enable_items(d, {kDoubletLinesSame, kDoubletLinesAbsolute, kDoubletLinesRelative, kDoubletWidthField,
                     kDoubletWidth2Field, kDoubletWidthFix, kDoubletWidthBounds, kDoubletWidth2Bounds,
                     kDoubletWidthLink, kDoubletWidth2Link, kDoubletWidthsCommon, kDoubletWidthsIndividual},
                 false);
    // Bounds are cleared for tied widths; on_ok takes the value from w1 and ignores the fields.
    s.width.lower = s.width.upper = s.width2.lower = s.width2.upper = 0.0f;
  }
  check_radio(d, m.width_same ? kDoubletWidthSame : kDoubletWidthOwn, {kDoubletWidthSame, kDoubletWidthOwn});
  // The global defaults now hold this doublet's shown widths. The width handlers update them as
  // the user switches.
  component_dialog_values.default_line_width = value(s, s.w1);
  component_dialog_values.dialog_second_width = value(s, s.w2);
  enable_items(d, {kDoubletWidthSame, kDoubletWidthOwn}, relation_buttons_usable(s, wr, s.w1));
  // Two widths when the shown second width slot exists.
  m.two_widths = s.w2 >= 1;
  check_radio(d, m.two_widths ? kDoubletWidthsIndividual : kDoubletWidthsCommon,
              {kDoubletWidthsCommon, kDoubletWidthsIndividual});
  update_bounds_button(d, kDoubletWidthField, kDoubletWidthFix, kDoubletWidthBounds);
  update_bounds_button(d, kDoubletWidth2Field, kDoubletWidthFix, kDoubletWidth2Bounds);

  // Positions.
  m.independent_positions = independent_lines;
  s.shift.slot = s.position;
  s.splitting.slot = s.position2;
  s.shift.decimals = s.splitting.decimals = decimals;
  open_edit_field(d, s.shift, k);
  // In shift/splitting mode the field works at twice the stored second position: on_positions
  // scales it by 2, and on_ok halves it before writing. Example: a stored 0.4 is edited as 0.8.
  s.splitting.scale = independent_lines ? 1.0f : 2.0f;
  open_edit_field(d, s.splitting, k);
  d.set_item_text(kDoubletPosition2Fix, independent_lines ? "fix shift" : "fix splitting");
  check_radio(d, independent_lines ? kDoubletIndependentLines : kDoubletShiftSplitting,
              {kDoubletShiftSplitting, kDoubletIndependentLines});
  // Any distribution doublet freezes the position mode.
  if (s.q > 0) enable_items(d, {kDoubletShiftSplitting, kDoubletIndependentLines}, false);

  // Distribution.
  m.distribution = s.has_distribution_now();
  d.check(kDoubletDistribution, m.distribution);
  s.dist_width.decimals = decimals;
  s.shift_coefficient.decimals = s.splitting_coefficient.decimals = 5;
  if (m.distribution) {
    // DS1D and DK1D with the "S" option belong to this doublet. The splitting coefficient is the
    // first DK1D found with "Q", shared by the group.
    s.dist_width.slot = find_component_parameter("DS1D", dn, "S");
    s.shift_coefficient.slot = find_component_parameter("DK1D", dn, "S");
    s.splitting_coefficient.slot = first_component_parameter("DK1D", "Q");
    open_edit_field(d, s.dist_width, k);
    open_edit_field(d, s.shift_coefficient, k);
    open_edit_field(d, s.splitting_coefficient, k);
  } else {
    // Without distribution the fields show start values: a width derived from the line width,
    // shift coefficient 0.1, splitting coefficient 1 with its fix checked. on_ok writes these same
    // values when the fields stay disabled.
    show(d, s.dist_width, doublet_distribution_start_width(value(s, s.w1)));
    show(d, s.shift_coefficient, 0.1f);
    show(d, s.splitting_coefficient, 1.0f);
    d.check(kDoubletSplittingCoefficientFix, true);
    enable_items(d, {kDoubletDistributionWidthField, kDoubletDistributionWidthFix, kDoubletShiftCoefficientField,
                     kDoubletShiftCoefficientFix, kDoubletDistributionWidthLink, kDoubletShiftCoefficientLink,
                     kDoubletSplittingCoefficientLink},
                 false);
  }
  // The splitting coefficient is editable only at the first distribution doublet itself.
  if (!(s.q != 0 && c == s.q))
    enable_items(d, {kDoubletSplittingCoefficientField, kDoubletSplittingCoefficientFix}, false);
  const bool tied = in(dn) != 0 || (ra(dn) != 0 && !ratio_link) || (wr(dn) != 0 && !width_link);
  // A distribution is offered only to an untied doublet with shift/splitting positions and equal
  // line intensities.
  if (tied || independent_lines || m.lines > 0) d.enable_item(kDoubletDistribution, false);
  for (EditField* f : {&s.dist_width, &s.shift_coefficient, &s.splitting_coefficient})
    update_bounds_button(d, f->field, f->fix, f->bounds);
  paint(d, s);
}

// --- The mode buttons --------------------------------------------------------------------------

// The second field as it was at opening.
void restore_second(Dialog& d, State& s, bool with_label, bool for_independent) {
  // An own second intensity is shown as it is stored, under the ratio label.
  if (s.own_intensity2 > 0) {
    show_slot(d, s, s.second, s.own_intensity2);
    if (with_label) d.set_item_text(kDoubletIntensity2Fix, kFixRatio);
    return;
  }
  // A tied line ratio shows the determining ratio. When switching to independent intensities, this
  // happens only if a determining ratio slot exists.
  if (ra(s.d) != 0 && (!for_independent || s.det_ratio > 0)) {
    show_slot(d, s, s.second, s.det_ratio);
  } else if (s.own_ratio == 0) {
    copy_text(d, kDoubletIntensityField, kDoubletIntensity2Field);
    enable_items(d, {kDoubletIntensity2Fix, kDoubletIntensity2Field, kDoubletIntensity2Bounds}, false);
    if (with_label) d.set_item_text(kDoubletIntensity2Fix, kFixRatio);
    return;
  } else {
    show_slot(d, s, s.second, s.own_ratio);
  }
  if (with_label) d.set_item_text(kDoubletIntensity2Fix, kFixLineRatio);
}

// Switches the width relation to own and unlocks the width controls. The second width field opens
// only when two widths are checked.
void widths_independent(Dialog& d) {
  check_radio(d, kDoubletWidthOwn, {kDoubletWidthSame, kDoubletWidthOwn});
  enable_items(d, {kDoubletWidthField, kDoubletWidthsCommon, kDoubletWidthsIndividual, kDoubletWidthFix}, true);
  if (d.is_checked(kDoubletWidthsIndividual)) d.enable_item(kDoubletWidth2Field, true);
  update_bounds_button(d, kDoubletWidthField, kDoubletWidthFix, kDoubletWidthBounds);
  update_bounds_button(d, kDoubletWidth2Field, kDoubletWidthFix, kDoubletWidth2Bounds);
}

// Switches the line-ratio relation to own and unlocks the second intensity field.
void ratio_independent(Dialog& d) {
  check_radio(d, kDoubletRatioOwn, {kDoubletRatioSame, kDoubletRatioOwn});
  enable_items(d, {kDoubletIntensity2Field, kDoubletIntensity2Fix}, true);
  update_bounds_button(d, kDoubletIntensity2Field, kDoubletIntensity2Fix, kDoubletIntensity2Bounds);
}

// The intensity shown as absolute: the stored ratio times the determining intensities.
void intensity_to_absolute(Dialog& d, State& s) {
  // A tied intensity slot holds a ratio, so the absolute value is that ratio times the determining
  // intensity. Example: 0.5 × 2000 shows 1000. The second field uses the same stored ratio times
  // the determining second-line intensity.
  if (s.det_intensity > 0) show_slot(d, s, s.intensity, s.own_intensity, value(s, s.det_intensity));
  if (s.det_intensity2 > 0) {
    show_slot(d, s, s.second, s.own_intensity, value(s, s.det_intensity2));
    enable_items(d, {kDoubletIntensity2Field, kDoubletIntensity2Fix}, true);
    update_bounds_button(d, kDoubletIntensity2Field, kDoubletIntensity2Fix, kDoubletIntensity2Bounds);
    d.set_item_text(kDoubletIntensity2Fix, kFixIntensity);
  } else if (s.det_ratio == 0) {
    copy_text(d, kDoubletIntensityField, kDoubletIntensity2Field);
    d.set_item_text(kDoubletIntensity2Fix, kFixIntensity);
  }
}

void on_intensity_relation(Dialog& d, State& s, bool by_ratio) {
  const DoubletModes& m = s.at_opening;
  const int dn = s.d;
  const ComponentFlags& f = component_flags;
  if (by_ratio) {
    // Returning to the opening ratio mode restores the stored ratios and the controls the opening
    // locked. Choosing ratio mode from independent opening only relabels, leaving the entered
    // values.
    if (m.intensity_ratio) {
      show_slot(d, s, s.intensity, s.own_intensity);
      restore_second(d, s, true, false);
      if (wr(dn) == 0) enable_items(d, {kDoubletWidthSame, kDoubletWidthOwn}, true);
      if (m.lines == 2) {
        if (ra(dn) == 0) enable_items(d, {kDoubletRatioSame, kDoubletRatioOwn}, true);
        check_radio(d, m.ratio_same ? kDoubletRatioSame : kDoubletRatioOwn, {kDoubletRatioSame, kDoubletRatioOwn});
        if (m.ratio_same) enable_items(d, {kDoubletIntensity2Fix, kDoubletIntensity2Field, kDoubletIntensity2Bounds}, false);
        check_radio(d, m.width_same ? kDoubletWidthSame : kDoubletWidthOwn, {kDoubletWidthSame, kDoubletWidthOwn});
      }
      if (m.width_same)
        enable_items(d, {kDoubletWidthField, kDoubletWidthBounds, kDoubletWidth2Field, kDoubletWidth2Bounds,
                         kDoubletWidthFix, kDoubletWidthsCommon, kDoubletWidthsIndividual}, false);
    }
    d.set_item_text(kDoubletIntensityFix, kFixRatio);
    // Below relative lines, a ratio-tied intensity cannot become relative, and both fields now
    // hold ratios.
    if (m.lines < 2) {
      d.enable_item(kDoubletLinesRelative, false);
      d.set_item_text(kDoubletIntensity2Fix, kFixRatio);
    }
    return;
  }
  // Returning to independent from an independent opening just reshows the stored values.
  if (!m.intensity_ratio) {
    show_slot(d, s, s.intensity, s.own_intensity);
    restore_second(d, s, false, true);
    if (s.own_intensity2 > 0) {
      d.enable_item(kDoubletWidth2Field, true);
      update_bounds_button(d, kDoubletWidth2Field, kDoubletWidthFix, kDoubletWidth2Bounds);
    }
  } else {
    // Leaving ratio mode converts the fields to absolute values and locks the other relations that
    // were not tied.
    intensity_to_absolute(d, s);
    if (s.det_intensity > 0) enable_items(d, {kDoubletLinesAbsolute, kDoubletLinesRelative}, false);
    if (m.lines == 2 && ra(dn) == 0) enable_items(d, {kDoubletRatioSame, kDoubletRatioOwn}, false);
    if (wr(dn) == 0) enable_items(d, {kDoubletWidthSame, kDoubletWidthOwn}, false);
    // When the next doublet's intensity relation is positive, tied line ratios and widths are also
    // set to own, unless they are in link mode.
    if (in(dn + 1) > 0) {
      if (m.lines == 2 && ra(dn) > 0 && !f.ratio_link_mode) ratio_independent(d);
      if (wr(dn) > 0 && !f.width_link_mode) widths_independent(d);
    }
  }
  d.set_item_text(kDoubletIntensityFix, kFixIntensity);
  if (m.lines < 2) d.set_item_text(kDoubletIntensity2Fix, kFixIntensity);
}

void on_lines(Dialog& d, State& s, int id) {
  const DoubletModes& m = s.at_opening;
  const int dn = s.d;
  const ComponentFlags& f = component_flags;
  const float i1 = value(s, s.own_intensity);
  // The determining ratio is preferred over the own ratio when both exist.
  const int ratio = s.det_ratio >= 1 ? s.det_ratio : s.own_ratio;
  if (id == kDoubletLinesSame) {
    enable_items(d, {kDoubletIntensityFix, kDoubletIntensityField}, true);
    update_bounds_button(d, kDoubletIntensityField, kDoubletIntensityFix, kDoubletIntensityBounds);
    enable_items(d, {kDoubletIntensity2Field, kDoubletIntensity2Fix, kDoubletIntensity2Bounds, kDoubletRatioSame,
                     kDoubletRatioOwn}, false);
    check_radio(d, kDoubletRatioOwn, {kDoubletRatioSame, kDoubletRatioOwn});
    d.set_item_text(kDoubletIntensity2Fix, kFixIntensity);
    // Distribution is offered again only to a fully untied doublet with shift/splitting positions
    // that had equal lines at opening.
    if (in(dn) == 0 && (ra(dn) == 0 || f.ratio_link_mode) && (wr(dn) == 0 || f.width_link_mode) &&
        !m.independent_positions && m.lines == 0)
      d.enable_item(kDoubletDistribution, true);
    if (m.lines == 1) {
      // From absolute lines the common intensity is the mean of the two, with bounds averaged by
      // mean_of_set. Example: 1000 and 600 give 800.
      show(d, s.intensity, (i1 + value(s, s.own_intensity2)) / 2.0f);
      const float l = mean_of_set(lower(s, s.own_intensity), lower(s, s.own_intensity2));
      const float u = mean_of_set(upper(s, s.own_intensity), upper(s, s.own_intensity2));
      if (l != 0.0f) s.intensity.lower = l;
      if (u != 0.0f) s.intensity.upper = u;
    } else if (m.lines == 2) {
      if (ratio > 0) {
        // From relative lines the common intensity is I1 × (ratio + 1) / 2, the mean of both
        // lines, with bounds scaled alike. Example: I1 = 1000 and ratio 0.6 give 800.
        const float factor = (value(s, ratio) + 1.0f) / 2.0f;
        show_slot(d, s, s.intensity, s.own_intensity, factor);
      }
    } else {
      show_slot(d, s, s.intensity, s.own_intensity);
    }
    copy_text(d, kDoubletIntensityField, kDoubletIntensity2Field);
    // The intensity relation is offered only when the lines were equal at opening.
    if (m.lines != 0) {
      enable_items(d, {kDoubletByRatio, kDoubletIntensityIndependent}, false);
    } else {
      const auto in_det = intensity_determining_doublets();
      const auto w_det = width_determining_doublets();
      // Width ties allow it when there are none, or when only_doublet_one holds for them.
      const bool widths_ok = w_det.empty() || only_doublet_one(w_det);
      const bool before_first = in_det.empty() || dn < in_det.front();
      // With no intensity determiners, or this doublet before the first, it is refused when a
      // second-line intensity determiner exists in the group. Otherwise this doublet must be at or
      // after the first determiner with a non-negative relation.
      const bool usable = s.nd > 1 && widths_ok &&
                          ((in_det.empty() || before_first) ? !s.line2_determiner_in_group
                                                            : dn >= in_det.front() && in(dn) >= 0);
      enable_items(d, {kDoubletByRatio, kDoubletIntensityIndependent}, usable);
    }
    return;
  }
  if (id == kDoubletLinesAbsolute) {
    enable_items(d, {kDoubletIntensityFix, kDoubletIntensityField, kDoubletIntensity2Field, kDoubletIntensity2Fix}, true);
    enable_items(d, {kDoubletRatioSame, kDoubletRatioOwn, kDoubletDistribution}, false);
    check_radio(d, kDoubletRatioOwn, {kDoubletRatioSame, kDoubletRatioOwn});
    d.set_item_text(kDoubletIntensity2Fix, kFixIntensity);
    if (m.lines == 1) {
      show_slot(d, s, s.intensity, s.own_intensity);
      show_slot(d, s, s.second, s.own_intensity2);
      // The fix checkbox mirrors the slot: a stored error of exactly 0 shows as fixed.
      d.check(kDoubletIntensity2Fix, table().errors(s.own_intensity2, s.k) == 0.0f);
    } else if (m.lines == 2) {
      show_slot(d, s, s.intensity, s.own_intensity);
      s.s2 = ratio;
      // Relative to absolute: the second intensity is ratio × I1, e.g. 0.6 × 1000 shows 600, with
      // bounds scaled alike. s2 now names the ratio slot.
      if (ratio > 0) show_slot(d, s, s.second, ratio, i1);
      d.check(kDoubletIntensity2Fix, ratio > 0 && table().errors(ratio, s.k) == 0.0f);
      enable_items(d, {kDoubletByRatio, kDoubletIntensityIndependent}, false);
    } else {
      show_slot(d, s, s.intensity, s.own_intensity);
      show_slot(d, s, s.second, s.own_intensity);
      d.check(kDoubletIntensity2Fix, table().errors(s.own_intensity, s.k) == 0.0f);
      enable_items(d, {kDoubletByRatio, kDoubletIntensityIndependent}, false);
    }
  } else {   // second relatively to first
    enable_items(d, {kDoubletIntensity2Fix, kDoubletIntensity2Field}, true);
    // The ratio relation opens only when a ratio doublet exists in the group, no intensities are
    // determined, and widths are untied or in link mode.
    if (first_ratio_doublet > 0 && intensity_determining_doublets().empty() &&
        (width_determining_doublets().empty() || f.width_link_mode))
      enable_items(d, {kDoubletRatioSame, kDoubletRatioOwn}, true);
    d.set_item_text(kDoubletIntensity2Fix, kFixLineRatio);
    d.enable_item(kDoubletDistribution, false);
    show_slot(d, s, s.intensity, s.own_intensity);
    if (m.lines == 1) {
      if (i1 != 0.0f) {
        // Absolute to relative: the second line is shown as I2 / I1, e.g. 600 / 1000 = 0.6. A zero
        // I1 cannot divide, so 1 is shown.
        show_slot(d, s, s.second, s.own_intensity2, 1.0f / i1);
      } else {
        show(d, s.second, 1.0f);
      }
      d.check(kDoubletIntensity2Fix, table().errors(s.own_intensity2, s.k) == 0.0f);
      enable_items(d, {kDoubletByRatio, kDoubletIntensityIndependent}, false);
    } else if (m.lines == 2) {
      s.s2 = ratio;
      if (ratio > 0) show_slot(d, s, s.second, ratio);
      d.check(kDoubletIntensity2Fix, ratio > 0 && table().errors(ratio, s.k) == 0.0f);
    } else {
      show(d, s.second, 1.0f);
      enable_items(d, {kDoubletByRatio, kDoubletIntensityIndependent}, false);
    }
  }
  update_bounds_button(d, kDoubletIntensityField, kDoubletIntensityFix, kDoubletIntensityBounds);
  update_bounds_button(d, kDoubletIntensity2Field, kDoubletIntensity2Fix, kDoubletIntensity2Bounds);
}

void back_to_opening_relations(Dialog& d, State& s) {
  const DoubletModes& m = s.at_opening;
  check_radio(d, m.intensity_ratio ? kDoubletByRatio : kDoubletIntensityIndependent,
              {kDoubletByRatio, kDoubletIntensityIndependent});
  // Only a ratio-mode opening needs its stored ratios and labels put back; an independent
  // opening's fields already hold absolute values.
  if (m.intensity_ratio) {
    show_slot(d, s, s.intensity, s.own_intensity);
    d.set_item_text(kDoubletIntensityFix, kFixRatio);
    restore_second(d, s, true, false);
  }
}

void on_ratio_relation(Dialog& d, State& s, bool same) {
  const DoubletModes& m = s.at_opening;
  const int dn = s.d;
  if (same) {
    // A tied line ratio takes its value from the determining doublet, so the line-intensity mode
    // and second field are locked.
    enable_items(d, {kDoubletLinesSame, kDoubletLinesAbsolute, kDoubletLinesRelative, kDoubletIntensity2Fix,
                     kDoubletIntensity2Field, kDoubletIntensity2Bounds}, false);
    // Returning to the opening's tied ratio unlocks the untied relations, restores the intensity
    // display and re-checks the width relation.
    if (m.ratio_same) {
      if (in(dn) == 0) enable_items(d, {kDoubletByRatio, kDoubletIntensityIndependent}, true);
      if (wr(dn) == 0) enable_items(d, {kDoubletWidthSame, kDoubletWidthOwn}, true);
      back_to_opening_relations(d, s);
      check_radio(d, m.width_same ? kDoubletWidthSame : kDoubletWidthOwn, {kDoubletWidthSame, kDoubletWidthOwn});
      if (m.width_same)
        enable_items(d, {kDoubletWidthField, kDoubletWidthBounds, kDoubletWidth2Field, kDoubletWidth2Bounds,
                         kDoubletWidthFix, kDoubletWidthsCommon, kDoubletWidthsIndividual}, false);
    }
    return;
  }
  enable_items(d, {kDoubletIntensity2Fix, kDoubletIntensity2Field}, true);
  update_bounds_button(d, kDoubletIntensity2Field, kDoubletIntensity2Fix, kDoubletIntensity2Bounds);
  // The rest applies only when leaving a tie that existed at opening.
  if (!m.ratio_same) return;
  if (in(dn) == 0) enable_items(d, {kDoubletByRatio, kDoubletIntensityIndependent}, false);
  if (wr(dn) == 0) enable_items(d, {kDoubletWidthSame, kDoubletWidthOwn}, false);
  // When the next doublet has a positive ratio relation, a tied intensity is converted to absolute
  // and set independent, and tied widths outside link mode are set to own.
  if (ra(dn + 1) >= 1) {
    if (in(dn) > 0) {
      check_radio(d, kDoubletIntensityIndependent, {kDoubletByRatio, kDoubletIntensityIndependent});
      intensity_to_absolute(d, s);
      d.set_item_text(kDoubletIntensityFix, kFixIntensity);
    }
    if (wr(dn) >= 1 && !component_flags.width_link_mode) widths_independent(d);
  }
}

void on_width_relation(Dialog& d, State& s, bool same) {
  const DoubletModes& m = s.at_opening;
  const int dn = s.d;
  if (same) {
    // Tied widths come from the determining doublet, so every width control is locked.
    enable_items(d, {kDoubletWidthsCommon, kDoubletWidthsIndividual, kDoubletWidthField, kDoubletWidth2Field,
                     kDoubletWidthFix, kDoubletWidthBounds, kDoubletWidth2Bounds}, false);
    if (m.width_same) {
      if (in(dn) == 0) enable_items(d, {kDoubletByRatio, kDoubletIntensityIndependent}, true);
      if (ra(dn) == 0) enable_items(d, {kDoubletRatioSame, kDoubletRatioOwn}, true);
      back_to_opening_relations(d, s);
      check_radio(d, m.ratio_same ? kDoubletRatioSame : kDoubletRatioOwn, {kDoubletRatioSame, kDoubletRatioOwn});
      if (m.ratio_same) enable_items(d, {kDoubletIntensity2Fix, kDoubletIntensity2Field, kDoubletIntensity2Bounds}, false);
    }
    // Below relative lines, tying widths also refuses a later switch to relative lines.
    if (m.lines < 2) d.enable_item(kDoubletLinesRelative, false);
    return;
  }
  ComponentDialogValues& cells = component_dialog_values;
  // Two widths: the second width comes from the own slot or else the determining one, and updates
  // the global second width. Without either, it mirrors the first.
  if (d.is_checked(kDoubletWidthsIndividual)) {
    const int second = s.own_width2 > 0 ? s.own_width2 : s.det_width2;
    if (second > 0) {
      cells.dialog_second_width = value(s, second);
      show(d, s.width2, cells.dialog_second_width);
    } else {
      copy_text(d, kDoubletWidthField, kDoubletWidth2Field);
    }
    d.enable_item(kDoubletWidth2Field, true);
  } else {
    if (s.own_width2 > 0) {
      // One width from two own widths: the shown width is their mean, e.g. 0.3 and 0.5 give 0.4.
      // Bounds widen to the outer pair only when all four are non-zero.
      cells.default_line_width = (value(s, s.own_width) + value(s, s.own_width2)) / 2.0f;
      const float l1 = lower(s, s.own_width), l2 = lower(s, s.own_width2);
      const float u1 = upper(s, s.own_width), u2 = upper(s, s.own_width2);
      if (l1 != 0.0f && l2 != 0.0f) s.width.lower = std::min(l1, l2);
      if (u1 != 0.0f && u2 != 0.0f) s.width.upper = std::max(u1, u2);
      show(d, s.width, cells.default_line_width);
      show(d, s.width2, cells.default_line_width);
    }
    enable_items(d, {kDoubletWidth2Field, kDoubletWidth2Bounds}, false);
  }
  enable_items(d, {kDoubletWidthField, kDoubletWidthsCommon, kDoubletWidthsIndividual, kDoubletWidthFix}, true);
  update_bounds_button(d, kDoubletWidthField, kDoubletWidthFix, kDoubletWidthBounds);
  update_bounds_button(d, kDoubletWidth2Field, kDoubletWidthFix, kDoubletWidth2Bounds);
  if (!m.width_same) return;
  if (in(dn) == 0) enable_items(d, {kDoubletByRatio, kDoubletIntensityIndependent}, false);
  if (ra(dn) == 0) enable_items(d, {kDoubletRatioSame, kDoubletRatioOwn}, false);
  // When the next doublet's width relation is positive, a tied intensity becomes absolute and
  // independent, and a tied line ratio outside link mode becomes own.
  if (wr(dn + 1) >= 1) {
    if (in(dn) > 0) {
      check_radio(d, kDoubletIntensityIndependent, {kDoubletByRatio, kDoubletIntensityIndependent});
      intensity_to_absolute(d, s);
      d.set_item_text(kDoubletIntensityFix, kFixIntensity);
    }
    if (m.lines == 2 && ra(dn) >= 1 && !component_flags.ratio_link_mode) ratio_independent(d);
  }
}

void width_relation_test(Dialog& d, const State& s) {
  // Width ties are offered only with several doublets, no intensity or ratio doublets, and no
  // distribution. Doublet 1 qualifies only when width determiners exist and the first is not
  // itself.
  const bool usable = s.nd > 1 && intensity_determining_doublets().empty() && first_ratio_doublet == 0 &&
                      s.q == 0 && (s.d > 1 || (!width_determining_doublets().empty() &&
                                                width_determining_doublets().front() != s.d));
  enable_items(d, {kDoubletWidthSame, kDoubletWidthOwn}, usable);
}

void on_width_count(Dialog& d, State& s, bool two) {
  const DoubletModes& m = s.at_opening;
  ComponentDialogValues& cells = component_dialog_values;
  if (!two) {
    // Without an own width slot (a tied width), the common/individual switch changes no values.
    if (s.own_width == 0) return;
    int a = s.own_width, b = s.own_width2;
    // Without an own second width, the determining pair is used if it has two widths.
    if (b == 0 && s.det_width2 > 0) {
      a = s.det_width;
      b = s.det_width2;
    }
    if (b == 0) {
      cells.default_line_width = value(s, a);
      s.width.lower = lower(s, a);
      s.width.upper = upper(s, a);
    } else {
      // Merging two widths shows their mean, e.g. 0.3 and 0.5 give 0.4, in both fields. Bounds
      // widen to the outer pair when both sides are non-zero.
      cells.default_line_width = (value(s, a) + value(s, b)) / 2.0f;
      if (lower(s, a) != 0.0f && lower(s, b) != 0.0f) s.width.lower = std::min(lower(s, a), lower(s, b));
      if (upper(s, a) != 0.0f && upper(s, b) != 0.0f) s.width.upper = std::max(upper(s, a), upper(s, b));
    }
    show(d, s.width, cells.default_line_width);
    show(d, s.width2, cells.default_line_width);
    enable_items(d, {kDoubletWidth2Field, kDoubletWidth2Bounds}, false);
    // The width relation stays locked for a count that differs from the opening's.
    if (m.two_widths) enable_items(d, {kDoubletWidthSame, kDoubletWidthOwn}, false);
    else width_relation_test(d, s);
    return;
  }
  // Splitting into two widths shows the own slots, or the determining ones when the width is tied.
  // A missing second width mirrors the first.
  show_slot(d, s, s.width, s.own_width > 0 ? s.own_width : s.det_width);
  const int second = s.own_width2 > 0 ? s.own_width2 : s.det_width2;
  if (second > 0) show_slot(d, s, s.width2, second);
  else copy_text(d, kDoubletWidthField, kDoubletWidth2Field);
  d.enable_item(kDoubletWidth2Field, true);
  update_bounds_button(d, kDoubletWidth2Field, kDoubletWidthFix, kDoubletWidth2Bounds);
  if (m.two_widths) width_relation_test(d, s);
  else enable_items(d, {kDoubletWidthSame, kDoubletWidthOwn}, false);
}

void on_positions(Dialog& d, State& s, bool independent) {
  const DoubletModes& m = s.at_opening;
  d.set_item_text(kDoubletPosition2Fix, independent ? "fix shift" : "fix splitting");
  // The links belong to the parameters as they are named at opening.
  const bool returning = independent == m.independent_positions;
  d.enable_item(kDoubletPositionLink, returning && link_button_usable(s.position, s.k));
  d.enable_item(kDoubletPosition2Link, returning && link_button_usable(s.position2, s.k));
  if (!independent) {
    if (m.independent_positions) {
      // Independent to shift/splitting: shift is the mean and splitting the distance. Example:
      // lines at -0.2 and 0.6 give shift 0.2 and splitting 0.8. The shift bounds apply only when
      // non-zero.
      const float p1 = value(s, s.position), p2 = value(s, s.position2);
      BoundPair shift, splitting;
      shift_and_splitting_bounds(p1, {lower(s, s.position), upper(s, s.position)}, p2,
                                 {lower(s, s.position2), upper(s, s.position2)}, shift, splitting);
      show(d, s.shift, (p1 + p2) / 2.0f);
      show(d, s.splitting, std::abs(p1 - p2));
      if (shift.lower != 0.0f) s.shift.lower = shift.lower;
      if (shift.upper != 0.0f) s.shift.upper = shift.upper;
      s.splitting.lower = splitting.lower;
      s.splitting.upper = splitting.upper;
    } else {
      show_slot(d, s, s.shift, s.position);
      show_slot(d, s, s.splitting, s.position2, 2.0f);
    }
    const auto w_det = width_determining_doublets();
    const auto r_det = ratio_determining_doublets();
    // Distribution is offered only to a doublet with independent intensity, no intensity
    // determiners, and free ratios and widths (none determined, or only_doublet_one holds).
    const bool widths = (w_det.empty() && d.is_checked(kDoubletWidthOwn)) || only_doublet_one(w_det);
    d.enable_item(kDoubletDistribution, d.is_checked(kDoubletIntensityIndependent) &&
                                            intensity_determining_doublets().empty() && widths &&
                                            (r_det.empty() || only_doublet_one(r_det)));
    return;
  }
  if (m.independent_positions) {
    show_slot(d, s, s.shift, s.position);
    show_slot(d, s, s.splitting, s.position2);
  } else {
    // Shift/splitting to independent: the stored second position is half the splitting, so the
    // lines sit at shift ∓ half. Example: shift 0.2 and half 0.4 give -0.2 and 0.6.
    const float shift = value(s, s.position), half = value(s, s.position2);
    BoundPair line1, line2;
    line_position_bounds(shift, {lower(s, s.position), upper(s, s.position)}, 2.0f * half,
                         {2.0f * lower(s, s.position2), 2.0f * upper(s, s.position2)}, line1, line2);
    show(d, s.shift, shift - half);
    show(d, s.splitting, shift + half);
    s.shift.lower = line1.lower;
    s.shift.upper = line1.upper;
    s.splitting.lower = line2.lower;
    s.splitting.upper = line2.upper;
  }
  // Independent line positions rule out a distribution.
  d.enable_item(kDoubletDistribution, false);
}

void on_distribution(Dialog& d, State& s, bool on) {
  const DoubletModes& m = s.at_opening;
  const int dn = s.d;
  const auto r_det = ratio_determining_doublets();
  const auto w_det = width_determining_doublets();
  // A relation counts as free when nothing determines it, or when only_doublet_one holds and this
  // is not doublet 1.
  const bool ratio_free = r_det.empty() || (only_doublet_one(r_det) && dn > 1);
  const bool width_free = w_det.empty() || (only_doublet_one(w_det) && dn > 1);
  if (on) {
    enable_items(d, {kDoubletLinesSame, kDoubletLinesAbsolute, kDoubletLinesRelative, kDoubletShiftSplitting,
                     kDoubletIndependentLines}, false);
    enable_items(d, {kDoubletDistributionWidthField, kDoubletDistributionWidthFix, kDoubletShiftCoefficientField,
                     kDoubletShiftCoefficientFix}, true);
    // The splitting coefficient opens only at the first distribution doublet, or when no
    // distribution exists yet.
    if (current_component_state.current_component == s.q || s.q == 0)
      enable_items(d, {kDoubletSplittingCoefficientField, kDoubletSplittingCoefficientFix}, true);
    // Relation buttons stay locked when switching on a new distribution, and reopen where free for
    // a doublet already in one.
    if (!m.distribution) {
      enable_items(d, {kDoubletByRatio, kDoubletIntensityIndependent, kDoubletRatioSame, kDoubletRatioOwn,
                       kDoubletWidthSame, kDoubletWidthOwn}, false);
    } else {
      if (m.lines == 2 && ratio_free) enable_items(d, {kDoubletRatioSame, kDoubletRatioOwn}, true);
      if (width_free) enable_items(d, {kDoubletWidthSame, kDoubletWidthOwn}, true);
    }
  } else {
    // Line-intensity modes reopen only when no intensities are determined and this doublet comes
    // before the first ratio determiner, or there is none.
    if ((r_det.empty() || dn < r_det.front()) && intensity_determining_doublets().empty())
      enable_items(d, {kDoubletLinesSame, kDoubletLinesAbsolute, kDoubletLinesRelative}, true);
    enable_items(d, {kDoubletShiftSplitting, kDoubletIndependentLines}, true);
    enable_items(d, {kDoubletDistributionWidthField, kDoubletDistributionWidthFix, kDoubletShiftCoefficientField,
                     kDoubletShiftCoefficientFix, kDoubletSplittingCoefficientField,
                     kDoubletSplittingCoefficientFix}, false);
    if (m.distribution) {
      enable_items(d, {kDoubletByRatio, kDoubletIntensityIndependent, kDoubletRatioSame, kDoubletRatioOwn,
                       kDoubletWidthSame, kDoubletWidthOwn}, false);
    } else {
      enable_items(d, {kDoubletByRatio, kDoubletIntensityIndependent}, true);
      if (m.lines == 2 && ratio_free) enable_items(d, {kDoubletRatioSame, kDoubletRatioOwn}, true);
      if (width_free) enable_items(d, {kDoubletWidthSame, kDoubletWidthOwn}, true);
    }
  }
  for (EditField* f : {&s.dist_width, &s.shift_coefficient, &s.splitting_coefficient})
    update_bounds_button(d, f->field, f->fix, f->bounds);
}

// An "=" button: the links; its field and controls follow the result.
void on_link(Dialog& d, State& s, EditField& f, std::initializer_list<int> follow_disabled,
             std::initializer_list<int> enabled) {
  // A result below 1 means the links were left unchanged.
  if (edit_field_links(d, f, s.k, edit_doublet_help) < 1) return;
  // When the link follows another parameter, the field and the controls that could change it are
  // locked.
  if (series_link_follows(f.slot, s.k)) {
    enable_items(d, follow_disabled, false);
    return;
  }
  enable_items(d, enabled, true);
  update_bounds_button(d, f.field, f.fix, f.bounds);
}

void on_button(Dialog& d, State& s, int id, int /*k*/) {
  const bool checked = d.is_checked(id);
  switch (id) {
    // Any fix checkbox refreshes all nine bounds buttons; the width fix governs both widths.
    case kDoubletIntensityFix:
    case kDoubletIntensity2Fix:
    case kDoubletPositionFix:
    case kDoubletPosition2Fix:
    case kDoubletDistributionWidthFix:
    case kDoubletShiftCoefficientFix:
    case kDoubletSplittingCoefficientFix:
    case kDoubletWidthFix:
      for (EditField* f : {&s.intensity, &s.second, &s.shift, &s.splitting, &s.dist_width, &s.shift_coefficient,
                           &s.splitting_coefficient, &s.width, &s.width2})
        update_bounds_button(d, f->field, f->fix, f->bounds);
      break;
    case kDoubletByRatio:
    case kDoubletIntensityIndependent:
      // Radio handlers run only for the button that became checked.
      if (checked) on_intensity_relation(d, s, id == kDoubletByRatio);
      break;
    case kDoubletLinesSame:
    case kDoubletLinesAbsolute:
    case kDoubletLinesRelative:
      if (checked) on_lines(d, s, id);
      break;
    case kDoubletRatioSame:
    case kDoubletRatioOwn:
      if (checked) on_ratio_relation(d, s, id == kDoubletRatioSame);
      break;
    case kDoubletWidthSame:
    case kDoubletWidthOwn:
      if (checked) on_width_relation(d, s, id == kDoubletWidthSame);
      break;
    case kDoubletWidthsCommon:
    case kDoubletWidthsIndividual:
      if (checked) on_width_count(d, s, id == kDoubletWidthsIndividual);
      break;
    case kDoubletShiftSplitting:
    case kDoubletIndependentLines:
      if (checked) on_positions(d, s, id == kDoubletIndependentLines);
      break;
    case kDoubletDistribution: on_distribution(d, s, checked); break;
    case kDoubletIntensityLink:
      on_link(d, s, s.intensity,
              {kDoubletByRatio, kDoubletIntensityIndependent, kDoubletLinesSame, kDoubletLinesAbsolute,
               kDoubletLinesRelative, kDoubletRatioSame, kDoubletRatioOwn, kDoubletIntensityField,
               kDoubletIntensityFix, kDoubletIntensityBounds},
              {kDoubletIntensityField, kDoubletIntensityFix});
      break;
    case kDoubletIntensity2Link:
      on_link(d, s, s.second, {kDoubletIntensity2Field, kDoubletIntensity2Fix, kDoubletIntensity2Bounds},
              {kDoubletIntensity2Field, kDoubletIntensity2Fix});
      break;
    case kDoubletWidthLink:
      on_link(d, s, s.width,
              {kDoubletWidthSame, kDoubletWidthOwn, kDoubletWidthsCommon, kDoubletWidthsIndividual,
               kDoubletWidthField, kDoubletWidthFix, kDoubletWidthBounds},
              {kDoubletWidthField, kDoubletWidthFix});
      break;
    case kDoubletWidth2Link:
      on_link(d, s, s.width2, {kDoubletWidth2Field, kDoubletWidth2Bounds}, {kDoubletWidth2Field});
      break;
    case kDoubletPositionLink:
      on_link(d, s, s.shift,
              {kDoubletShiftSplitting, kDoubletIndependentLines, kDoubletPositionField, kDoubletPositionFix,
               kDoubletPositionBounds},
              {kDoubletPositionField, kDoubletPositionFix});
      break;
    case kDoubletPosition2Link:
      on_link(d, s, s.splitting, {kDoubletPosition2Field, kDoubletPosition2Fix, kDoubletPosition2Bounds},
              {kDoubletPosition2Field, kDoubletPosition2Fix});
      break;
    case kDoubletDistributionWidthLink:
      on_link(d, s, s.dist_width,
              {kDoubletDistributionWidthField, kDoubletDistributionWidthFix, kDoubletDistributionWidthBounds},
              {kDoubletDistributionWidthField, kDoubletDistributionWidthFix});
      break;
    case kDoubletShiftCoefficientLink:
      on_link(d, s, s.shift_coefficient,
              {kDoubletShiftCoefficientField, kDoubletShiftCoefficientFix, kDoubletShiftCoefficientBounds},
              {kDoubletShiftCoefficientField, kDoubletShiftCoefficientFix});
      break;
    case kDoubletSplittingCoefficientLink:
      on_link(d, s, s.splitting_coefficient,
              {kDoubletSplittingCoefficientField, kDoubletSplittingCoefficientFix,
               kDoubletSplittingCoefficientBounds},
              {kDoubletSplittingCoefficientField, kDoubletSplittingCoefficientFix});
      break;
    default:
      // Any other id is taken as a bounds button of one of the nine fields.
      edit_bounds_of_button(id, {&s.intensity, &s.second, &s.width, &s.width2, &s.shift, &s.splitting, &s.dist_width, &s.shift_coefficient, &s.splitting_coefficient});
      break;
  }
  // Link colours are repainted after every button.
  paint(d, s);
}

// --- OK ----------------------------------------------------------------------------------------

void on_ok(Dialog& d, State& s, int k) {
  const DoubletModes& m = s.at_opening;
  DoubletChange c;
  c.d = s.d;
  c.k = k;
  c.first = s.first;
  c.last = s.last;
  c.before = m;
  DoubletModes& a = c.after;
  // The modes chosen at OK. They are compared with at_opening below and by the restructuring.
  a.intensity_ratio = !d.is_checked(kDoubletIntensityIndependent);
  a.lines = d.is_checked(kDoubletLinesAbsolute) ? 1 : d.is_checked(kDoubletLinesRelative) ? 2 : 0;
  a.width_same = !d.is_checked(kDoubletWidthOwn);
  a.two_widths = d.is_checked(kDoubletWidthsIndividual);
  a.independent_positions = d.is_checked(kDoubletIndependentLines);
  a.ratio_same = !d.is_checked(kDoubletRatioOwn);
  a.distribution = d.is_checked(kDoubletDistribution);

  // Every field is read; the last failure is reported and nothing is written.
  FieldFailure v;
  // The second intensity is read only when lines are not equal. It must be non-negative; as a
  // ratio, 0 is allowed.
  read_edit_field(d, s.intensity, NumberField{}, c.intensity, v);
  if (a.lines != 0)
    read_edit_field(d, s.second, NumberField{12, 12, 6, NumberField::Test::kNonNegative}, c.intensity2, v);
  const NumberField width = line_width_field();
  // Tied widths are not read; their value is taken from w1 below.
  if (!a.width_same) read_edit_field(d, s.width, width, c.width, v);
  if (a.two_widths) read_edit_field(d, s.width2, width, c.width2, v);
  const NumberField position = graph_position_field();
  AcceptedField shift, splitting;
  read_edit_field(d, s.shift, position, shift, v);
  read_edit_field(d, s.splitting, position, splitting, v);
  // Distribution fields are read only if enabled. The splitting coefficient must be positive.
  if (d.is_enabled(kDoubletDistributionWidthField))
    read_edit_field(d, s.dist_width, width, c.distribution_width, v);
  if (d.is_enabled(kDoubletShiftCoefficientField))
    read_edit_field(d, s.shift_coefficient, NumberField{12, 12, 5}, c.shift_coefficient, v);
  if (d.is_enabled(kDoubletSplittingCoefficientField))
    read_edit_field(d, s.splitting_coefficient, NumberField{12, 12, 5, NumberField::Test::kPositive},
                    c.splitting_coefficient, v);
  // On failure the dialog stays open, and neither the model nor the global values have been
  // touched.
  if (v.failed()) {
    report_field_failure(d, v);
    return;
  }
  if (a.width_same) c.width.value = value(s, s.w1);
  // A single width is written to both lines.
  if (!a.two_widths) c.width2 = c.width;
  // Disabled distribution fields take the same start values that open showed.
  if (!d.is_enabled(kDoubletDistributionWidthField)) {
    c.distribution_width.value = doublet_distribution_start_width(c.width.value);
    c.shift_coefficient.value = 0.1f;
    c.splitting_coefficient.value = 1.0f;
  }
  // Refused before any write when the parameters this change adds would exceed
  // kMaxModelParameters.
  if (fit_control.param_count + doublet_added_parameters(c) > kMaxModelParameters) {
    platform::message_box("Cannot be set! Too many parameters!", "Error", platform::kOk, platform::kIconWarning);
    return;
  }
  ComponentDialogValues& cells = component_dialog_values;
  // The accepted values are also left in component_dialog_values for later use.
  cells.dialog_intensity = c.intensity.value;
  cells.dialog_second_intensity = c.intensity2.value;
  cells.dialog_position = shift.value;
  cells.dialog_second_position = splitting.value;
  cells.dialog_qs_distribution_width = c.distribution_width.value;
  cells.dialog_shift_coefficient = c.shift_coefficient.value;
  cells.dialog_splitting_coefficient = c.splitting_coefficient.value;
  // Taken before any write, so that a refused restructuring can restore the model as it was.
  const ModelSnapshot snapshot;

  // Write-back into the current spectrum.
  write_edit_field(s.own_intensity, k, c.intensity);
  // The second intensity is written only for independent, absolute lines with an existing own
  // slot. The other cases reach the model through the restructuring.
  if (!a.intensity_ratio && a.lines == 1 && s.own_intensity2 > 0) write_edit_field(s.own_intensity2, k, c.intensity2);
  // An own line ratio is written only when it was untied at opening and is still untied.
  if (!a.intensity_ratio && a.lines == 2 && !m.ratio_same && !a.ratio_same && s.own_ratio > 0)
    write_edit_field(s.own_ratio, k, c.intensity2);
  if (!a.width_same && s.own_width > 0) write_edit_field(s.own_width, k, c.width);
  if (a.two_widths && s.own_width2 > 0) write_edit_field(s.own_width2, k, c.width2);
  write_edit_field(s.position, k, shift);
  AcceptedField second_position = splitting;
  // In shift/splitting mode the stored second position is half the splitting: 0.8 with bounds
  // 0.6..1.0 becomes 0.4 with 0.3..0.5.
  if (!a.independent_positions) {
    second_position.value /= 2.0f;
    second_position.lower /= 2.0f;
    second_position.upper /= 2.0f;
  }
  write_edit_field(s.position2, k, second_position);
  if (d.is_enabled(kDoubletDistributionWidthField)) write_edit_field(s.dist_width.slot, k, c.distribution_width);
  if (d.is_enabled(kDoubletShiftCoefficientField)) write_edit_field(s.shift_coefficient.slot, k, c.shift_coefficient);
  if (d.is_enabled(kDoubletSplittingCoefficientField))
    write_edit_field(s.splitting_coefficient.slot, k, c.splitting_coefficient);
  current_component_record.edited_component = current_component_state.current_component;

  // Refusal restores the snapshot and keeps the dialog open.
  if (restructure_doublet(c, s.choose) == kDoubletRefused) {
    snapshot.restore();
    return;
  }
  // Slots may have moved, so the links are committed below against fresh slots.
  compact_slots();

  // The series links of the parameters where they stand now, each found by what it is.
  if (series_links_in_use()) {
    // Doublet number and slots are found anew after the restructuring.
    const int n = current_component_state.current_component - s.ns;
    find_doublet_params(current_component_state.current_component);
    const ComponentSlots& now = component_slots;
    // Points the field at the parameter's current slot before committing its links.
    auto commit = [](EditField& f, int slot) {
      f.slot = slot;
      commit_field_links(f);
    };
    // Links are committed only for parameters whose mode is unchanged, since a changed mode gives
    // them another meaning.
    if (a.intensity_ratio == m.intensity_ratio) commit(s.intensity, now.doublet_intensity_slot);
    // A tied line ratio or tied widths have no "=" of their own to commit.
    if (a.lines == m.lines && !a.ratio_same && !m.ratio_same && s.second.link != 0)
      commit(s.second, now.doublet_line2_intensity_slot > 0 ? now.doublet_line2_intensity_slot : now.doublet_ratio_slot);
    if (!a.width_same && !m.width_same && a.two_widths == m.two_widths) {
      commit(s.width, now.doublet_width_slot);
      if (s.w2 > 0) commit(s.width2, now.doublet_line2_width_slot);
    }
    if (a.independent_positions == m.independent_positions) {
      commit(s.shift, now.doublet_position_slot);
      commit(s.splitting, now.doublet_second_position_slot);
    }
    // Distribution links are committed only when the doublet was and still is a distribution
    // doublet.
    if (m.distribution && a.distribution) {
      commit(s.dist_width, find_component_parameter("DS1D", n, "S"));
      commit(s.shift_coefficient, find_component_parameter("DK1D", n, "S"));
      if (s.splitting_coefficient.slot > 0) commit(s.splitting_coefficient, first_component_parameter("DK1D", "Q"));
    }
  }
  // Clears the common data of each field once its links are committed.
  all_fields(s, [](EditField& f) { f.common = {}; });
  // The global defaults go back to their values from before opening.
  cells.default_line_width = s.width_at_opening;
  cells.dialog_second_width = s.width2_at_opening;
  state_flags.summary_reopen = true;
  d.end_dialog(1);
}

void on_cancel(const State& s) {
  // Cancel only undoes the global defaults that opening and the width handlers changed.
  component_dialog_values.default_line_width = s.width_at_opening;
  component_dialog_values.dialog_second_width = s.width2_at_opening;
}

}  // namespace

std::string_view edit_doublet_help(int id) {
  if (id == kDoubletDistribution) {
    // Built once on first use, from the box's help for the checkbox followed by the distribution
    // intensity text.
    static const std::string text = std::string(doublet_box_help(id)) + std::string(kDistributionIntensityHelp);
    return text;
  }
  // The nine link buttons and doublet_box_help are passed to edit_box_help.
  return edit_box_help(id,
                       {kDoubletIntensityLink, kDoubletIntensity2Link, kDoubletWidthLink, kDoubletWidth2Link,
                        kDoubletPositionLink, kDoubletPosition2Link, kDoubletDistributionWidthLink,
                        kDoubletShiftCoefficientLink, kDoubletSplittingCoefficientLink},
                       doublet_box_help);
}

platform::DialogProc edit_doublet_dialog_proc(int k, DeterminingChooser choose) {
  // Wires the handlers into the shared edit procedure with a State per dialog. The slot after open
  // is left empty.
  return edit_dialog_proc<State>(k, {open, nullptr, on_button, on_ok, edit_doublet_help, on_cancel}, std::move(choose));
}

}  // namespace pelmar
