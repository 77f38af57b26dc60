// What the Add dialogs share when OK inserts a new component: a number field as OK accepted it
// and what its parameter slot gets, the chooser of a determining component, and the refusal of
// an insertion.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "components/number_field.h"
#include "components/slot_edits.h"
#include "platform/dialog.h"

namespace pelmar {

// One number field of an Add dialog as OK accepted it.
struct AcceptedField {
  bool given = false;    // the field held a number (else the mouse sets it, or the default holds)
  float value = 0.0f;
  bool fixed = false;
  float lower = 0.0f;
  float upper = 0.0f;
};

// The slot content of the field's parameter with the value `value` in every spectrum: error
// entry 0 when the field's fix box was checked, else 1; the bound pair of the field, taken only
// when the field held a number unless `bounds_always`.
SlotValues accepted_slot_values(const AcceptedField& f, float value, bool bounds_always = false);

// The field that failed on OK, with its status (the message to show); a later failure replaces an
// earlier one.
struct FieldFailure {
  FieldStatus failure = kFieldAccepted;
  int failed_field = 0;
  bool failed() const { return failure != kFieldAccepted; }
};

// Reads the field `field` of an Add dialog on OK with the policy and the held bound pair: the fix
// box and the bounds go to `f`; a number to f.value with f.given; an empty field is left (to the
// mouse or the default) when `empty_allowed`, else it fails as a bad value.
void read_accepted_field(const platform::Dialog& d, int field, int fix, NumberField policy, float lower,
                         float upper, bool empty_allowed, AcceptedField& f, FieldFailure& v);

// The value of the field, or kEmptyValue when it was left to the mouse.
float value_or_empty(const AcceptedField& f);

// The chooser of the determining component: (spectrum, relation letter) -> 1 with the choice in
// determining_choice_record, 0 cancelled, -1 not shown.
using DeterminingChooser = std::function<int(int k, char letter)>;

// The determining component of a new tie among `candidates` (numbers within the kind, in number
// order): the last of them without asking when there is one, the chooser's answer (one of the
// candidates) when there are more.  0 when there is none (after the message `none_message`,
// caption "Determining") or the choice was cancelled; the current component is then as it was
// when the dialog opened.  The chooser is asked with table_for_add set and edited_component 0.
int choose_determining(const std::vector<int>& candidates, int k, char letter,
                       const DeterminingChooser& choose, std::string_view none_message);

// Refuses an insertion: the message (warning icon, OK) and the current component as it was when
// the dialog opened.
void refuse_insertion(std::string_view text, std::string_view caption);

// The limits of a new component of a kind that has `components` of them and needs `count` new
// parameter slots: false after the refusal's message when the kind is full or the model would
// pass its parameter limit; true when it fits.
bool insertion_fits(int components, int count);

// The new component counted in its kind and the total, and `count` slots opened behind the last
// component parameter; the first of them.
int count_new_component(int kind, int count);

}  // namespace pelmar
