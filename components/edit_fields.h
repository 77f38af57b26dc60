// What the component edit dialogs (singlet, doublet, sextet) share for each value field: the
// parameter slot it stands for, its working bound pair and its series-link common value; its
// filling at opening, its "<>" and "=" buttons, the colours of series-linked fields, its reading
// on OK, and the write-back and commitment of its links.
#pragma once

#include <initializer_list>
#include <string_view>

#include "components/accepted_field.h"
#include "components/series_link_dialog.h"
#include "platform/dialog.h"

namespace pelmar {

// One value field of an edit dialog.
struct EditField {
  EditField(int field_id, int fix_id, int bounds_id, int link_id)
      : field(field_id), fix(fix_id), bounds(bounds_id), link(link_id) {}
  int field = 0, fix = 0, bounds = 0, link = 0;   // control ids
  int slot = 0;                                    // the parameter shown, 0 none
  int decimals = 6;                                // the field's pattern F12.decimals
  float scale = 1.0f;                              // the field shows scale × the stored value
  float lower = 0.0f, upper = 0.0f;                // the working bound pair
  SeriesCommonValue common;                        // chosen in the series-link dialog
};

// The series has more than one spectrum: the "=" buttons and the colours are in use.
bool series_links_in_use();

// The value of the slot in spectrum k written with the field's pattern ("" for no slot).
std::string field_text(const EditField& f, float value);

// Opening: the field shows value(slot) of spectrum k (times the field's scale), the fix box is
// checked for a fixed parameter, the bound pair := the slot's bounds (times the scale); the "<>" button follows
// the fix box; a parameter that follows another spectrum has its field, fix box and "<>"
// disabled; the "=" button is enabled in a series for a free or following parameter, whose links
// go into the working copy.
void open_edit_field(platform::Dialog& d, EditField& f, int k);

// The "=" button is usable: a series, and the slot free or following another spectrum in k.
bool link_button_usable(int slot, int k);

// The "<>" button: the pair through the bounds dialog.
void edit_field_bounds(EditField& f);

// The "<>" button `id` of one of the fields: its pair through `edit` (a dialog whose held pairs
// are in stored units shows them in the field's units).  False when `id` is no field's "<>"
// button.
bool edit_bounds_of_button(int id, std::initializer_list<EditField*> fields,
                           void (*edit)(EditField&) = edit_field_bounds);

// The "=" button: the determining spectrum of the saved links, then the series-link dialog.
// Returns its result; with 1 the field shows, when spectrum k follows another one, the common
// value or the determining spectrum's value, else the common value while k determines, else its
// own value.  The caller enables or disables the field's controls by series_link_follows.
int edit_field_links(platform::Dialog& d, EditField& f, int k, std::string_view (*help)(int id));

// Spectrum k follows another spectrum in the working links of the slot.
bool series_link_follows(int slot, int k);

// The colours of the fields in a series: an enabled field whose spectrum k determines its group
// red with white text, a disabled field that follows another spectrum light yellow, every other
// field the system colours.
void paint_link_colours(platform::Dialog& d, std::initializer_list<const EditField*> fields, int k);

// Reads the field on OK with its policy and bound pair into `f`; a failure replaces `v`.
void read_edit_field(const platform::Dialog& d, const EditField& e, NumberField policy,
                     AcceptedField& f, FieldFailure& v);

// The accepted field into spectrum k of the slot: value, error entry 0 fixed / 1 free, bounds.
void write_edit_field(int slot, int k, const AcceptedField& f);

// Commits the field's working links with its common value (a series only).
void commit_field_links(const EditField& f);

// The failure of OK: the message box of the last failing field and the focus on it.
void report_field_failure(platform::Dialog& d, const FieldFailure& v);

}  // namespace pelmar
