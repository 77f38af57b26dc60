// The template of the print selection dialog PRINTBOX "To print".
#pragma once

#include "platform/dialog.h"

namespace pelmar::resources {

inline constexpr int kPrintSpectrum = 750, kPrintFieldDistribution = 751, kPrintQsDistribution = 752,
                     kPrintOverview = 753, kPrintNewPage = 754;

const platform::DialogTemplate& print_box_template();

}  // namespace pelmar::resources
