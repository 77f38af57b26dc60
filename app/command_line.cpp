/*
 * Builds the quoted command line from the program arguments and derives from it the data, task and
 * parameter file names of the first series member.
 */
#include "app/command_line.h"

#include "app/shell_state.h"
#include "common/fit_control.h"
#include "common/series_files.h"
#include "platform/hooks.h"

namespace pelmar {

std::string command_line_from_arguments(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return {};
  std::string joined;
  for (const auto& a : arguments) {
    if (!joined.empty()) joined += ' ';
    joined += a;
  }
  std::string line = "\"" + joined + "\"";
  // The length tested includes the two quotes added above.
  if (line.size() >= static_cast<std::size_t>(kCommandLineLength)) {
    platform::message_box("The command line is longer than 255 characters and is ignored.",
                          "Error", platform::kOk, platform::kIconWarning);
    return {};
  }
  return line;
}

bool apply_command_line(std::string_view line) {
  if (line.empty() || fit_control.spectrum_count != 1) return false;
  const std::size_t n = line.size();
  // A line shorter than 3 characters cannot hold a quoted path, so the data file becomes empty.
  series_files.data_files(1) = n < 3 ? std::string_view() : line.substr(1, n - 2);
  const std::size_t dot = line.rfind('.');
  const std::size_t slash = line.find_last_of("/\\");
  // Without a folder the task starts after the opening quote.
  const std::size_t task_start = slash == std::string_view::npos ? 1 : slash + 1;
  if (dot != std::string_view::npos && dot > task_start)
    series_files.task_names(1) = line.substr(task_start, dot - task_start);
  else
    series_files.task_names(1) = "";
  // The test dot > 1 keeps the opening quote out of the name. Example: the line "d/run.dat" in
  // quotes has 11 characters, with the dot at 6 and the slash at 2. It gives data file d/run.dat,
  // task run and parameter file d/run.par.
  if (dot != std::string_view::npos && dot > 1)
    series_files.par_files(1) = std::string(line.substr(1, dot - 1)) + ".par";
  else
    series_files.par_files(1) = ".par";
  return true;
}

}  // namespace pelmar
