// The share of every component of a spectrum's model in the absorption area: within the
// components of its own kind and within the whole spectrum, for the main window's display.
#pragma once

#include "common/fixed_array.h"
#include "common/model_records.h"

namespace pelmar {

// Global component numbers: sextets, then doublets, then singlets, 99 of each.
inline constexpr int kMaxGlobalComponents = 3 * 99;

struct ComponentAreaShares {
  Array1<float, kMaxGlobalComponents> share_in_kind;       // area / area of its kind
  Array1<float, kMaxGlobalComponents> share_in_spectrum;   // area / area of all components
};

extern ComponentAreaShares component_area_shares;

// Total line area of each component kind, from the last compute_area_fractions.
extern Array1<float, kMaxComponentKinds> kind_area_total;

// Areas only, without derivatives or errors, from the fitted values of spectrum k: fills
// result_work (line areas and kind sums in column b), kind_area_total and, for the components of
// kinds with 6, 2 or 1 lines per component, their shares at their global numbers (c;
// sextets + c; sextets + doublets + c).  A kind or total area of 0 gives shares of 0.  Entries of
// components that no longer exist keep their values.  Nothing but the clearing happens when the
// compiled model is unusable.
void compute_area_fractions(int k);

}  // namespace pelmar
