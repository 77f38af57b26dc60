// The commands of pelmar-cli; each takes the arguments after its name and returns the exit code.
#pragma once

namespace pelmar::cli {

int list_command(int argc, char** argv);
int import_command(int argc, char** argv);
int fold_command(int argc, char** argv);

}  // namespace pelmar::cli
