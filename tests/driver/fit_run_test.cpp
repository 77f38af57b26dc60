// The fit run as the message loop drives it: a run stopped by the user and the run that continues
// its sequence, a zero-approximation run, start values that already meet a stop test, and the
// start failures.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

#include "driver/run_files.h"
#include "driver_fixture.h"
#include "fit/fit_statistics.h"
#include "fit/paged_storage.h"
#include "platform/file_times.h"
#include "platform/hooks.h"
#include "support/folder_files.h"
#include "support/scripted_boxes.h"

namespace pelmar::driver_testing {
namespace {

using testing_support::ScriptedBoxes;

// Transmission of the alpha-iron example at its start values, in closed form: background 0.998,
// lines of height 0.15 (1, 6), 0.6 of it (2, 5) and 0.3 of it (3, 4), FWHM 0.32, at
// 0.03 + 3.85 c with the 57Fe line coefficients c.
double alpha_fe_start_model(double v) {
  const double c[6] = {-1.35667, -0.78556, -0.21444, 0.21444, 0.78556, 1.35667};
  const double ratio[6] = {1.0, 0.6, 0.3, 0.3, 0.6, 1.0};
  double f = 0.0;
  for (int l = 0; l < 6; ++l) {
    const double h = 2.0 * (v - (0.03 + 3.85 * c[l])) / 0.32;
    f += 0.15 * ratio[l] / (1.0 + h * h);
  }
  return 0.998 * (1.0 - f);
}

using FitRun = DriverTask;

TEST_F(FitRun, AStoppedRunKeepsItsSequenceAndTheNextRunContinuesIt) {
  use_tasks({"alpha-fe"});
  const std::string original = read_bytes(file("alpha-fe.par"));
  ASSERT_EQ(compile(), 0);
  begin_fit_run();
  ASSERT_EQ(fit_control.stop_code, kStopNone);
  EXPECT_EQ(fit_control.alim, 50);
  advance_fit_run();
  advance_fit_run();
  ASSERT_EQ(fit_control.stop_code, kStopNone);
  fit_control.stop_code = kStopOperator;   // the STOP button between two passes
  finish_fit_run();

  // Record 1 keeps the sequence: one run, its two approximations counted once more by the STOP.
  const std::vector<std::string> par = records_of(file("alpha-fe.par"));
  ASSERT_GE(par.size(), 3u);
  EXPECT_EQ(par[0], "010000                1  3");
  const std::string stopped = read_bytes(file("alpha-fe.par"));
  EXPECT_NE(stopped.find("    *A0=         2"), std::string::npos);
  EXPECT_NE(stopped.find("  *ALIM=        50"), std::string::npos);
  EXPECT_EQ(read_bytes(file("alpha-fe.p00")), original);
  EXPECT_EQ(read_bytes(file("alpha-fe.bak")), original);
  EXPECT_FALSE(exists(file("alpha-fe.bk1")));
  const std::string protocol = read_bytes(file("alpha-fe.pr"));
  EXPECT_NE(protocol.find(" APPROXIMATION:   2"), std::string::npos);
  EXPECT_EQ(protocol.find("STATISTICS"), std::string::npos);
  // The run's approximation log ends the protocol: no line says why the run stopped.
  const std::vector<std::string> protocol_records = records_of(file("alpha-fe.pr"));
  ASSERT_GE(protocol_records.size(), 2u);
  EXPECT_EQ(protocol_records[protocol_records.size() - 2].substr(0, 19), " APPROXIMATION:   2");
  EXPECT_EQ(protocol_records.back().find("  R="), 47u);
  EXPECT_EQ(protocol.find("STOPPED DUE TO"), std::string::npos);
  EXPECT_EQ(shell.remembered_par_time, platform::last_write_time(file("alpha-fe.par")));
  EXPECT_FALSE(exists(file("qxwork.$$$")));

  // "Go on with fitting?": the Settings dialog counts the second run of the sequence.
  run_state.run_counter = 2;
  ASSERT_EQ(compile(), 0);
  begin_fit_run();
  ASSERT_EQ(fit_control.stop_code, kStopNone);
  EXPECT_EQ(parameter_table.first_approximation(1), 2);
  EXPECT_EQ(fit_control.alim, 50 + 2 - 3);
  EXPECT_EQ(read_bytes(file("alpha-fe.p01")), stopped);
  EXPECT_EQ(read_bytes(file("alpha-fe.bak")), stopped);
  EXPECT_EQ(read_bytes(file("alpha-fe.bk1")), original);
  EXPECT_GT(run_to_end(), 0);
  EXPECT_EQ(fit_control.stop_code, kStopRTest);

  // A completed run ends the sequence: record 1 is the model code alone.
  EXPECT_EQ(records_of(file("alpha-fe.par"))[0], "010000              ");
  const std::string continued = read_bytes(file("alpha-fe.pr"));
  EXPECT_NE(continued.find("\r\n     JOB: alpha-fe"), std::string::npos);
  EXPECT_EQ(count_of(continued, "*** STATISTICS OF RESULTS ***"), 1);
  EXPECT_NE(continued.find(" STOPPED DUE TO R-TEST"), std::string::npos);
  EXPECT_NE(continued.find(" MODEL FUNCTION DEFINED BY"), std::string::npos);
  // The fitted field lies within 3 standard errors of the 33.0 T that generated the spectrum.
  const int field_slot = 5;
  ASSERT_EQ(parameter_table.names(field_slot), std::string_view("P01S01F"));
  EXPECT_NEAR(parameter_table.values(field_slot, 1), 33.0 / 8.427827, 3 * parameter_table.errors(field_slot, 1));
  EXPECT_EQ(shell.remembered_par_time, platform::last_write_time(file("alpha-fe.par")));
}

// A STOP before the first approximation ends the run its start counted: record 1 counts one run
// and no approximation, so the next run of the sequence makes the history copy ".p01".
TEST_F(FitRun, AStopBeforeTheFirstApproximationCountsItsRunOnce) {
  use_tasks({"alpha-fe"});
  ASSERT_EQ(compile(), 0);
  begin_fit_run();
  ASSERT_EQ(fit_control.stop_code, kStopNone);
  fit_control.stop_code = kStopOperator;
  finish_fit_run();
  EXPECT_EQ(records_of(file("alpha-fe.par"))[0], "010000                1  0");
}

// The history copies of a sequence end with ".p99", that of its 100th run: a later run makes none,
// and its protocol says so after the line of the continued sequence.
TEST_F(FitRun, ARunPastTheHundredthOfItsSequenceSaysInItsProtocolThatItMakesNoHistoryCopy) {
  const struct {
    int runs;            // the runs record 1 counts
    const char* copy;    // the history copy the next run makes, "" for none
  } cases[] = {{99, "alpha-fe.p99"}, {100, ""}, {250, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.runs);
    use_tasks({"alpha-fe"});
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      if (e.path().extension().string().starts_with(".p") && e.path().extension() != ".par") std::filesystem::remove(e);
    std::string par = read_bytes(file("alpha-fe.par"));
    char counters[8];
    std::snprintf(counters, sizeof counters, "%3d  0", c.runs);
    par.replace(par.find("\r\n"), 0, std::string(20 - par.find("\r\n"), ' ') + counters);
    write_bytes(file("alpha-fe.par"), par);
    ASSERT_EQ(compile(), 0);
    begin_fit_run();
    ASSERT_EQ(fit_control.stop_code, kStopNone);
    fit_control.stop_code = kStopOperator;
    finish_fit_run();
    std::vector<std::string> copies;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      if (e.path().extension().string().starts_with(".p") && e.path().extension().string().size() == 4 &&
          std::isdigit(static_cast<unsigned char>(e.path().extension().string()[2])))
        copies.push_back(e.path().filename().string());
    EXPECT_EQ(copies, *c.copy == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.copy});
    const std::vector<std::string> protocol = records_of(file("alpha-fe.pr"));
    const std::string note = "     NO HISTORY COPY OF THE PARAMETER FILE: RUN " + std::to_string(c.runs + 1) +
                             " OF THE FIT SEQUENCE, ITS COPIES END WITH alpha-fe.p99";
    const auto at = std::find(protocol.begin(), protocol.end(), note);
    if (*c.copy != '\0') {
      EXPECT_EQ(at, protocol.end());
      continue;
    }
    ASSERT_NE(at, protocol.end());
    EXPECT_EQ(std::count(protocol.begin(), protocol.end(), note), 1);
    ASSERT_GE(at - protocol.begin(), 2);
    EXPECT_EQ(*(at - 1), "");
    EXPECT_EQ((at - 2)->substr(0, 10), "     JOB: ");
  }
}

TEST_F(FitRun, AZeroApproximationRunEvaluatesTheStartAndWritesOnlyItsProtocol) {
  use_tasks({"alpha-fe"}, 0);
  const std::string original = read_bytes(file("alpha-fe.par"));
  ASSERT_EQ(compile(), 0);
  begin_fit_run();
  EXPECT_EQ(fit_control.stop_code, kStopZeroApproximation);
  EXPECT_EQ(model_description.approximations_limit, 50);   // restored for the next Fitting
  EXPECT_EQ(read_bytes(file("alpha-fe.par")), original);
  for (const char* suffix : {".pr", ".p00", ".bak", ".bk1"})
    EXPECT_FALSE(exists(file(std::string("alpha-fe") + suffix))) << suffix;
  // The results table's recompilation writes its listing last to the same ".pr1".
  const std::string protocol = read_bytes(file("alpha-fe.pr1"));
  EXPECT_NE(protocol.find(" THE COMPUTATION WILL BE STARTED"), std::string::npos);
  EXPECT_EQ(protocol.find("STATISTICS"), std::string::npos);
  EXPECT_TRUE(exists(file("alpha-fe.gr")));
  for (int j = 1; j <= fit_control.point_count; ++j) {
    const double v = spectrum_points.x(1, j);
    ASSERT_NEAR(spectrum_points.model(1, j), alpha_fe_start_model(v), 2e-6) << v;
  }
  EXPECT_EQ(run_state.display_state, kDisplayFitFinished);
}

TEST_F(FitRun, StartValuesThatMeetAStopTestEndTheRunAtItsStart) {
  use_tasks({"snp-doublet"});
  // An objective limit above the start objective stops the run before its first approximation.
  std::string par = read_bytes(file("snp-doublet.par"));
  const std::size_t last = par.find("    \r\n@");
  ASSERT_NE(last, std::string::npos);
  par.replace(last, 7, ",   \r\n  *DLIM= 1.0E+9\r\n@");
  write_bytes(file("snp-doublet.par"), par);
  ASSERT_EQ(compile(), 0);
  begin_fit_run();
  EXPECT_EQ(fit_control.stop_code, kStopObjective);
  EXPECT_EQ(records_of(file("snp-doublet.par"))[0], "000100                1  0");
  const std::string protocol = read_bytes(file("snp-doublet.pr"));
  EXPECT_EQ(count_of(protocol, " APPROXIMATION:   0"), 2);
  EXPECT_EQ(count_of(protocol, " STOPPED DUE TO OBJECT FUNCTION"), 1);
  EXPECT_EQ(protocol.find("STATISTICS"), std::string::npos);
  EXPECT_FALSE(unit(par_unit(1)).is_open());
  EXPECT_FALSE(unit(kModelFileUnit).is_open());
  EXPECT_FALSE(exists(file("qxwork.$$$")));
}

// The alpha-iron example seen through the transmission integral, the source's area fixed: at the
// end of its run the statistics evaluate the model on a finer grid, then set up the run's again.
constexpr const char* kTransmissionFoil =
    "010000&TR           \r\n"
    "alpha-Fe foil 25 um, 295 K, 57Fe, velocity scale (synthetic)\r\n"
    "B1R1     =0.9980000     + 1.000000     ,   \r\n"
    "HI1S01I  =0.4000000     + 1.000000     ,   \r\n"
    "HP2S01S  =0.6000000     + 1.000000     ,   \r\n"
    "HP3S01S  =0.3000000     + 1.000000     ,   \r\n"
    "P01S01F  = 3.850000     + 1.000000     ,   \r\n"
    "P01S01I  =0.3000000E-01 + 1.000000     ,   \r\n"
    "S01S01I  =0.1500000     + 1.000000     ,   \r\n"
    "SRCS     =0.5000000     + 0.000000     ,   \r\n"
    "SRCWG    =0.0000000     + 0.000000     ,   \r\n"
    "SRCWL    =0.1500000     + 1.000000         \r\n"
    "@\r\n";

// While it lives, the work storage of a matrix of the rows given cannot be opened.
class StorageRefused {
 public:
  explicit StorageRefused(int rows) {
    refused_rows = rows;
    set_paged_storage_check([](int r, int) { return r != refused_rows; });
  }
  ~StorageRefused() { set_paged_storage_check(nullptr); }
  StorageRefused(const StorageRefused&) = delete;
  StorageRefused& operator=(const StorageRefused&) = delete;

 private:
  static inline int refused_rows = 0;
};

// The finer grid of the statistics is set up, but the run's own grid cannot be set up again after
// it: the run says so once and forms no statistics from a storage that reads 0; the parameter file
// keeps the fitted values, and neither statistics nor results built on them are written.
TEST_F(FitRun, ARunWhoseGridCannotBeSetUpAgainAtItsEndFormsNoStatistics) {
  use_tasks({"alpha-fe"});
  write_bytes(file("alpha-fe.par"), kTransmissionFoil);
  ASSERT_EQ(compile(), 0);
  begin_fit_run();
  ASSERT_EQ(fit_control.stop_code, kStopNone);
  {
    const StorageRefused refused(paging_control.matrix_rows);
    ScriptedBoxes boxes;
    boxes.expect("Error", "Can't open virtual memory.");
    run_to_end();
  }
  EXPECT_NE(fit_control.stop_code, kStopNone);
  EXPECT_TRUE(fit_run_lost_its_grid());
  EXPECT_EQ(covariance_matrix(1).order, 0);
  const std::string protocol = read_bytes(file("alpha-fe.pr"));
  EXPECT_EQ(protocol.find("STATISTICS"), std::string::npos);
  EXPECT_FALSE(exists(file("alpha-fe.csv")));
  const std::vector<std::string> par = records_of(file("alpha-fe.par"));
  ASSERT_GT(par.size(), 3u);
  EXPECT_EQ(par[0], "010000&TR           ");                         // a completed run: no counters
  EXPECT_NE(par[3], "HI1S01I  =0.4000000     + 1.000000     ,   ");  // fitted
  EXPECT_FALSE(unit(par_unit(1)).is_open());
  EXPECT_FALSE(exists(file("qxwork.$$$")));
}

// Each file the start needs, made unusable after the compilation.
struct StartFailure {
  const char* name;
  const char* damaged;         // the file removed or rewritten
  const char* replacement;     // nullptr: removed
  const char* message;         // fragment of the message shown
};

class StartFailures : public DriverTask, public testing::WithParamInterface<StartFailure> {};

// A parameter file of 206 parameters, one more than a spectrum holds.
const std::string kTooManyParameters = [] {
  std::string text = "000100\r\ntitle\r\n";
  for (int i = 1; i <= kMaxSlots + 1; ++i) text += "P" + std::to_string(i) + " = 1,\r\n";
  return text + "@\r\n";
}();

TEST_P(StartFailures, EndTheRunWithCode11BeforeAnyBackup) {
  const StartFailure& f = GetParam();
  use_tasks({"fe3-295k", "fe3-80k"});
  ASSERT_EQ(compile(), 0);
  const std::string damaged = file(f.damaged);
  if (f.replacement == nullptr)
    std::filesystem::remove(damaged);
  else
    write_bytes(damaged, f.replacement);
  {
    ScriptedBoxes boxes;
    boxes.expect("Error", f.message);
    begin_fit_run();
  }
  EXPECT_EQ(fit_control.stop_code, kStopUnknown);
  for (const char* name : {"fe3-295k.bak", "fe3-80k.bak", "fe3-295k.p00", "fe3-80k.p00", "qxwork.$$$"})
    EXPECT_FALSE(exists(file(name))) << name;
  for (int k = 1; k <= 2; ++k) {
    EXPECT_FALSE(unit(protocol_unit(k)).is_open()) << k;
    EXPECT_FALSE(unit(par_unit(k)).is_open()) << k;
    EXPECT_FALSE(unit(data_unit(k)).is_open()) << k;
  }
  EXPECT_FALSE(unit(kModelFileUnit).is_open());
}

INSTANTIATE_TEST_SUITE_P(
    MissingOrFaulty, StartFailures,
    testing::Values(
        StartFailure{"ParameterFileOfMember2", "fe3-80k.par", nullptr, "fe3-80k.par cannot be opened!\n\nComputation will be terminated!"},
        StartFailure{"DataFileOfMember2", "fe3-80k.exp", nullptr, "fe3-80k.exp cannot be opened!\n\nComputation will be terminated!"},
        StartFailure{"ModelFile", "fe3-295k.m", nullptr, "fe3-295k.m cannot be opened!"},
        StartFailure{"ParameterFileWithErrors", "fe3-80k.par", "000100\r\ntitle\r\nB1R1 = 1,\r\nHI1D01S = 1 + 1 FROM 2,\r\n@\r\n",
                     "Errors reading parameter file.\n\nComputation will be terminated!"},
        StartFailure{"ParameterFileWithoutParameters", "fe3-80k.par", "000100\r\ntitle\r\n@\r\n",
                     "Zero number of parameters or their constrains."},
        StartFailure{"ParameterFileWithTooManyParameters", "fe3-80k.par", kTooManyParameters.c_str(),
                     "Maximum number of parameters or their constrains exceeded.\n\nComputation will be terminated!"},
        StartFailure{"DataFileWithTooManyPoints", "fe3-295k.exp", " 4096 too long\r\n 1\r\n 0\r\n",
                     "Inacceptable number of experimental points.\n\nComputation will be terminated!"},
        StartFailure{"DataFileWithOnePointTooMany", "fe3-80k.exp", " 2049 too long\r\n 1\r\n 0\r\n",
                     "Inacceptable number of experimental points.\n\nComputation will be terminated!"},
        StartFailure{"DataFileWithoutPoints", "fe3-80k.exp", "   0 none\r\n",
                     "Error in the number of points declaration.\n\nComputation will be terminated!"}),
    [](const testing::TestParamInfo<StartFailure>& info) { return std::string(info.param.name); });

// A series count out of 1..16 is refused before the start touches any file of the series.
TEST_F(FitRun, ASeriesCountOutside1To16EndsTheStartBeforeAnyFileIsWritten) {
  use_tasks({"fe3-295k", "fe3-80k"});
  ASSERT_EQ(compile(), 0);
  const auto folder = [&] { return testing_support::folder_files(dir.path()); };
  const auto before = folder();
  for (int count : {0, -1, 17, 40}) {
    fit_control.spectrum_count = count;
    fit_control.stop_code = kStopNone;
    {
      ScriptedBoxes boxes;
      boxes.expect("Error", "Number of spectra " + std::to_string(count) +
                                " is out of the range 1 to 16!\n\nComputation will be terminated!");
      begin_fit_run();
    }
    EXPECT_EQ(fit_control.stop_code, kStopUnknown) << count;
    EXPECT_EQ(folder(), before) << count;
  }
}

TEST_F(FitRun, ACancelledWaitForAFileInUseIsAStartFailure) {
  use_tasks({"fe3-295k", "fe3-80k"});
  ASSERT_EQ(compile(), 0);
  const int holder = ::open(file("fe3-80k.par").c_str(), O_RDONLY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  {
    ScriptedBoxes boxes;
    boxes.expect("Error", "is in use by another application", platform::kIdCancel);
    begin_fit_run();
  }
  ::flock(holder, LOCK_UN);
  ::close(holder);
  EXPECT_EQ(fit_control.stop_code, kStopUnknown);
  EXPECT_FALSE(exists(file("fe3-295k.bak")));
  EXPECT_FALSE(unit(protocol_unit(1)).is_open());
  EXPECT_FALSE(unit(protocol_unit(2)).is_open());
}

// Whether another open of the file finds a lock on it (the run's, held through its own open).
bool locked(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return taken;
}

// The run holds its task's parameter and data files from its start to its end, and lets them go
// however it ends: stopped, completed, ended inside its start, or left by an exception out of a
// pass of the driver.
TEST_F(FitRun, EveryEndOfARunReleasesItsTasksFiles) {
  const struct {
    const char* what;
    int approximations;   // of the settings (0: the Zero command)
    std::function<void()> end;
  } cases[] = {
      {"STOP", 50,
       [] {
         fit_control.stop_code = kStopOperator;
         finish_fit_run();
       }},
      {"completed", 50, [this] { EXPECT_GT(run_to_end(), 0); }},
      {"zero-approximation run", 0, [] {}},
      {"exception", 50,
       [] {
         platform::hooks().invalidate = [](const platform::Rect*, bool) { throw std::runtime_error("repaint"); };
         EXPECT_THROW(advance_fit_run(), std::runtime_error);
         platform::reset_hooks();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    use_tasks({"alpha-fe"}, c.approximations);
    ASSERT_EQ(compile(), 0);
    begin_fit_run();
    if (c.approximations > 0) {
      ASSERT_EQ(fit_control.stop_code, kStopNone);
      EXPECT_TRUE(locked(file("alpha-fe.par")));
      EXPECT_TRUE(locked(file("alpha-fe.exp")));
    }
    c.end();
    EXPECT_FALSE(locked(file("alpha-fe.par")));
    EXPECT_FALSE(locked(file("alpha-fe.exp")));
    for (int u = 1; u <= kMaxUnits; ++u) unit(u).close();
  }
}

TEST_F(FitRun, AVelocityCalibratedSeriesKeepsOnlyACalibrationFileMarkedWithV) {
  const struct {
    const char* name;
    bool kept;
  } cases[] = {{"x.cal", false}, {"xv.cal", true}, {"cal", true}, {".cal", true}};
  for (const auto& c : cases) {
    use_tasks({"alpha-fe"}, 0);
    state_flags.calibration_file_present = true;
    series_files.calibration_file = c.name;
    ASSERT_EQ(compile(), 0);
    begin_fit_run();
    EXPECT_EQ(fit_control.stop_code, kStopZeroApproximation);
    EXPECT_EQ(state_flags.calibration_file_present, c.kept) << c.name;
    EXPECT_EQ(series_files.calibration_file.empty(), !c.kept) << c.name;
    EXPECT_EQ(shell.display_format, std::string_view("(f12.6,a)"));
  }
}

}  // namespace
}  // namespace pelmar::driver_testing
