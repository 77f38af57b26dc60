// The message boxes of a window test, recorded as the user read them and answered as the test
// says: every box from now on as "caption: text".
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/hooks.h"

namespace pelmar::platform::qt {

// A question (Yes and No) is answered by `question`, which sees the box; a box with OK and Cancel
// (a wait for a file held elsewhere) by `ok_cancel`, given up unless told; any other box by OK.
inline void record_boxes(std::vector<std::string>& boxes, std::function<int(const MessageBoxRequest&)> question,
                         int ok_cancel = kIdCancel) {
  hooks().message_box = [&boxes, question = std::move(question), ok_cancel](const MessageBoxRequest& r) {
    boxes.push_back(r.caption + ": " + r.text);
    if (r.buttons == kYesNo) return question(r);
    return r.buttons == kOkCancel ? ok_cancel : static_cast<int>(kIdOk);
  };
}

// Every question answered alike (Yes unless told).
inline void record_boxes(std::vector<std::string>& boxes, int question = kIdYes, int ok_cancel = kIdCancel) {
  record_boxes(
      boxes, [question](const MessageBoxRequest&) { return question; }, ok_cancel);
}

}  // namespace pelmar::platform::qt
