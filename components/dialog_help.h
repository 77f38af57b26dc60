// The help texts every component dialog shares.
#pragma once

#include <string_view>

namespace pelmar {

inline constexpr std::string_view kOkHelp =
    "Closes this dialogue window saving the realized changes.";
inline constexpr std::string_view kCancelHelp =
    "Closes this dialogue window without saving the realized changes.";
inline constexpr std::string_view kNoHelp = "No help subject is associated with this item.";

// The "=" buttons of the edit dialogs, and the "Mean value for all spectra" button (799) of the
// series-link dialog, whose help requests reach the edit dialog that opened it.
inline constexpr std::string_view kSeriesLinkHelp =
    "Opens a dialogue where this parameter can be linked with the corresponding parameter or "
    "parameters of other spectra of the measurement series.";
inline constexpr std::string_view kMeanValueHelp =
    "Links this parameter for all spectra of the series and puts the mean value of the parameter "
    "everywhere.";
inline constexpr int kMeanValueButton = 799;

}  // namespace pelmar
