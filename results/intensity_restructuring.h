// The intensities of a model given as ratios to a determining component, rewritten as absolute
// intensities (the restructured model whose components can be evaluated one by one), and the
// snapshot of the parameters of a spectrum that undoes it.
#pragma once

#include <memory>

#include "common/capacities.h"
#include "common/fixed_array.h"
#include "common/parameter_table.h"

namespace pelmar {

// What the restructuring and the evaluation of single components change: every name, the
// parameter count and column k of the parameter table.
class ParameterSnapshot {
 public:
  explicit ParameterSnapshot(int k);
  void restore() const;

 private:
  int k_;
  int param_count_;
  Array1<ParameterName, kMaxSlots> names_;
  Array1<float, kMaxSlots> values_, errors_, lower_, upper_;
  Array1<int, kMaxSlots> links_;
};

// True when the model has a determining component for the intensity (the first entry of the
// sextet, doublet or singlet list of the determining components is at least 1).
bool has_intensity_determining_component();

// Rewrites the intensity ratios of spectrum k's parameters as absolute intensities: a ratio
// HR.. becomes HI.. with its value times the intensity of the determining component of its kind
// (the largest one of the list not after it); a doublet whose determining doublet has a line-2
// intensity gets mode N and an added line-2 intensity HI2D (its ratio times that intensity),
// placed directly after the component parameters (the source parameters and SCORR move up one
// slot, the parameter count grows).  Determining modes become ordinary ones (J to I; T to S and
// O to N).  A ratio whose determining component is not in the list keeps its value.  Returns the
// number of slots added.
int restructure_intensities(int k);

}  // namespace pelmar
