// The task as the bare measured spectrum a model is begun from.
#pragma once

namespace pelmar {

// Member k with no model shown: no fit stop pending, no drag handle or marker, component mode
// without Modify and without drawn markers, no component of member k marked, and a relative
// background of one level (shape 1, one parameter) for the model to start from.
void reset_to_bare_spectrum(int k);

}  // namespace pelmar
