// The levelled spectrum and the recalculation to a baseline level of 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "platform/hooks.h"
#include "support/scripted_boxes.h"
#include "support/temp_dir.h"
#include "treatment/levelled.h"
#include "treatment/recalculate.h"

namespace pelmar {
namespace {

using testing_support::read_bytes;
using testing_support::ScriptedBoxes;
using testing_support::TempDir;
using testing_support::write_bytes;

// Each test starts with hooks reset and the task "sample" pointing into a fresh temp folder.
// TearDown drains the posted commands, so a command posted in one test is never taken by the next.
class ModelTreatment : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::reset_hooks();
    state_flags.experiment_only_mode = false;
    model_description.model_code = "000100";
    folder = dir.path().string() + "/";
    series_files.task_names(1) = "sample";
    series_files.titles(1) = "Fe foil";
    series_files.data_files(1) = folder + "sample.exp";
    series_files.par_files(1) = folder + "sample.par";
    fit_control.fit_title = "Fe foil";
  }
  void TearDown() override {
    platform::reset_hooks();
    state_flags.velocity_calibrated = false;
    int command = 0;
    while (platform::take_posted_command(command)) {
    }
  }
  // The first parameter name carries the shape, padded to eight characters, for example "B1R2    "
  // for shape 2. Values and errors go into column 1.
  void background(int shape, float b1, float b2) {
    background_model.background_shape = shape;
    background_model.background_param_count = 2;
    background_model.spectrum_middle = 256.5f;
    fit_control.param_count = 2;
    parameter_table.names(1) = "B1R" + std::to_string(shape) + "    ";
    parameter_table.names(2) = "B2      ";
    parameter_table.values(1, 1) = b1;
    parameter_table.values(2, 1) = b2;
    parameter_table.errors(1, 1) = 1.0f;
    parameter_table.errors(2, 1) = 1.0f;
  }
  TempDir dir;
  std::string folder;
};

TEST_F(ModelTreatment, LevelledTakesTheSlopeOutOfTheCountsUnderNewNames) {
  background(2, 10000.0f, 2.5f);
  fit_control.point_count = 3;
  for (int i = 1; i <= 3; ++i) {
    spectrum_points.x(1, i) = static_cast<float>(299 + i);
    spectrum_points.measured(1, i) = 10000.0f;
  }
  write_bytes(folder + "sample.par", "the old model");
  // The levelled task takes the old name with an "l" appended, for both files and the title. The
  // fractional parts are dropped in the file: 9888.75 is written as 9888.
  ASSERT_EQ(make_levelled_spectrum(1), 1);
  // 10000 - 2.5 * (x - 256.5) for x = 300, 301, 302: 9891.25, 9888.75, 9886.25.
  EXPECT_EQ(read_bytes(folder + "samplel.exp"),
            " 3 Fe foill\r\n 1\r\n 1 300 9891\r\n 2 301 9888\r\n 3 302 9886\r\n 0\r\n 0\r\n");
  // The old parameter file stays as it was. The new one starts with the model code padded to 20
  // characters.
  EXPECT_EQ(read_bytes(folder + "sample.par"), "the old model");
  const std::string par = read_bytes(folder + "samplel.par");
  EXPECT_EQ(par.substr(0, par.find("\r\n")), "000100              ");
  EXPECT_NE(par.find("Fe foill"), std::string::npos);
  EXPECT_EQ(series_files.task_names(1).view(), "samplel");
  EXPECT_EQ(series_files.data_files(1).view(), folder + "samplel.exp");
  EXPECT_EQ(series_files.par_files(1).view(), folder + "samplel.par");
  // With the slope taken out of the counts, the slope parameter and its error are both zeroed.
  EXPECT_EQ(parameter_table.values(2, 1), 0.0f);
  EXPECT_EQ(parameter_table.errors(2, 1), 0.0f);
  int command = 0;
  ASSERT_TRUE(platform::take_posted_command(command));
  EXPECT_EQ(command, 204);
}

TEST_F(ModelTreatment, LevelledDoesNothingWithoutASlopeAndKeepsNamesWhenItCannotWrite) {
  struct Case {
    int shape;
    float slope;
  };
  // Shapes 1 and 6 with a slope, and shape 2 with a zero slope, each return 1 but write no file
  // and keep the task names.
  for (const Case& k : {Case{1, 2.5f}, Case{2, 0.0f}, Case{6, 2.5f}}) {
    background(k.shape, 1.0f, k.slope);
    EXPECT_EQ(make_levelled_spectrum(1), 1);
    EXPECT_FALSE(std::filesystem::exists(folder + "samplel.exp"));
    EXPECT_EQ(series_files.task_names(1).view(), "sample");
  }
  background(8, 1.0f, 2.5f);
  fit_control.point_count = 1;
  // A directory of that name stops the temporary file from being created. The run must then keep
  // the old names and the old slope.
  std::filesystem::create_directory(folder + "samplel.exp.new");
  ScriptedBoxes boxes;
  boxes.expect("Error", "Error in file " + folder + "samplel.exp");
  EXPECT_EQ(make_levelled_spectrum(1), 0);
  EXPECT_EQ(series_files.task_names(1).view(), "sample");
  EXPECT_EQ(series_files.data_files(1).view(), folder + "sample.exp");
  EXPECT_EQ(series_files.par_files(1).view(), folder + "sample.par");
  EXPECT_EQ(parameter_table.values(2, 1), 2.5f);
}

// On the velocity scale the levelled file carries the weights of the task's data file, not those
// of the spectrum in memory, which a run divided by the counts of the points above 1.
TEST_F(ModelTreatment, LevelledWritesTheWeightsOfTheDataFile) {
  background(8, 1.0f, 0.0001f);
  state_flags.velocity_calibrated = true;
  write_bytes(folder + "sample.exp",
              " 3 Fe foil\r\n 1\r\n 1 -1.000000 1.0200000 2500\r\n"
              " 2 0.000000 0.9800000 2400\r\n 3 1.000000 1.1000000 900\r\n 0\r\n 0\r\n");
  fit_control.point_count = 3;
  const float counts[] = {1.02f, 0.98f, 1.1f};
  // These weights differ from those in the file only at the points whose counts exceed 1 (1.02 and
  // 1.1). The check therefore shows which of the two sources was written.
  const float run_weights[] = {2500 / 1.02f, 2400.0f, 900 / 1.1f};
  for (int i = 1; i <= 3; ++i) {
    spectrum_points.x(1, i) = static_cast<float>(i - 2);
    spectrum_points.measured(1, i) = counts[i - 1];
    spectrum_points.weight(1, i) = run_weights[i - 1];
  }
  ASSERT_EQ(make_levelled_spectrum(1), 1);
  std::vector<std::string> weights;
  const std::string levelled = read_bytes(folder + "samplel.exp");
  for (std::size_t end = levelled.find("\r\n"), begin = 0; end != std::string::npos;
       begin = end + 2, end = levelled.find("\r\n", begin)) {
    const std::string record = levelled.substr(begin, end - begin);
    // Only the point records contain exactly four blanks. The header " 3 Fe foill" has three, and
    // the count records have one.
    if (std::count(record.begin(), record.end(), ' ') == 4) weights.push_back(record.substr(record.rfind(' ') + 1));
  }
  EXPECT_EQ(weights, (std::vector<std::string>{"2500", "2400", "900"})) << levelled;
}

// Shapes 1 and 8 take the first parameter as the level. Shape 3 averages the first two: (0.5 +
// 1.5) / 2 = 1. Shape 6 averages the first and third: (0.5 + 1.5) / 2 = 1.
TEST(BaselineLevel, ByBackgroundShape) {
  EXPECT_FLOAT_EQ(baseline_level(1, 0.9f, 5.0f, 7.0f), 0.9f);
  EXPECT_FLOAT_EQ(baseline_level(8, 0.9f, 5.0f, 7.0f), 0.9f);
  EXPECT_FLOAT_EQ(baseline_level(3, 0.5f, 1.5f, 7.0f), 1.0f);
  EXPECT_FLOAT_EQ(baseline_level(6, 0.5f, 5.0f, 1.5f), 1.0f);
}

class Recalculate : public ModelTreatment {
 protected:
  void SetUp() override {
    ModelTreatment::SetUp();
    model_description.approximations_limit = 50;
    write_bytes(folder + "sample.exp", kData);
  }
  // The file holds a B1R3 and a B2 line, each with error 1, and optional bounds text after B2. The
  // background is set to shape 3, so the level is (b1 + b2) / 2.
  void write_par(float b1, float b2, const std::string& b2_bounds = "") {
    write_bytes(folder + "sample.par",
                "000100              \r\nFe foil\r\n"
                "B1R3     =" + std::to_string(b1) + "     + 1.000000     ,\r\n"
                "B2       =" + std::to_string(b2) + "     + 1.000000 " + b2_bounds + "\r\n@\r\n");
    background_model.background_shape = 3;
    background_model.background_param_count = 2;
  }
  static constexpr const char* kData =
      " 2 Fe foil\r\n 1\r\n 1 -0.500000 0.9800000 10000\r\n 2 0.5000000 0.4900000 2500\r\n"
      " 0\r\n 0\r\n";
};

TEST_F(Recalculate, DividesCountsAndBackgroundByTheLevelAndScalesTheWeights) {
  write_par(0.96f, 1.0f, "FROM 0.5");   // L = (0.96 + 1.00) / 2 = 0.98
  // A bound is divided too; a bound of 0 (none) stays.
  ASSERT_EQ(normalise_to_baseline(1), 1);
  // y / 0.98 and w * 0.98^2: 0.98 -> 1, 0.49 -> 0.5, 10000 -> 9604, 2500 -> 2401.
  EXPECT_EQ(read_bytes(folder + "sample.exp"),
            " 2 Fe foil\r\n 1\r\n 1 -0.500000 1.0000000 9604\r\n 2 0.5000000 0.5000000 2401\r\n"
            " 0\r\n 0\r\n");
  EXPECT_FLOAT_EQ(parameter_table.values(1, 1), 0.96f / 0.98f);
  EXPECT_FLOAT_EQ(parameter_table.values(2, 1), 1.0f / 0.98f);
  const std::string par = read_bytes(folder + "sample.par");
  EXPECT_EQ(par.substr(0, 22), "000100              \r\n");
  // The parameter file holds the divided values: 0.96 / 0.98 and 1 / 0.98.
  EXPECT_NE(par.find("=0.9795918"), std::string::npos) << par;
  EXPECT_NE(par.find("= 1.020408"), std::string::npos) << par;
  EXPECT_FLOAT_EQ(parameter_table.lower(2, 1), 0.5f / 0.98f);
  EXPECT_EQ(parameter_table.upper(2, 1), 0.0f);
  // The new contents go through ".new" files, and none may be left behind after success.
  EXPECT_FALSE(std::filesystem::exists(folder + "sample.exp.new"));
  EXPECT_FALSE(std::filesystem::exists(folder + "sample.par.new"));
}

TEST_F(Recalculate, NothingToDoOrRefused) {
  struct Case {
    float b1, b2;
    bool velocity;
    int result;
    const char* message;
  };
  // The level 1 needs no work and returns −1 silently, as does a level above 100 (counts). A
  // channel spectrum also returns −1, with an "Attention!" box. A level at or below 0 returns 0,
  // with an error box.
  const Case cases[] = {
      {0.5f, 1.5f, true, -1, nullptr},                 // L = 1
      {150.0f, 250.0f, true, -1, nullptr},             // counts: L above 100
      {0.5f, 0.7f, false, -1, "velocity scale"},       // a channel spectrum
      {-0.5f, 0.2f, true, 0, "is not positive"},       // L <= 0
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.b1);
    write_bytes(folder + "sample.exp",
                k.velocity ? std::string(kData)
                           : std::string(" 2 Fe\r\n 1\r\n 1 1 98\r\n 2 2 49\r\n 0\r\n 0\r\n"));
    write_par(k.b1, k.b2);
    const std::string par = read_bytes(folder + "sample.par");
    const std::string exp = read_bytes(folder + "sample.exp");
    ScriptedBoxes boxes;
    if (k.message) boxes.expect(k.result < 0 ? "Attention!" : "Error", k.message);
    EXPECT_EQ(normalise_to_baseline(1), k.result);
    EXPECT_EQ(read_bytes(folder + "sample.par"), par);
    EXPECT_EQ(read_bytes(folder + "sample.exp"), exp);
  }
}

// Even when only the parameter file's ".new" is blocked, the data file must stay unchanged, as
// must the parameter value in memory.
TEST_F(Recalculate, AFailedWriteLeavesBothFilesAndTheModelAsTheyWere) {
  for (const char* blocked : {"sample.exp.new", "sample.par.new"}) {
    SCOPED_TRACE(blocked);
    write_par(0.96f, 1.0f);
    const std::string par = read_bytes(folder + "sample.par");
    std::filesystem::create_directory(folder + blocked);
    ScriptedBoxes boxes;
    boxes.expect("Error", " cannot be created! Is a directory.");
    EXPECT_EQ(normalise_to_baseline(1), 0);
    EXPECT_EQ(read_bytes(folder + "sample.par"), par);
    EXPECT_EQ(read_bytes(folder + "sample.exp"), kData);
    EXPECT_FLOAT_EQ(parameter_table.values(1, 1), 0.96f);
    // The blocking directory is removed so the next pass blocks only its own file.
    std::filesystem::remove(folder + blocked);
  }
}

TEST_F(Recalculate, UnreadableFilesStopIt) {
  // A parameter file with no parameter lines is refused first. Then a missing data file is
  // refused, with its path named in the error.
  write_bytes(folder + "sample.par", "000100              \r\nFe foil\r\n@\r\n");
  {
    ScriptedBoxes boxes;
    boxes.expect("Error", "Zero number of parameters");
    EXPECT_EQ(normalise_to_baseline(1), 0);
  }
  std::filesystem::remove(folder + "sample.exp");
  ScriptedBoxes boxes;
  boxes.expect("Error", "Error in file " + folder + "sample.exp");
  EXPECT_EQ(normalise_to_baseline(1), 0);
}

}  // namespace
}  // namespace pelmar
