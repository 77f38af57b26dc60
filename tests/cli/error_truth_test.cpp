// The errors printed by pelmar-cli fit against covariances computed here, independently of the
// program's model: absorbers seen through the transmission integral (a thick singlet whose
// smallest direction is as small as the model's own approximation error at the lowest accuracy, a
// wide thick singlet and an α-iron foil), every printed error within 10 % of the full inverse of
// the exact model or marked, and the slots the exact model resolves not marked; a sextet whose intensity is fixed at 0, whose position, splitting and width the data
// cannot see (marked wherever they and the quantities built on them are printed); the area
// fractions of two sextets built on their marked thicknesses (marked wherever printed); and two
// identical members of a series with a linked parameter (their unlinked slots get equal errors).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/fit_command.h"
#include "support/examples.h"
#include "support/gauss_jordan.h"
#include "support/printed_parameters.h"
#include "support/run_captured.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using testing_support::inverse;
using testing_support::printed_parameters;
using testing_support::Printed;
using testing_support::read_bytes;
using testing_support::TempDir;
using testing_support::write_bytes;

constexpr double kPi = std::numbers::pi;

int fit(std::vector<std::string> args, std::string* output = nullptr) {
  return testing_support::run_captured(cli::fit_command, std::move(args), output);
}

// ---- Absorbers seen through the transmission integral ------------------------------------------

// One line of the absorber: peak thickness t, position p, FWHM g.
struct AbsorberLine {
  double t, p, g;
};

// An absorber with its lines seen through a Lorentzian source line of area S and FWHM Gs over the
// baseline B.
struct Absorber {
  double baseline, source_area, source_width;
  std::vector<AbsorberLine> lines;
};

// The exact spectrum of an absorber:
//   Y(v) = B·(1 − S·∫ Ls(v − E)·(1 − e^(−s(E))) dE),  s(E) = Σ t·La(E),
// Ls the source line of unit area and FWHM Gs, La(E) = 1/(1 + (2(E − p)/g)²).  The integral of
// the thin part s is a sum of Lorentzians of widths g + Gs in closed form; the rest,
// s − 1 + e^(−s), decays as E⁻⁴ and is integrated over E = c + w·tan θ, θ in (−π/2, π/2), where
// it is smooth and bounded, by Simpson's rule on a fine mesh.  The mesh is the task's, the same
// for every parameter set, so that the differences of the model by a parameter are smooth.  The
// rest is tabulated once per absorber.
struct Mesh {
  double c, w;  // the middle of the lines and half their spread, at least half the narrowest width
};

Mesh mesh_of(const Absorber& a) {
  double low = a.lines.front().p, high = low, narrowest = a.lines.front().g;
  for (const AbsorberLine& l : a.lines) {
    low = std::min(low, l.p);
    high = std::max(high, l.p);
    narrowest = std::min(narrowest, l.g);
  }
  return {(low + high) / 2, std::max((high - low) / 2, narrowest / 2)};
}

class ExactSpectrum {
 public:
  ExactSpectrum(const Absorber& a, const Mesh& mesh) : a_(a) {
    const double c = mesh.c, w = mesh.w;
    const double h = kPi / kMesh;
    for (int i = 1; i < kMesh; ++i) {  // the ends contribute 0
      const double theta = -kPi / 2 + i * h;
      const double e = c + w * std::tan(theta);
      double s = 0;
      for (const AbsorberLine& l : a.lines) {
        const double u = 2 * (e - l.p) / l.g;
        s += l.t / (1 + u * u);
      }
      // s − 1 + e^(−s), from its series where s is small.
      const double excess = s < 1e-3 ? s * s * (0.5 - s / 6 + s * s / 24) : s - 1 + std::exp(-s);
      const double cos_theta = std::cos(theta);
      const double simpson = (i % 2 == 1) ? 4.0 : 2.0;
      mesh_.push_back({e, simpson * h / 3 * excess * w / (cos_theta * cos_theta)});
    }
  }

  double operator()(double v) const {
    const double gs = a_.source_width;
    double thin = 0;
    for (const AbsorberLine& l : a_.lines) {
      const double u = 2 * (v - l.p) / (l.g + gs);
      thin += l.t * l.g / (l.g + gs) / (1 + u * u);
    }
    double rest = 0;
    for (const Node& n : mesh_) {
      const double d = 2 * (v - n.e) / gs;
      rest += n.weight / (1 + d * d);
    }
    rest *= 2 / (kPi * gs);
    return a_.baseline * (1 - a_.source_area * (thin - rest));
  }

 private:
  static constexpr int kMesh = 12000;
  struct Node {
    double e, weight;
  };
  Absorber a_;
  std::vector<Node> mesh_;
};

// A parameter of a task: its name, true value, start value and whether the fit moves it.
struct Slot {
  const char* name;
  double truth, start;
  bool free;
};
using Values = std::vector<double>;  // one per slot, in the task's order

// A spectrum measured through the transmission integral and fitted with the exact model's
// parameters: its model code, slots, absorber and the velocity axis and counts of its data.
struct Task {
  const char* code;
  std::vector<Slot> slots;
  Absorber (*absorber)(const Values&);
  int points;
  double first_velocity, step, baseline_counts;
};

// B1R1, HI1L01N, P01L01N, S01L01N, SRCS, SRCWG (0, fixed), SRCWL.
Absorber singlet(const Values& q) { return {q[0], q[4], q[6], {{q[1], q[2], q[3]}}}; }

// B1R1, HI1S01I, HP2S01S, HP3S01S, P01S01F, P01S01I, S01S01I, SRCS, SRCWG (0, fixed), SRCWL: the
// six lines of a 57Fe sextet of ground-state splitting F (lines 3 to 5) about the isomer shift,
// heights 1 : HP2 : HP3 : HP3 : HP2 : 1 of HI1, one width.
Absorber sextet(const Values& q) {
  constexpr double pattern[6] = {-1.35667, -0.78556, -0.21444, 0.21444, 0.78556, 1.35667};
  const double height[6] = {1, q[2], q[3], q[3], q[2], 1};
  Absorber a{q[0], q[7], q[9], {}};
  for (int l = 0; l < 6; ++l) a.lines.push_back({q[1] * height[l], q[5] + q[4] * pattern[l], q[6]});
  return a;
}

// The thick singlet: peak thickness 2.4 and a width near the source's over 256 points of
// ±4.1 mm/s, so that its smallest direction is as small as the model's approximation error at the
// lowest accuracy.
const Task kThickSinglet = {"000001&TR",
                            {{"B1R1", 1.0, 1.0, true},
                             {"HI1L01N", 2.4, 2.0, true},
                             {"P01L01N", 0.1, 0.09, true},
                             {"S01L01N", 0.3, 0.32, true},
                             {"SRCS", 0.8, 0.75, true},
                             {"SRCWG", 0.0, 0.0, false},
                             {"SRCWL", 0.22, 0.2, true}},
                            singlet,
                            256,
                            -128 * 0.032,
                            0.032,
                            2e6};

// A thick singlet of peak thickness 4 and width 0.15 over 512 points of ±10 mm/s with 1e6 counts,
// the source's area and width free.
const Task kWideSinglet = {"000001&TR",
                           {{"B1R1", 1.0, 1.0, true},
                            {"HI1L01N", 4.0, 3.6, true},
                            {"P01L01N", 0.1, 0.09, true},
                            {"S01L01N", 0.15, 0.16, true},
                            {"SRCS", 0.8, 0.75, true},
                            {"SRCWG", 0.0, 0.0, false},
                            {"SRCWL", 0.2, 0.18, true}},
                           singlet,
                           512,
                           -255.5 * 20.0 / 511,
                           20.0 / 511,
                           1e6};

// An α-iron foil of total peak thickness 3 (lines 3 : 2 : 1) over 512 points of ±10 mm/s with
// 1e6 counts, the source's width free.
const Task kIronFoil = {"010000&TR",
                        {{"B1R1", 1.0, 1.0, true},
                         {"HI1S01I", 0.75, 0.7, true},
                         {"HP2S01S", 2.0 / 3, 0.65, true},
                         {"HP3S01S", 1.0 / 3, 0.32, true},
                         {"P01S01F", 3.9157, 3.91, true},
                         {"P01S01I", 0.0, 0.01, true},
                         {"S01S01I", 0.15, 0.16, true},
                         {"SRCS", 0.7, 0.7, false},
                         {"SRCWG", 0.0, 0.0, false},
                         {"SRCWL", 0.2, 0.18, true}},
                        sextet,
                        512,
                        -255.5 * 20.0 / 511,
                        20.0 / 511,
                        1e6};

// An α-iron foil of peak thickness 3 in its outer lines (3 : 2 : 1), width 0.12 fixed, seen
// through a source of area 0.7 and width 0.11, both free, over 512 points of ±10.24 mm/s with
// 1e6 counts: its saturated lines make the images of the neighbouring periods other than the
// thin absorber's.
const Task kThickFoil = {"010000&TR",
                         {{"B1R1", 1.0, 1.0, true},
                          {"HI1S01I", 3.0, 2.85, true},
                          {"HP2S01S", 2.0 / 3, 0.65, true},
                          {"HP3S01S", 1.0 / 3, 0.32, true},
                          {"P01S01F", 3.9157, 3.91, true},
                          {"P01S01I", 0.0, 0.01, true},
                          {"S01S01I", 0.12, 0.12, false},
                          {"SRCS", 0.7, 0.68, true},
                          {"SRCWG", 0.0, 0.0, false},
                          {"SRCWL", 0.11, 0.12, true}},
                         sextet,
                         512,
                         -10.24,
                         20.48 / 511,
                         1e6};

// The thick foil folded to 256 points of 0.08 mm/s: its narrowest lines span 1.5 data steps.
Task folded(Task t) {
  t.points = 256;
  t.step = 20.48 / 255;
  return t;
}
const Task kFoldedFoil = folded(kThickFoil);

// The same with the source known, as a calibration fits it: the source's area and width fixed at
// their true values, the absorber's width free.
Task with_known_source(Task t) {
  for (Slot& slot : t.slots) {
    const std::string name = slot.name;
    if (name == "S01S01I") slot.free = true;
    if (name == "SRCS" || name == "SRCWL") {
      slot.start = slot.truth;
      slot.free = false;
    }
  }
  return t;
}
const Task kFoldedFoilKnownSource = with_known_source(kFoldedFoil);

// A thick singlet of peak thickness 2.4 and width 0.12 over 256 points of 0.08 mm/s with 1e6
// counts, the source's area and width free.
const Task kNarrowSinglet = {"000001&TR",
                             {{"B1R1", 1.0, 1.0, true},
                              {"HI1L01N", 2.4, 2.2, true},
                              {"P01L01N", 0.1, 0.09, true},
                              {"S01L01N", 0.12, 0.13, true},
                              {"SRCS", 0.8, 0.75, true},
                              {"SRCWG", 0.0, 0.0, false},
                              {"SRCWL", 0.11, 0.12, true}},
                             singlet,
                             256,
                             -10.24,
                             20.48 / 255,
                             1e6};

// The thick narrow singlet of the fixture: peak thickness 2.5 at 0.25 mm/s, width 0.12, seen
// through a source of area 0.65 and width 0.12, both fixed, over 256 points of 0.08 mm/s.
const Task kThickNarrowSinglet = {"000001&TR",
                                  {{"B1R1", 1.0, 1.0, true},
                                   {"HI1L01N", 2.5, 2.575, true},
                                   {"P01L01N", 0.25, 0.25, true},
                                   {"S01L01N", 0.12, 0.1236, true},
                                   {"SRCS", 0.65, 0.65, false},
                                   {"SRCWG", 0.0, 0.0, false},
                                   {"SRCWL", 0.12, 0.12, false}},
                                  singlet,
                                  256,
                                  -10.24,
                                  20.48 / 255,
                                  1e6};

// An α-iron foil of total peak thickness 1 (lines 3 : 2 : 1 fixed) whose lines, of width 0.10,
// are narrower than the source's, over 256 points of 0.08 mm/s with 1e6 counts, the width and
// the source's area and width free: thickness, widths and source lie in one shallow valley.
Task thin_narrow(Task t) {
  t = folded(t);
  for (Slot& slot : t.slots) {
    const std::string name = slot.name;
    if (name == "HI1S01I") slot = {"HI1S01I", 0.25, 0.24, true};
    if (name == "S01S01I") slot = {"S01S01I", 0.10, 0.11, true};
    if (name == "HP2S01S" || name == "HP3S01S") {
      slot.start = slot.truth;
      slot.free = false;
    }
  }
  return t;
}
const Task kThinNarrowFoil = thin_narrow(kThickFoil);

// B1R1, HI1D01S, HI1S01I, HP2S01S, HP3S01S, P01D01Q, P01D01S, P01S01F, P01S01I, S01D01S, S01S01I,
// SRCS, SRCWG (0, fixed), SRCWL: a sextet as above beside a doublet of two lines of height HI1D at
// its shift P01D ± P01D01Q (half the splitting), of width S01D.
Absorber sextet_and_doublet(const Values& q) {
  Absorber a = sextet({q[0], q[2], q[3], q[4], q[7], q[8], q[10], q[11], q[12], q[13]});
  for (const double side : {-1.0, 1.0}) a.lines.push_back({q[1], q[6] + side * q[5], q[9]});
  return a;
}

// A magnetic sextet (peak thickness 1.5 in its outer lines, 3 : 2 : 1, width 0.14) with a
// paramagnetic doublet (lines of height 1 at 0.35 ± 0.35, width 0.25), seen through a source of
// area 0.7 and width 0.11, both free, over 256 points of 0.08 mm/s with 1e6 counts.
const Task kSextetAndDoublet = {"010100&TR",
                                {{"B1R1", 1.0, 1.0, true},
                                 {"HI1D01S", 1.0, 0.95, true},
                                 {"HI1S01I", 1.5, 1.45, true},
                                 {"HP2S01S", 2.0 / 3, 0.65, true},
                                 {"HP3S01S", 1.0 / 3, 0.32, true},
                                 {"P01D01Q", 0.35, 0.34, true},
                                 {"P01D01S", 0.35, 0.36, true},
                                 {"P01S01F", 3.9157, 3.91, true},
                                 {"P01S01I", 0.0, 0.01, true},
                                 {"S01D01S", 0.25, 0.26, true},
                                 {"S01S01I", 0.14, 0.15, true},
                                 {"SRCS", 0.7, 0.68, true},
                                 {"SRCWG", 0.0, 0.0, false},
                                 {"SRCWL", 0.11, 0.12, true}},
                                sextet_and_doublet,
                                256,
                                -10.24,
                                20.48 / 255,
                                1e6};

Values truth_of(const Task& task) {
  Values v;
  for (const Slot& s : task.slots) v.push_back(s.truth);
  return v;
}

// The data of one set: the velocities, the counts relative to the baseline and their weights.
struct Data {
  std::vector<double> v, y, w;
};

Data task_data(const Task& task, unsigned seed) {
  Data d;
  std::mt19937_64 random(seed);
  std::normal_distribution<double> normal;
  const Absorber truth = task.absorber(truth_of(task));
  const ExactSpectrum exact(truth, mesh_of(truth));
  const double c = task.baseline_counts;
  for (int j = 0; j < task.points; ++j) {
    const double v = task.first_velocity + j * task.step;
    const double y = exact(v);
    const double counts = std::round(c * y + std::sqrt(c * y) * normal(random));
    d.v.push_back(v);
    d.y.push_back(counts / c);
    d.w.push_back(c * c / counts);
  }
  return d;
}

// The data of a fixture's data file: the velocities, counts and weights of its point records.
Data fixture_data(const std::string& path) {
  std::istringstream exp(read_bytes(path));
  std::string line;
  std::getline(exp, line);
  std::getline(exp, line);
  Data d;
  int index = 0;
  double v = 0, y = 0, w = 0;
  while (std::getline(exp, line) && std::istringstream(line) >> index >> v >> y >> w) {
    d.v.push_back(v);
    d.y.push_back(y);
    d.w.push_back(w);
  }
  return d;
}

std::string exp_text(const std::string& title, const Data& d) {
  std::string out = " " + std::to_string(d.v.size()) + " " + title + "\r\n 1\r\n";
  char record[96];
  for (std::size_t j = 0; j < d.v.size(); ++j) {
    std::snprintf(record, sizeof record, " %zu %.6f %.7f %.1f\r\n", j + 1, d.v[j], d.y[j], d.w[j]);
    out += record;
  }
  return out + " 0\r\n 0\r\n";
}

std::string par_record(const std::string& name, double value, bool free, bool last) {
  char record[96];
  std::snprintf(record, sizeof record, "%-8s =%-13.7g + %-13s%s   \r\n", name.c_str(), value, free ? "1.000000" : "0.000000",
                last ? " " : ",");
  return record;
}

std::string par_text(const Task& task) {
  std::string par = std::string(task.code) + std::string(19 - std::strlen(task.code), ' ') + "\r\nabsorber (synthetic)\r\n";
  for (std::size_t i = 0; i < task.slots.size(); ++i)
    par += par_record(task.slots[i].name, task.slots[i].start, task.slots[i].free, i + 1 == task.slots.size());
  return par + "@\r\n";
}

// The exact model linearised at q over the free slots: J by central differences, the weighted
// normal matrix JᵀWJ, the gradient JᵀW·r of the residuals r and their weighted sum.
struct Linearised {
  std::vector<std::size_t> free;
  testing_support::LongMatrix normal;
  std::vector<long double> gradient;
  long double residual_sum = 0;
};

long double residual_sum(const Task& task, const Data& d, const Values& q, const Mesh& mesh) {
  const ExactSpectrum at(task.absorber(q), mesh);
  long double ss = 0;
  for (std::size_t j = 0; j < d.v.size(); ++j) {
    const long double e = d.y[j] - at(d.v[j]);
    ss += d.w[j] * e * e;
  }
  return ss;
}

Linearised linearised(const Task& task, const Data& d, const Values& q, const Mesh& mesh) {
  Linearised l;
  for (std::size_t i = 0; i < task.slots.size(); ++i)
    if (task.slots[i].free) l.free.push_back(i);
  const std::size_t n = l.free.size(), m = d.v.size();
  std::vector<std::vector<double>> g(n, std::vector<double>(m));
  for (std::size_t f = 0; f < n; ++f) {
    const std::size_t i = l.free[f];
    const double step = 1e-5 * std::max(std::fabs(q[i]), 0.1);
    Values up = q, down = q;
    up[i] += step;
    down[i] -= step;
    const ExactSpectrum above(task.absorber(up), mesh), below(task.absorber(down), mesh);
    for (std::size_t j = 0; j < m; ++j) g[f][j] = (above(d.v[j]) - below(d.v[j])) / (2 * step);
  }
  const ExactSpectrum at(task.absorber(q), mesh);
  l.normal.assign(n, std::vector<long double>(n, 0));
  l.gradient.assign(n, 0);
  for (std::size_t j = 0; j < m; ++j) {
    const long double e = d.y[j] - at(d.v[j]);
    for (std::size_t r = 0; r < n; ++r) {
      l.gradient[r] += d.w[j] * g[r][j] * e;
      for (std::size_t c = 0; c < n; ++c) l.normal[r][c] += static_cast<long double>(d.w[j]) * g[r][j] * g[c][j];
    }
    l.residual_sum += d.w[j] * e * e;
  }
  return l;
}

// The mesh of a task's exact model, the same for every parameter set.
Mesh task_mesh(const Task& task) { return mesh_of(task.absorber(truth_of(task))); }

// The exact models of the members of a series, fitted as one least-squares problem: the joint
// parameters are every member's free slots, a linked slot of a later member being the first
// member's.  A single spectrum is a series of one member.
struct Member {
  const Task* task;
  Data data;
};

struct JointSlots {
  std::vector<std::vector<int>> index;  // by member and slot: the joint parameter, −1 for a fixed slot
  std::size_t count = 0;
};

JointSlots joint_slots(const std::vector<Member>& members, const std::vector<std::string>& linked = {}) {
  JointSlots j;
  for (std::size_t m = 0; m < members.size(); ++m) {
    std::vector<int> index;
    for (std::size_t i = 0; i < members[m].task->slots.size(); ++i) {
      const Slot& slot = members[m].task->slots[i];
      const bool shared = m > 0 && std::find(linked.begin(), linked.end(), slot.name) != linked.end();
      index.push_back(!slot.free ? -1 : shared ? j.index[0][i]
                                               : static_cast<int>(j.count++));
    }
    j.index.push_back(index);
  }
  return j;
}

// The members' exact models linearised at their values, merged over the joint parameters.
Linearised joint_linearised(const std::vector<Member>& members, const std::vector<Values>& q, const JointSlots& j) {
  Linearised joint;
  joint.normal.assign(j.count, std::vector<long double>(j.count, 0));
  joint.gradient.assign(j.count, 0);
  for (std::size_t m = 0; m < members.size(); ++m) {
    const Linearised l = linearised(*members[m].task, members[m].data, q[m], task_mesh(*members[m].task));
    for (std::size_t r = 0; r < l.free.size(); ++r) {
      const std::size_t jr = static_cast<std::size_t>(j.index[m][l.free[r]]);
      joint.gradient[jr] += l.gradient[r];
      for (std::size_t c = 0; c < l.free.size(); ++c)
        joint.normal[jr][static_cast<std::size_t>(j.index[m][l.free[c]])] += l.normal[r][c];
    }
    joint.residual_sum += l.residual_sum;
  }
  return joint;
}

// The weighted residual sum of all members at their values.
long double joint_residual_sum(const std::vector<Member>& members, const std::vector<Values>& q) {
  long double sum = 0;
  for (std::size_t m = 0; m < members.size(); ++m)
    sum += residual_sum(*members[m].task, members[m].data, q[m], task_mesh(*members[m].task));
  return sum;
}

// σ² of the joint fit: the residual sum of all members over their points less the joint parameters.
long double joint_variance(const std::vector<Member>& members, const Linearised& l) {
  std::size_t points = 0;
  for (const Member& m : members) points += m.data.v.size();
  return l.residual_sum / static_cast<long double>(points - l.normal.size());
}

// The joint errors σ·√((JᵀWJ)⁻¹) at a point, by joint parameter.
Values joint_errors(const std::vector<Member>& members, const Linearised& l) {
  const testing_support::LongMatrix inv = inverse(l.normal);
  const long double variance = joint_variance(members, l);
  Values out;
  for (std::size_t r = 0; r < l.normal.size(); ++r) out.push_back(static_cast<double>(std::sqrt(variance * inv[r][r])));
  return out;
}

// The joint least-squares fit of the exact models from q, by Levenberg-Marquardt steps (the normal
// matrix's diagonal raised by the factor 1 + λ), until a step moves no joint parameter by more than
// a hundredth of its error: near-degenerate slots need not crawl to the bottom of their valley.
// at_q: the joint model linearised at q.
std::vector<Values> joint_optimum(const std::vector<Member>& members, std::vector<Values> q, const JointSlots& j,
                                  const Linearised& at_q) {
  long double lambda = 1e-4, sum = at_q.residual_sum;
  Linearised l = at_q;
  for (int iteration = 0; iteration < 40; ++iteration) {
    if (iteration > 0) l = joint_linearised(members, q, j);
    const testing_support::LongMatrix covariance = inverse(l.normal);
    const long double variance = joint_variance(members, l);
    bool lower = false;
    for (int attempt = 0; attempt < 30 && !lower; ++attempt) {
      testing_support::LongMatrix damped = l.normal;
      for (std::size_t r = 0; r < j.count; ++r) damped[r][r] *= 1 + lambda;
      const testing_support::LongMatrix inv = inverse(damped);
      std::vector<Values> trial = q;
      bool small = true;
      for (std::size_t m = 0; m < members.size(); ++m)
        for (std::size_t i = 0; i < q[m].size(); ++i) {
          if (j.index[m][i] < 0) continue;
          const std::size_t r = static_cast<std::size_t>(j.index[m][i]);
          long double step = 0;
          for (std::size_t c = 0; c < j.count; ++c) step += inv[r][c] * l.gradient[c];
          trial[m][i] += static_cast<double>(step);
          small = small && std::fabs(step) <= 1e-2L * std::sqrt(variance * covariance[r][r]);
        }
      const long double trial_sum = joint_residual_sum(members, trial);
      if (trial_sum <= sum) {
        lower = true;
        q = trial;
        sum = trial_sum;
        lambda = std::max(lambda / 10, 1e-12L);
        if (small) return q;
      } else {
        lambda *= 10;
      }
    }
    if (!lower) break;
  }
  return q;
}

// The exact model of one spectrum at the program's solution: its errors by slot (0 for a fixed
// one) and, with `fitted`, its optimum from there (else the solution).
struct ExactFit {
  Values errors, optimum;
};

ExactFit exact_fit(const Task& task, const Data& data, const Values& solution, bool fitted) {
  const std::vector<Member> members = {{&task, data}};
  const JointSlots j = joint_slots(members);
  const Linearised at_solution = joint_linearised(members, {solution}, j);
  const Values errors = joint_errors(members, at_solution);
  ExactFit out{Values(task.slots.size(), 0.0), fitted ? joint_optimum(members, {solution}, j, at_solution)[0] : solution};
  for (std::size_t i = 0; i < task.slots.size(); ++i)
    if (j.index[0][i] >= 0) out.errors[i] = errors[static_cast<std::size_t>(j.index[0][i])];
  return out;
}

// With `optimum` the exact model is also fitted to the data, and every slot the program leaves
// unmarked lies within one exact error of the exact model's value.  With `finer_sampling` the
// advice names an Alpha above the run's.
struct ErrorCase {
  const char* what;
  const Task* task;
  int q, alpha;  // 0: the default accuracy
  std::vector<const char*> resolved;
  bool optimum = false;
  bool finer_sampling = false;
  const char* fixture = nullptr;  // the data and start of tests/fixtures/errors/NAME in place of the draws
};

// The accuracy Q and Alpha the advice below the parameters names, {0, 0} without one.
std::pair<int, int> advised_accuracy(const std::string& output) {
  const std::size_t at = output.find("(--accuracy ");
  int q = 0, alpha = 0;
  if (at == std::string::npos || std::sscanf(output.c_str() + at, "(--accuracy %d %d)", &q, &alpha) != 2) return {0, 0};
  return {q, alpha};
}

std::string case_name(const testing::TestParamInfo<ErrorCase>& info) { return info.param.what; }

class ThickSinglet : public testing::TestWithParam<ErrorCase> {};

// Every printed error is within 10 % of the full inverse of the exact model at the program's
// solution, or marked undetermined; where the exact model resolves a slot it is not marked.
TEST_P(ThickSinglet, EveryPrintedErrorIsThatOfTheExactModelOrMarked) {
  const ErrorCase& c = GetParam();
  const Task& task = *c.task;
  for (const unsigned seed : c.fixture ? std::vector<unsigned>{0u} : std::vector<unsigned>{12u, 13u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    TempDir dir;
    const std::string fixture = c.fixture ? std::string(PELMAR_FIXTURES) + "/errors/" + c.fixture : "";
    const Data data = c.fixture ? fixture_data(fixture + ".exp") : task_data(task, seed);
    write_bytes(dir.file("absorber.exp"), c.fixture ? read_bytes(fixture + ".exp") : exp_text("absorber (synthetic)", data));
    write_bytes(dir.file("absorber.par"), c.fixture ? read_bytes(fixture + ".par") : par_text(task));
    std::vector<std::string> args = {dir.file("absorber.par")};
    if (c.q > 0) args.insert(args.end(), {"--accuracy", std::to_string(c.q), std::to_string(c.alpha)});
    std::string output;
    ASSERT_EQ(fit(args, &output), cli::kFitDone) << output;
    const auto printed = printed_parameters(output, 1);
    Values solution;
    for (const Slot& s : task.slots) {
      ASSERT_TRUE(printed.count(s.name)) << s.name << "\n"
                                         << output;
      solution.push_back(printed.at(s.name).value);
    }
    const bool any_unmarked = std::any_of(task.slots.begin(), task.slots.end(), [&](const Slot& s) {
      return s.free && !printed.at(s.name).undetermined;
    });
    const auto [exact, optimum] = exact_fit(task, data, solution, c.optimum && any_unmarked);
    for (std::size_t i = 0; i < task.slots.size(); ++i) {
      if (!task.slots[i].free) continue;
      const Printed& p = printed.at(task.slots[i].name);
      if (p.undetermined) continue;
      EXPECT_NEAR(p.error, exact[i], 0.1 * exact[i]) << task.slots[i].name << "\n"
                                                     << output;
      EXPECT_NEAR(p.value, optimum[i], exact[i]) << task.slots[i].name << " from the exact optimum\n"
                                                 << output;
    }
    for (const char* name : c.resolved) EXPECT_FALSE(printed.at(name).undetermined) << name << "\n"
                                                                                    << output;
    if (c.finer_sampling) {
      EXPECT_GT(advised_accuracy(output).second, c.alpha) << output;
    }
  }
}

const std::vector<const char*> kEverySingletSlot = {"B1R1", "HI1L01N", "P01L01N", "S01L01N", "SRCS", "SRCWL"};

const std::vector<const char*> kEveryFoilSlot = {"B1R1", "HI1S01I", "HP2S01S", "HP3S01S",
                                                 "P01S01F", "P01S01I", "SRCS", "SRCWL"};

// At Q = 1 and 2 the images of the thick singlet's neighbouring periods move its baseline so far
// that the residual sum, and with it every error, is off: every slot is marked.  From Q = 4 the
// position is the exact model's; at Q = 8 every slot is.  The wide singlet's baseline lies more
// than its error from the exact model's at Q = 2; the foil at the default accuracy keeps its shift
// and splitting.  The thick foil's errors at the default accuracy are all about 0.87 of the exact
// model's at its solution; at Q = 4 every slot is resolved.
INSTANTIATE_TEST_SUITE_P(
    Accuracies, ThickSinglet,
    testing::Values(ErrorCase{"SingletQ1Alpha1", &kThickSinglet, 1, 1, {}},
                    ErrorCase{"SingletQ2Alpha2", &kThickSinglet, 2, 2, {}},
                    ErrorCase{"SingletQ4Alpha4", &kThickSinglet, 4, 4, {"P01L01N"}},
                    ErrorCase{"SingletQ8Alpha8", &kThickSinglet, 8, 8, kEverySingletSlot, true},
                    ErrorCase{"WideSingletQ2Alpha2", &kWideSinglet, 2, 2, {"HI1L01N", "P01L01N", "S01L01N", "SRCS", "SRCWL"}, true},
                    ErrorCase{"IronFoilDefaultAccuracy", &kIronFoil, 0, 0, {"P01S01I", "P01S01F"}},
                    ErrorCase{"ThickFoilDefaultAccuracy", &kThickFoil, 0, 0, {}, true},
                    ErrorCase{"ThickFoilQ4Alpha4", &kThickFoil, 4, 4, kEveryFoilSlot, true}),
    case_name);

// Where the narrowest lines span one or two data steps, sampling the transmission once per step
// spoils values and errors at any Q: the folded foil's ratios, thickness and source lie more than
// their errors off the exact model's at Q = 4 with the source free, and at Q = 3 with it known,
// and the narrow singlet's thickness, width and source have a fifth of their exact errors at
// Alpha = 2.  The folded foil at Alpha 2 and at 8 8 is the exact model's.
INSTANTIATE_TEST_SUITE_P(
    Sampling, ThickSinglet,
    testing::Values(ErrorCase{"FoldedFoilQ4Alpha1", &kFoldedFoil, 4, 1, {}, true, true},
                    ErrorCase{"FoldedFoilKnownSourceQ3Alpha1", &kFoldedFoilKnownSource, 3, 1, {}, true, true},
                    ErrorCase{"NarrowSingletQ2Alpha2", &kNarrowSinglet, 2, 2, {}, true, true},
                    ErrorCase{"FoldedFoilQ4Alpha2", &kFoldedFoil, 4, 2, kEveryFoilSlot, true},
                    ErrorCase{"FoldedFoilQ8Alpha8", &kFoldedFoil, 8, 8, kEveryFoilSlot, true}),
    case_name);

// A sextet beside a doublet under the transmission integral: the fit of the model's limit moves
// the sextet's ratios and the source far more than the change of the model values alone shows,
// at Q = 3 and at the default accuracy.  The thin foil with lines narrower than the source runs
// the source's width towards 0, where its area is all but undetermined: marked, or true.
INSTANTIATE_TEST_SUITE_P(
    Mixtures, ThickSinglet,
    testing::Values(ErrorCase{"SextetAndDoubletQ3Alpha1", &kSextetAndDoublet, 3, 1, {}, true},
                    ErrorCase{"SextetAndDoubletDefaultAccuracy", &kSextetAndDoublet, 0, 0, {}, true},
                    ErrorCase{"ThinNarrowFoilDefaultAccuracy", &kThinNarrowFoil, 0, 0, {}, true}),
    case_name);

// The measured spectra of the fixtures: the mixture at Q = 3, where the sextet's ratio and the
// source lie more than their errors from the exact optimum, and at the default accuracy, where
// most errors lie more than a tenth below the exact model's; the thick
// narrow singlet of fixed source, whose thickness lies more than its error off at the default
// accuracy and at Q = 2.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ThickSinglet,
    testing::Values(ErrorCase{"MixtureQ3Alpha1", &kSextetAndDoublet, 3, 1, {}, true, false, "mixture"},
                    ErrorCase{"MixtureDefaultAccuracy", &kSextetAndDoublet, 0, 0, {}, true, false, "mixture"},
                    ErrorCase{"ThickNarrowSingletDefaultAccuracy", &kThickNarrowSinglet, 0, 0, {}, true, false, "thick-narrow-singlet"},
                    ErrorCase{"ThickNarrowSingletQ2Alpha1", &kThickNarrowSinglet, 2, 1, {}, true, false, "thick-narrow-singlet"}),
    case_name);

// ---- A linked value of a series ------------------------------------------------------------------

// A thick foil with its source known and a thin one sharing their splitting, fitted together at a
// coarse accuracy: judged by the thin member's own data the common splitting is spoilt, by the
// thick member's it is not; it is one value, marked in both members, and so is the splitting
// each member prints among its quantities.
TEST(LinkedMarks, ALinkedSlotCarriesOneMarkInEveryMember) {
  TempDir dir;
  std::vector<std::string> args;
  const std::pair<const char*, const Task*> members[] = {{"thick", &kFoldedFoilKnownSource}, {"thin", &kThinNarrowFoil}};
  for (const auto& [name, task] : members) {
    write_bytes(dir.file(std::string(name) + ".exp"), exp_text(name, task_data(*task, 13)));
    write_bytes(dir.file(std::string(name) + ".par"), par_text(*task));
    args.push_back(dir.file(std::string(name) + ".par"));
  }
  args.insert(args.end(), {"--link", "P01S01F", "--accuracy", "3", "1"});
  std::string output;
  ASSERT_EQ(fit(args, &output), cli::kFitDone) << output;
  const auto first = printed_parameters(output, 1), second = printed_parameters(output, 2);
  ASSERT_TRUE(first.count("P01S01F") && second.count("P01S01F")) << output;
  EXPECT_EQ(first.at("P01S01F").error, second.at("P01S01F").error) << output;
  for (const int k : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "spectrum " << k);
    EXPECT_TRUE(printed_parameters(output, k).at("P01S01F").undetermined) << output;
    const std::size_t spectrum = output.find("Spectrum " + std::to_string(k) + " (");
    const std::size_t line = output.find("  magnetic splitting ", spectrum);
    ASSERT_NE(line, std::string::npos) << output;
    EXPECT_NE(output.substr(line, output.find('\n', line) - line).find("(undetermined)"), std::string::npos) << output;
  }
}

// Two sextet and doublet mixtures, the fixture and a draw of the exact model, fitted as a series
// with the field and the doublet's splitting linked at Q = 3: the limit moves the common field by
// more than its error.  Every printed error is within 10 % of the joint exact model's at the
// program's solution and every value within one error of the joint exact optimum, or marked; a
// linked slot is marked in both members or in neither.
TEST(LinkedMarks, ALinkedSeriesOfMixturesIsTheJointExactModelOrMarked) {
  TempDir dir;
  const std::string fixture = std::string(PELMAR_FIXTURES) + "/errors/mixture";
  const std::vector<Member> members = {{&kSextetAndDoublet, fixture_data(fixture + ".exp")},
                                       {&kSextetAndDoublet, task_data(kSextetAndDoublet, 13)}};
  write_bytes(dir.file("first.exp"), read_bytes(fixture + ".exp"));
  write_bytes(dir.file("first.par"), read_bytes(fixture + ".par"));
  write_bytes(dir.file("second.exp"), exp_text("second", members[1].data));
  write_bytes(dir.file("second.par"), par_text(kSextetAndDoublet));
  const std::vector<std::string> linked = {"P01S01F", "P01D01Q"};
  std::string output;
  ASSERT_EQ(fit({dir.file("first.par"), dir.file("second.par"), "--link", linked[0], "--link", linked[1], "--accuracy",
                 "3", "1"},
                &output),
            cli::kFitDone)
      << output;
  std::vector<std::map<std::string, Printed>> printed = {printed_parameters(output, 1), printed_parameters(output, 2)};
  std::vector<Values> solution(2);
  for (std::size_t m = 0; m < 2; ++m) {
    for (const Slot& s : kSextetAndDoublet.slots) {
      ASSERT_TRUE(printed[m].count(s.name)) << s.name << "\n"
                                            << output;
      solution[m].push_back(printed[m].at(s.name).value);
    }
  }
  const JointSlots j = joint_slots(members, linked);
  const Linearised at_solution = joint_linearised(members, solution, j);
  const Values exact = joint_errors(members, at_solution);
  const std::vector<Values> optimum = joint_optimum(members, solution, j, at_solution);
  for (std::size_t m = 0; m < 2; ++m)
    for (std::size_t i = 0; i < kSextetAndDoublet.slots.size(); ++i) {
      const Slot& slot = kSextetAndDoublet.slots[i];
      SCOPED_TRACE(testing::Message() << "member " << m + 1 << " " << slot.name);
      if (!slot.free) continue;
      const Printed& p = printed[m].at(slot.name);
      if (std::find(linked.begin(), linked.end(), slot.name) != linked.end()) {
        EXPECT_EQ(p.undetermined, printed[1 - m].at(slot.name).undetermined) << output;
      }
      if (p.undetermined) continue;
      const double error = exact[static_cast<std::size_t>(j.index[m][i])];
      EXPECT_NEAR(p.error, error, 0.1 * error) << output;
      EXPECT_NEAR(p.value, optimum[m][i], error) << "from the joint exact optimum\n"
                                                 << output;
    }
}

// ---- A survey of the judgement, run by hand ------------------------------------------------------

// Not a check: over the tasks above, the fixtures and fresh draws at several accuracies, counts the
// printed slots that are off (unmarked, more than one exact error from the exact optimum or an error
// more than a tenth from the exact one), the marks on slots that are neither, the runs whose advice
// fitted in turn leaves nothing marked and nothing off, and the time of the fits.  Run with
// --gtest_also_run_disabled_tests --gtest_filter='*Survey*'.
TEST(DISABLED_Survey, MissesMarksAndTime) {
  struct Run {
    const Task* task;
    const char* fixture;
    std::vector<unsigned> seeds;
    std::vector<std::pair<int, int>> accuracies;
  };
  const std::pair<int, int> kDefault{0, 0};
  const std::vector<Run> runs = {
      {&kSextetAndDoublet, "mixture", {0}, {kDefault, {2, 1}, {3, 1}, {1, 2}, {3, 2}}},
      {&kThickNarrowSinglet, "thick-narrow-singlet", {0}, {kDefault, {2, 1}, {3, 1}, {4, 1}, {2, 2}}},
      {&kSextetAndDoublet, nullptr, {21, 22, 23, 24, 25, 26}, {kDefault, {3, 1}}},
      {&kThickNarrowSinglet, nullptr, {21, 22, 23}, {kDefault, {2, 1}}},
      {&kThickSinglet, nullptr, {12, 13}, {{1, 1}, {2, 2}, {4, 4}}},
      {&kWideSinglet, nullptr, {12, 13}, {{2, 2}}},
      {&kIronFoil, nullptr, {12, 13}, {kDefault}},
      {&kThickFoil, nullptr, {12, 13}, {kDefault, {4, 4}}},
      {&kFoldedFoil, nullptr, {12, 13}, {{4, 1}, {4, 2}}},
      {&kFoldedFoilKnownSource, nullptr, {12, 13}, {{3, 1}}},
      {&kNarrowSinglet, nullptr, {12, 13}, {{2, 2}}},
      {&kThinNarrowFoil, nullptr, {12, 13}, {kDefault}},
  };
  int fits = 0, slots = 0, misses = 0, over = 0, advised = 0, clean = 0;
  double largest_miss = 0, seconds = 0;
  // One fit: its output, the printed slots against the exact model; false where it failed.
  struct Judged {
    int misses = 0, over = 0, marked = 0;
    double largest = 0;
    std::pair<int, int> advice;
  };
  const auto judge = [&](const Task& task, const Data& data, const std::string& par, const std::string& exp,
                         std::pair<int, int> accuracy, Judged& out) {
    TempDir dir;
    write_bytes(dir.file("absorber.exp"), exp);
    write_bytes(dir.file("absorber.par"), par);
    std::vector<std::string> args = {dir.file("absorber.par")};
    if (accuracy.first > 0)
      args.insert(args.end(), {"--accuracy", std::to_string(accuracy.first), std::to_string(accuracy.second)});
    std::string output;
    const auto start = std::chrono::steady_clock::now();
    if (fit(args, &output) != cli::kFitDone) return false;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++fits;
    const auto printed = printed_parameters(output, 1);
    Values solution;
    for (const Slot& s : task.slots) {
      if (!printed.count(s.name)) return false;
      solution.push_back(printed.at(s.name).value);
    }
    const auto [exact, optimum] = exact_fit(task, data, solution, true);
    for (std::size_t i = 0; i < task.slots.size(); ++i) {
      if (!task.slots[i].free) continue;
      const Printed& p = printed.at(task.slots[i].name);
      const double off = std::fabs(p.value - optimum[i]) / exact[i];
      const bool wrong = off > 1 || std::fabs(p.error / exact[i] - 1) > 0.1;
      ++slots;
      out.marked += p.undetermined;
      if (p.undetermined && !wrong) ++out.over;
      if (!p.undetermined && wrong) {
        ++out.misses;
        out.largest = std::max(out.largest, off);
      }
    }
    out.advice = advised_accuracy(output);
    return true;
  };
  for (const Run& r : runs)
    for (const unsigned seed : r.seeds)
      for (const std::pair<int, int>& accuracy : r.accuracies) {
        const std::string fixture = r.fixture ? std::string(PELMAR_FIXTURES) + "/errors/" + r.fixture : "";
        const Data data = r.fixture ? fixture_data(fixture + ".exp") : task_data(*r.task, seed);
        const std::string exp = r.fixture ? read_bytes(fixture + ".exp") : exp_text("absorber (synthetic)", data);
        const std::string par = r.fixture ? read_bytes(fixture + ".par") : par_text(*r.task);
        Judged j;
        if (!judge(*r.task, data, par, exp, accuracy, j)) {
          ADD_FAILURE() << (r.fixture ? r.fixture : "draw") << " " << seed << " failed";
          continue;
        }
        misses += j.misses;
        over += j.over;
        largest_miss = std::max(largest_miss, j.largest);
        std::printf("%-28s seed %2u at %d %d: %d off, %d marked of which %d fine, advice %d %d", r.fixture ? r.fixture : "draw",
                    seed, accuracy.first, accuracy.second, j.misses, j.marked, j.over, j.advice.first, j.advice.second);
        if (j.advice.first > 0) {
          ++advised;
          Judged next;
          const int counted_slots = slots, counted_fits = fits;
          const double counted_seconds = seconds;
          const bool ran = judge(*r.task, data, par, exp, j.advice, next);
          // The advice's fit is not among the counted fits.
          slots = counted_slots;
          fits = counted_fits;
          seconds = counted_seconds;
          const bool ends_clean = ran && next.marked == 0 && next.misses == 0;
          clean += ends_clean;
          std::printf(" -> %s", ends_clean ? "clean" : "not clean");
        }
        std::printf("\n");
      }
  std::printf(
      "fits %d, slots %d, off %d (largest %.2f errors), marked but fine %d, advice %d of which clean %d, "
      "fit time %.2f s\n",
      fits, slots, misses, largest_miss, over, advised, clean, seconds);
}

// ---- A sextet the data cannot see ---------------------------------------------------------------

// The α-iron example with its sextet's intensity fixed at 0: the position, splitting, ratios and
// width stay free but no longer change the model, so their errors and everything built on them
// (line ratios, isomer shift, splitting, field, width) are undetermined, and so is the area
// fraction 0/0; all are marked as such on the command line, in the protocol and in the
// spreadsheet.  The baseline is still determined, with the degrees of freedom of a constant: the
// slots the data do not see take none.
TEST(UnseenSlots, ASextetOfIntensityZeroIsUndeterminedWhereverItIsPrinted) {
  TempDir dir;
  std::string par = read_bytes(testing_support::example("alpha-fe.par"));
  const std::string from = "HI1S01I  =0.1500000     + 1.000000     ,";
  const std::size_t at = par.find(from);
  ASSERT_NE(at, std::string::npos);
  par.replace(at, from.size(), "HI1S01I  =0.0000000     + 0.000000     ,");
  write_bytes(dir.file("unseen.par"), par);
  write_bytes(dir.file("unseen.exp"), read_bytes(testing_support::example("alpha-fe.exp")));
  std::string output;
  ASSERT_EQ(fit({dir.file("unseen.par")}, &output), cli::kFitDone) << output;

  const auto printed = printed_parameters(output, 1);
  for (const char* name : {"HP2S01S", "HP3S01S", "P01S01F", "P01S01I", "S01S01I"}) {
    ASSERT_TRUE(printed.count(name)) << name << "\n"
                                     << output;
    EXPECT_TRUE(printed.at(name).undetermined) << name << "\n"
                                               << output;
  }
  EXPECT_FALSE(printed.at("B1R1").undetermined) << output;
  EXPECT_FALSE(printed.at("HI1S01I").undetermined) << output;
  // The output names the highest accuracy, which does not resolve them either.
  EXPECT_NE(output.find(" no accuracy resolves them, not even the highest (--accuracy 8 8)\n"), std::string::npos)
      << output;
  // Only the baseline fits the data: the model is a constant, so its relative error is that of
  // the weighted mean of the counts, whose variance counts N − 1 degrees of freedom: the slots the
  // data do not see take none.
  {
    std::istringstream exp(read_bytes(dir.file("unseen.exp")));
    std::string line;
    std::getline(exp, line);
    std::getline(exp, line);
    long double sw = 0, swy = 0, swyy = 0;
    int points = 0, index = 0;
    double v = 0, y = 0, w = 0;
    while (std::getline(exp, line) && std::istringstream(line) >> index >> v >> y >> w) {
      sw += w;
      swy += w * y;
      swyy += w * y * y;
      ++points;
    }
    ASSERT_EQ(points, 512);
    const long double mean = swy / sw;
    const long double variance = (swyy - sw * mean * mean) / (points - 1);
    const double relative = static_cast<double>(std::sqrt(variance / sw) / mean);
    const Printed& b = printed.at("B1R1");
    EXPECT_NEAR(b.error / b.value, relative, 1e-4 * relative) << output;
  }
  // The derived quantities of the sextet, and its area fraction, 0/0.
  for (const char* what : {"isomer shift", "magnetic splitting", "hyperfine field", "line width", "area fraction"}) {
    const std::size_t line = output.find("  " + std::string(what) + " ");
    ASSERT_NE(line, std::string::npos) << what << "\n"
                                       << output;
    const std::string text = output.substr(line, output.find('\n', line) - line);
    EXPECT_NE(text.find("(undetermined)"), std::string::npos) << text;
  }

  const std::string protocol = read_bytes(dir.file("unseen.pr"));
  EXPECT_NE(protocol.find(" ERRORS UNDETERMINED: HP2S01S  HP3S01S  P01S01F  P01S01I  S01S01I  \r\n"), std::string::npos)
      << protocol;
  EXPECT_NE(protocol.find(" NO ACCURACY RESOLVES THEM\r\n"), std::string::npos);
  EXPECT_NE(protocol.find(" ERRORS UNDETERMINED: S 1: AREA:TOT AREA:CMP AREA2:1 AREA3:1 IS MS HI W1\r\n"),
            std::string::npos)
      << protocol;
  EXPECT_NE(protocol.find(" ERRORS UNDETERMINED: S  : AREA:TOT\r\n"), std::string::npos) << protocol;
  const std::string sheet = read_bytes(dir.file("unseen.csv"));
  EXPECT_NE(sheet.find("\r\nErrors undetermined;S 1;Area: total;Area: comp.;Area ratio 2/1;Area ratio 3/1;"
                       "Isomer sh. [mm/s];Magnet. spl. [mm/s];Hyperfine ind. [T];Width 1/6 [mm/s]\r\n"),
            std::string::npos)
      << sheet;
  EXPECT_NE(sheet.find("\r\nErrors undetermined;S  ;Area: total\r\n"), std::string::npos) << sheet;
}

// ---- Quantities built on marked slots -----------------------------------------------------------

// The magnetite-like example through the transmission integral at the lowest accuracy: the
// thicknesses are marked, and so is every area fraction built on them, whose error without
// correlations reads their variances, on the command line, in the protocol and in the
// spreadsheet; the line ratios, built on the unmarked line heights alone, are not.
TEST(MarkedSlots, AreaFractionsBuiltOnMarkedThicknessesAreMarkedWhereverPrinted) {
  TempDir dir;
  std::string par = read_bytes(testing_support::example("magnetite.par"));
  par.replace(0, 9, "020000&TR");
  const std::string last = "S01S02I  =0.4000000     + 1.000000         ";
  ASSERT_NE(par.find(last), std::string::npos);
  par.replace(par.find(last), last.size(),
              "S01S02I  =0.4000000     + 1.000000     ,   \r\n"
              "SRCS     =0.7000000     + 1.000000     ,   \r\n"
              "SRCWG    =0.0000000     + 0.000000     ,   \r\n"
              "SRCWL    =0.1100000     + 1.000000         ");
  write_bytes(dir.file("thick.par"), par);
  write_bytes(dir.file("thick.exp"), read_bytes(testing_support::example("magnetite.exp")));
  std::string output;
  ASSERT_EQ(fit({dir.file("thick.par"), "--accuracy", "1", "1"}, &output), cli::kFitDone) << output;
  const auto printed = printed_parameters(output, 1);
  for (const char* name : {"HI1S01I", "HI1S02I"}) {
    ASSERT_TRUE(printed.at(name).undetermined) << name << "\n"
                                               << output;
  }
  for (const char* sextet : {" sextet 1\n", " sextet 2\n"}) {
    const std::size_t block = output.find(sextet);
    const std::size_t line = output.find("  area fraction ", block);
    ASSERT_NE(line, std::string::npos) << output;
    EXPECT_NE(output.substr(line, output.find('\n', line) - line).find("(undetermined)"), std::string::npos) << output;
  }
  const std::string protocol = read_bytes(dir.file("thick.pr"));
  const std::string sheet = read_bytes(dir.file("thick.csv"));
  for (const char* row : {"S 1", "S 2"}) {
    SCOPED_TRACE(row);
    const std::size_t at = protocol.find(std::string(" ERRORS UNDETERMINED: ") + row + ": AREA:TOT AREA:CMP ");
    ASSERT_NE(at, std::string::npos) << protocol;
    EXPECT_EQ(protocol.substr(at, protocol.find('\r', at) - at).find("AREA2:1"), std::string::npos) << protocol;
    EXPECT_NE(sheet.find(std::string("\r\nErrors undetermined;") + row + ";Area: total;Area: comp.;"), std::string::npos)
        << sheet;
  }
  // The mean splitting of the sextets weighs them by their areas.
  EXPECT_NE(protocol.find(" ERRORS UNDETERMINED: S  : MS HI\r\n"), std::string::npos) << protocol;
}

// ---- Identical members of a series --------------------------------------------------------------

// Two copies of one spectrum with one linked parameter: each member counts the linked parameter
// alike in its degrees of freedom, so the unlinked parameters of the two get the same errors.
TEST(IdenticalMembers, UnlinkedSlotsOfTwoCopiesHaveEqualErrors) {
  TempDir dir;
  std::vector<std::string> args;
  for (const char* name : {"copy1", "copy2"}) {
    write_bytes(dir.file(std::string(name) + ".exp"), read_bytes(testing_support::example("fe3-295k.exp")));
    write_bytes(dir.file(std::string(name) + ".par"), read_bytes(testing_support::example("fe3-295k.par")));
    args.push_back(dir.file(std::string(name) + ".par"));
  }
  args.insert(args.end(), {"--link", "P01D01Q"});
  std::string output;
  ASSERT_EQ(fit(args, &output), cli::kFitDone) << output;
  const auto first = printed_parameters(output, 1), second = printed_parameters(output, 2);
  ASSERT_EQ(first.size(), 5u) << output;
  for (const auto& [name, p] : first) {
    ASSERT_TRUE(second.count(name)) << name;
    EXPECT_EQ(p.value, second.at(name).value) << name;
    EXPECT_EQ(p.error, second.at(name).error) << name << "\n"
                                              << output;
  }
}

}  // namespace
}  // namespace pelmar
