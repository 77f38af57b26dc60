// Finding the parameter slots of one component (by its global number: sextets first, then
// doublets, then singlets) among the component parameters of the parameter table, into
// component_slots.
#pragma once

namespace pelmar {

// The component parameters are the slots first..last: after the background coefficients, before
// the trailing global parameters (SCORR while the width correction is on, then SRCS, SRCWG and
// SRCWL while the transmission integral is on).
struct SlotRange {
  int first = 1;
  int last = 0;
};
SlotRange component_slot_range();
int trailing_slot_count();   // 3·|transmission_mode| + 1 while the width correction is on

// Each fills the slots of its kind in component_slots; the fields of parameters the component
// lacks are cleared or keep their value as the lookup rules say.  find_sextet_params also sets
// the isotope flag from the splitting's mode letter (F 57Fe, C 119Sn); find_doublet_params sets
// the two doublet flags of state_flags and first_ratio_doublet.
void find_sextet_params(int n);
void find_doublet_params(int n);
void find_singlet_params(int n);

}  // namespace pelmar
