// The program's version strings, fixed when it is built: the caption, the start screen and the
// About box read them.
#pragma once

#include <string_view>

namespace pelmar::resources {

std::string_view file_description();
std::string_view product_version();
std::string_view internal_name();
std::string_view legal_notice();
// The platform line of the start screen and About: "for " and the system the program runs on.
std::string_view platform_line();

}  // namespace pelmar::resources
