// The built pelmar program run as a process, as a user starts it: with no argument, with a data
// file, and with a command line too long to take. A plugin of the toolkit loaded into the program
// stands in for the user: it reports every box and dialog on standard error, answers or cancels
// it, and chooses Exit once the main window waits. The exit code, what the program showed, and
// the settings file that Exit writes into the program's settings folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/examples.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using testing_support::read_bytes;
using testing_support::run_program;
using testing_support::TempDir;

TEST(GuiProgram, StartsShowsWhatItsArgumentsAskAndEndsWithExit) {
  const std::string too_long(300, 'x');
  struct Case {
    const char* what;
    std::vector<std::string> args;  // "@" stands for the test's folder
    std::string shown;              // what the program showed, line by line
    bool names_task;                // the settings file names the task's data file
  };
  const Case cases[] = {
      {"no argument", {}, "driver: Exit\n", false},
      {"a data file", {"@/task.exp"}, "dialog: Settings\ndriver: Exit\n", true},
      {"a command line too long", {too_long}, "box: Error: The command line is longer than 255 characters and is ignored.\ndriver: Exit\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string folder = dir.path().string();
    testing_support::copy_example(dir, "alpha-fe", "task");
    std::vector<std::string> args;
    for (std::string a : c.args) args.push_back(a[0] == '@' ? folder + a.substr(1) : a);
    const auto run = run_program(PELMAR_GUI_PROGRAM, args, folder,
                                 {{"HOME", folder},
                                  {"XDG_CONFIG_HOME", dir.file("config")},
                                  {"QT_QPA_PLATFORM", "offscreen"},
                                  {"QT_PLUGIN_PATH", PELMAR_QT_PLUGINS},
                                  {"QT_QPA_GENERIC_PLUGINS", "pelmartestdriver"}});
    EXPECT_EQ(run.exit_code, 0);
    // The stand-in's lines, without what the toolkit itself says on the offscreen platform.
    std::string shown;
    for (std::size_t at = 0, end; at < run.errors.size(); at = end + 1) {
      end = run.errors.find('\n', at);
      if (end == std::string::npos) end = run.errors.size();
      const std::string line = run.errors.substr(at, end - at);
      for (const char* by : {"box: ", "dialog: ", "driver: "})
        if (line.rfind(by, 0) == 0) shown += line + "\n";
    }
    EXPECT_EQ(shown, c.shown);
    // Start-up made the settings folder with its files; Exit wrote the settings there.
    const std::string settings = read_bytes(dir.file("config/pelmar/Mirlex.ini"));
    EXPECT_FALSE(settings.empty());
    EXPECT_TRUE(std::filesystem::exists(dir.file("config/pelmar/stdmx.qx")));
    EXPECT_EQ(settings.find(folder + "/task.exp") != std::string::npos, c.names_task) << settings;
    EXPECT_EQ(settings.find("xxxx"), std::string::npos);
    // Nothing written beside the task.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 3);
  }
}

}  // namespace
}  // namespace pelmar
