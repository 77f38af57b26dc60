// A thick alpha-iron foil seen through the transmission integral on 256 points of 0.08 mm/s, with
// Poisson-like noise of 10^6 counts a point (seed 12), and its parameter file with start values
// near the truth: its narrowest lines span 1.5 data steps, so that sampling the transmission once
// per data step is too coarse for its statistics.
#pragma once

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace pelmar::testing_support {

inline constexpr int kThickFoilPoints = 256;

// The foil's spectrum: Y(v) = 1 − S·∫ Ls(v − E)·(1 − e^(−s(E))) dE, s the sum of the six lines
// of α-iron (peak thickness 3 in the outer lines, 3 : 2 : 1, width 0.12, splitting 3.9157 mm/s
// about 0), Ls the source line of area S = 0.7 and width 0.11, integrated by the midpoint rule
// on a mesh of 0.002 mm/s over ±14 mm/s, far finer than any of the widths.
inline double thick_foil(double v, const std::vector<double>& energies, const std::vector<double>& absorbed) {
  constexpr double kSourceArea = 0.7, kHalfSource = 0.11 / 2, kMeshStep = 0.002;
  double sum = 0;
  for (std::size_t i = 0; i < energies.size(); ++i) {
    const double d = v - energies[i];
    sum += absorbed[i] / (d * d + kHalfSource * kHalfSource);
  }
  return 1 - kSourceArea * kHalfSource / std::numbers::pi * kMeshStep * sum;
}

inline std::string thick_foil_data() {
  constexpr std::array<double, 6> pattern = {-1.35667, -0.78556, -0.21444, 0.21444, 0.78556, 1.35667};
  constexpr std::array<double, 6> thickness = {3, 2, 1, 1, 2, 3};
  std::vector<double> energies, absorbed;
  for (int i = 0; i < 14000; ++i) {
    const double e = -14 + 0.002 * (i + 0.5);
    double s = 0;
    for (std::size_t l = 0; l < 6; ++l) {
      const double u = 2 * (e - 3.9157 * pattern[l]) / 0.12;
      s += thickness[l] / (1 + u * u);
    }
    energies.push_back(e);
    absorbed.push_back(1 - std::exp(-s));
  }
  constexpr double kFirstVelocity = -10.24, kStep = 20.48 / 255, kCounts = 1e6;
  std::mt19937_64 random(12);
  std::normal_distribution<double> normal;
  std::string out = " 256 thick foil\r\n 1\r\n";
  char record[96];
  for (int j = 0; j < kThickFoilPoints; ++j) {
    const double v = kFirstVelocity + j * kStep;
    const double y = thick_foil(v, energies, absorbed);
    const double counts = std::round(kCounts * y + std::sqrt(kCounts * y) * normal(random));
    std::snprintf(record, sizeof record, " %d %.6f %.7f %.1f\r\n", j + 1, v, counts / kCounts,
                  kCounts * kCounts / counts);
    out += record;
  }
  return out + " 0\r\n 0\r\n";
}

// The foil's parameters from start values near the truth, its width fixed, the source free.
inline std::string thick_foil_par() {
  struct Slot {
    const char* name;
    double start;
    bool free;
  };
  constexpr std::array<Slot, 10> entries = {{{"B1R1", 1.0, true},
                                             {"HI1S01I", 2.85, true},
                                             {"HP2S01S", 0.65, true},
                                             {"HP3S01S", 0.32, true},
                                             {"P01S01F", 3.91, true},
                                             {"P01S01I", 0.01, true},
                                             {"S01S01I", 0.12, false},
                                             {"SRCS", 0.68, true},
                                             {"SRCWG", 0.0, false},
                                             {"SRCWL", 0.12, true}}};
  std::string par = "010000&TR          \r\nthick foil\r\n";
  char record[96];
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::snprintf(record, sizeof record, "%-8s =%-13.7g + %-13s%s   \r\n", entries[i].name, entries[i].start,
                  entries[i].free ? "1.000000" : "0.000000", i + 1 == entries.size() ? " " : ",");
    par += record;
  }
  return par + "@\r\n";
}

}  // namespace pelmar::testing_support
