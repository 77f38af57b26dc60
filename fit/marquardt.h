// One approximation of the fit: a Gauss-Newton iteration with Marquardt damping over all
// parameters of all spectra of the series, with bounds, series links, the scaled and shifted
// Cholesky solution, the line search, the error estimates, Q and R, the stop tests and the report.
#pragma once

#include "fit/model_callbacks.h"

namespace pelmar {

// Method labels of an approximation.
inline constexpr const char* kLabelNewton = "NEWTON  ";
inline constexpr const char* kLabelNewtonShifted = "NEWTON M";
inline constexpr const char* kLabelMarquardt = "MARQ.   ";

// Sets the method label of the fit control, with the value shown beside it, from the minimiser
// state of the last approximation: a Newton step (shifted when lambda is above 0) shows its step
// length, a Marquardt step its lambda.
void set_method_label();

// Performs one approximation and calls the report callback at its end (also when the
// factorization gives up).  Updates the fit control, the parameter table, the spectrum points
// and the minimiser state.
void fit_iteration(const ValueCallback& value, const DerivativeCallback& derivatives,
                   const ReportCallback& report);

}  // namespace pelmar
