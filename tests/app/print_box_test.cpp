// The print selection dialog driven as a user drives it: which parts are offered by the model
// and the calibration, the new-page option that follows the count of parts and the layout, OK
// with no part, and the new-page choice kept through Cancel.
#include "app/print_box.h"

#include <gtest/gtest.h>

#include "app/shell_state.h"
#include "common/state_records.h"
#include "platform/dialog.h"
#include "platform/hooks.h"
#include "resources/print_box.h"
#include "results/distribution_tables.h"

namespace pelmar {
namespace {

using platform::Dialog;
using namespace resources;

class PrintBox : public testing::Test {
 protected:
  void SetUp() override {
    platform::reset_hooks();
    platform::clear_dialog_users();
    state_flags.velocity_calibrated = true;
  }
  void TearDown() override {
    EXPECT_EQ(platform::unexpected_dialogs(), 0);
    platform::clear_dialog_users();
  }
  // Opens the dialog with a user who looks at it, acts and leaves it.
  int run(const std::function<void(Dialog&)>& user) {
    platform::push_dialog_user("PrintBox", user);
    return run_print_box();
  }
};

TEST_F(PrintBox, PartsTheModelOffersAndTheNewPageOption) {
  struct Case {
    const char* name;
    bool calibrated, field, qs, landscape;
    bool field_enabled, qs_enabled, overview_enabled, new_page_enabled;
  };
  const Case cases[] = {
      {"no distributions", true, false, false, false, false, false, true, true},
      {"both distributions", true, true, true, false, true, true, true, true},
      {"a channel spectrum without calibration file", false, false, false, false, false, false, false, false},
      {"landscape", true, true, true, true, true, true, true, false},
  };
  for (const Case& c : cases) {
    state_flags.velocity_calibrated = c.calibrated;
    distribution_parameter_slots.distribution_sextet = c.field ? 1 : 0;
    distribution_parameter_slots.distribution_doublet = c.qs ? 3 : 0;
    shell_state.landscape_layout = c.landscape;
    EXPECT_EQ(run([&](Dialog& d) {
                EXPECT_TRUE(d.is_checked(kPrintSpectrum)) << c.name;
                EXPECT_EQ(d.is_enabled(kPrintFieldDistribution), c.field_enabled) << c.name;
                EXPECT_EQ(d.is_enabled(kPrintQsDistribution), c.qs_enabled) << c.name;
                EXPECT_EQ(d.is_enabled(kPrintOverview), c.overview_enabled) << c.name;
                EXPECT_EQ(d.is_enabled(kPrintNewPage), c.new_page_enabled) << c.name;
                d.user_click(1);
              }),
              1)
        << c.name;
  }
}

TEST_F(PrintBox, TheNewPageOptionFollowsTheCountOfParts) {
  EXPECT_EQ(run([](Dialog& d) {
              // Spectrum and overview: two parts.
              EXPECT_TRUE(d.is_enabled(kPrintNewPage));
              d.user_click(kPrintNewPage);
              d.user_click(kPrintOverview);   // one part left: the option goes
              EXPECT_FALSE(d.is_enabled(kPrintNewPage));
              EXPECT_FALSE(d.is_checked(kPrintNewPage));
              d.user_click(kPrintOverview);   // two again: enabled with the choice made
              EXPECT_TRUE(d.is_enabled(kPrintNewPage));
              EXPECT_TRUE(d.is_checked(kPrintNewPage));
              d.user_click(2);
            }),
            0);
  // Cancel keeps the part flags, but the new-page choice took effect at its click.
  EXPECT_TRUE(shell_state.print_overview);
  EXPECT_TRUE(shell_state.new_page_portrait);
}

TEST_F(PrintBox, OkWithoutAPartPrintsNothingAndIsRemembered) {
  EXPECT_EQ(run([](Dialog& d) {
              d.user_click(kPrintSpectrum);
              d.user_click(kPrintOverview);
              d.user_click(1);
            }),
            0);
  EXPECT_FALSE(shell_state.print_spectrum);
  EXPECT_FALSE(shell_state.print_overview);
  EXPECT_EQ(run([](Dialog& d) {
              EXPECT_FALSE(d.is_checked(kPrintSpectrum));
              EXPECT_FALSE(d.is_enabled(kPrintNewPage));
              d.user_click(kPrintSpectrum);
              d.user_click(1);
            }),
            1);
  EXPECT_TRUE(shell_state.print_spectrum);
  EXPECT_FALSE(shell_state.print_overview);
}

}  // namespace
}  // namespace pelmar
