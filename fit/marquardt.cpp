#include "fit/marquardt.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <span>
#include <vector>

#include "common/fit_control.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "numerics/cholesky.h"
#include "fit/fit_control.h"
#include "fit/parameter_line_search.h"
#include "fit/minimiser_work.h"
#include "fit/normal_equations.h"
#include "common/parameter_table.h"
#include "fit/single_precision.h"
#include "fit/stop_tests.h"
#include "common/repaint.h"

namespace pelmar {

namespace {

constexpr float kLambdaFloor = 1e-4f;
constexpr float kLambdaLimit = 10000.0f;
// The correction attempts of one approximation.  Lambda grows tenfold from at least the smallest
// float to kLambdaLimit in far fewer; the cap ends an approximation whose shift keeps being put
// back (a Cholesky tolerance of 1 or more makes every pivot small) with a method failure.
constexpr int kMaxCorrectionAttempts = 200;
constexpr float kStepLimitFloor = 1e-5f;

std::size_t at(int m) { return static_cast<std::size_t>(m); }

// Work arrays of one approximation, kept between calls so their storage is reused.  The normal
// equations are formed only over the free parameters that are not linked: a fixed or a linked
// parameter has a unit diagonal, a zero row and a zero correction (a linked one's derivatives
// go to its source, and its value and error are copied from there), so leaving it out changes
// no value.
struct IterationWork {
  std::vector<int> free_pos;      // per packed index: position among the solved ones, or -1
  std::vector<int> free_index;    // per solved position: packed index
  std::vector<double> h;          // scaled normal matrix, packed upper triangle
  std::vector<double> r;          // its Cholesky factor
  std::vector<double> e;          // gradient (scaled)
  std::vector<double> s;          // scale factors
  std::vector<double> dhat;       // scaled correction
  std::vector<double> y;          // work vector
  std::vector<double> delta;      // correction, per packed index
  std::vector<double> delta_newton;
  std::vector<int> destination;   // per packed index: solved position receiving its derivative
  std::vector<int> envelope;      // of H, and so of R above it (packed_envelope)
  // Per column c = 1..: the first row of H the sums can reach (a spectrum's derivatives meet its
  // own positions only), so that rows above it stay zero; and that of the approximation before,
  // whose elements are the only ones to clear for the next sums.
  std::vector<int> zero_above;
  std::vector<int> written_from;
};

IterationWork g_work;

void give_up(const ReportCallback& report) {
  fit_control.stop_code = kStopFactorizationFailure;
  if (report) report();
  copy_stop_settings();
}

bool allocate(IterationWork& iw, const MinimiserWork& w) {
  try {
    iw.free_pos.assign(at(w.nt), -1);
    iw.free_index.clear();
    for (int m = 0; m < w.nt; ++m) {
      if (!w.free(m) || w.links[at(m)] > 0) continue;
      iw.free_pos[at(m)] = static_cast<int>(iw.free_index.size());
      iw.free_index.push_back(m);
    }
    const int nf = static_cast<int>(iw.free_index.size());
    iw.r.resize(packed_length(nf));
    iw.e.assign(at(nf), 0.0);
    iw.s.assign(at(nf), 1.0);
    iw.dhat.resize(at(nf));
    iw.y.resize(at(nf));
    iw.delta.assign(at(w.nt), 0.0);
    iw.delta_newton.assign(at(w.nt), 0.0);
    // A linked slot's derivative goes to its source, a free one's to itself.
    iw.destination.assign(at(w.nt), -1);
    for (int m = 0; m < w.nt; ++m) {
      if (w.links[at(m)] > 0)
        iw.destination[at(m)] = iw.free_pos[at(w.link_target(m))];
      else if (w.free(m))
        iw.destination[at(m)] = iw.free_pos[at(m)];
    }
    iw.zero_above.resize(at(nf) + 1);
    for (int c = 0; c <= nf; ++c) iw.zero_above[at(c)] = c;
    for (int k = 0; k < w.nspec; ++k) {
      const auto slots = std::span<const int>(iw.destination).subspan(at(k * w.npar), at(w.npar));
      int least = nf;
      for (int dest : slots)
        if (dest >= 0) least = std::min(least, dest);
      for (int dest : slots)
        if (dest >= 0) iw.zero_above[at(dest + 1)] = std::min(iw.zero_above[at(dest + 1)], least + 1);
    }
    // H starts at zero: outside the rows the approximation before could write it still is.
    const std::size_t length = packed_length(nf);
    if (iw.h.size() == length && iw.written_from.size() == at(nf) + 1) {
      for (int c = 1; c <= nf; ++c) {
        double* column = iw.h.data() + packed_index(1, c);
        std::fill(column + iw.written_from[at(c)] - 1, column + c, 0.0);
      }
    } else {
      iw.h.assign(length, 0.0);
    }
    iw.written_from = iw.zero_above;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Scales H to a unit diagonal and e with it.
void scale_normal_equations(IterationWork& iw) {
  const int nf = static_cast<int>(iw.free_index.size());
  for (int a = 1; a <= nf; ++a) {
    double& diagonal = iw.h[packed_index(a, a)];
    const double d = diagonal > 0.0 ? std::sqrt(diagonal) : 0.0;
    diagonal = 1.0;
    if (d == 0.0) {
      iw.s[at(a - 1)] = 1.0;
      continue;
    }
    iw.s[at(a - 1)] = d;
    iw.e[at(a - 1)] /= d;
    // A zero stays the same zero (every scale is positive), so only the others are divided: a
    // series of independent spectra has mostly zeros above the diagonal.
    double* column = iw.h.data() + packed_index(1, a);
    for (int b = iw.zero_above[at(a)]; b < a; ++b)
      if (column[b - 1] != 0.0) column[b - 1] = column[b - 1] / iw.s[at(b - 1)] / d;
  }
}

// Factorizes H + lambda*I and reacts to the status; false when the factorization gave up.
bool factorize(IterationWork& iw) {
  MinimiserState& ms = minimiser_state;
  const int nf = static_cast<int>(iw.free_index.size());
  int status = kCholeskyOk;
  cholesky_shifted(iw.h.data(), nf, iw.r.data(), ms.lambda, ms.cholesky_tol, status, &iw.envelope, &iw.zero_above);
  if (status == kCholeskySmallPivot) {
    // Small pivot: shift by the tolerance once; a second small pivot is accepted as it is.
    ms.lambda = ms.cholesky_tol;
    status = kCholeskyOk;
    cholesky_shifted(iw.h.data(), nf, iw.r.data(), ms.lambda, ms.cholesky_tol, status, &iw.envelope,
                     &iw.zero_above);
    if (status == kCholeskySmallPivot) status = kCholeskyOk;
  }
  if (status == kCholeskyFailed) return false;
  if (status == kCholeskyShifted) {
    repaint_status_strip(kDisplaySingularMatrix);
    ms.marquardt_on = true;
  }
  return true;
}

// Solves for the scaled correction, forms delta and returns g0, the slope of the objective's
// linear model along the correction (half of it).
double solve_correction(IterationWork& iw) {
  const int nf = static_cast<int>(iw.free_index.size());
  std::copy(iw.e.begin(), iw.e.end(), iw.dhat.begin());
  if (nf > 0) cholesky_solve_envelope(iw.dhat.data(), nf, iw.r.data(), iw.r.size(), iw.envelope, 3);
  double g0 = 0.0;
  for (int a = 0; a < nf; ++a) g0 -= iw.dhat[at(a)] * iw.e[at(a)];
  std::fill(iw.delta.begin(), iw.delta.end(), 0.0);
  for (int a = 0; a < nf; ++a)
    iw.delta[at(iw.free_index[at(a)])] = iw.dhat[at(a)] / iw.s[at(a)];
  return g0;
}

// lambda from the current correction: |s*delta|^2 / |R^-T (s*delta)|^2, at least lambda_min.
float first_marquardt_lambda(IterationWork& iw, float lambda_min) {
  const int nf = static_cast<int>(iw.free_index.size());
  double a = 0.0;
  for (int p = 0; p < nf; ++p) {
    iw.y[at(p)] = iw.s[at(p)] * iw.delta[at(iw.free_index[at(p)])];
    a += iw.y[at(p)] * iw.y[at(p)];
  }
  if (nf > 0) cholesky_solve_envelope(iw.y.data(), nf, iw.r.data(), iw.r.size(), iw.envelope, 2);
  double b = 0.0;
  for (int p = 0; p < nf; ++p) b += iw.y[at(p)] * iw.y[at(p)];
  const float lambda = b != 0.0 ? to_single(a / b) : lambda_min;
  return std::max(lambda, lambda_min);
}

// Diagonal entry a (1-based) of (R^T R)^-1: |R^-T e_a|^2, by forward substitution from row a.
// first is the envelope of R: an element i whose column has no non-zero element in the rows
// a..reach that can hold a non-zero y is 0, and is left out of the sum; once no column from i on
// (lowest_first, their least first row) reaches that far, neither are the rest.
double inverse_diagonal(IterationWork& iw, const std::vector<int>& first, const std::vector<int>& lowest_first, int a) {
  const int nf = static_cast<int>(iw.free_index.size());
  double sum = 0.0;
  int reach = a;
  for (int i = a; i <= nf; ++i) {
    if (i > a && lowest_first[at(i)] > reach) break;
    const int from = std::max(a, first[at(i)]);
    if (i > a && from > reach) {
      iw.y[at(i - 1)] = 0.0;
      continue;
    }
    const double* column = iw.r.data() + packed_index(1, i);
    double v = i == a ? 1.0 : 0.0;
    for (int k = from; k < i; ++k) v -= column[k - 1] * iw.y[at(k - 1)];
    v /= column[i - 1];
    iw.y[at(i - 1)] = v;
    sum += v * v;
    reach = i;
  }
  return sum;
}

// New error estimates of the free parameters, written back into the parameter table.
void estimate_errors(IterationWork& iw, MinimiserWork& w, float f0) {
  const MinimiserState& ms = minimiser_state;
  const double f = fit_control.objective;
  const int n = fit_control.point_count;
  const int nf = static_cast<int>(iw.free_index.size());
  // An estimate of 0 would make the parameter fixed from here on (and in the file written after
  // the run); one that is 0 or not finite (a residual sum of 0) leaves the estimate it had.
  auto set_estimate = [&w](int m, double estimate) {
    const float e = to_single(estimate);
    if (e > 0.0f && std::isfinite(e)) w.errors[at(m)] = e;
  };
  if (ms.lambda >= 1.0f) {
    if (n > ms.free_count && f0 > 0.0f && f >= 0.0) {
      const double factor = std::sqrt(f / f0);
      for (int m : iw.free_index) set_estimate(m, w.errors[at(m)] * factor);
    }
  } else {
    const double sigma = n > ms.free_count ? std::sqrt(std::max(f, 0.0) / (n - ms.free_count))
                                           : 1.0;
    // R is H above the envelope of H, and so zero above zero_above.
    const std::vector<int> first = packed_envelope(iw.r.data(), nf, iw.zero_above);
    const std::vector<int> lowest_first = least_first_rows(first, nf);
    for (int a = 1; a <= nf; ++a) {
      const double x = inverse_diagonal(iw, first, lowest_first, a);
      set_estimate(iw.free_index[at(a - 1)], sigma * std::sqrt(std::fabs(x)) / iw.s[at(a - 1)]);
    }
  }
  write_packed_errors(w, w.errors);
}

}  // namespace

void fit_iteration(const ValueCallback& value, const DerivativeCallback& derivatives,
                   const ReportCallback& report) {
  FitControl& fc = fit_control;
  MinimiserState& ms = minimiser_state;
  MinimiserWork& w = minimiser_work;
  IterationWork& iw = g_work;

  pack_parameters(w, fc.approximation_no == fc.a0);
  const float f0 = fc.objective;
  ++fc.approximation_no;
  for (int k = 1; k <= w.nspec; ++k) ++parameter_table.approximation(k);

  const float lambda_min = std::max(0.5f * ms.lambda, kLambdaFloor);
  ms.lambda = 0.0f;
  ms.marquardt_on = false;
  fc.lambda_shown = 1.0f;

  if (!allocate(iw, w)) {
    give_up(report);
    return;
  }
  if (!form_normal_equations(w, iw.destination, static_cast<int>(iw.free_index.size()), iw.h, iw.e, value,
                             derivatives)) {
    give_up(report);
    return;
  }
  scale_normal_equations(iw);

  // The correction loop: an undamped attempt first, then Marquardt corrections with growing
  // lambda; with CNTRL2 != 0 a successful Newton attempt is compared with one Marquardt attempt.
  enum class State { Open, ComparisonPending, Rerun };
  State state = State::Open;
  float last_step_limit = kBigValue;   // no search: no bound test
  float f_newton = 0.0f;
  double g0_newton = 0.0;
  for (int attempt = 1;; ++attempt) {
    if (attempt > kMaxCorrectionAttempts) {
      fc.stop_code = kStopMethodFailure;
      break;
    }
    if (!factorize(iw)) {
      give_up(report);
      return;
    }
    const double g0 = solve_correction(iw);
    bool accept = false;
    if (g0 < 0.0) {
      const int backtracks = ms.marquardt_on ? 0 : 1;
      LineSearchResult ls =
          bounded_line_search(value, w, iw.delta, f0, 2.0 * g0, 1.0f, backtracks);
      last_step_limit = ls.step_limit;
      ms.step_length = ls.step;
      if (state == State::Open) {
        if (ls.result == 0) {
          if (ms.newton_accept || ms.marquardt_on) {
            accept = true;
          } else {
            f_newton = fc.objective;
            iw.delta_newton = iw.delta;
            g0_newton = g0;
            state = State::ComparisonPending;
          }
        }
      } else if (std::isgreater(f_newton, fc.objective)) {
        accept = true;   // the Marquardt correction reached a lower objective
      } else {
        state = State::Rerun;
        iw.delta = iw.delta_newton;
        ls = bounded_line_search(value, w, iw.delta, f0, 2.0 * g0_newton, 1.0f, 0);
        last_step_limit = ls.step_limit;
        ms.step_length = ls.step;
        accept = true;
      }
    }
    if (accept) break;
    // Marquardt control.
    if (!ms.marquardt_on) {
      ms.marquardt_on = true;
      ms.lambda = first_marquardt_lambda(iw, lambda_min);
    } else if (ms.lambda > kLambdaLimit) {
      fc.stop_code = kStopMethodFailure;
      break;
    } else {
      ms.lambda = to_single(10.0 * ms.lambda);
    }
  }

  estimate_errors(iw, w, f0);
  update_q_r(w.errors, iw.delta, f0);
  fc.q_value = fc.q_value / (1.0f + ms.lambda);
  if (last_step_limit < kStepLimitFloor) fc.stop_code = kStopBounds;
  check_stop();
  set_method_label();
  if (report) report();
  if (fc.stop_code != kStopNone) copy_stop_settings();
}

void set_method_label() {
  FitControl& fc = fit_control;
  const MinimiserState& ms = minimiser_state;
  if (!ms.marquardt_on) {
    fc.method_label = ms.lambda > 0.0f ? kLabelNewtonShifted : kLabelNewton;
    fc.lambda_shown = ms.step_length;
  } else {
    fc.method_label = kLabelMarquardt;
    fc.lambda_shown = ms.lambda;
  }
}

}  // namespace pelmar
