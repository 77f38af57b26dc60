// The window's Zero under the transmission integral: a thick alpha-iron foil of 256 points of
// 0.08 mm/s with its source free (the foil of the coarse-sampling window tests), at the accuracy
// Q 8, Alpha 8, compiled and evaluated once with the statistics of the model as the window forms
// them after every model edit (the command that follows Modify, Add, Delete, Undo and Settings).
// The counter "undetermined" is the number of slots the statistics of the Zero mark.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/parameter_table.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "common/tool_settings.h"
#include "driver/fit_run.h"
#include "fit/fit_statistics.h"
#include "model/compile_model.h"
#include "support/thick_foil.h"

namespace pelmar {
namespace {

namespace fs = std::filesystem;

void write_file(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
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

// A folder of the benchmark's own in the temporary folder, made by mkdtemp so that runs side by
// side (or a folder of that name left by someone else) never share it; empty when none was made.
fs::path make_own_folder() {
  std::string name = (fs::temp_directory_path() / "pelmar-zero-bench-XXXXXX").string();
  if (::mkdtemp(name.data()) == nullptr) return {};
  return name;
}

void BM_WindowZeroTransmissionFoilQ8Alpha8(benchmark::State& state) {
  const fs::path folder = make_own_folder();
  if (folder.empty()) {
    state.SkipWithError("no folder of its own could be made in the temporary folder");
    return;
  }
  const std::string data = testing_support::thick_foil_data(), par = testing_support::thick_foil_par();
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
