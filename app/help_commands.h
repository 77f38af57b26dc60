// Help Topics (the program's help document in the help window) and About (the version strings).
#pragma once

#include "platform/dialog.h"

namespace pelmar {

const platform::DialogTemplate& about_box_template();
const platform::DialogProc& about_box_procedure();

// The help document from the current folder, else from the settings folder, else the message
// "Unable to activate help!".
void help_topics();

void install_help_commands();

}  // namespace pelmar
