#include "numerics/svd.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pelmar {

double difference(double x, double y) { return x - y; }

namespace {

// Both modes of the Householder routine; mode 1 constructs the transformation first.
void householder(int mode, int lpivot, int l1, int m, double* u, int iue, double& up, double* c,
                 int ice, int icv, int ncv) {
  if (lpivot <= 0 || lpivot >= l1 || l1 > m) return;
  auto uu = [&](int j) -> double& { return u[static_cast<long>(j - 1) * iue]; };
  double cl = std::fabs(uu(lpivot));
  if (mode == 1) {
    for (int j = l1; j <= m; ++j) cl = std::max(std::fabs(uu(j)), cl);
    if (cl <= 0.0) return;
    const double clinv = 1.0 / cl;
    double sm = (uu(lpivot) * clinv) * (uu(lpivot) * clinv);
    for (int j = l1; j <= m; ++j) sm += (uu(j) * clinv) * (uu(j) * clinv);
    cl *= std::sqrt(sm);
    if (uu(lpivot) > 0.0) cl = -cl;
    up = uu(lpivot) - cl;
    uu(lpivot) = cl;
  } else if (cl <= 0.0) {
    return;
  }
  if (ncv <= 0) return;
  double b = up * uu(lpivot);
  // b is not positive here; b = 0 means the identity.
  if (b >= 0.0) return;
  b = 1.0 / b;
  // Positions in c are 1-based, as the strides describe them.
  auto cc = [&](long i) -> double& { return c[i - 1]; };
  if (icv == 1 && ice != 1) {
    // Vectors in consecutive storage with their elements far apart (the rows of a column-major
    // matrix): the same sums, in the same order for each vector, formed element by element
    // across the vectors so that memory is read in order.
    const long base = static_cast<long>(ice) * (lpivot - 1);
    std::vector<double> sums(static_cast<std::size_t>(ncv));
    for (int j = 1; j <= ncv; ++j) sums[static_cast<std::size_t>(j - 1)] = cc(base + j) * up;
    for (int i = l1; i <= m; ++i) {
      const double ui = uu(i);
      const long offset = base + static_cast<long>(ice) * (i - lpivot);
      for (int j = 1; j <= ncv; ++j) sums[static_cast<std::size_t>(j - 1)] += cc(offset + j) * ui;
    }
    for (double& s : sums) s *= b;
    for (int j = 1; j <= ncv; ++j) cc(base + j) += sums[static_cast<std::size_t>(j - 1)] * up;
    for (int i = l1; i <= m; ++i) {
      const double ui = uu(i);
      const long offset = base + static_cast<long>(ice) * (i - lpivot);
      for (int j = 1; j <= ncv; ++j) cc(offset + j) += sums[static_cast<std::size_t>(j - 1)] * ui;
    }
    return;
  }
  long i2 = 1 - icv + static_cast<long>(ice) * (lpivot - 1);
  const long incr = static_cast<long>(ice) * (l1 - lpivot);
  for (int j = 1; j <= ncv; ++j) {
    i2 += icv;
    long i3 = i2 + incr;
    long i4 = i3;
    double sm = cc(i2) * up;
    for (int i = l1; i <= m; ++i) {
      sm += cc(i3) * uu(i);
      i3 += ice;
    }
    if (sm == 0.0) continue;
    sm *= b;
    cc(i2) += sm * up;
    for (int i = l1; i <= m; ++i) {
      cc(i4) += sm * uu(i);
      i4 += ice;
    }
  }
}

// QR iteration on the upper bidiagonal matrix with diagonal q[1..n] and superdiagonal e[2..n]
// (e[1] is set to 0), accumulating the right rotations in the nrv rows of v (column-major,
// leading dimension ldv).  On return q holds the singular values in non-increasing order.
void bidiagonal_qr(double* q1, double* e1, int n, double* v1, int ldv, int nrv) {
  if (n <= 0) return;
  auto q = [&](int i) -> double& { return q1[i - 1]; };
  auto e = [&](int i) -> double& { return e1[i - 1]; };
  auto v = [&](int r, int col) -> double& { return v1[static_cast<long>(col - 1) * ldv + r - 1]; };
  const int n10 = 10 * n;
  const bool wntv = nrv > 0;
  int nqrs = 0;
  e(1) = 0.0;
  double dnorm = 0.0;
  for (int j = 1; j <= n; ++j) dnorm = std::max(std::fabs(q(j)) + std::fabs(e(j)), dnorm);

  for (int kk = 1; kk <= n; ++kk) {
    const int k = n + 1 - kk;
    for (;;) {
      // A negligible last diagonal element: a special pass rotates e(k) to zero.
      if (k != 1 && difference(dnorm + q(k), dnorm) == 0.0) {
        double cs = 0.0, sn = -1.0;
        for (int ii = 2; ii <= k; ++ii) {
          const int i = k + 1 - ii;
          const double f = -sn * e(i + 1);
          e(i + 1) = cs * e(i + 1);
          givens_construct(q(i), f, cs, sn, q(i));
          if (wntv)
            for (int j = 1; j <= nrv; ++j) givens_apply(cs, sn, v(j, i), v(j, k));
        }
      }
      // Find where the matrix splits.  The search ends at l = 1 at the latest since e(1) = 0.
      int l = k;
      bool cancel = false;
      for (int ll = 1; ll <= k; ++ll) {
        l = k + 1 - ll;
        if (difference(dnorm + e(l), dnorm) == 0.0) break;
        if (difference(dnorm + q(l - 1), dnorm) == 0.0) {
          cancel = true;
          break;
        }
      }
      if (cancel) {
        // q(l-1) is negligible: rotate e(l) away.
        double cs = 0.0, sn = -1.0;
        for (int i = l; i <= k; ++i) {
          const double f = -sn * e(i);
          e(i) = cs * e(i);
          if (difference(dnorm + f, dnorm) == 0.0) break;
          givens_construct(q(i), f, cs, sn, q(i));
        }
      }
      const double z = q(k);
      if (l == k) {
        // Converged: make the value non-negative.
        if (z < 0.0) {
          q(k) = -z;
          if (wntv)
            for (int j = 1; j <= nrv; ++j) v(j, k) = -v(j, k);
        }
        break;
      }
      // Shift from the bottom 2 x 2 minor of BᵀB.
      double x = q(l);
      double y = q(k - 1);
      double g = e(k - 1);
      double h = e(k);
      double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
      g = std::sqrt(1.0 + f * f);
      const double t = f >= 0.0 ? f + g : f - g;
      f = ((x - z) * (x + z) + h * (y / t - h)) / x;
      // One QR sweep.
      double cs = 1.0, sn = 1.0;
      for (int i = l + 1; i <= k; ++i) {
        g = e(i);
        y = q(i);
        h = sn * g;
        g = cs * g;
        givens_construct(f, h, cs, sn, e(i - 1));
        f = x * cs + g * sn;
        g = -x * sn + g * cs;
        h = y * sn;
        y = y * cs;
        if (wntv)
          for (int j = 1; j <= nrv; ++j) givens_apply(cs, sn, v(j, i - 1), v(j, i));
        givens_construct(f, h, cs, sn, q(i - 1));
        f = cs * g + sn * y;
        x = -sn * g + cs * y;
      }
      e(l) = 0.0;
      e(k) = f;
      q(k) = x;
      ++nqrs;
      if (nqrs <= n10) continue;
      // No convergence within the sweep limit: drop the smallest non-zero off-diagonal element
      // of the block and go on.
      double small = std::fabs(e(k));
      int drop = k;
      for (int j = l; j <= k; ++j) {
        const double temp = std::fabs(e(j));
        if (temp == 0.0) continue;
        if (temp < small) {
          small = temp;
          drop = j;
        }
      }
      e(drop) = 0.0;
      nqrs = 0;
    }
  }
  // Order the values from large to small, permuting the columns of v with them.
  for (int i = 2; i <= n; ++i) {
    double t = q(i - 1);
    int k = i - 1;
    for (int j = i; j <= n; ++j) {
      if (t >= q(j)) continue;
      t = q(j);
      k = j;
    }
    if (k == i - 1) continue;
    q(k) = q(i - 1);
    q(i - 1) = t;
    if (wntv)
      for (int j = 1; j <= nrv; ++j) std::swap(v(j, i - 1), v(j, k));
  }
}

}  // namespace

void householder_construct(int lpivot, int l1, int m, double* u, int iue, double& up, double* c,
                           int ice, int icv, int ncv) {
  householder(1, lpivot, l1, m, u, iue, up, c, ice, icv, ncv);
}

void householder_apply(int lpivot, int l1, int m, const double* u, int iue, double up, double* c,
                       int ice, int icv, int ncv) {
  // Mode 2 only reads u and up.
  householder(2, lpivot, l1, m, const_cast<double*>(u), iue, up, c, ice, icv, ncv);
}

void givens_construct(double a, double b, double& c, double& s, double& sig) {
  if (std::fabs(a) > std::fabs(b)) {
    const double xr = b / a;
    const double yr = std::sqrt(1.0 + xr * xr);
    c = std::copysign(1.0 / yr, a);
    s = c * xr;
    sig = std::fabs(a) * yr;
    return;
  }
  if (b != 0.0) {
    const double xr = a / b;
    const double yr = std::sqrt(1.0 + xr * xr);
    s = std::copysign(1.0 / yr, b);
    c = s * xr;
    sig = std::fabs(b) * yr;
    return;
  }
  sig = 0.0;
  c = 0.0;
  s = 1.0;
}

void givens_apply(double c, double s, double& x, double& y) {
  const double xr = c * x + s * y;
  y = -s * x + c * y;
  x = xr;
}

int svd_decompose(double* a1, int lda, int rows, int cols, double* s1, double* work1) {
  if (rows <= 0 || cols <= 0 || lda < std::max(rows, cols)) return kSvdBadArguments;
  auto at = [&](int r, int c) { return a1 + static_cast<long>(c - 1) * lda + (r - 1); };
  auto a = [&](int r, int c) -> double& { return *at(r, c); };
  auto s = [&](int i) -> double& { return s1[i - 1]; };
  double* e1 = work1;            // superdiagonal of the bidiagonal matrix
  double* up1 = work1 + cols;    // the pivot quantities of the right transformations
  auto up = [&](int i) -> double& { return up1[i - 1]; };
  const int n1 = cols;
  const int m1 = rows;

  // Pack the non-zero columns to the left; the vacated column n records the original number
  // of the zero column it now stands for.
  int n = n1;
  for (int j = n1; j >= 1; --j) {
    bool zero = true;
    for (int i = 1; i <= m1 && zero; ++i) zero = a(i, j) == 0.0;
    if (!zero) continue;
    if (j != n)
      for (int i = 1; i <= m1; ++i) a(i, j) = a(i, n);
    a(1, n) = j;
    --n;
  }

  int ns = 0;
  if (n > 0) {
    // Pack the non-zero rows to the top, until n non-zero rows are found.
    int m = m1;
    int i = 1;
    while (i <= n && i < m) {
      bool zero = a(i, i) == 0.0;
      for (int j = 1; j <= n && zero; ++j) zero = a(i, j) == 0.0;
      if (!zero) {
        ++i;
        continue;
      }
      for (int j = 1; j <= n; ++j) a(i, j) = a(m, j);
      if (m <= n)
        for (int j = 1; j <= n; ++j) a(m, j) = 0.0;
      --m;
    }

    // Householder reduction to upper bidiagonal form: from the left on the columns, from the
    // right on the rows.
    const int l = std::min(m, n);
    for (int j = 1; j <= l; ++j) {
      double t = 0.0;
      if (j < m) householder_construct(j, j + 1, m, at(1, j), 1, t, at(1, j + 1), 1, lda, n - j);
      if (j < n - 1)
        householder_construct(j + 1, j + 2, n, at(j, 1), lda, up(j), at(j + 1, 1), lda, 1, m - j);
    }
    for (int j = 2; j <= l; ++j) {
      s(j) = a(j, j);
      e1[j - 1] = a(j - 1, j);
    }
    s(1) = a(1, 1);
    ns = n;
    if (m < n) {
      ns = m + 1;
      s(ns) = 0.0;
      e1[ns - 1] = a(m, m + 1);
    }

    // The product of the right transformations, built up in place in the first n rows.
    for (int k = 1; k <= n; ++k) {
      const int r = n + 1 - k;
      if (r <= std::min(m, n - 2))
        householder_apply(r + 1, r + 2, n, at(r, 1), lda, up(r), at(1, r + 1), 1, lda, n - r);
      for (int j = 1; j <= n; ++j) a(r, j) = 0.0;
      a(r, r) = 1.0;
    }

    bidiagonal_qr(s1, e1, ns, a1, lda, n);
  }

  for (int j = ns + 1; j <= n; ++j) s(j) = 0.0;
  if (n == n1) return kSvdOk;
  // Bring the zero columns back: their rows of V follow the record of the packing.
  for (int j = n + 1; j <= n1; ++j) {
    s(j) = a(1, j);
    for (int i = 1; i <= n; ++i) a(i, j) = 0.0;
  }
  for (int k = n + 1; k <= n1; ++k) {
    const int i = static_cast<int>(s(k));
    s(k) = 0.0;
    for (int j = 1; j <= n1; ++j) {
      a(k, j) = a(i, j);
      a(i, j) = 0.0;
    }
    a(i, k) = 1.0;
  }
  return kSvdOk;
}

}  // namespace pelmar
