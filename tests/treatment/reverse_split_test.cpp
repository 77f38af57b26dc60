// Reversing a spectrum (names, counts, velocities, weights, the model) and splitting it in halves.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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
#include "support/folder_files.h"
#include "support/scripted_boxes.h"
#include "support/temp_dir.h"
#include "treatment/reverse.h"
#include "treatment/split.h"
#include "treatment_fixtures.h"

namespace pelmar {
namespace {

using testing_support::read_bytes;
using testing_support::ScriptedBoxes;
using testing_support::TempDir;
using testing_support::write_bytes;

// The caption that the split's overwrite questions carry, given here as its exact bytes so the
// comparison matches the shown title.
constexpr const char* kProcessing = "M\xC3\xB6ssbauer spectra processing";

// Gives each test a fresh temporary folder and clean platform hooks. Globals such as series_files,
// parameter_table and state_flags are not cleared here, so the tests set the entries they read
// themselves.
class Treatment : public ::testing::Test {
 protected:
  void SetUp() override {
    // Resetting first drops any hook an earlier test left behind, whose lambda may still capture
    // that test's locals.
    platform::reset_hooks();
    // A folder with a "." in its name: only the file name carries the marks.
    folder = dir.path().string() + "/run.v1/";
    // The folder must exist before write_bytes can put data files into it.
    std::filesystem::create_directory(folder);
  }
  // Resetting again after the test keeps a hook that captures this test's locals, such as the
  // caption string, from being called once they are gone.
  void TearDown() override { platform::reset_hooks(); }
  TempDir dir;
  std::string folder;
};

// Reversal toggles an r mark on the task name, the title and the file name. It rewrites the counts
// back to front under the new name and deletes the old file. A second reversal strips the mark and
// reproduces the original bytes exactly.
TEST_F(Treatment, ReversingTwiceRestoresNamesTitleAndCounts) {
  const std::string original = testing_support::channel_exp_text("Fe foil", {10, 20, 30, 41, 50});
  write_bytes(folder + "sample.exp", original);
  series_files.task_names(1) = "sample";
  series_files.titles(1) = "Fe foil";
  series_files.data_files(1) = folder + "sample.exp";
  std::string caption;
  platform::hooks().set_caption = [&](const std::string& c) { caption = c; };

  // 1 means the reversal went through; the refusals further down return 0.
  ASSERT_EQ(reverse_spectrum(1), 1);
  EXPECT_EQ(series_files.task_names(1).view(), "sampler");
  EXPECT_EQ(series_files.titles(1).view(), "Fe foilr");
  EXPECT_EQ(series_files.data_files(1).view(), folder + "sampler.exp");
  EXPECT_FALSE(std::filesystem::exists(folder + "sample.exp"));
  EXPECT_EQ(read_bytes(folder + "sampler.exp"),
            testing_support::channel_exp_text("Fe foilr", {50, 41, 30, 20, 10}));
  // The window caption is built from the new task name and passed through the set_caption hook.
  EXPECT_EQ(caption, "Task: sampler");
  EXPECT_EQ(run_state.display_state, kDisplayImported);

  ASSERT_EQ(reverse_spectrum(1), 1);
  EXPECT_EQ(series_files.task_names(1).view(), "sample");
  EXPECT_EQ(series_files.titles(1).view(), "Fe foil");
  EXPECT_EQ(series_files.data_files(1).view(), folder + "sample.exp");
  EXPECT_EQ(read_bytes(folder + "sample.exp"), original);
  EXPECT_FALSE(std::filesystem::exists(folder + "sampler.exp"));
}

TEST_F(Treatment, AVelocityScaleIsMirroredWithItsWeights) {
  const std::string original =
      " 4 Fe foil\r\n 1\r\n 1 -0.300000 1.0000000 900\r\n 2 -0.100000 0.9500000 1000\r\n"
      " 3 0.1000000 0.9000000 1100\r\n 4 0.2000000 0.9990000 1200\r\n 0\r\n 0\r\n";
  write_bytes(folder + "sample.exp", original);
  series_files.task_names(1) = "sample";
  series_files.titles(1) = "Fe foil";
  series_files.data_files(1) = folder + "sample.exp";
  ASSERT_EQ(reverse_spectrum(1), 1);
  // With a velocity column the x values are mirrored as x'(i) = -x(n + 1 - i), and y and the
  // weight travel with their point. Point 1 becomes -0.2 with 0.999 and 1200, all taken from point
  // 4 (0.2, 0.999, 1200).
  EXPECT_EQ(read_bytes(folder + "sampler.exp"),
            " 4 Fe foilr\r\n 1\r\n 1 -0.200000 0.9990000 1200\r\n 2 -0.100000 0.9000000 1100\r\n"
            " 3 0.1000000 0.9500000 1000\r\n 4 0.3000000 1.0000000 900\r\n 0\r\n 0\r\n");
  // Reversing again restores every byte, the fixed-width numbers included.
  ASSERT_EQ(reverse_spectrum(1), 1);
  EXPECT_EQ(read_bytes(folder + "sample.exp"), original);
}

// toggled_task_name drops a trailing R and otherwise appends r. toggled_title follows the new task
// name: it appends r when the task gained one, and drops a trailing r, if there is one, when the
// task lost its R.
TEST_F(Treatment, NameMarksOfTaskTitleAndDataFile) {
  struct Case {
    const char* task;
    const char* title;
    const char* new_task;
    const char* new_title;
  };
  const std::string title64(64, 't');
  // The second case shows that a title already ending in r still gains another one, because only
  // the task's mark decides the direction.
  const Case cases[] = {
      {"sampleR", "Fe foilr", "sample", "Fe foil"},
      {"sample", "Fe foilr", "sampler", "Fe foilrr"},
      {"sampleR", "Fe foil", "sample", "Fe foil"},
      {"a", title64.c_str(), "ar", nullptr},   // a full title gives up its last character
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.task);
    TaskText task;
    task = k.task;
    TitleText title;
    title = k.title;
    const TaskText new_task = toggled_task_name(task);
    EXPECT_EQ(new_task.view(), k.new_task);
    // A null new_title marks the full-title case, whose expected text is built here as 63 t's and
    // the r.
    const std::string expected_title = k.new_title ? k.new_title : std::string(63, 't') + "r";
    EXPECT_EQ(toggled_title(title, new_task).view(), expected_title);
  }
  // The a.b folder shows that only the dot in the file name separates the extension. The extension
  // comes back as lower-case .exp whatever its case, and a name without an extension gains one.
  EXPECT_EQ(toggled_data_file("/d/a.b/sampleR.exp"), "/d/a.b/sample.exp");
  EXPECT_EQ(toggled_data_file("/d/a.b/sample.EXP"), "/d/a.b/sampler.exp");
  EXPECT_EQ(toggled_data_file("/d/a.b/sample"), "/d/a.b/sampler.exp");
}

TEST_F(Treatment, AFailedWriteOfTheReversedFileKeepsTheOldOne) {
  const std::string original = testing_support::channel_exp_text("Fe foil", {1, 2, 3, 4});
  write_bytes(folder + "sample.exp", original);
  series_files.task_names(1) = "sample";
  series_files.titles(1) = "Fe foil";
  series_files.data_files(1) = folder + "sample.exp";
  // A directory at the path of the .new file makes the write of the reversed file fail.
  std::filesystem::create_directory(folder + "sampler.exp.new");
  ScriptedBoxes boxes;
  boxes.expect("Error", "Error in file " + folder + "sampler.exp");
  // The error box names the final path and 0 is returned; the old file and the task entries stay
  // as they were.
  EXPECT_EQ(reverse_spectrum(1), 0);
  EXPECT_EQ(read_bytes(folder + "sample.exp"), original);
  EXPECT_FALSE(std::filesystem::exists(folder + "sampler.exp"));
  EXPECT_EQ(series_files.task_names(1).view(), "sample");
  EXPECT_EQ(series_files.data_files(1).view(), folder + "sample.exp");
}

// A data file that another run holds (its task in a fit) is never removed or replaced: the
// reversal of the held file, or onto a held file, is refused and the folder stays as it was.
TEST_F(Treatment, AReversalOfOrOntoAHeldFileIsRefused) {
  // The held file is first the source and then the target of the reversal.
  for (const char* held : {"sample.exp", "sampler.exp"}) {
    SCOPED_TRACE(held);
    write_bytes(folder + "sample.exp", testing_support::channel_exp_text("Fe foil", {1, 2, 3, 4}));
    // The target already exists with other content, so the reversal would have to replace it.
    write_bytes(folder + "sampler.exp", "another task's data\r\n");
    series_files.task_names(1) = "sample";
    series_files.titles(1) = "Fe foil";
    series_files.data_files(1) = folder + "sample.exp";
    // The test keeps this descriptor open with an exclusive flock on it, and that lock is what
    // marks the file as held.
    const int holder = ::open((folder + held).c_str(), O_RDONLY);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    // A snapshot of the folder's files, used to show that nothing was written, renamed or removed.
    const auto before = testing_support::folder_files(folder);
    {
      ScriptedBoxes boxes;
      // Only a held target brings a first box, which is answered with Cancel. In both cases the
      // error box then names the held file.
      if (std::string(held) == "sampler.exp")
        boxes.expect("Error", "is in use by another application!", platform::kIdCancel);
      boxes.expect("Error", "Error in file " + folder + held + "\n\nIt is in use by another application.");
      EXPECT_EQ(reverse_spectrum(1), 0);
    }
    ::close(holder);
    EXPECT_EQ(testing_support::folder_files(folder), before);
    EXPECT_EQ(series_files.data_files(1).view(), folder + "sample.exp");
  }
}

// A data file that does not exist makes the reversal return 1 after only setting the caption from
// the unchanged task name.
TEST_F(Treatment, AnUnreadableDataFileOnlyRefreshesTheWindow) {
  series_files.task_names(1) = "gone";
  series_files.data_files(1) = folder + "gone.exp";
  std::string caption;
  platform::hooks().set_caption = [&](const std::string& c) { caption = c; };
  EXPECT_EQ(reverse_spectrum(1), 1);
  EXPECT_EQ(caption, "Task: gone");
  EXPECT_EQ(series_files.task_names(1).view(), "gone");
}

// The model of spectrum 2 of a series, with names as the parameter file gives them.
struct Slot {
  const char* name;
  float value;
  float velocity;   // after a reversal on the velocity scale
  float channel;    // after a reversal on the channel scale (middle 256.5)
};

// Velocity reversal negates positions and isomer shifts. Channel reversal maps them to 2 * 256.5 -
// v, so 100 becomes 413 and 0.3 becomes 512.7. Sextet quadrupole shifts are negated on both
// scales, while splittings, intensities and SCORR keep their values. For shape 6, B1 and B3 swap,
// and B2 and B4 swap with their signs flipped.
TEST(MirrorModel, PositionsShiftsAndTheBackgroundFollowTheScale) {
  const Slot slots[] = {
      {"B1R6    ", 1.0f, 3.0f, 3.0f},   {"B2      ", 2.0f, -4.0f, -4.0f},
      {"B3      ", 3.0f, 1.0f, 1.0f},   {"B4      ", 4.0f, -2.0f, -2.0f},
      {"P01L01O ", 100.0f, -100.0f, 413.0f},   // singlet position
      {"P01S01I ", 0.3f, -0.3f, 512.7f},       // sextet isomer shift
      {"P01S01Q ", 0.1f, -0.1f, -0.1f},        // sextet quadrupole shift
      {"P01S01F ", 33.0f, 33.0f, 33.0f},       // magnetic splitting
      {"P01D01Q ", 0.7f, 0.7f, 0.7f},          // doublet quadrupole splitting
      {"P01D01T ", 0.35f, -0.35f, 512.65f},    // doublet centre
      {"H01S01O ", 0.2f, 0.2f, 0.2f},          // intensity
      {"SCORR   ", 5.0f, 5.0f, 5.0f},          // left out with the source parameters
  };
  for (bool velocity : {true, false}) {
    SCOPED_TRACE(velocity);
    // mirror_model changes the table in place, so each scale starts again from a fresh table.
    parameter_table = ParameterTable{};
    background_model.background_shape = 6;
    background_model.background_param_count = 4;
    background_model.spectrum_middle = 256.5f;
    // param_count covers all twelve slots, SCORR included.
    fit_control.param_count = 12;
    model_description.transmission_mode = 0;
    model_description.width_correction = true;
    // SCORR is slot 12; put a position name there too, to see that it is left out.
    for (int i = 0; i < 12; ++i) {
      parameter_table.names(i + 1) = i == 11 ? "P01L02O " : slots[i].name;
      parameter_table.values(i + 1, 2) = slots[i].value;
      // Column 2 holds spectrum 2. Column 1 gets the same values so the test can show that
      // mirror_model(2, ...) leaves it untouched.
      parameter_table.values(i + 1, 1) = slots[i].value;
    }
    mirror_model(2, velocity);
    for (int i = 0; i < 12; ++i) {
      EXPECT_FLOAT_EQ(parameter_table.values(i + 1, 2), velocity ? slots[i].velocity : slots[i].channel)
          << slots[i].name;
      EXPECT_FLOAT_EQ(parameter_table.values(i + 1, 1), slots[i].value);   // other spectra stay
    }
  }
}

// Each background shape on the velocity scale: shapes 1 and 4 stay as they are, shapes 2, 5 and 8
// negate B2, shape 3 swaps B1 and B2, and shape 7 negates B2 and B4.
TEST(MirrorModel, BackgroundShapes) {
  struct Case {
    int shape;
    float after[4];
  };
  const Case cases[] = {{1, {1, 2, 3, 4}}, {2, {1, -2, 3, 4}}, {3, {2, 1, 3, 4}},
                        {4, {1, 2, 3, 4}}, {5, {1, -2, 3, 4}}, {7, {1, -2, 3, -4}},
                        {8, {1, -2, 3, 4}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.shape);
    parameter_table = ParameterTable{};
    background_model.background_shape = k.shape;
    background_model.background_param_count = 4;
    // With param_count equal to the background count, the table holds only the four background
    // values.
    fit_control.param_count = 4;
    for (int i = 1; i <= 4; ++i) parameter_table.values(i, 1) = static_cast<float>(i);
    mirror_model(1, true);
    for (int i = 1; i <= 4; ++i) EXPECT_FLOAT_EQ(parameter_table.values(i, 1), k.after[i - 1]);
  }
}

class Split : public Treatment {
 protected:
  // Fills only the in-memory spectrum, with x = i and y = 100 i, and points task 1 at a sample.exp
  // that is never written, so the split works from memory alone.
  void load(int n) {
    raw_spectrum.point_count = n;
    for (int i = 1; i <= n; ++i) {
      raw_spectrum.x(i) = static_cast<float>(i);
      raw_spectrum.y(i) = static_cast<float>(100 * i);
    }
    series_files.task_names(1) = "sample";
    series_files.titles(1) = "Fe foil";
    series_files.data_files(1) = folder + "sample.exp";
  }
};

TEST_F(Split, WritesBothHalvesAndGoesOnWithTheFirst) {
  load(9);   // the last point of an odd count is dropped
  // Nine points give two halves of four. File a holds counts 100..400 and file b holds 500..800,
  // each titled with its letter. The spectrum in memory becomes half a under task samplea, while
  // the title in memory stays unmarked.
  ASSERT_EQ(split_spectrum(), 1);
  EXPECT_EQ(read_bytes(folder + "sampleb.exp"),
            testing_support::channel_exp_text("Fe foilb", {500, 600, 700, 800}));
  EXPECT_EQ(read_bytes(folder + "samplea.exp"),
            testing_support::channel_exp_text("Fe foila", {100, 200, 300, 400}));
  EXPECT_EQ(raw_spectrum.point_count, 4);
  EXPECT_EQ(series_files.task_names(1).view(), "samplea");
  EXPECT_EQ(series_files.data_files(1).view(), folder + "samplea.exp");
  EXPECT_EQ(series_files.titles(1).view(), "Fe foil");
  EXPECT_EQ(run_state.display_state, kDisplayImported);
}

// Both halves already exist. The question about sampleb comes first, then the one about samplea,
// and No to both leaves the files, the spectrum and the task as they were, while split still
// returns 1.
TEST_F(Split, DecliningBothHalvesChangesNothingAndAVelocitySpectrumIsNotSplit) {
  load(8);
  write_bytes(folder + "samplea.exp", "a");
  write_bytes(folder + "sampleb.exp", "b");
  {
    ScriptedBoxes boxes;
    boxes.expect(kProcessing, "File " + folder + "sampleb.exp exists!\n\nOverwrite them?",
                 platform::kIdNo)
        .expect(kProcessing, "samplea.exp exists!", platform::kIdNo);
    EXPECT_EQ(split_spectrum(), 1);
  }
  EXPECT_EQ(read_bytes(folder + "samplea.exp"), "a");
  EXPECT_EQ(read_bytes(folder + "sampleb.exp"), "b");
  EXPECT_EQ(raw_spectrum.point_count, 8);
  EXPECT_EQ(series_files.task_names(1).view(), "sample");
  EXPECT_EQ(series_files.data_files(1).view(), folder + "sample.exp");

  // Once the spectrum is velocity calibrated, split returns 0 and samplea.exp keeps its content.
  state_flags.velocity_calibrated = true;
  EXPECT_EQ(split_spectrum(), 0);
  EXPECT_EQ(read_bytes(folder + "samplea.exp"), "a");
}

// The blocked write of half a comes after half b has been written, so sampleb.exp remains while
// split returns 0 and the task keeps its name.
TEST_F(Split, AHalfThatCannotBeWrittenIsReported) {
  load(8);
  std::filesystem::create_directory(folder + "samplea.exp.new");
  ScriptedBoxes boxes;
  boxes.expect("Error", "Error in file " + folder + "samplea.exp");
  EXPECT_EQ(split_spectrum(), 0);
  EXPECT_TRUE(std::filesystem::exists(folder + "sampleb.exp"));
  EXPECT_EQ(series_files.task_names(1).view(), "sample");
}

}  // namespace
}  // namespace pelmar

namespace pelmar {
namespace {

// With a model the file keeps its name and its own weights, reversed with the counts (those in
// memory, divided by the counts at a run's start, are reversed in memory alone), the model is
// mirrored and saved with its backup, and Zero is asked for.
TEST_F(Treatment, WithAModelTheFileKeepsItsNameAndTheModelIsMirrored) {
  // Three velocity points whose weights, 10 to 30, sit in the file's last column.
  write_bytes(folder + "sample.exp",
              " 3 Fe foil\r\n 1\r\n 1 -0.200000 0.9000000 10\r\n 2 0.1000000 0.9500000 20\r\n"
              " 3 0.3000000 1.0000000 30\r\n 0\r\n 0\r\n");
  write_bytes(folder + "sample.par", "the model before");
  series_files.task_names(1) = "sample";
  series_files.data_files(1) = folder + "sample.exp";
  series_files.par_files(1) = folder + "sample.par";
  series_files.par_folder = folder;
  // experiment_only_mode is off, so the task is treated as having a model.
  state_flags.experiment_only_mode = false;
  // The weights in memory (100, 200, 300) differ from the file's, so the test can tell which set
  // was reversed: weight(1, 1) must become 300.
  for (int i = 1; i <= 3; ++i) spectrum_points.weight(1, i) = 100.0f * static_cast<float>(i);
  model_description.model_code = "000001";
  background_model.background_shape = 1;
  background_model.background_param_count = 1;
  fit_control.param_count = 2;
  // One background parameter and one position, with names as the table stores them.
  parameter_table.names(1) = "B1R1    ";
  parameter_table.names(2) = "P01L01N ";
  parameter_table.values(1, 1) = 1.0f;
  parameter_table.values(2, 1) = 0.25f;
  parameter_table.errors(2, 1) = 1.0f;

  ASSERT_EQ(reverse_spectrum(1), 1);
  // The file's weights are reversed with their points, so 30 moves to point 1, and x is mirrored
  // as in the velocity test above.
  EXPECT_EQ(read_bytes(folder + "sample.exp"),
            " 3 Fe foil\r\n 1\r\n 1 -0.300000 1.0000000 30\r\n 2 -0.100000 0.9500000 20\r\n"
            " 3 0.2000000 0.9000000 10\r\n 0\r\n 0\r\n");
  EXPECT_EQ(series_files.task_names(1).view(), "sample");
  EXPECT_FLOAT_EQ(spectrum_points.x(1, 1), -0.3f);
  EXPECT_FLOAT_EQ(spectrum_points.measured(1, 3), 0.9f);
  EXPECT_FLOAT_EQ(spectrum_points.weight(1, 1), 300.0f);
  // The position 0.25 on the velocity scale becomes -0.25.
  EXPECT_FLOAT_EQ(parameter_table.values(2, 1), -0.25f);
  // The previous parameter file is kept as sample.bak before the mirrored model replaces
  // sample.par.
  EXPECT_EQ(read_bytes(folder + "sample.bak"), "the model before");
  // The value is written without its leading zero, as -.2500000.
  EXPECT_NE(read_bytes(folder + "sample.par").find("P01L01N  =-.2500000"), std::string::npos)
      << read_bytes(folder + "sample.par");
  int command = 0;
  // The reversal leaves a posted command, and 204 is the one expected.
  ASSERT_TRUE(platform::take_posted_command(command));
  EXPECT_EQ(command, 204);
}

}  // namespace
}  // namespace pelmar
