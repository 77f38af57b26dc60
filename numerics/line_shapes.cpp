// Line shapes in velocity and Fourier space.  Each routine keeps the exponential (or the sine and
// cosine) of its last call, per thread, and recomputes it only when an input it depends on
// changes, since the passes ask for the value and then every derivative at one frequency or
// point.  The kept values depend only on the arguments, so every result does too.
#include "numerics/line_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace pelmar {
namespace {

// Any NaN falls through both comparisons, so it counts as sign 0 just like zero.
double sign_of(double v) { return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0); }

// exp(e) for an exponent e <= 0, exactly 0 at or below the cut.
double cut_exp(double e) { return e > -kShapeExponentCut ? std::exp(e) : 0.0; }

// The decay factor of a Lorentzian transform at frequency t for width G: e = −π|G||t| and exp(e).
struct DecayFactor {
  bool valid = false;
  double width = 0.0;
  float t = 0.0f;
  double e = 0.0;
  double factor = 0.0;

  // The comparisons are exact, so only an identical width and frequency reuse the factor; a NaN
  // never matches and is recomputed each time. The valid flag keeps the zero-initialised fields
  // from posing as a cached width 0 at frequency 0.
  void update(double g, float freq) {
    if (valid && width == g && t == freq) return;
    valid = true;
    width = g;
    t = freq;
    // The sign of the width is dropped here; callers that differentiate by the width multiply by
    // sign_of themselves.
    e = -kPi * std::fabs(g) * std::fabs(static_cast<double>(freq));
    factor = cut_exp(e);
  }
};

}  // namespace

// Mode 0 is the value v, 1 its slope by the width (q scales as 1/g², so dq/dg = −2q/g), 2 the
// slope by the amplitude, and 3 the slope by the position; any other mode gives 0.
double gaussian_line(int mode, const ShapeRecord& record, float x) {
  thread_local struct {
    bool valid = false;
    float x = 0.0f, x0 = 0.0f, g = 0.0f;
    double u = 0.0, q = 0.0, e = 0.0;
  } cache;
  // A zero width gives 0 in every mode before the divisions by the width, and the cache is left
  // untouched.
  if (record.width == 0.0f) return 0.0;
  // The amplitude is not part of the key: it only multiplies the kept exponential afterwards.
  if (!cache.valid || cache.x != x || cache.x0 != record.position || cache.g != record.width) {
    cache.valid = true;
    cache.x = x;
    cache.x0 = record.position;
    cache.g = record.width;
    cache.u = (static_cast<double>(x) - record.position) / record.width;
    cache.q = kFourLn2 * cache.u * cache.u;
    // At or beyond the cut the exponential is exactly 0, so far tails and all their slopes are
    // exactly zero.
    cache.e = cache.q < kShapeExponentCut ? std::exp(-cache.q) : 0.0;
  }
  const double g = record.width;
  const double v = record.amplitude * cache.e;
  switch (mode) {
    case 0: return v;
    case 1: return 2.0 * v * cache.q / g;
    case 2: return cache.e;
    case 3: return kEightLn2 * v * cache.u / g;
    default: return 0.0;
  }
}

// The value is a/(1 + h²) with h = 2(x − x0)/g. With the correction on, g grows by c times the
// squared distance of x0 from the middle. Example: x = x0 + g/2 gives h = 1, r = 0.5, the value
// a/2.
LorentzianModes lorentzian_line_modes(const LorentzianRecord& line, const WidthCorrection& correction,
                                      float x, bool derivatives) {
  LorentzianModes m;
  const double g0 = line.width;
  const double a = line.intensity;
  const double x0 = line.position;
  const double c = line.width_correction;
  const bool corrected = correction.on;
  const double offset = corrected ? x0 - correction.middle : 0.0;
  const double s = offset * offset;
  const double g = corrected ? g0 + c * s : g0;
  // A zero effective width returns the modes as constructed, with no division by zero.
  if (g == 0.0) return m;
  const double inverse_g = 1.0 / g;
  const double dx = static_cast<double>(x) - x0;
  const double h = 2.0 * dx * inverse_g;
  // r = 1/(1 + h²) written so that no square of a huge h is formed.
  const double r = std::fabs(h) < 1e150 ? 1.0 / (1.0 + h * h) : 0.0;
  m.mode[0] = a * r;
  // Without derivatives only the value entry is filled in.
  if (!derivatives) return m;
  const double hr = h * r;
  const double width_slope = 2.0 * a * hr * hr * inverse_g;   // ∂/∂G
  m.mode[kLorentzianWidth] = width_slope;
  m.mode[kLorentzianIntensity] = r;
  // With dh/dx0 = −(2 + h·2c·offset)/g, the chain rule through r = 1/(1 + h²) gives 4a·h·r²·(g +
  // 2c·offset·dx)/g².
  m.mode[kLorentzianPosition] = 4.0 * a * hr * r * (g + 2.0 * c * offset * dx) * inverse_g * inverse_g;
  m.mode[kLorentzianWidthCorrection] = width_slope * s;
  return m;
}

LorentzianModes periodic_lorentzian_line_modes(const LorentzianRecord& line, const WidthCorrection& correction,
                                               float x, double period, bool derivatives) {
  // A zero, NaN or infinite period falls back to the plain Lorentzian.
  if (!(period != 0.0) || !std::isfinite(period)) return lorentzian_line_modes(line, correction, x, derivatives);
  LorentzianModes m;
  const double g0 = line.width;
  const double a = line.intensity;
  const double x0 = line.position;
  const double c = line.width_correction;
  const double offset = correction.on ? x0 - correction.middle : 0.0;
  const double s = offset * offset;
  const double g = correction.on ? g0 + c * s : g0;
  if (g == 0.0) return m;
  constexpr double pi = std::numbers::pi;
  const double p = std::fabs(period);
  // The absolute width is used, so a negative width has the same shape; the slopes restore the
  // sign through sign_of(g).
  const double alpha = 0.5 * pi * std::fabs(g) / p;
  const double beta = pi * (static_cast<double>(x) - x0) / p;
  // The shape Φ(α, β) and its slopes.  A line many periods wide is the constant α, to which the
  // closed form tends long before its hyperbolic functions would overflow.
  constexpr double kWide = 20.0;
  double shape = alpha, by_alpha = 1.0, by_beta = 0.0;
  // At β = 0 the shape is α·coth α, and coth 20 differs from 1 by about 8e-18, below double
  // rounding. The constant α is therefore the closed form to the last bit.
  if (alpha < kWide) {
    const double sh = std::sinh(alpha), ch = std::cosh(alpha);
    const double sb = std::sin(beta);
    const double d = sh * sh + sb * sb;
    const double n = alpha * sh * ch;
    shape = n / d;
    // This is the quotient rule: the numerator's α-derivative is sinh·cosh + α(cosh² + sinh²), and
    // the denominator's is 2·sinh·cosh.
    by_alpha = ((sh * ch + alpha * (ch * ch + sh * sh)) * d - 2.0 * n * sh * ch) / (d * d);
    by_beta = -n * std::sin(2.0 * beta) / (d * d);
  }
  m.mode[0] = a * shape;
  if (!derivatives) return m;
  const double width_slope = a * by_alpha * sign_of(g) * 0.5 * pi / p;  // ∂/∂G
  m.mode[kLorentzianWidth] = width_slope;
  m.mode[kLorentzianIntensity] = shape;
  // The position enters through β (∂β/∂x0 = −π/p) and, with the correction, through g (∂g/∂x0 =
  // 2c·offset).
  m.mode[kLorentzianPosition] = -a * by_beta * pi / p + width_slope * 2.0 * c * offset;
  m.mode[kLorentzianWidthCorrection] = width_slope * s;
  return m;
}

// All modes are computed through lorentzian_line_modes with its default derivatives argument, and
// one entry is picked.
double lorentzian_line(int mode, const LorentzianRecord& line, const WidthCorrection& correction,
                       float x) {
  if (mode < 0 || mode > kLorentzianModes) return 0.0;
  return lorentzian_line_modes(line, correction, x).mode[static_cast<std::size_t>(mode)];
}

// The factor is amplitude·e^(2πi·t·x0). Mode 0 is the value, 1 the slope by the amplitude, 2 the
// slope by the position. Any other combination of mode and part gives 0. The cache holds only cos
// and sin, so a new amplitude reuses them.
double phase_factor(int mode, int part, float amplitude, float position, float t) {
  thread_local struct {
    bool valid = false;
    float t = 0.0f, x0 = 0.0f;
    double c = 1.0, s = 0.0;
  } cache;
  if (!cache.valid || cache.t != t || cache.x0 != position) {
    cache.valid = true;
    cache.t = t;
    cache.x0 = position;
    const double arg = kTwoPi * static_cast<double>(t) * static_cast<double>(position);
    cache.c = std::cos(arg);
    cache.s = std::sin(arg);
  }
  const double a = amplitude;
  const double w = kTwoPi * static_cast<double>(t);
  if (mode == 0 && part == kRealPart) return a * cache.c;
  if (mode == 0 && part == kImaginaryPart) return a * cache.s;
  if (mode == 1 && part == kRealPart) return cache.c;
  if (mode == 1 && part == kImaginaryPart) return cache.s;
  if (mode == 2 && part == kRealPart) return -a * w * cache.s;
  if (mode == 2 && part == kImaginaryPart) return a * w * cache.c;
  return 0.0;
}

// Mode m takes phase mode max(m − 1, 0), so modes 0 and 1 use the value, 2 the amplitude slope and
// 3 the position slope. Example: at t = 0 the value is 0.5π|G|·amplitude.
double lorentzian_ft(int mode, int part, const ShapeRecord& record, float t) {
  thread_local DecayFactor decay;
  const double p = phase_factor(std::max(mode - 1, 0), part, record.amplitude, record.position, t);
  decay.update(record.width, t);
  const double half = 0.5 * decay.factor;
  if (mode == 1) {
    if (record.width == 0.0f) return 0.0;
    // d/dG of |G|·e^(−π|G||t|) is sign(G)·e^(−π|G||t|)·(1 − π|G||t|), which is sign(G)·factor·(1 +
    // e).
    return sign_of(record.width) * kPi * (1.0 + decay.e) * half * p;
  }
  return half * kPi * std::fabs(static_cast<double>(record.width)) * p;
}

// Modes 0 value, 1 width, 2 intensity, 3 position and 5 width correction; any other mode gives 0.
double lorentzian_ft_variable_width(int mode, int part, const LorentzianRecord& line,
                                    const WidthCorrection& correction, float t) {
  thread_local DecayFactor decay;
  const float a = line.intensity;
  const float x0 = line.position;
  const double c = line.width_correction;
  const bool corrected = correction.on;
  const double offset = corrected ? static_cast<double>(x0) - correction.middle : 0.0;
  const double s = offset * offset;
  const double g = corrected ? line.width + c * s : line.width;
  decay.update(g, t);
  const double half = 0.5 * decay.factor;
  const double width_slope = g == 0.0 ? 0.0 : sign_of(g) * kPi * (1.0 + decay.e) * half;
  const double d = half * kPi * std::fabs(g);
  switch (mode) {
    case 1: return width_slope * phase_factor(0, part, a, x0, t);
    case 3: {
      const double p = phase_factor(2, part, a, x0, t);
      if (!corrected) return d * p;
      // With the correction, the position also moves the width, adding the width slope times
      // ∂g/∂x0 = 2c·offset.
      return d * p + width_slope * 2.0 * c * offset * phase_factor(0, part, a, x0, t);
    }
    case 5: return width_slope * s * phase_factor(0, part, a, x0, t);
    case 0: return d * phase_factor(0, part, a, x0, t);
    case 2: return d * phase_factor(1, part, a, x0, t);
    default: return 0.0;
  }
}

// Unlike lorentzian_ft there is no |G| prefactor: the value is the bare decay times the phase, so
// mode 1 is −π|t|·sign(G) times that.
double lorentzian_ft_decay(int mode, int part, const ShapeRecord& record, float t) {
  thread_local DecayFactor decay;
  const double p = phase_factor(std::max(mode - 1, 0), part, record.amplitude, record.position, t);
  decay.update(record.width, t);
  if (mode == 1) {
    if (record.width == 0.0f) return 0.0;
    return -kPi * std::fabs(static_cast<double>(t)) * sign_of(record.width) * decay.factor * p;
  }
  return decay.factor * p;
}

double gaussian_ft(int mode, int part, const ShapeRecord& record, float t) {
  thread_local struct {
    bool valid = false;
    float g = 0.0f, t = 0.0f;
    double a = 0.0, e = 0.0;
  } cache;
  const double p = phase_factor(std::max(mode - 1, 0), part, record.amplitude, record.position, t);
  if (!cache.valid || cache.g != record.width || cache.t != t) {
    cache.valid = true;
    cache.g = record.width;
    cache.t = t;
    const double tt = t;
    // Here a = −K·G·t², so e = exp(a·G) = exp(−K·G²·t²), and its slope by G is 2a·e, as returned
    // for mode 1.
    cache.a = -kPiSquaredOverFourLn2 * record.width * tt * tt;
    cache.e = cut_exp(cache.a * record.width);
  }
  if (mode == 1) return 2.0 * cache.a * cache.e * p;
  return cache.e * p;
}

// The phase is cos 0 = 1 at position 0 with unit amplitude, so only the real part carries the
// Gaussian decay.
double line_ft(int mode, int part, float width, float t) {
  if (part == kImaginaryPart) return 0.0;
  return gaussian_ft(mode, kRealPart, ShapeRecord{width, 1.0f, 0.0f}, t);
}

// The value is the Gaussian transform times the Lorentzian decay, with the area carried by the
// Lorentzian. Each slope differentiates one factor. The area slope is g0·l2, since l2 is the bare
// decay.
double voigt_ft(int mode, int part, const SourceLine& source, float t) {
  thread_local struct {
    bool valid = false;
    SourceLine line;
    float t = 0.0f;
    double g0 = 0.0, g1 = 0.0, l0 = 0.0, l1 = 0.0, l2 = 0.0;
  } cache;
  if (part == kImaginaryPart) return 0.0;
  // Only the area, the two widths and t form the key; other fields of the source line do not
  // trigger a recomputation.
  if (!cache.valid || cache.t != t || cache.line.area != source.area ||
      cache.line.gaussian_width != source.gaussian_width ||
      cache.line.lorentzian_width != source.lorentzian_width) {
    cache.valid = true;
    cache.line = source;
    cache.t = t;
    const ShapeRecord gaussian{source.gaussian_width, 1.0f, 0.0f};
    const ShapeRecord lorentzian{source.lorentzian_width, source.area, 0.0f};
    cache.g0 = gaussian_ft(0, kRealPart, gaussian, t);
    cache.g1 = gaussian_ft(1, kRealPart, gaussian, t);
    cache.l0 = lorentzian_ft_decay(0, kRealPart, lorentzian, t);
    cache.l1 = lorentzian_ft_decay(1, kRealPart, lorentzian, t);
    cache.l2 = lorentzian_ft_decay(2, kRealPart, lorentzian, t);
  }
  switch (mode) {
    case kSourceValue: return cache.g0 * cache.l0;
    case kSourceByLorentzianWidth: return cache.g0 * cache.l1;
    case kSourceByArea: return cache.g0 * cache.l2;
    case kSourceByGaussianWidth: return cache.g1 * cache.l0;
    default: return 0.0;
  }
}

}  // namespace pelmar
