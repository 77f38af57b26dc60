// pelmar-cli: the headless driver of the routines the window calls.
#include <cstdio>
#include <cstring>

#include "cli/check_command.h"

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
    std::puts("usage: pelmar-cli list FILE.exp\n       pelmar-cli check FILE.par");
    return argc < 2 ? 2 : 0;
  }
  if (std::strcmp(argv[1], "check") == 0 && argc == 3) return pelmar::cli::run_check_command(argv[2]);
  std::fprintf(stderr, "pelmar-cli: unknown command %s\n", argv[1]);
  return 2;
}
