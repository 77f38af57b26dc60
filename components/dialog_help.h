// The help texts every component dialog shares.
#pragma once

#include <initializer_list>
#include <string_view>

#include "platform/hooks.h"

namespace pelmar {

inline constexpr std::string_view kOkHelp =
    "Closes this dialogue window saving the realized changes.";
inline constexpr std::string_view kCancelHelp =
    "Closes this dialogue window without saving the realized changes.";
inline constexpr std::string_view kNoHelp = "No help subject is associated with this item.";

// The help of the controls every dialog has: OK, Cancel, and no subject for any other.
inline std::string_view common_help(int id) {
  return id == platform::kIdOk ? kOkHelp : id == platform::kIdCancel ? kCancelHelp : kNoHelp;
}

// The "=" buttons of the edit dialogs, and the "Mean value for all spectra" button (799) of the
// series-link dialog, whose help requests reach the edit dialog that opened it.
inline constexpr std::string_view kSeriesLinkHelp =
    "Opens a dialogue where this parameter can be linked with the corresponding parameter or "
    "parameters of other spectra of the measurement series.";
inline constexpr std::string_view kMeanValueHelp =
    "Links this parameter for all spectra of the series and puts the mean value of the parameter "
    "everywhere.";
inline constexpr int kMeanValueButton = 799;

// Added to the help of the distribution switch in the edit dialogs: with a distribution the
// intensity is the height of the line before the distribution spreads it, so OK rescales it when
// the switch changed.
inline constexpr std::string_view kDistributionIntensityHelp =
    " Switching the distribution on multiplies the intensity by (distribution width / 10 + line "
    "width) / line width when OK is pressed, and switching it off divides it by the same factor: "
    "with a distribution the intensity is the height of the line before the distribution spreads "
    "it, not the depth of its peak.";

// The help of an edit dialog's control: the series-link text for its "=" buttons, the mean-value
// text, else the help of the kind's box.
inline std::string_view edit_box_help(int id, std::initializer_list<int> link_buttons,
                                      std::string_view (*box_help)(int)) {
  if (id == kMeanValueButton) return kMeanValueHelp;
  for (int button : link_buttons)
    if (id == button) return kSeriesLinkHelp;
  return box_help(id);
}

}  // namespace pelmar
