// Finding the parameter slots of one component (by its global number: sextets first, then
// doublets, then singlets) among the component parameters of the parameter table, into
// component_slots.
#pragma once

namespace pelmar {

// Each fills the slots of its kind in component_slots; the fields of parameters the component
// lacks are cleared or keep their value as the lookup rules say.  find_sextet_params also sets
// the isotope flag from the splitting's mode letter (F 57Fe, C 119Sn); find_doublet_params sets
// the two doublet flags of state_flags and first_ratio_doublet.
void find_sextet_params(int n);
void find_doublet_params(int n);
void find_singlet_params(int n);

}  // namespace pelmar
