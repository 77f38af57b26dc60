// The partial model (119): the model of the marked components of the current spectrum alone, as
// the curve the graph shows in place of the model.  Intensities given as ratios to a determining
// component are first made absolute, so that a marked component shows its full intensity also
// when its determining component is not marked.  That restructured model lives only in memory and
// in a scratch copy of the parameter file: the user's file is never rewritten, and the names and
// values in memory are back as they were on every path.
#pragma once

namespace pelmar {

// Builds the curve (component 0 of component_curves) for the current spectrum.  False after the
// message "Input data error!" when the model does not compile (nothing shown).
bool build_partial_model();

// Installs the handler of 119.
void install_partial_model_command();

}  // namespace pelmar
