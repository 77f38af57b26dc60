// pelmar-cli check FILE.par: reads a parameter file as the compiler does and prints the scanner's
// listing with the counts of errors, warnings and comments.
#pragma once

namespace pelmar::cli {

// Result: 0 when the file has no errors, 1 when it has, 2 when it cannot be read.
int run_check_command(const char* path);

}  // namespace pelmar::cli
