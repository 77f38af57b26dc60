// The continuous lines of the compiled model (lines with a Gaussian distribution of their
// position, from hyperfine-field and quadrupole-splitting distributions): their records rebuilt
// from the model byte code, and the sum of their Fourier transforms at one frequency with its
// derivatives by the parameter slots.
#pragma once

#include "fit/line_request.h"

namespace pelmar {

// Real (request.part 1) or imaginary (2) part of the Fourier transform of all continuous lines at
// frequency t, Σ_l g_l(t)·Λ_l(t): each line is its Lorentzian (width, peak height, position, with
// the width correction) convolved with a unit-area Gaussian of FWHM equal to its distribution
// width.  request.slot 0 asks for the value, slot i for the derivative by parameter slot i.  A set
// refresh flag rebuilds the continuous lines' records from `params` first and is cleared.
//
// The per-line transforms of the last frequency are kept, and the derivatives by every record
// entry once a derivative has been asked at that frequency; a derivative by a slot is formed once
// per frequency and slot, so that the call for its other part only reads it.
double distribution_integrand(LineRequest& request, const ParameterValues& params, float t);

// The widths of the hyperfine-field and quadrupole-splitting distributions (DS1S, DS1D) of every
// spectrum made positive.  A line's Gaussian depends on the square of its distribution width, so
// a width that a correction carried below 0 gives the same model as its opposite; kept at or
// above 0 it reads as the width it is in the parameter file and the results.
void fold_distribution_widths();

}  // namespace pelmar
