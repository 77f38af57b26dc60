// The help texts every component dialog shares.
#pragma once

#include <string_view>

namespace pelmar {

inline constexpr std::string_view kOkHelp =
    "Closes this dialogue window saving the realized changes.";
inline constexpr std::string_view kCancelHelp =
    "Closes this dialogue window without saving the realized changes.";
inline constexpr std::string_view kNoHelp = "No help subject is associated with this item.";

}  // namespace pelmar
