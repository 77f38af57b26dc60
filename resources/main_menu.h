// The main menu ZUZERUDAR and the context menu QXSUBMN1 of the main window.
#pragma once

#include <vector>

#include "platform/frame.h"

namespace pelmar::resources {

const std::vector<platform::MenuItem>& main_menu();
const std::vector<platform::MenuItem>& context_menu();

}  // namespace pelmar::resources
