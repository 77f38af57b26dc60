// The curves of the marked components of a spectrum as columns for graph programs (".bln"): a
// header of the column labels, then per point x, the curve of each marked component and the sum
// of the marked ones.  A record holds at most 40 cells after its first field; further cells go on
// in the next record.
#pragma once

#include <string>
#include <vector>

namespace pelmar {

// The records of spectrum k: the components 1..total_components whose selection entry is
// negative, in component order, and the partial-model curve (component 0 of component_curves)
// as the sum, for the points 1..point_count.
std::vector<std::string> component_curves_records(int k);

// Writes the file (through a temporary file; the message "File ... cannot be created! Disk
// full?" when it cannot be written).  1 when written, 0 after the message.
int write_component_curves_file(const std::string& path, int k);

}  // namespace pelmar
