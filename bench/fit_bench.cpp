// A whole fit as the Fitting command runs it (compilation of member 1, the start, one
// approximation per step to the stop reason, the end with statistics and results files): the
// alpha-iron example, and a series of 16 doublet spectra (the two spectra of the series example,
// alternately) whose quadrupole splitting is linked.  The counter "approximations" is the number
// of approximations of one fit.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/parameter_table.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "common/tool_settings.h"
#include "driver/fit_run.h"
#include "model/compile_model.h"

namespace pelmar {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

struct Series {
  fs::path folder;
  std::vector<std::string> tasks;     // task names in the folder
  std::vector<std::string> sources;   // the example each is copied from
};

Series make_series(const std::string& name, const std::vector<std::string>& sources) {
  Series s;
  s.folder = fs::temp_directory_path() / ("pelmar-fit-bench-" + name);
  fs::create_directories(s.folder);
  for (std::size_t i = 0; i < sources.size(); ++i) {
    s.tasks.push_back(sources.size() == 1 ? sources[0] : "s" + std::to_string(i + 1));
    s.sources.push_back(sources[i]);
  }
  return s;
}

// Fresh copies of the example files; the series set up as the Files and Settings dialogs leave it.
void prepare(const Series& s, int linked_slot) {
  const fs::path examples = PELMAR_EXAMPLES;
  const int n = static_cast<int>(s.tasks.size());
  fit_control = FitControl{};
  parameter_table = ParameterTable{};
  model_description = ModelDescription{};
  series_files = SeriesFiles{};
  fit_control.spectrum_count = n;
  series_files.member_count = n;
  for (int k = 1; k <= n; ++k) {
    const std::string& t = s.tasks[static_cast<std::size_t>(k - 1)];
    const std::string& from = s.sources[static_cast<std::size_t>(k - 1)];
    write_file(s.folder / (t + ".exp"), read_file(examples / (from + ".exp")));
    write_file(s.folder / (t + ".par"), read_file(examples / (from + ".par")));
    series_files.task_names(k) = t;
    series_files.data_files(k) = (s.folder / (t + ".exp")).string();
    series_files.par_files(k) = (s.folder / (t + ".par")).string();
    if (linked_slot > 0) parameter_table.series_link(linked_slot, k) = k == 1 ? -1 : 1;
  }
  series_files.data_folder = s.folder.string() + "/";
  series_files.par_folder = s.folder.string() + "/";
  series_files.model_spec_path_settings = PELMAR_RESOURCES "/stdmx.qx";
  state_flags.experiment_only_mode = false;
  model_description.approximations_limit = 50;
  run_state.run_counter = 1;
}

// The fit from the compilation to its end; the approximations made.
int whole_fit() {
  int errors = 0, warnings = 0, comments = 0;
  compile_model(1, errors, warnings, comments, 99, tool_settings.accuracy_q, tool_settings.accuracy_alpha);
  if (errors != 0) return -1;
  begin_fit_run();
  int approximations = 0;
  while (fit_control.stop_code == kStopNone) {
    advance_fit_run();
    ++approximations;
  }
  return approximations;
}

void run(benchmark::State& state, const Series& s, int linked_slot) {
  int approximations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    prepare(s, linked_slot);
    state.ResumeTiming();
    approximations = whole_fit();
  }
  state.counters["approximations"] = approximations;
  state.counters["stop_code"] = fit_control.stop_code;
  fs::remove_all(s.folder);
}

void BM_AlphaIronFit(benchmark::State& state) { run(state, make_series("alpha-fe", {"alpha-fe"}), 0); }

void BM_LinkedSeriesOf16Fit(benchmark::State& state) {
  std::vector<std::string> sources;
  for (int k = 1; k <= 16; ++k) sources.push_back(k % 2 == 1 ? "fe3-295k" : "fe3-80k");
  run(state, make_series("series16", sources), 3);   // P01D01Q, the half splitting
}

BENCHMARK(BM_AlphaIronFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkedSeriesOf16Fit)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelmar
