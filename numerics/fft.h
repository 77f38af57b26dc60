// Fast Fourier transforms of mixed radix (prime factors 2..23) for the model passes: the real
// transform of even length with its fixed scaling, the in-place complex transform it is built on,
// the step that turns one into the other, and the rule that says which lengths are admissible.
#pragma once

namespace pelmar {

// The longest real transform (L of the evaluation grid) and its array with the Nyquist pair.
inline constexpr int kMaxRealFftLength = 131072;
inline constexpr int kMaxComplexFftLength = kMaxRealFftLength / 2;

// Real transform of values[0..n-1] in place; values must hold n + 2 doubles.
// direction +1: values[2k], values[2k+1] := real and imaginary part of
//   c_k = (2/n) sum_j x_j e^(+2 pi i jk/n), k = 0..n/2-1, and c_{n/2} = (1/n) sum_j x_j (-1)^j.
// direction -1: the inverse: x_j = Re c_0 / 2 + sum_{k=1}^{n/2-1} (Re c_k cos + Im c_k sin)(2 pi jk/n)
//   + Re c_{n/2} (-1)^j, given zero imaginary parts of c_0 and c_{n/2}.
// direction 0: nothing.  An odd n, a length outside 2..131072 or a half length that the complex
// transform refuses (or any other direction) sets direction to 0 and leaves the data untouched.
void real_fft(double* values, int n, int& direction);

// In-place complex transform of n points: the real parts at re[0], re[s], re[2s], ... and the
// imaginary parts at im[0], im[s], ... with stride s = |isn| (re = values, im = values + 1, isn = +-2
// is the interleaved layout of the real transform).  Sum z_j e^(sign(isn) 2 pi i jk/n), unscaled.
// Several transforms at once: ntot points in all, the points of one transform nspan / n apart,
// transforms side by side within a span and spans one after the other.  n < 2 or isn = 0 does
// nothing; a length with a prime factor above 23, a square-free part above 210, a length above
// 65536 or inconsistent counts set isn to 0 and leave the data untouched.
void complex_fft(double* re, double* im, int ntot, int n, int nspan, int& isn);

// The step between a complex transform of n points and the real transform of the 2n values they
// hold (stride |isn| as above).  isn > 0, after a forward complex transform: the points become
// twice the coefficients of index 0..n-1 of the real transform, and twice the coefficient of
// index n (Nyquist) is written to re[n*s], im[n*s].  isn < 0, before an inverse complex
// transform: takes such coefficients (the Nyquist pair from re[n*s], im[n*s]) and forms the points
// whose inverse complex transform is twice the real values.  Lengths above 65536 do nothing.
void real_fft_unscramble(double* re, double* im, int n, int isn);

// Restricts the transforms to the portable kernels even where the processor offers wider
// vectors (the tests run both; they agree to rounding).
void fft_use_portable_kernels(bool on);

// -1 when L suits the transform as a length of the evaluation grid, 0 otherwise.
int fft_length_ok(int length);

}  // namespace pelmar
