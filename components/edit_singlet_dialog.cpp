// The Edit singlet dialog (SINGLBOX with the edit procedure): the singlet's intensity, width and
// position in the current spectrum with their fix states, bounds and series links; the intensity
// switched between independent and given by ratio, the width between own and the determining
// singlet's.  OK writes the values back, restructures the singlet's parameters when a relation
// changed (singlet_restructuring.h), drops blanked names and commits the series links.
#include "components/edit_dialogs.h"

#include <memory>
#include <string>
#include <utility>

#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/state_records.h"
#include "components/add_singlet_dialog.h"
#include "components/component_moves.h"
#include "components/component_records.h"
#include "components/determining_table.h"
#include "components/dialog_controls.h"
#include "components/dialog_help.h"
#include "components/edit_fields.h"
#include "components/number_field.h"
#include "components/parameter_names.h"
#include "components/singlet_restructuring.h"
#include "components/slot_edits.h"
#include "model/component_lookup.h"
#include "platform/hooks.h"
#include "resources/component_dialogs.h"

namespace pelmar {

namespace {

using platform::Dialog;
using namespace resources;

// The relations of the singlet kind: in(j) and wr(j) return kRelations.in(j) and kRelations.wr(j).
// In this dialog, a value of 1 or more is the number of the determining singlet whose HI1L or S01L
// parameter is used, 0 means independent, and a negative value disables the radio groups.
const KindRelations kRelations{kKindSinglet};
int in(int j) { return kRelations.in(j); }
int wr(int j) { return kRelations.wr(j); }

// What the dialog keeps while it is open.
struct State {
  // j is the singlet's number among the singlets, n the number of singlets, and k the spectrum the
  // dialog edits.
  int j = 0, n = 0, k = 1;
  bool ratio_at_opening = false;
  bool same_width_at_opening = false;
  bool intensity_radios = false;   // the radio groups were enabled at opening
  bool width_radios = false;
  int determining_intensity = 0;   // slot of the determining singlet's HI1L..O, 0 none
  float width_at_opening = 0.0f;   // default_line_width before the dialog
  EditField intensity{kSingletIntensityField, kSingletIntensityFix, kSingletIntensityBounds, kSingletIntensityLink};
  EditField width{kSingletWidthField, kSingletWidthFix, kSingletWidthBounds, kSingletWidthLink};
  EditField position{kSingletPositionField, kSingletPositionFix, kSingletPositionBounds, kSingletPositionLink};
  DeterminingChooser choose;
};

// Slot 0 means no parameter, so it reads as 0. This covers determining_intensity when the singlet
// was not given by ratio.
float value(int slot, int k) { return slot > 0 ? parameter_table.values(slot, k) : 0.0f; }

// Checks one button of each relation pair and clears its partner.
void set_radios(Dialog& d, bool ratio, bool same_width) {
  check_radio(d, ratio ? kSingletByRatio : kSingletIntensityIndependent, {kSingletByRatio, kSingletIntensityIndependent});
  check_radio(d, same_width ? kSingletWidthSame : kSingletWidthOwn, {kSingletWidthSame, kSingletWidthOwn});
}

// The intensity field shows the stored value (the ratio of a tied singlet), or that ratio times
// the determining intensity (absolute), with its bound pair.
void show_intensity(Dialog& d, State& s, bool absolute) {
  const ParameterTable& t = parameter_table;
  const int slot = s.intensity.slot;
  // f = 1 shows the stored value. For example, with a stored ratio of 0.5 and a determining
  // intensity of 200, absolute mode shows 100 and scales both bounds by the same 200.
  const float f = absolute ? value(s.determining_intensity, s.k) : 1.0f;
  d.set_item_text(kSingletIntensityField, field_text(s.intensity, f * t.values(slot, s.k)));
  s.intensity.lower = f * t.lower(slot, s.k);
  s.intensity.upper = f * t.upper(slot, s.k);
}

// The bounds button follows the fix box. The link button is enabled only while series links are in
// use, and only if the width is not fixed or its link follows.
void enable_width_field(Dialog& d, const State& s) {
  enable_items(d, {kSingletWidthField, kSingletWidthFix}, true);
  update_bounds_button(d, kSingletWidthField, kSingletWidthFix, kSingletWidthBounds);
  if (series_links_in_use())
    d.enable_item(kSingletWidthLink, !d.is_checked(kSingletWidthFix) || series_link_follows(s.width.slot, s.k));
}

// Unlike enable_width_field, this also disables the link button.
void disable_width_field(Dialog& d) {
  enable_items(d, {kSingletWidthField, kSingletWidthFix, kSingletWidthBounds, kSingletWidthLink}, false);
}

void open(Dialog& d, State& s, int k) {
  // The slots are zeroed before find_singlet_params, so an absent intensity or position stays 0
  // instead of keeping another singlet's slot.
  const int c = current_component_state.current_component;
  s.k = k;
  s.n = component_counts.singlets();
  s.j = c - first_global_of_kind(kKindSinglet);
  s.width_at_opening = component_dialog_values.default_line_width;
  state_flags.reopen_singlets_summary = false;
  component_slots.singlet_intensity_slot = 0;
  component_slots.singlet_position_slot = 0;
  find_singlet_params(c);
  d.set_caption(d.caption() + " " + std::to_string(s.j));
  const int j = s.j, n = s.n;

  // Link mode holds only when wr(1) is negative and every later singlet has wr equal to 1. For
  // example, with n = 3 and wr = (-1, 1, 1) it is on, and one wr of 2 turns it off. It is stored
  // for on_relation.
  bool link_mode = wr(1) < 0;
  for (int m = 2; m <= n; ++m)
    if (wr(m) != 1) link_mode = false;
  component_flags.width_link_mode = link_mode;

  // Intensity.
  s.ratio_at_opening = in(j) >= 1;
  // The determining intensity is the HI1L parameter numbered in(j) with mode 'O'. It is kept in
  // determining_slots for the restructuring on OK.
  s.determining_intensity = s.ratio_at_opening ? find_component_parameter("HI1L", in(j), "O") : 0;
  determining_slots.singlet_determining_intensity_slot = s.determining_intensity;
  s.intensity.slot = component_slots.singlet_intensity_slot;
  s.intensity.decimals = 6;
  d.set_item_text(kSingletIntensityFix, s.ratio_at_opening ? "fix ratio" : "fix intensity");
  open_edit_field(d, s.intensity, k);
  auto link_of = [k](int slot) { return slot > 0 ? parameter_table.series_link(slot, k) : 0; };
  // Set when this singlet and the next are both ratio-tied, and this singlet's width tie names
  // another singlet than its intensity tie.
  const bool next_tied_apart = in(j) > 0 && in(j + 1) > 0 && wr(j) != in(j);
  // The intensity radios stay disabled when any of these holds: the intensity has a series link,
  // the singlet is the only one, in(j) is negative, the width is negative outside link mode, or
  // next_tied_apart.
  s.intensity_radios = !(link_of(s.intensity.slot) != 0 || n == 1 || in(j) < 0 ||
                         (wr(j) < 0 && !link_mode) || next_tied_apart);

  // Width: the singlet's own, or the determining singlet's shown disabled.
  const int decimals = display_decimals();
  s.same_width_at_opening = wr(j) >= 1;
  s.width.decimals = decimals;
  // A tied width shows the determining singlet's S01L 'O' parameter, so its value appears but
  // belongs to the other singlet.
  s.width.slot = s.same_width_at_opening ? find_component_parameter("S01L", wr(j), "O")
                                         : component_slots.singlet_width_slot;
  determining_slots.singlet_determining_width_slot = s.same_width_at_opening ? s.width.slot : 0;
  open_edit_field(d, s.width, k);
  component_dialog_values.default_line_width = value(s.width.slot, k);
  // The borrowed width cannot be edited here, and its bound pair is cleared to zero.
  if (s.same_width_at_opening) {
    enable_items(d, {kSingletWidthField, kSingletWidthFix, kSingletWidthBounds}, false);
    s.width.lower = s.width.upper = 0.0f;
  }
  // This mirrors next_tied_apart with the roles of intensity and width swapped.
  const bool width_tied_apart = wr(j) > 0 && wr(j + 1) > 0 && in(j) != wr(j);
  s.width_radios = !(link_of(s.width.slot) > 0 || n == 1 || in(j) < 0 || (wr(j) < 0 && !link_mode) ||
                     width_tied_apart);

  // Position.
  s.position.slot = component_slots.singlet_position_slot;
  s.position.decimals = decimals;
  open_edit_field(d, s.position, k);

  // The radios start at the opening relations and are enabled by the flags computed above.
  set_radios(d, s.ratio_at_opening, s.same_width_at_opening);
  enable_items(d, {kSingletByRatio, kSingletIntensityIndependent}, s.intensity_radios);
  enable_items(d, {kSingletWidthSame, kSingletWidthOwn}, s.width_radios);
  paint_link_colours(d, {&s.intensity, &s.width, &s.position}, k);
}

// A relation button as the user checked it.
void on_relation(Dialog& d, State& s, int id) {
  const int j = s.j;
  // This is the link mode computed in open, read back from component_flags.
  const bool link_mode = component_flags.width_link_mode;
  switch (id) {
    case kSingletByRatio:
      // Returning to ratio when the singlet was ratio-tied at opening restores the stored ratio
      // and the opening width state. Switching an independent singlet to ratio only disables its
      // link button, and the typed value stays.
      if (s.ratio_at_opening) {
        show_intensity(d, s, false);
        set_radios(d, true, s.same_width_at_opening);
        if (s.same_width_at_opening) disable_width_field(d);
      } else {
        d.enable_item(kSingletIntensityLink, false);
      }
      d.set_item_text(kSingletIntensityFix, "fix ratio");
      break;
    case kSingletIntensityIndependent:
      if (!s.ratio_at_opening) {
        show_intensity(d, s, false);
      } else {
        // Leaving a ratio tie converts the field to the absolute intensity, ratio times the
        // determining intensity.
        show_intensity(d, s, true);
        if (wr(j) == 0) enable_items(d, {kSingletWidthSame, kSingletWidthOwn}, true);
        // When the next singlet is ratio-tied and this width is tied outside link mode, freeing
        // the intensity also forces an own width and enables its field.
        if (in(j + 1) > 0 && wr(j) > 0 && !link_mode) {
          check_radio(d, kSingletWidthOwn, {kSingletWidthSame, kSingletWidthOwn});
          enable_width_field(d, s);
        }
      }
      d.set_item_text(kSingletIntensityFix, "fix intensity");
      break;
    case kSingletWidthSame:
      disable_width_field(d);
      // Back to a width tied at opening: the intensity radios and the opening intensity state are
      // restored. A ratio shows the stored ratio again.
      if (s.same_width_at_opening) {
        if (in(j) == 0) enable_items(d, {kSingletByRatio, kSingletIntensityIndependent}, true);
        set_radios(d, s.ratio_at_opening, true);
        if (s.ratio_at_opening) {
          show_intensity(d, s, false);
          d.set_item_text(kSingletIntensityFix, "fix ratio");
        }
      }
      break;
    case kSingletWidthOwn:
      enable_width_field(d, s);
      // Freeing a width tied at opening disables the intensity radios of an independent singlet.
      // It forces the intensity independent, shown absolute, when this singlet is ratio-tied and
      // the next singlet's width is tied.
      if (s.same_width_at_opening) {
        if (in(j) == 0) enable_items(d, {kSingletByRatio, kSingletIntensityIndependent}, false);
        if (wr(j + 1) > 0 && in(j) > 0) {
          check_radio(d, kSingletIntensityIndependent, {kSingletByRatio, kSingletIntensityIndependent});
          show_intensity(d, s, true);
          d.set_item_text(kSingletIntensityFix, "fix intensity");
        }
      }
      break;
    default:
      break;
  }
}

// An "=" button: the links of its parameter; the field and its controls follow the result.
void on_link(Dialog& d, State& s, EditField& f, std::initializer_list<int> radios, bool radios_at_opening) {
  // A result below 1 leaves the links and the controls as they were.
  if (edit_field_links(d, f, s.k, edit_singlet_help) < 1) return;
  const bool follows = series_link_follows(f.slot, s.k);
  enable_items(d, {f.field, f.fix}, !follows);
  // The relation radios are touched only if they were enabled at opening. A parameter that follows
  // a link disables them.
  if (radios_at_opening) enable_items(d, radios, !follows);
  if (follows)
    d.enable_item(f.bounds, false);
  else
    update_bounds_button(d, f.field, f.fix, f.bounds);
}

void on_button(Dialog& d, State& s, int id, int /*k*/) {
  switch (id) {
    case kSingletIntensityFix:
    case kSingletWidthFix:
    case kSingletPositionFix:
      follow_singlet_fix_box(d, id);
      break;
    case kSingletByRatio:
    case kSingletIntensityIndependent:
    case kSingletWidthSame:
    case kSingletWidthOwn:
      // A relation button acts only when it ends up checked.
      if (d.is_checked(id)) on_relation(d, s, id);
      break;
    case kSingletIntensityLink:
      on_link(d, s, s.intensity, {kSingletByRatio, kSingletIntensityIndependent}, s.intensity_radios);
      break;
    case kSingletWidthLink:
      on_link(d, s, s.width, {kSingletWidthSame, kSingletWidthOwn}, s.width_radios);
      break;
    case kSingletPositionLink: on_link(d, s, s.position, {}, false); break;
    default:
      // Any other id is passed on as a possible bounds button of one of the three fields.
      edit_bounds_of_button(id, {&s.intensity, &s.width, &s.position});
      break;
  }
  // The link colours are repainted after every button.
  paint_link_colours(d, {&s.intensity, &s.width, &s.position}, s.k);
}

void on_ok(Dialog& d, State& s, int k) {
  ComponentDialogValues& cells = component_dialog_values;
  current_component_record.saved_current_component = current_component_state.current_component;
  const bool ratio = d.is_checked(kSingletByRatio);
  const bool same_width = d.is_checked(kSingletWidthSame);

  // Every field is read; the last failure is reported.
  FieldFailure failure;
  AcceptedField intensity, width, position;
  read_edit_field(d, s.intensity, NumberField{}, intensity, failure);
  // A tied width is not read, so width stays a default AcceptedField, and its value and bounds
  // then reach change as they are.
  if (!same_width) read_edit_field(d, s.width, line_width_field(), width, failure);
  read_edit_field(d, s.position, graph_position_field(), position, failure);
  if (failure.failed()) {
    report_field_failure(d, failure);
    return;
  }
  // Freeing a tied width adds a parameter. At kMaxModelParameters this is refused, and the dialog
  // stays open with nothing written.
  const bool width_added = s.same_width_at_opening && !same_width;
  if (width_added && fit_control.param_count >= kMaxModelParameters) {
    platform::message_box("Cannot be set! Too many parameters!", "Error", platform::kOk, platform::kIconWarning);
    return;
  }
  cells.dialog_intensity = intensity.value;
  cells.dialog_position = position.value;
  cells.default_line_width = same_width ? s.width_at_opening : width.value;

  // Write-back into the current spectrum.
  const ModelSnapshot snapshot;
  write_edit_field(s.intensity.slot, k, intensity);
  // The width is written here only when it was the singlet's own before and after. A newly freed
  // width reaches the model through change.width and its bounds.
  if (!same_width && !s.same_width_at_opening) write_edit_field(s.width.slot, k, width);
  write_edit_field(s.position.slot, k, position);
  current_component_record.edited_component = current_component_state.current_component;

  SingletChange change;
  change.j = s.j;
  change.ratio_before = s.ratio_at_opening;
  change.ratio_after = ratio;
  change.same_width_before = s.same_width_at_opening;
  change.same_width_after = same_width;
  change.intensity_fixed = intensity.fixed;
  change.width_fixed = width.fixed;
  change.width = width.value;
  change.width_lower = width.lower;
  change.width_upper = width.upper;
  change.k = k;
  const int restructured = restructure_singlet(change, s.choose);
  // On refusal the model is restored, and the dialog stays open for another try.
  if (restructured == kRestructureRefused) {
    snapshot.restore();
    return;
  }
  // The slots are compacted after the restructuring. Slot numbers taken before this point are
  // therefore not used again.
  compact_slots();

  // The series links of the parameters where they stand now; a width whose mode changed keeps
  // the links it had.
  if (series_links_in_use()) {
    // The singlet's parameters are looked up again, because restructuring and compaction can move
    // them. q is the singlet's number after the restructuring.
    const int q = current_component_state.current_component - first_global_of_kind(kKindSinglet);
    component_slots.singlet_intensity_slot = 0;
    component_slots.singlet_position_slot = 0;
    find_singlet_params(current_component_state.current_component);
    s.intensity.slot = component_slots.singlet_intensity_slot;
    s.position.slot = component_slots.singlet_position_slot;
    commit_field_links(s.intensity);
    commit_field_links(s.position);
    // The width's links are committed only when its mode is unchanged or the restructuring reports
    // kRestructureKept.
    if (same_width == s.same_width_at_opening || restructured == kRestructureKept) {
      s.width.slot = singlet_width_in_use(q);
      commit_field_links(s.width);
    }
  }
  state_flags.summary_reopen = true;
  // Ending with 1 tells the caller that the model changed.
  d.end_dialog(1);
}

// This undoes the default_line_width set in open.
void on_cancel_restore(const State& s) { component_dialog_values.default_line_width = s.width_at_opening; }

}  // namespace

std::string_view edit_singlet_help(int id) {
  // The three link button ids are handled here, and all other ids fall to singlet_box_help.
  return edit_box_help(id, {kSingletIntensityLink, kSingletWidthLink, kSingletPositionLink}, singlet_box_help);
}

platform::DialogProc edit_singlet_dialog_proc(int k, DeterminingChooser choose) {
  // The procedure keeps one State and calls open, on_button, on_ok and the help and cancel
  // handlers with it. `choose` is used by restructure_singlet on OK.
  return edit_dialog_proc<State>(k, {open, nullptr, on_button, on_ok, edit_singlet_help, on_cancel_restore}, std::move(choose));
}

}  // namespace pelmar
