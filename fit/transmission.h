// The transmission nonlinearity T(s) of the absorber's total absorption s at one grid point and
// its slope T′(s): thin absorber, transmission integral, or the transmission integral of an
// emission spectrum (the transmission mode of the model description).
#pragma once

namespace pelmar {

// The exponent of e^(−s) (or e^s) is capped here, so that T and its slope keep within the
// single-precision range for a negative absorption of any size.
inline constexpr double kTransmissionExponentCap = 88.0;
// Beyond this s the exponential is taken as 0.
inline constexpr double kTransmissionExponentCut = 900.0;

// mode 0: returns T(s) and overwrites s with T′(s): thin absorber (transmission mode 0) T = s,
// slope 1; transmission integral (+1) T = 1 − e^(−s), slope e^(−s); emission (−1) T = e^s − 1,
// slope e^s; any other transmission mode T = 0 with s unchanged.  mode 1: returns s unchanged.
double transmission_function(int mode, double& s);

}  // namespace pelmar
