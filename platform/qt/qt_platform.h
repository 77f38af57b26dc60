// Entry to the Qt implementation of the platform layer.  This header includes no Qt, so the
// program's main and the tests call it without Qt headers of their own.
#pragma once

#include <functional>

namespace pelmar::platform::qt {

// Makes the application object, installs the Qt hooks, runs body (start-up and message loop),
// destroys the main window and returns body's result.
int run_gui(int& argc, char** argv, const std::function<int()>& body);

// Installs the Qt hooks; an application object must exist.
void install_qt_hooks();

// The help window's implementation (installed with the hooks).
void install_help_browser();

// Destroys the main window without running its close handling (the end of the program).
void destroy_main_window();

}  // namespace pelmar::platform::qt
