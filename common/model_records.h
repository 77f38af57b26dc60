// Records of the current model outside the compiled form: the background, the number of components
// of each kind, and the parameter slots of the component being shown or edited.
#pragma once

#include "common/fixed_array.h"

namespace pelmar {

inline constexpr int kMaxComponentKinds = 26;

struct BackgroundModel {
  int background_mode = 1;          // 1 RELATIVE, 2 ABSOLUTE
  int background_shape = 1;         // 1..8
  float spectrum_middle = 0.0f;
  int background_param_count = 0;   // the background coefficients are slots 1..this
};

// Components are numbered globally: sextets first, then doublets, then singlets.
struct ComponentCounts {
  Array1<int, kMaxComponentKinds> component_counts;   // (1) sextets, (2) doublets, (3) singlets
  int component_kind_count = 0;
  int sextets() const { return component_counts(1); }
  int doublets() const { return component_counts(2); }
  int singlets() const { return component_counts(3); }
};

// Parameter slots (1..205, 0 = none) of the current component of each kind.
struct ComponentSlots {
  int singlet_intensity_slot = 0;
  int singlet_position_slot = 0;
  int singlet_width_slot = 0;
  int doublet_intensity_slot = 0;
  int doublet_line2_intensity_slot = 0;
  int doublet_ratio_slot = 0;
  int doublet_position_slot = 0;
  int doublet_second_position_slot = 0;
  int doublet_width_slot = 0;
  int doublet_line2_width_slot = 0;
  int sextet_intensity_slot = 0;
  int sextet_line2_intensity_slot = 0;
  int sextet_line3_intensity_slot = 0;
  int sextet_ratio2_slot = 0;
  int sextet_ratio3_slot = 0;
  int sextet_shift_slot = 0;
  int sextet_splitting_slot = 0;
  int sextet_quadrupole_slot = 0;
  int sextet_width_slot = 0;
  int sextet_width2_slot = 0;
  int sextet_distribution_slot = 0;
};

extern BackgroundModel background_model;
extern ComponentCounts component_counts;
extern ComponentSlots component_slots;
extern int first_ratio_doublet;   // smallest doublet number with an HP2D parameter, 0 when none

}  // namespace pelmar
