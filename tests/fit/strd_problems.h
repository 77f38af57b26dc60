// The NIST StRD nonlinear regression problems for the error-estimate tests: the reader of the
// reference files (certified values, certified standard deviations, residual sum of squares,
// data) and each problem's model with its analytic gradient, in double precision.
#pragma once

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace pelmar::strd {

struct Problem {
  std::string name;
  std::vector<double> start1, start2, certified, certified_sd;
  double certified_rss = 0;
  std::vector<double> x, y;
};

// Reads <name>.dat: the "bN = start1 start2 certified sd" lines, the residual sum of squares
// and the (y, x) pairs after the last line that begins with "Data:".
inline bool read_problem(const std::string& name, Problem& p) {
  p = Problem{};
  p.name = name;
  std::ifstream in(std::string(PELMAR_REFERENCE) + "/nist-strd/" + name + ".dat");
  if (!in) return false;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  std::size_t data_line = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l.rfind("Data:", 0) == 0) data_line = i;
    if (l.find("Residual Sum of Squares:") != std::string::npos) {
      std::istringstream v(l.substr(l.find(':') + 1));
      v >> p.certified_rss;
      continue;
    }
    std::istringstream s(l);
    std::string b, eq;
    double s1, s2, c, sd;
    if (s >> b >> eq && b.size() >= 2 && b[0] == 'b' && eq == "=" && s >> s1 >> s2 >> c >> sd) {
      p.start1.push_back(s1);
      p.start2.push_back(s2);
      p.certified.push_back(c);
      p.certified_sd.push_back(sd);
    }
  }
  for (std::size_t i = data_line + 1; i < lines.size(); ++i) {
    std::istringstream s(lines[i]);
    double y, x;
    if (s >> y >> x) {
      p.y.push_back(y);
      p.x.push_back(x);
    }
  }
  return !p.x.empty() && !p.certified.empty();
}

// The model value at x and its gradient by the parameters b (g has b.size() entries).
inline double model(const std::string& name, double x, const std::vector<double>& b, double* g) {
  if (name == "Misra1a" || name == "BoxBOD") {
    const double e = std::exp(-b[1] * x);
    g[0] = 1 - e;
    g[1] = b[0] * x * e;
    return b[0] * (1 - e);
  }
  if (name == "Eckerle4") {
    const double u = (x - b[2]) / b[1];
    const double e = std::exp(-0.5 * u * u);
    g[0] = e / b[1];
    g[1] = b[0] * e * (u * u - 1) / (b[1] * b[1]);
    g[2] = b[0] * e * u / (b[1] * b[1]);
    return b[0] / b[1] * e;
  }
  if (name == "Gauss1" || name == "Gauss2" || name == "Gauss3") {
    const double u = (x - b[3]) / b[4], v = (x - b[6]) / b[7];
    const double e1 = std::exp(-b[1] * x), e2 = std::exp(-u * u), e3 = std::exp(-v * v);
    g[0] = e1;
    g[1] = -b[0] * x * e1;
    g[2] = e2;
    g[3] = b[2] * e2 * 2 * u / b[4];
    g[4] = b[2] * e2 * 2 * u * u / b[4];
    g[5] = e3;
    g[6] = b[5] * e3 * 2 * v / b[7];
    g[7] = b[5] * e3 * 2 * v * v / b[7];
    return b[0] * e1 + b[2] * e2 + b[5] * e3;
  }
  if (name == "Thurber") {
    const double num = b[0] + b[1] * x + b[2] * x * x + b[3] * x * x * x;
    const double den = 1 + b[4] * x + b[5] * x * x + b[6] * x * x * x;
    double p = 1;
    for (int i = 0; i < 4; ++i, p *= x) g[i] = p / den;
    p = x;
    for (int i = 4; i < 7; ++i, p *= x) g[i] = -num * p / (den * den);
    return num / den;
  }
  if (name == "MGH09") {
    const double num = x * x + x * b[1];
    const double den = x * x + x * b[2] + b[3];
    g[0] = num / den;
    g[1] = b[0] * x / den;
    g[2] = -b[0] * num * x / (den * den);
    g[3] = -b[0] * num / (den * den);
    return b[0] * num / den;
  }
  if (name == "Lanczos3") {
    double y = 0;
    for (int t = 0; t < 3; ++t) {
      const double e = std::exp(-b[2 * t + 1] * x);
      g[2 * t] = e;
      g[2 * t + 1] = -b[2 * t] * x * e;
      y += b[2 * t] * e;
    }
    return y;
  }
  // Bennett5: b1 (b2 + x)^(-1/b3).
  const double base = b[1] + x;
  const double p = std::pow(base, -1 / b[2]);
  g[0] = p;
  g[1] = -b[0] * p / (b[2] * base);
  g[2] = b[0] * p * std::log(base) / (b[2] * b[2]);
  return b[0] * p;
}

inline const char* const kProblems[] = {"Misra1a", "BoxBOD",   "Eckerle4", "Gauss1", "Gauss2",
                                        "Gauss3",  "Thurber", "MGH09",    "Lanczos3", "Bennett5"};

}  // namespace pelmar::strd
