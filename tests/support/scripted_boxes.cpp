/*
 * Installs a message-box hook that records every box shown and checks it against the boxes queued
 * by expect, in their order, answering each with its scripted answer; the destructor fails the
 * test for boxes never shown and resets the hooks.
 */
#include "support/scripted_boxes.h"

#include <gtest/gtest.h>

namespace pelmar::testing_support {

ScriptedBoxes::ScriptedBoxes() {
  platform::hooks().message_box = [this](const platform::MessageBoxRequest& r) {
    shown_.push_back(r);
    if (expected_.empty()) {
      ADD_FAILURE() << "unexpected message box \"" << r.caption << "\": " << r.text;
      // An unexpected box still gets the default answer, so the code under test runs on.
      return platform::default_answer(r);
    }
    ExpectedBox e = expected_.front();
    expected_.pop_front();
    EXPECT_EQ(r.caption, e.caption) << r.text;
    EXPECT_NE(r.text.find(e.text_fragment), std::string::npos)
        << "box text \"" << r.text << "\" lacks \"" << e.text_fragment << "\"";
    return e.answer;
  };
}

ScriptedBoxes::~ScriptedBoxes() {
  for (const auto& e : expected_)
    ADD_FAILURE() << "expected message box not shown: " << e.caption << ": " << e.text_fragment;
  platform::reset_hooks();
}

ScriptedBoxes& ScriptedBoxes::expect(std::string caption, std::string text_fragment, int answer) {
  expected_.push_back({std::move(caption), std::move(text_fragment), answer});
  return *this;
}

}  // namespace pelmar::testing_support
