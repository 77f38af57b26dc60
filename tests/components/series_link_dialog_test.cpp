// The series parameter-link dialog driven headlessly on one parameter of a series: the mean for
// all spectra, groups formed and dissolved by presses on the value fields (a press acts also on
// the field that has the focus), the colours, Cancel, the values shown for a common value handed
// in, the number format and the layout.
#include "components/series_link_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/series_files.h"
#include "component_fixture.h"
#include "components/dialog_help.h"
#include "platform/hooks.h"
#include "resources/component_dialogs.h"

namespace pelmar {
namespace {

using namespace testing_support;
using platform::Dialog;

// Slot 8 is the eighth name of the singlet series, "HI1L03N", so the tests work on a slot whose
// neighbours keep the fixture's own data.
constexpr int kSlot = 8;
// The colours the value fields are expected to take: red with white text for the determining
// spectrum, yellow for its followers and grey for the current spectrum while it is in no group.
constexpr platform::Colour kRed = 0x0000FF, kYellow = 0x7FFFFF, kGrey = 0xBFBFBF, kWhite = 0xFFFFFF;

class SeriesLinkDialogTest : public ComponentDialogTest {
 protected:
  // The fixture fills every working link with 1000 * slot + spectrum, so the slot's links are
  // cleared here and the dialog opens with no group and no determining spectrum. The values 1, 2
  // and 3 give a mean of 2.
  void SetUp() override {
    ComponentDialogTest::SetUp();
    load_singlet_series();
    state_flags.velocity_calibrated = true;
    set_values({1.0f, 2.0f, 3.0f});
    for (int k = 1; k <= kMaxSpectra; ++k) series_link_work.link_work(kSlot, k) = 0;
    series_link_work.determining_spectrum = 0;
    // These titles are what the dialog shows beside each value field.
    for (int k = 1; k <= 3; ++k) series_files.titles(k) = "spectrum " + std::to_string(k);
  }
  // Only spectra 1 to 3 are written, so `v` needs at least three entries.
  static void set_values(const std::vector<float>& v) {
    for (int k = 1; k <= 3; ++k) parameter_table.values(kSlot, k) = v[static_cast<std::size_t>(k - 1)];
  }
  static std::vector<int> work() {
    return {series_link_work.link_work(kSlot, 1), series_link_work.link_work(kSlot, 2),
            series_link_work.link_work(kSlot, 3)};
  }
  // The texts of the three value fields, whose ids follow kLinkValueBase by spectrum number.
  static std::vector<std::string> shown(const Dialog& d) {
    return {d.item_text(kLinkValueBase + 1), d.item_text(kLinkValueBase + 2), d.item_text(kLinkValueBase + 3)};
  }
  // The background of a value field; 0 for the system colours.
  static platform::Colour background(const Dialog& d, int k) {
    // The lookup can fail, so a missing field also reads as 0.
    const platform::ControlState* c = d.find(kLinkValueBase + k);
    return c != nullptr && c->coloured ? c->background : 0;
  }
  // The scripted user is queued under the dialog's name before the call, so it runs while the
  // dialog is open. The result is 1 after OK and 0 after Cancel.
  static int run(int current, SeriesCommonValue& common, platform::DialogUser user) {
    platform::push_dialog_user("SeriesLinks", std::move(user));
    return series_link_dialog(current, kSlot, common, nullptr);
  }
};

// Mean of 1, 2 and 3 is 2. Spectrum 2 is current, so it is marked -1 (determining) and spectra 1
// and 3 hold 2, the spectrum they follow.
TEST_F(SeriesLinkDialogTest, TheMeanTiesEverySpectrumToTheCurrentOneWithTheMeanValue) {
  SeriesCommonValue common;
  const int result = run(2, common, [](Dialog& d) {
    EXPECT_EQ(d.caption(), "Parameter links");
    EXPECT_EQ(d.item_text(kLinkTitleBase + 3), "spectrum 3");
    EXPECT_EQ(background(d, 2), kGrey);   // the current spectrum, in no group yet
    d.user_click(kLinkMeanButton);
    EXPECT_EQ(shown(d), (std::vector<std::string>(3, "    2.000000")));
    EXPECT_EQ(background(d, 2), kRed);
    EXPECT_EQ(d.find(kLinkValueBase + 2)->text_colour, kWhite);
    EXPECT_EQ(background(d, 1), kYellow);
    EXPECT_EQ(background(d, 3), kYellow);
    d.user_click(platform::kIdOk);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(work(), (std::vector<int>{2, -1, 2}));
  EXPECT_EQ(series_link_work.determining_spectrum, 2);
  EXPECT_TRUE(common.set);
  EXPECT_FLOAT_EQ(common.value, 2.0f);
}

// With spectrum 1 current, a follower holds 1 and spectrum 1 holds -1. If a press removes the last
// follower or hits the determining field, every link is reset to 0. A press on the current field
// alone changes nothing.
TEST_F(SeriesLinkDialogTest, PressesFormAGroupAroundTheCurrentSpectrumAndDissolveIt) {
  // Each case: the presses (spectrum numbers), then the links OK leaves and the values shown.
  struct Case {
    const char* what;
    std::vector<int> presses;
    std::vector<int> links;
    std::vector<std::string> fields;
    int determining;
  };
  const std::string one = "    1.000000", two = "    2.000000", three = "    3.000000";
  const std::vector<Case> cases = {
      {"a follower joins", {3}, {-1, 0, 1}, {one, two, one}, 1},
      {"the same field pressed again: the last follower leaves", {3, 3}, {0, 0, 0}, {one, two, three}, 0},
      {"the current spectrum's own field alone", {1}, {0, 0, 0}, {one, two, three}, 0},
      {"a second follower joins the group", {3, 2}, {-1, 1, 1}, {one, one, one}, 1},
      {"the determining field dissolves the group", {3, 2, 1}, {0, 0, 0}, {one, two, three}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // OK in the previous case wrote its links, so each case starts again from no group.
    for (int k = 1; k <= 3; ++k) series_link_work.link_work(kSlot, k) = 0;
    series_link_work.determining_spectrum = 0;
    SeriesCommonValue common;
    run(1, common, [&c](Dialog& d) {
      for (int k : c.presses) d.user_press(kLinkValueBase + k);
      EXPECT_EQ(shown(d), c.fields);
      d.user_click(platform::kIdOk);
    });
    EXPECT_EQ(work(), c.links);
    EXPECT_EQ(series_link_work.determining_spectrum, c.determining);
    // No case presses Mean, so no common value is handed back.
    EXPECT_FALSE(common.set);
  }
}

// Spectrum 1 determines and spectrum 3 follows it before the dialog opens. The common value 5
// handed in is what the group shows, while spectrum 2, outside the group, shows its own value.
TEST_F(SeriesLinkDialogTest, CancelKeepsTheWorkingLinksAndHandsBackNoValue) {
  series_link_work.link_work(kSlot, 1) = -1;
  series_link_work.link_work(kSlot, 3) = 1;
  SeriesCommonValue common{true, 5.0f};
  const int result = run(1, common, [](Dialog& d) {
    EXPECT_EQ(shown(d)[0], "    5.000000");   // the group shows the common value handed in
    EXPECT_EQ(shown(d)[1], "    2.000000");
    d.user_click(kLinkMeanButton);
    d.user_click(platform::kIdCancel);
  });
  // After Cancel the Mean press leaves no trace: the links are unchanged and `common.set` is
  // cleared.
  EXPECT_EQ(result, 0);
  EXPECT_EQ(work(), (std::vector<int>{-1, 0, 1}));
  EXPECT_FALSE(common.set);
}

// Without velocity calibration the fields use four decimals. Spectrum 3 follows spectrum 2, so it
// shows 2's value and is yellow, even though the current spectrum 1 is in no group.
TEST_F(SeriesLinkDialogTest, FollowersShowTheDeterminingValueWithoutACommonValueInChannelsWithFourDecimals) {
  state_flags.velocity_calibrated = false;
  series_link_work.link_work(kSlot, 2) = -1;
  series_link_work.link_work(kSlot, 3) = 2;
  SeriesCommonValue common;
  run(1, common, [](Dialog& d) {
    EXPECT_EQ(shown(d), (std::vector<std::string>{"      1.0000", "      2.0000", "      2.0000"}));
    EXPECT_EQ(background(d, 3), kYellow);
    d.user_click(platform::kIdOk);
  });
}

// The mean of -0.1, -0.3 and -0.2 is -0.2. Committing it writes -0.2 to all three spectra and
// makes the current spectrum 3 determining.
TEST_F(SeriesLinkDialogTest, AMeanBelowZeroIsAppliedToEverySpectrum) {
  set_values({-0.1f, -0.3f, -0.2f});
  SeriesCommonValue common;
  run(3, common, [](Dialog& d) {
    d.user_click(kLinkMeanButton);
    d.user_click(platform::kIdOk);
  });
  ASSERT_TRUE(common.set);
  EXPECT_NEAR(common.value, -0.2f, 1e-6);
  commit_series_links(kSlot, common);
  for (int k = 1; k <= 3; ++k) EXPECT_NEAR(parameter_table.values(kSlot, k), -0.2f, 1e-6) << k;
  EXPECT_EQ(parameter_table.series_link(kSlot, 3), -1);
}

// The row pitch is 6 * line_height / 4 in integer arithmetic. Going from 3 to 16 spectra adds 13
// rows, one value field for each spectrum.
TEST_F(SeriesLinkDialogTest, TheDialogGrowsByOneRowPitchPerSpectrum) {
  const platform::WindowMetrics m = platform::hooks().window_metrics();
  const int pitch = 6 * m.line_height / 4;
  const platform::DialogTemplate t3 = series_link_template(3), t16 = series_link_template(16);
  EXPECT_EQ(t16.cy - t3.cy, 13 * pitch);
  int values = 0;
  for (const platform::ControlTemplate& c : t16.controls)
    if (c.id > kLinkValueBase && c.id <= kLinkValueBase + 16) ++values;
  EXPECT_EQ(values, 16);
}

}  // namespace
}  // namespace pelmar
