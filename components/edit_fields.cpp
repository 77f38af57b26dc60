/*
 * Fills, reads and writes the value fields of the component edit dialogs against the shared
 * parameter table for spectrum k, and serves their "<>" and "=" buttons. open_edit_field runs at
 * opening and loads the slot's working links. edit_field_links and paint_link_colours work on
 * those working links while the dialog is open. On OK, read_edit_field, write_edit_field and
 * commit_field_links run in that order. A slot outside 1..params() turns most steps into no-ops.
 */
#include "components/edit_fields.h"

#include <string>

#include "common/fit_control.h"
#include "common/parameter_table.h"
#include "components/bounds_dialog.h"
#include "components/component_records.h"
#include "components/dialog_controls.h"
#include "components/number_field.h"
#include "components/series_links.h"

namespace pelmar {

namespace {

constexpr platform::Colour kRed = 0x0000FF;
constexpr platform::Colour kWhite = 0xFFFFFF;
constexpr platform::Colour kYellow = 0x7FFFFF;

// Slot 0 means the field stands for no parameter; anything above params() is treated the same way.
bool valid(int slot) { return slot >= 1 && slot <= fit_control.params(); }

}  // namespace

bool series_links_in_use() { return fit_control.spectrum_count > 1; }

std::string field_text(const EditField& f, float value) { return fixed_text(value, 12, f.decimals); }

bool link_button_usable(int slot, int k) {
  if (!series_links_in_use() || !valid(slot)) return false;
  // An error entry above zero marks a free parameter, and a positive series link marks one that
  // follows another spectrum; either makes "=" usable.
  return parameter_table.errors(slot, k) > 0.0f || parameter_table.series_link(slot, k) > 0;
}

void open_edit_field(platform::Dialog& d, EditField& f, int k) {
  const float scale = f.scale;
  // Clears any common value left from an earlier use, so a stale choice cannot reach
  // commit_field_links.
  f.common = {};
  if (!valid(f.slot)) {
    // With no slot the pair is zeroed and the field text is left as it stands.
    f.lower = f.upper = 0.0f;
    if (f.link != 0) d.enable_item(f.link, false);
    return;
  }
  const ParameterTable& t = parameter_table;
  d.set_item_text(f.field, field_text(f, scale * t.values(f.slot, k)));
  d.check(f.fix, t.errors(f.slot, k) == 0.0f);
  f.lower = scale * t.lower(f.slot, k);
  f.upper = scale * t.upper(f.slot, k);
  // A following parameter takes its value from another spectrum, so its field and fix box are
  // locked here.
  if (t.series_link(f.slot, k) > 0) enable_items(d, {f.field, f.fix}, false);
  update_bounds_button(d, f.field, f.fix, f.bounds);
  if (f.link != 0) d.enable_item(f.link, link_button_usable(f.slot, k));
  // The working copy starts from the saved links, so the "=" dialog and the colours begin from the
  // stored state.
  if (series_links_in_use()) load_link_work(f.slot);
}

void edit_field_bounds(EditField& f) { edit_bound_pair(f.lower, f.upper); }

bool edit_bounds_of_button(int id, std::initializer_list<EditField*> fields, void (*edit)(EditField&)) {
  for (EditField* f : fields)
    if (f->bounds == id) {
      edit(*f);
      return true;
    }
  return false;
}

bool series_link_follows(int slot, int k) {
  return valid(slot) && series_link_work.link_work(slot, k) > 0;
}

int edit_field_links(platform::Dialog& d, EditField& f, int k, std::string_view (*help)(int id)) {
  if (!valid(f.slot)) return 0;
  series_link_work.determining_spectrum = saved_determining_spectrum(f.slot);
  const int result = series_link_dialog(k, f.slot, f.common, help, f.scale);
  if (result < 1) return result;
  const ParameterTable& t = parameter_table;
  const int det = series_link_work.determining_spectrum;
  float shown = t.values(f.slot, k);
  // After the link dialog, a following spectrum shows the common value if one was set, else the
  // determining spectrum's value (only when det lies in 1..spectrum_count). A spectrum whose link
  // is -1 shows the common value if set; every other case keeps k's own value.
  if (series_link_follows(f.slot, k)) {
    if (f.common.set)
      shown = f.common.value;
    else if (det >= 1 && det <= fit_control.spectrum_count)
      shown = t.values(f.slot, det);
  } else if (f.common.set && series_link_work.link_work(f.slot, k) == -1) {
    shown = f.common.value;
  }
  d.set_item_text(f.field, field_text(f, f.scale * shown));
  return result;
}

void paint_link_colours(platform::Dialog& d, std::initializer_list<const EditField*> fields, int k) {
  if (!series_links_in_use()) return;
  for (const EditField* f : fields) {
    if (f == nullptr || f->field == 0) continue;
    const int link = valid(f->slot) ? series_link_work.link_work(f->slot, k) : 0;
    const bool enabled = d.is_enabled(f->field);
    // Link -1 marks the spectrum that determines its group, and a positive link marks one that
    // follows.
    if (enabled && link == -1)
      d.set_item_colours(f->field, kRed, kWhite);
    else if (!enabled && link > 0)
      d.set_item_colours(f->field, kYellow, 0);
    else
      d.clear_item_colours(f->field);
  }
}

void read_edit_field(const platform::Dialog& d, const EditField& e, NumberField policy,
                     AcceptedField& f, FieldFailure& v) {
  read_accepted_field(d, e.field, e.fix, policy, e.lower, e.upper, false, f, v);
}

void write_edit_field(int slot, int k, const AcceptedField& f) {
  if (!valid(slot)) return;
  ParameterTable& t = parameter_table;
  t.values(slot, k) = f.value;
  // The error entry doubles as the fix flag, exactly as open_edit_field reads it back: 0 fixed,
  // anything above zero free.
  t.errors(slot, k) = f.fixed ? 0.0f : 1.0f;
  t.lower(slot, k) = f.lower;
  t.upper(slot, k) = f.upper;
}

void commit_field_links(const EditField& f) {
  if (series_links_in_use()) commit_series_links(f.slot, f.common);
}

void report_field_failure(platform::Dialog& d, const FieldFailure& v) {
  show_field_message(v.failure);
  d.set_focus(v.failed_field);
}

}  // namespace pelmar
