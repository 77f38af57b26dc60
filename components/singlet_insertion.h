// Adding a singlet to the model, as one transaction: the relation of the new singlet decides
// whether a determining singlet must be chosen; the choice, the count limits and the place are
// settled before anything changes, and then the names, the relation tables, the new parameters
// of every spectrum and the hand-off to the mouse placement are written in one go.  A cancelled
// choice or a refusal changes nothing.
#pragma once

#include "components/accepted_field.h"

namespace pelmar {

// One number field of the dialog as OK accepted it.
using SingletField = AcceptedField;

struct SingletRequest {
  bool by_ratio = false;    // intensity given by ratio to a determining singlet
  bool own_width = true;    // an own width parameter; else the width of the determining singlet
  SingletField intensity;
  SingletField width;       // value: the typed width, or the width shown at opening
  SingletField position;
};

// The chooser of the determining singlet.
using SingletChooser = DeterminingChooser;

// The relation letter of a request on the current model: 'H' intensity, 'S' width, 'Y' intensity
// and width, ' ' none (an independent singlet, or one that takes the width of the singlets' only
// width-determining singlet, singlet 1 of a model of singlets only).
char singlet_relation_letter(const SingletRequest& request);

// The number of singlets whose width (intensity) parameter has the determining mode letter, and
// the number of the first of them in slot order.
int singlet_width_determiners(int& first);
int singlet_intensity_determiners(int& first);

// Adds the singlet for spectrum k (the current spectrum; every spectrum of the series gets its
// values).  Returns 1 when it was inserted, 0 when nothing changed (the choice was cancelled, no
// singlet could be determining, or a limit refused it, after its message).
int add_singlet(const SingletRequest& request, int k, const SingletChooser& choose);

}  // namespace pelmar
