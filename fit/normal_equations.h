// The normal equations of an approximation: H = Jᵀ·W·J and e = Jᵀ·W·r over the solved parameters,
// from the model's derivatives at every point of every spectrum.
#pragma once

#include <span>
#include <vector>

#include "fit/minimiser_work.h"
#include "fit/model_callbacks.h"

namespace pelmar {

// Adds the contributions of every point with a weight to h (the packed upper triangle of order
// `solved`, stored by columns) and to e (`solved` entries).  destination[m] is the solved
// position (0-based) that receives the derivative by packed index m, or -1 for none; the
// derivatives of the slots of one spectrum that share a position are added in slot order.
// Each element of h and e receives its terms spectrum by spectrum and point by point in order,
// g_a·(w·g_b) to h and r·g_b with r = w·(measured − model) to e, whatever the number of
// threads; the spectra's derivatives are computed side by side.  False when memory is short.
bool form_normal_equations(const MinimiserWork& work, std::span<const int> destination, int solved,
                           std::vector<double>& h, std::vector<double>& e, const ValueCallback& value,
                           const DerivativeCallback& derivatives);

}  // namespace pelmar
