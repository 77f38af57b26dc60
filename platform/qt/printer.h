// Printing on Qt: the one QPrinter of the program, kept between the print dialog and the page
// setup so that a printer, paper or orientation chosen in either holds for the other; the print
// job on it (a printer or "Print to file (PDF)") with its abort box.
#pragma once

#include <QPrinter>
#include <functional>

#include "platform/printer.h"

namespace pelmar::platform::qt {

QPrinter& shared_printer();

// Stands in for the print dialog (tests): configures the printer and answers as OK (true) or
// Cancel; an empty function restores the dialog.
void set_print_dialog_stand_in(std::function<bool(QPrinter&)> stand_in);

PrintOutcome print(const PrintRequest& request, const std::function<bool(PrintJob&)>& body);
bool page_setup(PageValues& values, const std::function<void(Canvas&, const Rect&)>& preview);

}  // namespace pelmar::platform::qt
