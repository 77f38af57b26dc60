// The help window on Qt, for the tests that look at it.
#pragma once

class QTextBrowser;

namespace pelmar::platform::qt {

// The help window shown last, or nullptr when none is open.
QTextBrowser* help_browser();

}  // namespace pelmar::platform::qt
