// Scripted message boxes for tests: each expected box names its caption, a fragment of its text
// and the answer to give; an unexpected box fails the test.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/hooks.h"

namespace pelmar::testing_support {

struct ExpectedBox {
  std::string caption;
  std::string text_fragment;
  int answer = platform::kIdOk;
};

class ScriptedBoxes {
 public:
  ScriptedBoxes();    // installs itself as the message-box hook
  ~ScriptedBoxes();   // fails the test when expected boxes were not shown

  ScriptedBoxes& expect(std::string caption, std::string text_fragment,
                        int answer = platform::kIdOk);
  const std::vector<platform::MessageBoxRequest>& shown() const { return shown_; }

 private:
  std::deque<ExpectedBox> expected_;
  std::vector<platform::MessageBoxRequest> shown_;
};

}  // namespace pelmar::testing_support
