// The intensity of a line placed with the mouse when the model uses the transmission integral
// (or a distribution of its kind): a depth read off the spectrum is not the line's intensity, so
// the intensity the last click set is corrected.  With a distribution the intensity is widened
// by fixed factors; otherwise the model of the new component alone is evaluated and the
// intensity scaled so that the model has the picked depth at the picked point.
#pragma once

namespace pelmar {

// After the last click of a sextet (123), doublet (124) or singlet (125) in spectrum k, with the
// depth and the point of the click that set the intensity (the singlet's click, the first click
// of a doublet or sextet).  Sets placement_state.transmission_corrected when it rewrote the
// parameter file with its backup.
void correct_placed_intensity(int pending_command, int k, double depth, int point);

}  // namespace pelmar
