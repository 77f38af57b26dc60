// The Change command (111, also a double click on a component) for components: the
// edit dialog of the current component's kind on the current spectrum; after OK every spectrum's
// parameter file is rewritten with the two-level backup and sorted names, the Zero and Edit
// buttons are enabled and Zero (204) is posted, which recompiles and redraws.
#pragma once

namespace pelmar {

// The kind of the current component from the component counts: sextet, doublet or singlet
// (kKindNone for the background, 0 or less).
int current_component_kind();

// Runs the edit dialog of the current component for spectrum k.  Returns the dialog's result (1
// changed and saved, 0 cancelled), or -1 when the current component is no sextet, doublet or singlet
// (the caller opens the dialog of the background).
int edit_component(int k);

}  // namespace pelmar
