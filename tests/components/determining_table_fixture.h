// What the tests of the determining tables share: the end of a test that drove a table, and how a
// test sees which numbers are offered and which headings are shown.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "components/determining_table.h"
#include "platform/dialog.h"
#include "platform/hooks.h"

namespace pelmar::testing_support {

// No table opened unasked; the scripted users left and the commands a choice posted are dropped.
class DeterminingTableTest : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(platform::unexpected_dialogs(), 0);
    platform::clear_dialog_users();
    for (int command = 0; platform::take_posted_command(command);) {
    }
  }
};

// Whether the number of row r is offered: shown in a box the user can press.
inline bool boxed(const platform::Dialog& d, int r) {
  const platform::ControlState* c = d.find(kTableNumberBase + r);
  return c != nullptr && c->kind == platform::ControlKind::Edit;
}

inline bool has_heading(const platform::Dialog& d, std::string_view text) {
  for (const auto& c : d.controls())
    if (c.kind == platform::ControlKind::Static && c.text == text) return true;
  return false;
}

}  // namespace pelmar::testing_support
