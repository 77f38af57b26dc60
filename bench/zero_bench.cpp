// The window's Zero under the transmission integral: a thick alpha-iron foil of 256 points of
// 0.08 mm/s with its source free, at the accuracy Q 8, Alpha 8, compiled and evaluated once with
// the statistics of the model as the window forms them after every model edit (the command that
// follows Modify, Add, Delete, Undo and Settings).  The counter "undetermined" is the number of
// slots the statistics of the Zero mark.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/parameter_table.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "common/tool_settings.h"
#include "driver/fit_run.h"
#include "fit/fit_statistics.h"
#include "model/compile_model.h"

namespace pelmar {
namespace {

namespace fs = std::filesystem;

constexpr int kPoints = 256;

void write_file(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The foil seen through a source line of area 0.7 and width 0.11: the six lines of alpha-iron
// (3 : 2 : 1, peak thickness 3 in the outer lines, width 0.12), the transmission integral taken
// by the midpoint rule on a mesh of 0.004 mm/s; no noise, 10^6 counts a point.
std::string foil_data() {
  constexpr std::array<double, 6> pattern = {-1.35667, -0.78556, -0.21444, 0.21444, 0.78556, 1.35667};
  constexpr std::array<double, 6> thickness = {3, 2, 1, 1, 2, 3};
  constexpr double kMesh = 0.004, kHalfSource = 0.11 / 2, kSourceArea = 0.7, kCounts = 1e6;
  std::vector<double> energies, absorbed;
  for (double e = -14 + kMesh / 2; e < 14; e += kMesh) {
    double s = 0;
    for (std::size_t l = 0; l < 6; ++l) {
      const double u = 2 * (e - 3.9157 * pattern[l]) / 0.12;
      s += thickness[l] / (1 + u * u);
    }
    energies.push_back(e);
    absorbed.push_back(1 - std::exp(-s));
  }
  std::string out = " 256 thick foil\r\n 1\r\n";
  char record[96];
  for (int j = 0; j < kPoints; ++j) {
    const double v = -10.24 + j * 20.48 / (kPoints - 1);
    double sum = 0;
    for (std::size_t i = 0; i < energies.size(); ++i) {
      const double d = v - energies[i];
      sum += absorbed[i] / (d * d + kHalfSource * kHalfSource);
    }
    const double y = 1 - kSourceArea * kHalfSource / std::numbers::pi * kMesh * sum;
    std::snprintf(record, sizeof record, " %d %.6f %.7f %.1f\r\n", j + 1, v, y, kCounts / y);
    out += record;
  }
  return out + " 0\r\n 0\r\n";
}

std::string foil_par() {
  return "010000&TR          \r\nthick foil\r\n"
         "B1R1     =1             + 1.000000        ,   \r\n"
         "HI1S01I  =2.85          + 1.000000        ,   \r\n"
         "HP2S01S  =0.65          + 1.000000        ,   \r\n"
         "HP3S01S  =0.32          + 1.000000        ,   \r\n"
         "P01S01F  =3.91          + 1.000000        ,   \r\n"
         "P01S01I  =0.01          + 1.000000        ,   \r\n"
         "S01S01I  =0.12          + 0.000000        ,   \r\n"
         "SRCS     =0.68          + 1.000000        ,   \r\n"
         "SRCWG    =0             + 0.000000        ,   \r\n"
         "SRCWL    =0.12          + 1.000000            \r\n"
         "@\r\n";
}

// The task as Settings leaves it, at Q 8, Alpha 8, with the approximation limit put aside by Zero.
void prepare(const fs::path& folder, const std::string& data, const std::string& par) {
  write_file(folder / "foil.exp", data);
  write_file(folder / "foil.par", par);
  fit_control = FitControl{};
  parameter_table = ParameterTable{};
  model_description = ModelDescription{};
  series_files = SeriesFiles{};
  fit_control.spectrum_count = 1;
  series_files.member_count = 1;
  series_files.task_names(1) = "foil";
  series_files.data_files(1) = (folder / "foil.exp").string();
  series_files.par_files(1) = (folder / "foil.par").string();
  series_files.data_folder = folder.string() + "/";
  series_files.par_folder = folder.string() + "/";
  series_files.model_spec_path_settings = PELMAR_RESOURCES "/stdmx.qx";
  state_flags.experiment_only_mode = false;
  tool_settings.accuracy_q = 8;
  tool_settings.accuracy_alpha = 8;
  shell.saved_approximations_limit = 50;
  model_description.approximations_limit = 0;
  run_state.run_counter = 1;
}

void BM_WindowZeroTransmissionFoilQ8Alpha8(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / "pelmar-zero-bench";
  fs::create_directories(folder);
  const std::string data = foil_data(), par = foil_par();
  for (auto _ : state) {
    state.PauseTiming();
    prepare(folder, data, par);
    state.ResumeTiming();
    int errors = 0, warnings = 0, comments = 0;
    compile_model(1, errors, warnings, comments, 99, tool_settings.accuracy_q, tool_settings.accuracy_alpha);
    if (errors != 0) {
      state.SkipWithError("the foil's model did not compile");
      break;
    }
    begin_fit_run();
  }
  int undetermined = 0;
  for (int i = 1; i <= fit_control.param_count; ++i) undetermined += covariance_matrix(1).slot_undetermined(i) ? 1 : 0;
  state.counters["stop_code"] = fit_control.stop_code;
  state.counters["undetermined"] = undetermined;
  fs::remove_all(folder);
}

BENCHMARK(BM_WindowZeroTransmissionFoilQ8Alpha8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelmar
