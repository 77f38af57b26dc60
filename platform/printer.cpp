/*
 * Forwards print jobs and page setup to the current hooks, whose defaults cancel both.
 */
#include "platform/printer.h"

#include "platform/hooks.h"

namespace pelmar::platform {

PrintOutcome run_print_job(const PrintRequest& request, const PrintBody& body) {
  return hooks().print(request, body);
}

bool run_page_setup(PageValues& values, const PagePreview& preview) { return hooks().page_setup(values, preview); }

}  // namespace pelmar::platform
