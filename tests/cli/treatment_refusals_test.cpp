// The treatment commands refuse what they cannot do right, say why, and then leave every file as
// it was: reverse of a file that is no sound spectrum or that the user write-protected, a
// calibration file that would replace one of its inputs, a value that does not fit its field of
// the file written, and a calibration file that gives no velocity scale (transform and the fit on
// channels take it through one reader with one refusal).  A reversal keeps the measuring time of
// a laser calibration measurement.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/fit_command.h"
#include "common/series_files.h"
#include "common/write_errors.h"
#include "common/state_records.h"
#include "platform/hooks.h"
#include "results/calibration_values.h"
#include "support/examples.h"
#include "support/file_size_limit.h"
#include "support/folder_files.h"
#include "support/fringe_measurement.h"
#include "support/run_captured.h"
#include "support/run_unprivileged.h"
#include "support/scripted_boxes.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using testing_support::copy_example;
using testing_support::example;
using testing_support::folder_files;
using testing_support::read_bytes;
using testing_support::TempDir;
using testing_support::write_bytes;

// "@/" in a text stands for the folder.
std::string in_folder(const TempDir& dir, std::string text) {
  for (std::size_t at = text.find("@/"); at != std::string::npos; at = text.find("@/", at + 1))
    text.replace(at, 1, dir.path().string());
  return text;
}

// The channel example of the iron foil as a fit leaves it (values with their errors, the fit's
// approximation count), with its splitting and centre given.
std::string fitted_iron(const char* splitting, const char* centre) {
  return std::string(
             "010000              \r\n"
             "alpha-Fe foil 25 um, 295 K, 57Fe, channel scale (synthetic)\r\n"
             "B1R1     = 999921.2     + 55.53509     ,   \r\n"
             "HI1S01I  =0.1805851     +0.3456314E-03 ,   \r\n"
             "HP2S01S  =0.6658986     +0.1861611E-02 ,   \r\n"
             "HP3S01S  =0.3317864     +0.1680895E-02 ,   \r\n"
             "P01S01F  = ") +
         splitting +
         "     +0.5185879E-02 ,   \r\n"
         "P01S01I  = " +
         centre +
         "     +0.6094892E-02 ,   \r\n"
         "S01S01I  = 6.979048     +0.1910988E-01 ,   \r\n"
         "*CNTRL1= 0.000000    ,*CNTRL2= 0.000000    ,*CNTRL3= 0.000000    ,\r\n"
         "*CNTRL4= 0.000000    ,  *DLIM= 0.000000    ,  *QLIM= 100.0000    ,\r\n"
         "  *RLIM= 100000.0    ,\r\n"
         "  *ALIM=        50, *NQLIM=         2,    *A0=         6, *NRLIM=         2,\r\n"
         "*TIMLIM=      1000 \r\n"
         "@\r\n";
}

// The iron foil's task fe (data of the channel example) fitted with the splitting and centre given.
std::function<void(const TempDir&)> fitted_iron_task(const char* splitting = "97.88622",
                                                     const char* centre = "256.9932") {
  return [splitting, centre](const TempDir& dir) {
    write_bytes(dir.file("fe.exp"), read_bytes(example("alpha-fe-channels.exp")));
    write_bytes(dir.file("fe.par"), fitted_iron(splitting, centre));
  };
}

// A command that must refuse: its arguments and the text its message holds ("@" for the folder),
// after prepare has filled the folder; a write-protected file needs a user without privileges.
struct RefusalRow {
  const char* what;
  std::function<void(const TempDir&)> prepare;
  int (*command)(int, char**);
  std::vector<std::string> args;
  std::string says;
  bool unprivileged = false;
  std::uint64_t disk_bytes = 0;  // a disk that holds no file larger than this (0: no limit)
  int rename_error = 0;          // every file put in place fails with this error (0: none does)
};

// A file system that puts no written file in place.
int rename_error = 0;
int failing_rename(const char*, const char*) {
  errno = rename_error;
  return -1;
}

// Each row in a folder of its own: exit code 1, the message on standard error, and every file of
// the folder with the bytes it had before (none added, none removed).
void expect_refusals_change_nothing(const std::vector<RefusalRow>& rows) {
  for (const RefusalRow& row : rows) {
    SCOPED_TRACE(row.what);
    TempDir dir;
    row.prepare(dir);
    std::vector<std::string> args;
    for (const std::string& a : row.args) args.push_back(in_folder(dir, a));
    const auto before = folder_files(dir.path());
    int code = 0;
    std::string errors;
    if (row.unprivileged) {
      TempDir messages;
      ::chmod(dir.path().c_str(), 0777);
      ::chmod(messages.path().c_str(), 0777);
      code = testing_support::run_unprivileged(row.command, args, dir.path().string(), messages.file("errors"));
      if (code == testing_support::kCannotRun) {
        std::printf("[  NOTE    ] no user without privileges reaches %s: row skipped\n", dir.path().c_str());
        continue;
      }
      errors = read_bytes(messages.file("errors"));
    } else {
      {
        std::optional<testing_support::FileSizeLimit> full_disk;
        if (row.disk_bytes > 0) full_disk.emplace(row.disk_bytes);
        rename_error = row.rename_error;
        if (row.rename_error != 0) set_rename_call(failing_rename);
        code = testing_support::run_captured(row.command, args, nullptr, &errors);
        set_rename_call(nullptr);
      }
      platform::reset_hooks();
    }
    EXPECT_EQ(code, 1);
    EXPECT_NE(errors.find(in_folder(dir, row.says)), std::string::npos) << errors;
    const auto after = folder_files(dir.path());
    for (const auto& [name, bytes] : before) {
      const auto found = after.find(name);
      EXPECT_TRUE(found != after.end() && found->second == bytes) << name << " changed or removed";
    }
    for (const auto& [name, bytes] : after) EXPECT_TRUE(before.contains(name)) << name << " written";
  }
}

TEST(CliReverse, RefusesAFileThatIsNoSoundSpectrumOrIsWriteProtected) {
  const auto task = [](const TempDir& dir) { copy_example(dir, "alpha-fe-channels", "fe"); };
  const std::string data = read_bytes(example("alpha-fe-channels.exp"));
  const auto with_data = [task](std::string bytes) {
    return [task, bytes](const TempDir& dir) {
      task(dir);
      write_bytes(dir.file("fe.exp"), bytes);
    };
  };
  // The count of point 8 made "nan"; the file cut after point 153 of its 512.
  std::string nan_count = data;
  const std::size_t point_8 = nan_count.find("\r\n 8 8 ") + 7;
  nan_count.replace(point_8, nan_count.find("\r\n", point_8) - point_8, "nan");
  std::string cut = data;
  cut.resize(cut.find("\r\n 154 154 ") + 2);
  // On the velocity scale the last number of a point record is its weight: point 8's made "nan".
  std::string nan_weight = read_bytes(example("alpha-fe.exp"));
  nan_weight.replace(nan_weight.find(" 1001232\r\n"), 8, " nan");
  expect_refusals_change_nothing({
      {"a parameter file", task, cli::reverse_command, {"@/fe.par"}, "the verification of @/fe.par finds"},
      {"a weight that is not a number", with_data(nan_weight), cli::reverse_command, {"@/fe.exp"}, "Error: Wrong file format. Record 10 of the file is \" 8 -9.960000 0.9987700 nan\". (@/fe.exp)"},
      {"a count that is not a number", with_data(nan_count), cli::reverse_command, {"@/fe.exp"}, "the verification of @/fe.exp finds 1 error"},
      {"a file cut short", with_data(cut), cli::reverse_command, {"@/fe.exp"}, "Error in file @/fe.exp\n\nThe file holds 153 of its 512 points"},
      {"a write-protected file",
       [task](const TempDir& dir) {
         task(dir);
         ::chmod(dir.file("fe.exp").c_str(), 0444);
       },
       cli::reverse_command,
       {"@/fe.exp"},
       "Error in file @/fe.exp\n\nThe file is write-protected",
       true},
  });
}

// A sweep of 512 channels to fold, "sweep.exp", and the velocity example as "fe.exp".
void write_sweep(const TempDir& dir) {
  std::string text = " 512 Fe foil sweep\r\n 1\r\n";
  for (int i = 1; i <= 512; ++i)
    text += " " + std::to_string(i) + " " + std::to_string(i) + " " + std::to_string(500000 - 1000 * std::min(i, 513 - i)) + "\r\n";
  write_bytes(dir.file("sweep.exp"), text + " 0\r\n 0\r\n");
}
void write_spectrum(const TempDir& dir) { write_bytes(dir.file("fe.exp"), read_bytes(example("alpha-fe.exp"))); }

// A treated spectrum that cannot be written names the file and what is in the way, and the old
// file stays: a sweep the user write-protected is not folded, a reversal on a full disk is not kept.
TEST(CliTreatedSpectrum, AFileThatCannotBeWrittenIsNamedWithWhatIsInTheWay) {
  const auto sweep = [](const TempDir& dir) {
    write_sweep(dir);
    ::chmod(dir.file("sweep.exp").c_str(), 0444);
  };
  const auto spectrum = write_spectrum;
  expect_refusals_change_nothing({
      {"fold of a write-protected sweep", sweep, cli::fold_command, {"@/sweep.exp"}, "Error in file @/sweep.exp\n\nIt is write-protected.", true},
      {"reverse on a full disk", spectrum, cli::reverse_command, {"@/fe.exp"}, "Error in file @/fer.exp\n\nDisk full?", false, 4096},
      {"reverse onto a folder, a user's file named as its new file beside it",
       [spectrum](const TempDir& dir) {
         spectrum(dir);
         std::filesystem::create_directory(dir.file("fer.exp"));
         write_bytes(dir.file("fer.exp.new"), "the user's own file\r\n");
       },
       cli::reverse_command,
       {"@/fe.exp"},
       "Error in file @/fer.exp\n\nIt is a folder."},
      // A folder where the new file is written before it replaces the old one: the system's reason.
      {"fold with a folder named as its new file",
       [](const TempDir& dir) {
         write_sweep(dir);
         std::filesystem::create_directory(dir.file("sweep.exp.new"));
       },
       cli::fold_command,
       {"@/sweep.exp"},
       "Error in file @/sweep.exp\n\nIs a directory."},
      {"transform with a folder named as its new data file",
       [](const TempDir& dir) {
         copy_example(dir, "alpha-fe-channels", "fe");
         write_bytes(dir.file("fe.cal"), read_bytes(example("alpha-fe-channels.cal")));
         std::filesystem::create_directory(dir.file("fev.exp.new"));
       },
       cli::transform_command,
       {"@/fe.par", "--calibration", "@/fe.cal", "--yes"},
       "File @/fev.exp cannot be created! Is a directory."},
  });
}

// Each command that writes a treated spectrum or a calibration file, on a file system that puts no
// written file in place: the message gives the reason the system gave ("Disk full?" only for a
// disk with no room left), and every file stays as it was.
TEST(CliTreatedSpectrum, AFailedWriteSaysTheReasonTheSystemGave) {
  const auto channels = [](const TempDir& dir) {
    copy_example(dir, "alpha-fe-channels", "fe");
    write_bytes(dir.file("fe.cal"), read_bytes(example("alpha-fe-channels.cal")));
  };
  const struct {
    const char* what;
    std::function<void(const TempDir&)> prepare;
    int (*command)(int, char**);
    std::vector<std::string> args;
    std::string says;  // before the reason
  } writers[] = {
      {"fold", write_sweep, cli::fold_command, {"@/sweep.exp"}, "Error in file @/sweep.exp\n\n"},
      {"reverse", write_spectrum, cli::reverse_command, {"@/fe.exp"}, "Error in file @/fer.exp\n\n"},
      {"transform", channels, cli::transform_command, {"@/fe.par", "--calibration", "@/fe.cal"}, "File @/fev.par cannot be created! "},
      {"calibrate", fitted_iron_task(), cli::calibrate_command, {"@/fe.par", "--iron"}, "File @/fe.cal cannot be created! "},
  };
  const struct {
    int error;
    const char* reason;
  } failures[] = {{EIO, "Input/output error."}, {EXDEV, "Invalid cross-device link."}, {ENOSPC, "Disk full?"}};
  for (const auto& w : writers) {
    for (const auto& f : failures) {
      SCOPED_TRACE(f.reason);
      expect_refusals_change_nothing({{w.what, w.prepare, w.command, w.args, w.says + f.reason, false, 0, f.error}});
    }
  }
}

TEST(CliReverse, ALaserCalibrationMeasurementKeepsItsMeasuringTime) {
  TempDir dir;
  const std::string measurement = testing_support::fringe_measurement();
  write_bytes(dir.file("fringes.exp"), measurement);
  ASSERT_EQ(testing_support::run_captured(cli::reverse_command, {dir.file("fringes.exp")}), 0);
  platform::reset_hooks();
  // The counts in reverse order (the first point holds the count of channel 512), the end
  // records with the measuring time of 2 s as the measurement has them.
  const std::string reversed = read_bytes(dir.file("fringesr.exp"));
  EXPECT_TRUE(reversed.starts_with(" 512 laser calibrationr\r\n 1\r\n 1 1 2660\r\n 2 2 2650\r\n")) << reversed.substr(0, 80);
  EXPECT_TRUE(reversed.ends_with(" 512 512 2650\r\n 0\r\n 0 2.000\r\n")) << reversed.substr(reversed.size() - 60);
}

TEST(CliCalibrate, RefusesACalibrationFileThatIsOneOfItsInputs) {
  const auto laser = [](const std::string& name) {
    return [name](const TempDir& dir) { write_bytes(dir.file(name), testing_support::fringe_measurement()); };
  };
  const std::vector<std::string> windows = {"--windows", "300", "20", "400", "200"};
  const auto with_windows = [&windows](std::vector<std::string> args) {
    args.insert(args.begin() + 1, windows.begin(), windows.end());
    return args;
  };
  expect_refusals_change_nothing({
      {"the laser measurement", laser("laser.exp"), cli::calibrate_command,
       with_windows({"@/laser.exp", "--out", "@/laser.exp"}), "the calibration file @/laser.exp is the input"},
      {"a laser measurement named as its calibration file", laser("laser.cal"), cli::calibrate_command,
       with_windows({"@/laser.cal"}), "the calibration file @/laser.cal is the input"},
      {"the parameter file", fitted_iron_task(), cli::calibrate_command, {"@/fe.par", "--iron", "--out", "@/fe.par"}, "is the input @/fe.par"},
      {"the data file", fitted_iron_task(), cli::calibrate_command, {"@/fe.par", "--iron", "--out", "@/fe.exp"}, "is the input @/fe.exp"},
      {"the parameter file by another path", fitted_iron_task(), cli::calibrate_command, {"@/fe.par", "--iron", "--out", "@/./fe.par"}, "is the input @/fe.par"},
  });
}

TEST(CliFieldOverflow, AValueThatDoesNotFitItsFieldIsNamedAndNothingIsWritten) {
  // 0.4 mm/s per channel about channel 257 puts channel 1 at -102.4 mm/s, beyond the nine
  // characters of a velocity (-99.99999 at most).
  const auto channels_with = [](const std::string& cal) {
    return [cal](const TempDir& dir) {
      copy_example(dir, "alpha-fe-channels", "fe");
      write_bytes(dir.file("fe.cal"), cal);
    };
  };
  const auto steep = channels_with("    0.400000 0.000040\r\n    257.0000   0.0500\r\n");
  // A fringe measurement of 2 ms: 0.0809077 / 0.001 = 80.9077 mm/s per fringe, a constant of
  // 809.077 mm/s per channel; the fields of a constant hold 99.999999 at most.
  std::string brief = testing_support::fringe_measurement();
  brief.replace(brief.rfind(" 0 2.000"), 8, " 0 0.002");
  expect_refusals_change_nothing({
      {"transform of a task", steep, cli::transform_command, {"@/fe.par", "--calibration", "@/fe.cal"}, "Point 1: the velocity -102.4 mm/s does not fit"},
      {"transform of a data file alone", steep, cli::transform_command, {"@/fe.exp", "--calibration", "@/fe.cal"}, "Point 1: the velocity -102.4 mm/s does not fit"},
      // 33 T / 8.427827 T per mm/s = 3.91560 mm/s over 0.03 channels: 130.52 mm/s per channel.
      {"an iron foil split by 0.03 channels", fitted_iron_task("0.030000"), cli::calibrate_command, {"@/fe.par", "--iron"}, "The calibration constant 130.52"},
      {"an iron foil centred on channel 12345.67", fitted_iron_task("97.88622", "12345.67"), cli::calibrate_command, {"@/fe.par", "--iron"}, "The zero channel 12345.67"},
      {"a laser calibration of 2 ms",
       [brief](const TempDir& dir) { write_bytes(dir.file("laser.exp"), brief); },
       cli::calibrate_command,
       {"@/laser.exp", "--windows", "300", "20", "400", "200"},
       "The calibration constant 809.07"},
  });
}

TEST(CliCalibrationFile, TransformAndTheFitOnChannelsRefuseTheSameFilesInTheSameWords) {
  const struct {
    const char* what;
    const char* cal;
    const char* says;
  } files[] = {
      {"a constant of 0", "    0.000000 0.000040\r\n    257.0000   0.0500\r\n", "holds the calibration constant 0"},
      {"a blank constant", "             0.000040\r\n    257.0000   0.0500\r\n", "holds the calibration constant 0"},
      {"a negative constant", "   -0.040000 0.000040\r\n    257.0000   0.0500\r\n",
       "holds a negative calibration constant"},
      {"a negative error", "    0.040000-0.000040\r\n    257.0000   0.0500\r\n", "holds a negative error"},
  };
  std::vector<RefusalRow> rows;
  for (const auto& f : files) {
    const std::string cal = f.cal;
    const auto prepare = [cal](const TempDir& dir) {
      copy_example(dir, "alpha-fe-channels", "fe");
      write_bytes(dir.file("fe.cal"), cal);
    };
    const std::string says = std::string("The calibration file @/fe.cal ") + f.says;
    rows.push_back({f.what, prepare, cli::transform_command, {"@/fe.par", "--calibration", "@/fe.cal"}, says});
    rows.push_back({f.what, prepare, cli::fit_command, {"@/fe.par", "--calibration", "@/fe.cal"}, says});
    rows.push_back({f.what, prepare, cli::transform_command, {"@/fe.exp", "--calibration", "@/fe.cal"}, says});
  }
  expect_refusals_change_nothing(rows);

  // The results of the window's fit on channels read the file the same way: no quantities then.
  TempDir dir;
  write_bytes(dir.file("fe.cal"), files[0].cal);
  series_files.calibration_file = dir.file("fe.cal");
  state_flags.velocity_calibrated = false;
  {
    testing_support::ScriptedBoxes boxes;
    boxes.expect("Error", "Calibration will not be done: The calibration file " + dir.file("fe.cal") + " " +
                              files[0].says);
    CalibrationValues v;
    EXPECT_EQ(results_calibration(MissingCalibrationFile::Message, v), 0);
  }

  // A fit on channels without a calibration file is a success: its parameters, a note that the
  // quantities need a calibration file, and no error.
  copy_example(dir, "alpha-fe-channels", "fe");
  std::string output, errors;
  EXPECT_EQ(testing_support::run_captured(cli::fit_command, {dir.file("fe.par")}, &output, &errors), cli::kFitDone);
  platform::reset_hooks();
  EXPECT_EQ(errors, "");
  EXPECT_NE(output.find("  P01S01F "), std::string::npos) << output;
  EXPECT_NE(output.find("its physical quantities need a calibration file (--calibration FILE)."), std::string::npos)
      << output;
}

}  // namespace
}  // namespace pelmar
