// Delete (127): removes the current component from the model of the current spectrum, or, with
// the background current, the whole model (the task goes back to the bare spectrum).  The
// question "Are you sure of deleting the component?" comes first; No changes nothing.
#pragma once

#include <array>

namespace pelmar {

// Per kind (1 sextet, 2 doublet, 3 singlet): a deletion of that kind was confirmed and its
// Previous and Zero are still to come; Previous clears them.
extern std::array<bool, 3> deletion_flags;

void delete_command();

// Installs the handler of 127.
void install_delete_command();

}  // namespace pelmar
