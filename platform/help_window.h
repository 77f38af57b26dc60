// The help window: an HTML document shown in a window of its own.  Without a display nothing is
// shown and the request fails.
#pragma once

#include <functional>
#include <string>

namespace pelmar::platform {

// Shows the help document at path; false when the file cannot be shown.
bool show_help_document(const std::string& path);

// The window's implementation (the Qt platform installs one); {} restores the headless default.
void set_help_document_viewer(std::function<bool(const std::string& path)> viewer);

}  // namespace pelmar::platform
