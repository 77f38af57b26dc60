// The line shapes of the spectrum model: Lorentzian and Gaussian lines in velocity space, and the
// Fourier transforms of the Lorentzian line, of the Gaussian position distribution and of the
// source line, each with its derivatives by the entries of its record.
#pragma once

#include <array>

namespace pelmar {

// The parts of a complex value.
inline constexpr int kRealPart = 1;
inline constexpr int kImaginaryPart = 2;

// The constants of the shapes, each the nearest single-precision value.
inline constexpr double kPi = 3.1415927410125732;
inline constexpr double kTwoPi = 6.2831854820251465;
inline constexpr double kFourLn2 = 2.7725887298583984;
inline constexpr double kEightLn2 = 5.545177459716797;
inline constexpr double kPiSquaredOverFourLn2 = 3.5597074031829834;

// An exponent at or beyond this magnitude makes the exponential exactly 0.
inline constexpr double kShapeExponentCut = 180.0;

// A line given by width (FWHM) G, amplitude A (peak height or area, as the routine says) and
// position x0.
struct ShapeRecord {
  float width = 0.0f;
  float amplitude = 0.0f;
  float position = 0.0f;
};

// A Lorentzian line of the model: FWHM G0, peak height A, position x0 and the coefficient c of
// its width correction.  Its derivative modes are the entry numbers below.
struct LorentzianRecord {
  float width = 0.0f;
  float intensity = 0.0f;
  float position = 0.0f;
  float width_correction = 0.0f;
};
inline constexpr int kLorentzianWidth = 1;
inline constexpr int kLorentzianIntensity = 2;
inline constexpr int kLorentzianPosition = 3;
inline constexpr int kLorentzianWidthCorrection = 5;
inline constexpr int kLorentzianModes = 5;

// The width correction G = G0 + c·(x0 − middle)², when on.
struct WidthCorrection {
  bool on = false;
  double middle = 0.0;
};

// Derivative modes m of a ShapeRecord: 1 width, 2 amplitude, 3 position; of a LorentzianRecord:
// the entry m.  Mode 0 is the value.  Parts: kRealPart, kImaginaryPart.
//
// The inputs are single precision as the records hold them; the shapes are formed in double
// precision.  A line of width 0 contributes 0 (velocity space) and its width derivative is 0.

// A·exp(−4 ln 2·u²), u = (x − x0)/G, A the peak height.
double gaussian_line(int mode, const ShapeRecord& record, float x);

// A/(1 + h²), h = 2(x − x0)/G with G = G0 + c·(x0 − x_mid)² when the width correction is on;
// modes 1, 2, 3 and 5, others 0.
double lorentzian_line(int mode, const LorentzianRecord& line, const WidthCorrection& correction,
                       float x);

// lorentzian_line's value (mode[0]) and, when asked, its derivatives by every entry (mode[m]) in
// one evaluation.
struct LorentzianModes {
  std::array<double, kLorentzianModes + 1> mode{};
};
LorentzianModes lorentzian_line_modes(const LorentzianRecord& line, const WidthCorrection& correction,
                                      float x, bool derivatives = true);

// lorentzian_line_modes of the line repeated with period P, Σₙ L(x − n·P), in closed form: with
// α = π|G|/(2P) and β = π(x − x0)/P the sum is A·α·sinh α·cosh α/(sinh²α + sin²β).  A period of
// 0 (or not finite) gives the single line.
LorentzianModes periodic_lorentzian_line_modes(const LorentzianRecord& line, const WidthCorrection& correction,
                                               float x, double period, bool derivatives = true);

// Real or imaginary part of A·e^(i2πt·x0); mode 1 the derivative by A, mode 2 by x0.
double phase_factor(int mode, int part, float amplitude, float position, float t);

// Fourier transform ∫ L(x) e^(i2πtx) dx of the Lorentzian line of peak height A and FWHM G:
// (π|G|/2)·e^(−π|G·t|)·A·e^(i2πt·x0).
double lorentzian_ft(int mode, int part, const ShapeRecord& record, float t);

// As lorentzian_ft for a line record, with the width corrected as in lorentzian_line; modes 1,
// 2, 3 and 5, mode 4 gives 0.
double lorentzian_ft_variable_width(int mode, int part, const LorentzianRecord& line,
                                    const WidthCorrection& correction, float t);

// Transform of the Lorentzian line of area A: e^(−π|G·t|)·A·e^(i2πt·x0).
double lorentzian_ft_decay(int mode, int part, const ShapeRecord& record, float t);

// Transform of the Gaussian line of area A: e^(−π²G²t²/(4 ln 2))·A·e^(i2πt·x0).
double gaussian_ft(int mode, int part, const ShapeRecord& record, float t);

// Transform of the unit-area Gaussian of FWHM D centred at 0 (real; the imaginary part is 0);
// mode 1 the derivative by D, mode 2 the value, mode 3 gives 0.
double line_ft(int mode, int part, float width, float t);

// The source line, a Voigt profile of area S, Gaussian FWHM WG and Lorentzian FWHM WL, and the
// modes of its transform: the value and the derivatives by each of the three.
struct SourceLine {
  float area = 0.0f;
  float gaussian_width = 0.0f;
  float lorentzian_width = 0.0f;
};
enum SourceModes {
  kSourceValue = 0,
  kSourceByArea = 1,
  kSourceByGaussianWidth = 2,
  kSourceByLorentzianWidth = 3,
};

// Transform of the source line: S·e^(−π²·WG²·t²/(4 ln 2))·e^(−π|WL·t|) (real; the imaginary
// part is 0).  Any other mode gives 0.
double voigt_ft(int mode, int part, const SourceLine& source, float t);

}  // namespace pelmar
