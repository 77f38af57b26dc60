// make_examples: writes the example tasks of examples/ (experimental-data and parameter files).
//
// Each spectrum is computed from closed-form line shapes, independently of the program's model
// code: the transmission T(v) = 1 - sum of Lorentzian lines h / (1 + (2 (v - p) / G)^2) (peak
// height h, position p, full width at half maximum G) on a velocity grid v_j = (j - 257) dv,
// j = 1..512.  The counts of a point are drawn from the Poisson distribution of mean B0 T(v_j)
// (B0 the baseline counts) with a fixed seed.  The files are written as the program writes a
// spectrum transformed to the velocity scale: y = counts / B0 and the weight B0^2 / counts (the
// inverse variance of y), followed by a second end record.  A task of raw counts writes y as the
// counts themselves (an integer; x by the same velocity rule) and no weights, so that every point
// has weight 1 as in a spectrum of counts; its background level is the baseline B0.  The parameter files hold start values
// displaced from the generating values, laid out as the program's own dialogs write them; the
// start value of the background level stays outside (1, 2), where reading the data for a fit
// would rescale the spectrum to level 1.
//
// Line positions (mm/s):
//   57Fe sextet: IS + P c_l with c = -1.35667, -0.78556, -0.21444, 0.21444, 0.78556, 1.35667
//     (the lines m = -1/2 -> -3/2 ... of the ground-state splitting P, excited to ground ratio
//     0.57111); the hyperfine field is P / 0.118654 mm/s per tesla (33.0 T: P = 3.915608).
//     Line heights h1 : h2 : h3 = 1 : HP2 : HP3 for lines (1,6), (2,5), (3,4).
//   doublet: IS -/+ QS/2, both lines of the same height and width.
//   singlet: its position.
//
// Two tasks are on the channel scale, as a folded measurement is before its transformation: the
// counts themselves against the channel numbers j, a parameter file in channels, and the
// calibration file of the spectrometer (the iron foil: zero velocity at channel 257, 0.04 mm/s
// per channel; the SNP absorber: zero velocity at channel 256.5, 0.02 mm/s per channel).
//
// The raw sweep alpha-fe-sweep.ws5 is the same foil as a spectrometer records it before folding:
// 512 channels over both halves of the velocity wave, mirror-symmetric about channel 256.8, where
// channel c has the velocity v = (128 - |c - 256.8|) dv, dv = 0.08 mm/s.  The baseline drifts by
// a one-period sine over the sweep, B(c) = B0 (1 + 0.003 sin(2 pi (c - 256.8) / 512)), and the
// counts are drawn as above.  It is written as a WS5 text file: tag records with the comment,
// then one count per record.
//
// With --series16 it writes instead a series for the benchmarks, s01 .. s16: 2048 points each
// with six sextets, two doublets and two singlets (the centre channel 1025).
//
// Usage: make_examples OUTPUT_FOLDER
//        make_examples --series16 OUTPUT_FOLDER
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/parameter_table.h"
#include "common/record_file.h"
#include "common/series_files.h"
#include "model/parameter_file.h"
#include "spectra/exp_file.h"
#include "spectra/file_utils.h"
#include "treatment/calibration_file.h"

namespace {

constexpr int kPoints = 512;
constexpr int kCentreChannel = kPoints / 2 + 1;   // v = 0 in the examples

struct Line {
  double position, height, width;
};

// One parameter of a parameter file: generating value, start value written to the file.
struct Parameter {
  const char* name;
  double truth;
  double start;
};

struct Task {
  const char* name;           // file stem
  const char* title;          // at most 64 characters
  const char* model_code;     // sextets, doublets, singlets as two digits each
  double step;                // mm/s per point
  double baseline;            // B0, counts
  bool raw_counts;            // y = counts without weights (else counts / B0 with weights)
  std::uint64_t seed;
  std::vector<Line> lines;
  std::vector<Parameter> parameters;   // in the order of the file
  bool channel_scale = false;          // counts against channel numbers, with a calibration file
  int points = kPoints;                // v = 0 at channel points / 2 + 1
  double zero_channel = 0.0;           // else v = 0 at this channel
};

constexpr double kFe57Coefficients[6] = {-1.35667, -0.78556, -0.21444, 0.21444, 0.78556, 1.35667};
constexpr double kMmsPerTesla = 1.0 / 8.427827;

std::vector<Line> sextet(double shift, double field_tesla, double height, double ratio2, double ratio3,
                         double width) {
  const double splitting = field_tesla * kMmsPerTesla;
  const double heights[6] = {1.0, ratio2, ratio3, ratio3, ratio2, 1.0};
  std::vector<Line> lines;
  for (int l = 0; l < 6; ++l) lines.push_back({shift + splitting * kFe57Coefficients[l], height * heights[l], width});
  return lines;
}

std::vector<Line> doublet(double shift, double splitting, double height, double width) {
  return {{shift - splitting / 2, height, width}, {shift + splitting / 2, height, width}};
}

double transmission(const std::vector<Line>& lines, double v) {
  double t = 1.0;
  for (const Line& l : lines) {
    const double h = 2.0 * (v - l.position) / l.width;
    t -= l.height / (1.0 + h * h);
  }
  return t;
}

// Uniform on [0, 1) from the 53 high bits of the generator (the generator is fully specified by
// the standard, so the sequence is the same everywhere).
double uniform(std::mt19937_64& g) { return static_cast<double>(g() >> 11) * 0x1.0p-53; }

// Poisson variate of mean mu >= 10 by the transformed rejection method with squeeze (W. Hörmann,
// "The transformed rejection method for generating Poisson random variables", 1993).
long poisson(std::mt19937_64& g, double mu) {
  const double slam = std::sqrt(mu);
  const double loglam = std::log(mu);
  const double b = 0.931 + 2.53 * slam;
  const double a = -0.059 + 0.02483 * b;
  const double invalpha = 1.1239 + 1.1328 / (b - 3.4);
  const double vr = 0.9277 - 3.6224 / (b - 2);
  for (;;) {
    const double u = uniform(g) - 0.5;
    const double v = uniform(g);
    const double us = 0.5 - std::fabs(u);
    const double k = std::floor((2 * a / us + b) * u + mu + 0.43);
    if (us >= 0.07 && v <= vr) return static_cast<long>(k);
    if (k < 0 || (us < 0.013 && v > us)) continue;
    if (std::log(v) + std::log(invalpha) - std::log(a / (us * us) + b) <= -mu + k * loglam - std::lgamma(k + 1))
      return static_cast<long>(k);
  }
}

bool write_exp(const Task& t, const std::string& folder) {
  std::mt19937_64 g(t.seed);
  const int n = t.points;
  std::vector<float> x(n), y(n), w(n);
  const double zero = t.zero_channel != 0.0 ? t.zero_channel : n / 2 + 1;
  for (int j = 1; j <= n; ++j) {
    const double v = (j - zero) * t.step;
    const long counts = poisson(g, t.baseline * transmission(t.lines, v));
    x[j - 1] = static_cast<float>(t.channel_scale ? j : v);
    y[j - 1] = static_cast<float>(t.raw_counts ? static_cast<double>(counts) : counts / t.baseline);
    w[j - 1] = static_cast<float>(t.baseline * t.baseline / static_cast<double>(counts));
  }
  pelmar::RecordFile out;
  if (out.open(folder + "/" + t.name + ".exp", pelmar::FileStatus::Replace, pelmar::FileAction::Write) != 0)
    return false;
  if (t.channel_scale) {
    pelmar::write_exp_counts(out, pelmar::TitleText(t.title), kPoints, x.data(), y.data());
    const pelmar::CalibrationValues calibration{t.step, 0.00004, zero, 0.05};
    if (pelmar::write_calibration_file(folder + "/" + t.name + ".cal", calibration) != 0) return false;
  } else if (t.raw_counts) {
    // Header, marker, " i x counts" records and the end record.
    out.write_record(" " + std::to_string(n) + " " + t.title);
    out.write_record(" 1");
    for (int j = 1; j <= n; ++j) {
      const float v = x[j - 1];
      out.write_record(" " + std::to_string(j) + " " + pelmar::real_to_text(v, pelmar::exp_x_decimals(v)) + " " +
                       std::to_string(static_cast<long>(y[j - 1])));
    }
    out.write_record(" 0");
  } else {
    pelmar::write_exp_weighted(out, pelmar::TitleText(t.title), n, x.data(), y.data(), w.data());
  }
  out.write_record(pelmar::exp_second_end_record(0.0));
  return out.close() == 0;
}

bool write_par(const Task& t, const std::string& folder) {
  using namespace pelmar;
  fit_control = FitControl{};
  fit_control.param_count = static_cast<int>(t.parameters.size());
  fit_control.cntrl.fill(0.0f);
  parameter_table = ParameterTable{};
  for (std::size_t i = 0; i < t.parameters.size(); ++i) {
    const int slot = static_cast<int>(i) + 1;
    parameter_table.names(slot) = t.parameters[i].name;
    parameter_table.values(slot, 1) = static_cast<float>(t.parameters[i].start);
    parameter_table.errors(slot, 1) = 1.0f;
  }
  const std::string path = folder + "/" + t.name + ".par";
  if (unit(par_unit(1)).open(path, FileStatus::Replace, FileAction::Write) != 0) return false;
  model_description.model_code = t.model_code;
  unit(par_unit(1)).write_record(model_description.model_code.view());
  write_par_parameters(1, TitleText(t.title));
  return unit(par_unit(1)).close() == 0;
}

constexpr double kSweepFoldingPoint = 256.8;

bool write_sweep(const std::string& folder) {
  constexpr double kPi = 3.14159265358979323846;
  const std::vector<Line> lines = sextet(0.0, 33.0, 0.18, 2.0 / 3.0, 1.0 / 3.0, 0.28);
  std::mt19937_64 g(20240713);
  pelmar::RecordFile out;
  if (out.open(folder + "/alpha-fe-sweep.ws5", pelmar::FileStatus::Replace,
               pelmar::FileAction::Write) != 0)
    return false;
  out.write_record("<ws5>");
  out.write_record("<comment>alpha-Fe foil 25 um, 295 K, 57Fe, 512-channel sweep (synthetic)</comment>");
  out.write_record("<data>");
  for (int c = 1; c <= kPoints; ++c) {
    const double d = c - kSweepFoldingPoint;
    const double v = (128.0 - std::fabs(d)) * 0.08;
    const double baseline = 5.0e5 * (1.0 + 0.003 * std::sin(2.0 * kPi * d / kPoints));
    out.write_record(std::to_string(poisson(g, baseline * transmission(lines, v))));
  }
  out.write_record("</data>");
  out.write_record("</ws5>");
  return out.close() == 0;
}

std::vector<Task> tasks() {
  std::vector<Task> list;
  // alpha-iron calibration foil: IS 0, 33.0 T, areas 3:2:1, one width.
  list.push_back({"alpha-fe",
                  "alpha-Fe foil 25 um, 295 K, 57Fe, velocity scale (synthetic)",
                  "010000",
                  0.04,
                  1.0e6,
                  false,
                  20240113,
                  sextet(0.0, 33.0, 0.18, 2.0 / 3.0, 1.0 / 3.0, 0.28),
                  {{"B1R1", 1.0, 0.998},
                   {"HI1S01I", 0.18, 0.15},
                   {"HP2S01S", 2.0 / 3.0, 0.6},
                   {"HP3S01S", 1.0 / 3.0, 0.3},
                   {"P01S01F", 33.0 * kMmsPerTesla, 3.85},
                   {"P01S01I", 0.0, 0.03},
                   {"S01S01I", 0.28, 0.32}}});
  // The same foil measured on the channel scale (the same counts): the parameters in channels.
  constexpr double kStep = 0.04;
  list.push_back({"alpha-fe-channels",
                  "alpha-Fe foil 25 um, 295 K, 57Fe, channel scale (synthetic)",
                  "010000",
                  kStep,
                  1.0e6,
                  true,
                  20240113,
                  sextet(0.0, 33.0, 0.18, 2.0 / 3.0, 1.0 / 3.0, 0.28),
                  {{"B1R1", 1.0e6, 998000.0},
                   {"HI1S01I", 0.18, 0.15},
                   {"HP2S01S", 2.0 / 3.0, 0.6},
                   {"HP3S01S", 1.0 / 3.0, 0.3},
                   {"P01S01F", 33.0 * kMmsPerTesla / kStep, 3.85 / kStep},
                   {"P01S01I", kCentreChannel, kCentreChannel + 0.03 / kStep},
                   {"S01S01I", 0.28 / kStep, 0.32 / kStep}},
                  true});
  // Sodium nitroprusside as a reference absorber on the channel scale: its doublet of QS 1.7048
  // and IS -0.257 mm/s measured at 0.02 mm/s per channel with zero velocity between channels 256
  // and 257, as a folded sweep of 512 channels has it; the parameters in channels.
  constexpr double kSnpStep = 0.02;
  constexpr double kSnpZero = 256.5;
  list.push_back({"snp-channels",
                  "SNP reference absorber, 295 K, 57Fe, channel scale (synthetic)",
                  "000100",
                  kSnpStep,
                  1.0e6,
                  true,
                  20240227,
                  doublet(-0.257, 1.7048, 0.12, 0.25),
                  {{"B1R1", 1.0e6, 998000.0},
                   {"HI1D01S", 0.12, 0.10},
                   {"P01D01Q", 1.7048 / 2.0 / kSnpStep, 41.0},
                   {"P01D01S", kSnpZero - 0.257 / kSnpStep, 245.0},
                   {"S01D01S", 0.25 / kSnpStep, 14.0}},
                  true,
                  kPoints,
                  kSnpZero});
  // Sodium nitroprusside-like doublet: IS -0.257, QS 1.70 (the parameter is half the splitting).
  list.push_back({"snp-doublet",
                  "Na2[Fe(CN)5NO].2H2O-like absorber, 295 K, 57Fe (synthetic)",
                  "000100",
                  0.016,
                  5.0e5,
                  false,
                  20240213,
                  doublet(-0.257, 1.70, 0.12, 0.25),
                  {{"B1R1", 1.0, 0.998},
                   {"HI1D01S", 0.12, 0.10},
                   {"P01D01Q", 0.85, 0.80},
                   {"P01D01S", -0.257, -0.20},
                   {"S01D01S", 0.25, 0.30}}});
  // 119Sn: a singlet (SnO2-like) and a doublet (SnO-like).
  std::vector<Line> tin = doublet(2.70, 1.40, 0.07, 0.90);
  tin.push_back({0.02, 0.10, 0.85});
  list.push_back({"tin-oxides",
                  "SnO2 + SnO mixture, 295 K, 119Sn, velocity scale (synthetic)",
                  "000101",
                  0.032,
                  4.0e5,
                  false,
                  20240313,
                  tin,
                  {{"B1R1", 1.0, 0.999},
                   {"HI1D01S", 0.07, 0.06},
                   {"HI1L01N", 0.10, 0.09},
                   {"P01D01Q", 0.70, 0.65},
                   {"P01D01S", 2.70, 2.60},
                   {"P01L01N", 0.02, 0.0},
                   {"S01D01S", 0.90, 1.0},
                   {"S01L01N", 0.85, 0.95}}});
  // A series: one Fe3+ doublet at 295 K and 80 K; the quadrupole splitting (0.70) is the same in
  // both and is linked in the fit, the isomer shift grows by the second-order Doppler shift.
  list.push_back({"fe3-295k",
                  "Fe3+ oxide-hydroxide, 295 K, 57Fe (synthetic series 1/2)",
                  "000100",
                  0.016,
                  3.0e5,
                  false,
                  20240413,
                  doublet(0.35, 0.70, 0.08, 0.30),
                  {{"B1R1", 1.0, 1.0},
                   {"HI1D01S", 0.08, 0.07},
                   {"P01D01Q", 0.35, 0.30},
                   {"P01D01S", 0.35, 0.30},
                   {"S01D01S", 0.30, 0.35}}});
  list.push_back({"fe3-80k",
                  "Fe3+ oxide-hydroxide, 80 K, 57Fe (synthetic series 2/2)",
                  "000100",
                  0.016,
                  2.5e5,
                  false,
                  20240513,
                  doublet(0.46, 0.70, 0.09, 0.32),
                  {{"B1R1", 1.0, 1.0},
                   {"HI1D01S", 0.09, 0.08},
                   {"P01D01Q", 0.35, 0.30},
                   {"P01D01S", 0.46, 0.40},
                   {"S01D01S", 0.32, 0.35}}});
  // Magnetite-like at room temperature: the tetrahedral A site (IS 0.27, 49 T) and the octahedral
  // B site (IS 0.66, 46 T, broader lines) with areas 1 : 2 (h G: 0.06 x 0.30 and 0.10 x 0.36),
  // no quadrupole shift; both with line ratios 3:2:1.
  std::vector<Line> magnetite = sextet(0.27, 49.0, 0.06, 2.0 / 3.0, 1.0 / 3.0, 0.30);
  for (const Line& l : sextet(0.66, 46.0, 0.10, 2.0 / 3.0, 1.0 / 3.0, 0.36)) magnetite.push_back(l);
  list.push_back({"magnetite",
                  "Fe3O4-like absorber, 295 K, 57Fe, two sextets (synthetic)",
                  "020000",
                  0.04,
                  1.0e6,
                  false,
                  20240813,
                  magnetite,
                  {{"B1R1", 1.0, 0.998},
                   {"HI1S01I", 0.06, 0.05},
                   {"HI1S02I", 0.10, 0.09},
                   {"HP2S01S", 2.0 / 3.0, 0.6},
                   {"HP2S02S", 2.0 / 3.0, 0.6},
                   {"HP3S01S", 1.0 / 3.0, 0.3},
                   {"HP3S02S", 1.0 / 3.0, 0.3},
                   {"P01S01F", 49.0 * kMmsPerTesla, 5.75},
                   {"P01S01I", 0.27, 0.30},
                   {"P01S02F", 46.0 * kMmsPerTesla, 5.40},
                   {"P01S02I", 0.66, 0.62},
                   {"S01S01I", 0.30, 0.33},
                   {"S01S02I", 0.36, 0.40}}});
  // The alpha-iron foil as a spectrometer counts it: 1.5e6 counts a point on the baseline, the
  // relative background B1R1 in counts.
  list.push_back({"alpha-fe-counts",
                  "alpha-Fe foil 25 um, 295 K, 57Fe, raw counts (synthetic)",
                  "010000",
                  0.04,
                  1.5e6,
                  true,
                  20240613,
                  sextet(0.0, 33.0, 0.18, 2.0 / 3.0, 1.0 / 3.0, 0.28),
                  {{"B1R1", 1.5e6, 1.49e6},
                   {"HI1S01I", 0.18, 0.15},
                   {"HP2S01S", 2.0 / 3.0, 0.6},
                   {"HP3S01S", 1.0 / 3.0, 0.3},
                   {"P01S01F", 33.0 * kMmsPerTesla, 3.85},
                   {"P01S01I", 0.0, 0.03},
                   {"S01S01I", 0.28, 0.32}}});
  return list;
}

// The benchmark series: spectrum s of 16 shifts every isomer shift by 0.01 (s − 1) mm/s; the
// start values are displaced from the generating ones.
std::vector<Task> series16() {
  static std::vector<std::string> names, titles, parameter_names;
  names.clear();
  titles.clear();
  parameter_names.clear();
  parameter_names.reserve(64);
  std::vector<Task> list;
  for (int s = 1; s <= 16; ++s) {
    char name[8];
    std::snprintf(name, sizeof name, "s%02d", s);
    names.emplace_back(name);
    titles.push_back("Benchmark series " + std::to_string(s) + "/16, 57Fe, 10 components (synthetic)");
  }
  auto named = [](const char* stem, int component, const char* suffix) {
    char text[16];
    std::snprintf(text, sizeof text, "%s%02d%s", stem, component, suffix);
    parameter_names.emplace_back(text);
    return parameter_names.back().c_str();
  };
  for (int s = 1; s <= 16; ++s) {
    const double drift = 0.01 * (s - 1);
    Task t{names[static_cast<std::size_t>(s - 1)].c_str(), titles[static_cast<std::size_t>(s - 1)].c_str(), "060202",
           0.008, 1.0e6, false, 20250100u + static_cast<std::uint64_t>(s), {}, {{"B1R1", 1.0, 0.998}}, false, 2048};
    for (int c = 1; c <= 6; ++c) {
      const double shift = 0.1 * (c - 1) + drift, field = 33.0 - 2.5 * (c - 1);
      for (const Line& l : sextet(shift, field, 0.03, 2.0 / 3.0, 1.0 / 3.0, 0.30)) t.lines.push_back(l);
      if (s == 1) {
        named("HI1S", c, "I");
        named("HP2S", c, "S");
        named("HP3S", c, "S");
        named("P01S", c, "F");
        named("P01S", c, "I");
        named("S01S", c, "I");
      }
    }
    const double doublet_shift[2] = {0.35, 1.10}, doublet_splitting[2] = {0.70, 2.40};
    for (int c = 1; c <= 2; ++c) {
      for (const Line& l : doublet(doublet_shift[c - 1] + drift, doublet_splitting[c - 1], 0.04, 0.30)) t.lines.push_back(l);
      if (s == 1) {
        named("HI1D", c, "S");
        named("P01D", c, "Q");
        named("P01D", c, "S");
        named("S01D", c, "S");
      }
    }
    const double singlet_position[2] = {-0.10, 0.60};
    for (int c = 1; c <= 2; ++c) {
      t.lines.push_back({singlet_position[c - 1] + drift, 0.05, 0.35});
      if (s == 1) {
        named("HI1L", c, "N");
        named("P01L", c, "N");
        named("S01L", c, "N");
      }
    }
    // Values in the order of the names: per sextet, doublet, singlet.
    std::size_t name = 0;
    for (int c = 1; c <= 6; ++c) {
      const double shift = 0.1 * (c - 1) + drift, field = (33.0 - 2.5 * (c - 1)) * kMmsPerTesla;
      const double truth[6] = {0.03, 2.0 / 3.0, 1.0 / 3.0, field, shift, 0.30};
      const double start[6] = {0.025, 0.6, 0.3, field * 0.99, shift + 0.02, 0.33};
      for (int i = 0; i < 6; ++i) t.parameters.push_back({parameter_names[name++].c_str(), truth[i], start[i]});
    }
    for (int c = 1; c <= 2; ++c) {
      const double truth[4] = {0.04, doublet_splitting[c - 1] / 2, doublet_shift[c - 1] + drift, 0.30};
      const double start[4] = {0.035, truth[1] * 0.97, truth[2] + 0.02, 0.33};
      for (int i = 0; i < 4; ++i) t.parameters.push_back({parameter_names[name++].c_str(), truth[i], start[i]});
    }
    for (int c = 1; c <= 2; ++c) {
      const double truth[3] = {0.05, singlet_position[c - 1] + drift, 0.35};
      const double start[3] = {0.045, truth[1] + 0.02, 0.38};
      for (int i = 0; i < 3; ++i) t.parameters.push_back({parameter_names[name++].c_str(), truth[i], start[i]});
    }
    // The parameter file lists the names in alphabetical order, as the dialogs write them.
    std::sort(t.parameters.begin(), t.parameters.end(),
              [](const Parameter& a, const Parameter& b) { return std::strcmp(a.name, b.name) < 0; });
    list.push_back(t);
  }
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  const bool series = argc == 3 && std::string(argv[1]) == "--series16";
  if (argc != 2 && !series) {
    std::fputs("usage: make_examples [--series16] OUTPUT_FOLDER\n", stderr);
    return 2;
  }
  const std::string folder = argv[argc - 1];
  for (const Task& t : series ? series16() : tasks()) {
    if (!write_exp(t, folder) || !write_par(t, folder)) {
      std::fprintf(stderr, "make_examples: cannot write %s in %s\n", t.name, folder.c_str());
      return 1;
    }
  }
  if (!series && !write_sweep(folder)) {
    std::fprintf(stderr, "make_examples: cannot write alpha-fe-sweep.ws5 in %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
