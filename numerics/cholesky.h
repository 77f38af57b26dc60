// Cholesky factorization of the scaled normal equations with an automatic diagonal shift, and the
// triangular solutions with the packed factor.
#pragma once

#include <cstddef>
#include <vector>

namespace pelmar {

// A packed upper triangle stored by columns (column c holds rows 1..c): the 0-based offset of
// element (r, c), 1 <= r <= c, and the length of a triangle of order n.
inline std::size_t packed_index(int r, int c) {
  return static_cast<std::size_t>(c) * static_cast<std::size_t>(c - 1) / 2 +
         static_cast<std::size_t>(r - 1);
}
inline std::size_t packed_length(int n) {
  return n < 1 ? 0 : static_cast<std::size_t>(n) * static_cast<std::size_t>(n + 1) / 2;
}

// The envelope of a packed upper triangle of order n: first[c] (c = 1..n) is the row of the first
// non-zero element of column c, c itself when there is none above the diagonal.  A Cholesky
// factor has the envelope of its matrix.
std::vector<int> packed_envelope(const double* a, int n);
// The same when rows 1..zero_above[c] - 1 of each column c are known to be zero: they are not read.
std::vector<int> packed_envelope(const double* a, int n, const std::vector<int>& zero_above);

// For an envelope `first` of an n x n matrix: entry c (1..n) is the least first row of the columns
// c..n, entry n + 1 is n + 1.  No column from c on reaches a row above it.
std::vector<int> least_first_rows(const std::vector<int>& first, int n);

// Status of cholesky_shifted.
inline constexpr int kCholeskyOk = 0;
inline constexpr int kCholeskyShifted = 1;     // a diagonal shift was needed; lambda holds it
inline constexpr int kCholeskySmallPivot = 2;  // only small positive pivots occurred
inline constexpr int kCholeskyFailed = -1;     // no factor with a shift below 1000

// Factorizes H + shift*I = R^T R.  h and r are packed upper triangles of order n (r may not alias
// h); the shift starts as lambda.  A pivot F <= tol*|diagonal with shift| is small when positive;
// when not positive the factorization starts again with the shift |F| + 10*tol, and at least
// twice the previous shift, which is stored in lambda; a shift of 1000 or more gives up.
// The magnitude of tol is used.  With n < 1 nothing is done and status is left as it is.  With
// `envelope`, it receives packed_envelope(h, n), under which the elements of r are those of h;
// with `zero_above`, the rows of h it names as zero (as packed_envelope) are not read for it.
void cholesky_shifted(const double* h, int n, double* r, float& lambda, float tol, int& status,
                      std::vector<int>* envelope = nullptr, const std::vector<int>* zero_above = nullptr);

// Solves with the packed factor r (A = R^T R) for nrhs right-hand sides stored by columns in b
// (column length n), in place: mode 2 solves R^T y = b, mode 1 solves R x = y, mode 3 both.
// Returns 0; 1 when a zero diagonal element was met (its 1-based index in *zero_index; the
// solution is then incomplete); -1 when n, nrhs, the packed length or the mode is invalid.
int cholesky_solve(double* b, int n, int nrhs, const double* r, std::size_t packed_len, int mode,
                   int* zero_index = nullptr);

// cholesky_solve for one right-hand side x, leaving out the products with the elements of r above
// `first` (rows 1..first[c] - 1 of column c, which must be zero, as above packed_envelope), so
// that a block-diagonal r costs its blocks only.  The solution is the same to the last bit: a
// left-out product could change a value only when it is not finite or when it would be
// subtracted from -0, and in those cases the whole solution is formed as cholesky_solve forms it.
int cholesky_solve_envelope(double* x, int n, const double* r, std::size_t packed_len, const std::vector<int>& first,
                            int mode, int* zero_index = nullptr);

}  // namespace pelmar
