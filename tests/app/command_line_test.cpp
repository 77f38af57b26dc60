// The command line: the data file of the only series member, and when it is ignored.
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "common/fit_control.h"
#include "common/series_files.h"
#include "support/scripted_boxes.h"

namespace pelmar {
namespace {

TEST(CommandLine, AQuotedPathNamesTheDataFileTaskAndParameterFile) {
  struct Case {
    const char* line;
    const char* data;
    const char* task;
    const char* par;
  } cases[] = {
      {"\"/data/sample.exp\"", "/data/sample.exp", "sample", "/data/sample.par"},
      {"\"C:\\data\\sample.exp\"", "C:\\data\\sample.exp", "sample", "C:\\data\\sample.par"},
      {"\"run7.exp\"", "run7.exp", "run7", "run7.par"},
      {"\"/my.data/a.b.exp\"", "/my.data/a.b.exp", "a.b", "/my.data/a.b.par"},
      {"\"/data/noext\"", "/data/noext", "", ".par"},   // no "." at all
      {"\"\"", "", "", ".par"},
  };
  // series_files is cleared for each row so a previous row's files cannot satisfy this one.
  for (const auto& c : cases) {
    series_files = SeriesFiles{};
    // The task is the file name after the directory, up to its last "."; "a.b.exp" gives "a.b".
    // With no "." the task is empty and the parameter file is just ".par".
    EXPECT_TRUE(apply_command_line(c.line)) << c.line;
    EXPECT_EQ(series_files.data_files(1).view(), c.data) << c.line;
    EXPECT_EQ(series_files.task_names(1).view(), c.task) << c.line;
    EXPECT_EQ(series_files.par_files(1).view(), c.par) << c.line;
  }
}

TEST(CommandLine, IgnoredForASeriesOfSeveralMembersOrWhenEmpty) {
  // With two spectra the line is refused, and the data file set earlier is kept.
  fit_control.spectrum_count = 2;
  series_files.data_files(1) = "/kept.exp";
  EXPECT_FALSE(apply_command_line("\"/data/sample.exp\""));
  EXPECT_EQ(series_files.data_files(1).view(), "/kept.exp");
  fit_control.spectrum_count = 1;
  // Even with a single member, an empty line is refused.
  EXPECT_FALSE(apply_command_line(""));
  EXPECT_EQ(series_files.data_files(1).view(), "/kept.exp");
}

TEST(CommandLine, ArgumentsAreQuotedAndAnOverlongLineIsRefused) {
  EXPECT_EQ(command_line_from_arguments({}), "");
  EXPECT_EQ(command_line_from_arguments({"/data/my file.exp"}), "\"/data/my file.exp\"");
  EXPECT_EQ(command_line_from_arguments({"/data/my", "file.exp"}), "\"/data/my file.exp\"");
  // 253 characters plus the two quotes make 255, the longest line accepted.
  EXPECT_EQ(command_line_from_arguments({std::string(253, 'a')}).size(), 255u);

  // The error box must appear, since 254 characters quote to 256.
  testing_support::ScriptedBoxes boxes;
  boxes.expect("Error", "longer than 255 characters");
  EXPECT_EQ(command_line_from_arguments({std::string(254, 'a')}), "");
}

}  // namespace
}  // namespace pelmar
