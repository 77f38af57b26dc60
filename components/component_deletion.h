// Removing one component from the parameter list: its own parameters go, the parameters that a
// determining component shares with the components tied to it pass to the next component of the
// kind, ties that the removal breaks are released, the later components of the kind move down
// one number, the gaps close and the kind's count in the model code goes down.
//
// The relation tables (component_relations) are read as the last compilation left them; they
// are stale afterwards until the model is compiled again.  Names are shared by every spectrum
// of the series; values are changed in spectrum k's column, and every slot moves with the
// values of every spectrum.
#pragma once

namespace pelmar {

// Deletes component n (1..count) of kind 1 sextet, 2 doublet, 3 singlet.  When no component is
// left and the transmission integral is on, the source parameters go as well (the integral is
// switched off and the model code becomes "000000").  Returns the number of components left
// (all kinds), or -1 when n or the kind is out of range (nothing changed).
int delete_component_parameters(int kind, int n, int k);

}  // namespace pelmar
