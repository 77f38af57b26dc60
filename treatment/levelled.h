// The levelled spectrum: the linear slope of the background is taken out of the measured counts
// and the slope parameter set to 0 and fixed; the result is a new task whose files carry "l".
#pragma once

namespace pelmar {

// Levels series member k.  1 when done, also when there is nothing to level (a background
// other than the parabola or the line through the middle, or a slope of 0); 0 when the user
// kept a file of the levelled task that is there already, or after a message when a new file
// could not be written (then the task, its names and its model are as they were).
int make_levelled_spectrum(int k);

}  // namespace pelmar
