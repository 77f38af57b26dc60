// The folder of the program's settings file, start picture and help file: the user's
// configuration folder ($XDG_CONFIG_HOME/pelmar, else ~/.config/pelmar), created when missing.
#pragma once

#include <string>

namespace pelmar::platform {

// The folder without a final "/".  A relative $XDG_CONFIG_HOME is ignored, as the desktop
// conventions require; without $HOME the current folder serves.  The folder is created (with its
// parents) when it does not exist; a failure to create it is not reported here: the files in it
// then simply cannot be opened.
std::string settings_folder();

}  // namespace pelmar::platform
