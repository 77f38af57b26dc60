// The accelerator table NOXELACCEL of the main window.
#pragma once

#include <vector>

#include "platform/frame.h"

namespace pelmar::resources {

const std::vector<platform::Accelerator>& main_accelerators();

}  // namespace pelmar::resources
