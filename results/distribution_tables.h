// The hyperfine-field distribution P(B) and the quadrupole-splitting distribution P(QS) of a
// fitted spectrum: the parameter slots of the distribution components, the ranges and areas of
// the two distributions, and their tables of normalised member curves on a regular grid.
#pragma once

#include <vector>

#include "common/capacities.h"
#include "common/fixed_array.h"
#include "fit/line_request.h"

namespace pelmar {

// Per sextet and per doublet number (1..99, the number in the parameter names) the slot of its
// distribution width, intensity and magnetic or half quadrupole splitting, 0 when none; the
// first component of each distribution and the slot of its width coefficient.
struct DistributionParameterSlots {
  Array1<int, kMaxComponentsOfKind> sextet_width_slot;       // DS1S, mode I
  Array1<int, kMaxComponentsOfKind> sextet_intensity_slot;   // HI1S or HR1S
  Array1<int, kMaxComponentsOfKind> sextet_splitting_slot;   // P01S, mode F or C
  Array1<int, kMaxComponentsOfKind> doublet_width_slot;      // DS1D, mode S
  Array1<int, kMaxComponentsOfKind> doublet_intensity_slot;  // HI1D or HR1D
  Array1<int, kMaxComponentsOfKind> doublet_splitting_slot;  // P01D, mode Q (half splitting)
  int distribution_sextet = 0;         // sextet number with DK1S of mode F or C, 0 none
  int distribution_doublet = 0;        // sextets + doublet number with DK1D of mode Q, 0 none
  int field_coefficient_slot = 0;      // slot of that DK1S
  int splitting_coefficient_slot = 0;  // slot of that DK1D
};

extern DistributionParameterSlots distribution_parameter_slots;

// Clears the slots and scans the names of slots first..last (the component parameters), skipping
// names beginning "SRC"; a name without a two-digit component number 1..99 in positions 5-6 is
// passed over.  When several names qualify for one entry the last one wins.
void scan_distribution_slots(int first, int last);

// The table of one distribution.  rows is 0 when no table is made.
struct DistributionTable {
  int first_member = 0;   // sextet or doublet number of the first member
  int members = 0;        // M
  int columns = 0;        // columns after the row number: x (and tesla), members, the sum
  int rows = 0;
  std::vector<float> x;                         // per row
  std::vector<std::vector<float>> member_values;   // [member][row]
  std::vector<float> sum;                       // per row, when members > 1
};

// The P(B) table of spectrum k from the members distribution_sextet .. sextets, with values(slot)
// the parameter values to use: sets field_range_low/high (when there is a member) and
// field_distribution_area of plot_ranges (when a table is made).
DistributionTable field_distribution(int k, const ParameterValues& values);

// The P(QS) table from the doublets distribution_doublet − sextets .. doublets, centred at twice
// the half splittings, its grid step from spectrum 1; sets the splitting ranges and area.
DistributionTable splitting_distribution(int k, const ParameterValues& values);

}  // namespace pelmar
