// The commands of pelmar-cli; each takes the arguments after its name and returns the exit code.
#pragma once

namespace pelmar::cli {

int list_command(int argc, char** argv);
int import_command(int argc, char** argv);
int fold_command(int argc, char** argv);
int calibrate_command(int argc, char** argv);
int transform_command(int argc, char** argv);
int reverse_command(int argc, char** argv);

// Questions get the answer asked for on the command line, waits for a file in use are
// cancelled, messages are printed.
void answer_boxes(bool yes);

}  // namespace pelmar::cli
