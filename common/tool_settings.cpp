// The single instance of the tool settings.
#include "common/tool_settings.h"

namespace pelmar {

ToolSettings tool_settings;

}  // namespace pelmar
