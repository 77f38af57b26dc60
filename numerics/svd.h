// Singular value decomposition for least-squares problems: Householder reduction to bidiagonal
// form, the QR iteration on the bidiagonal matrix, and the Householder and Givens building blocks.
#pragma once

namespace pelmar {

// Status of svd_decompose.
inline constexpr int kSvdOk = 0;
inline constexpr int kSvdBadArguments = 1;

// x - y in double precision: the negligibility tests compare (big + small) - big with 0.
double difference(double x, double y);

// The Householder transformation Q = I + u·uᵀ/b that zeroes the elements l1..m of a vector
// against its pivot element lpivot (1-based positions; nothing happens unless
// 0 < lpivot < l1 <= m).  u points at element 1 of the pivot vector, whose elements lie iue
// apart; on return it holds, with up, what defines the transformation.  The transformation is
// then applied to ncv vectors of c: elements ice apart, vectors icv apart (c points at element
// 1 of vector 1).
void householder_construct(int lpivot, int l1, int m, double* u, int iue, double& up, double* c,
                           int ice, int icv, int ncv);

// Applies a transformation made by householder_construct (u and up unchanged) to ncv vectors.
void householder_apply(int lpivot, int l1, int m, const double* u, int iue, double up, double* c,
                       int ice, int icv, int ncv);

// The plane rotation (c, s) with (c s; -s c)·(a, b)ᵀ = (sig, 0)ᵀ, sig = sqrt(a² + b²).
void givens_construct(double a, double b, double& c, double& s, double& sig);

// Applies the rotation (c, s) to the pair (x, y).
void givens_apply(double c, double s, double& x, double& y);

// Decomposes the rows x cols matrix A (column-major, leading dimension lda >= max(rows, cols))
// as A = U·S·Vᵀ.  On return the first cols rows and columns of a hold V (column l belongs to
// singular value l) and s[0..cols-1] the singular values, non-increasing and all >= 0.  Zero
// columns of A are set aside first and come back with singular value 0 and a unit column of V.
// work holds 2·cols doubles.  The QR iteration stops after 10·cols sweeps without convergence
// of a value (the smallest off-diagonal element is then dropped); this is not reported.
int svd_decompose(double* a, int lda, int rows, int cols, double* s, double* work);

}  // namespace pelmar
