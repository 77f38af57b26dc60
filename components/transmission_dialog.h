// The transmission dialog TRBOX: whether the line shape is computed with the transmission
// integral, and its three source parameters SRCS (effective thickness of the sample), SRCWG
// (Gaussian width) and SRCWL (Lorentzian width), each with a fix box and bounds.  Switching the
// integral on appends the three parameters and narrows the widths and raises the absolute
// intensities of the components so that the computed spectrum stays close; switching it off
// removes them and adapts the components back.
#pragma once

#include "platform/dialog.h"

namespace pelmar {

// Switches the integral on with the three source values (each with its fix flag and bounds), or,
// when already on, stores them in the current spectrum.
struct SourceValue {
  float value = 0.0f;
  bool fixed = false;
  float lower = 0.0f;
  float upper = 0.0f;
};
void set_transmission_on(int k, const SourceValue& area, const SourceValue& gaussian, const SourceValue& lorentzian);
// Switches the integral off; false (nothing changed) when it is off already.
bool set_transmission_off();

platform::DialogProc transmission_box_proc(int k);

// Runs TRBOX on spectrum k: 1 when the model was changed, 0 otherwise.  OK checks every field before it stores
// any of them, so a refused field leaves the model as it was.
int transmission_dialog(int k);

}  // namespace pelmar
