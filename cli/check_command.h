// pelmar-cli check TASK.par: compiles the task made of the parameter file and the data file
// beside it (TASK.exp), as the Compute command does, and prints the compilation listing and the
// result.
#pragma once

namespace pelmar::cli {

// Result: 0 when the computation could be started, 1 when the compilation found errors or did
// not complete, 2 when the listing cannot be created.
int run_check_command(const char* path);

}  // namespace pelmar::cli
