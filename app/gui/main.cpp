// pelmar: the program with its window.  The Qt platform is installed, then the program starts as
// it does on any platform.
#include <string>
#include <vector>

#include "app/start_up.h"
#include "platform/fp_trap.h"
#include "platform/qt/qt_platform.h"

int main(int argc, char** argv) {
  pelmar::platform::install_fp_handler();
  return pelmar::platform::qt::run_gui(argc, argv, [&argc, argv] {
    // The arguments the application object left (it takes its own options out).
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return pelmar::win_main(arguments);
  });
}
