// What the component dialog, insertion, placement and click-to-fit tests share: a fixture for
// dialogs driven headlessly, one for placement clicks on a small spectrum, a recording chooser of
// the determining component, and the command-line fit of a task with its quantities.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/fit_command.h"
#include "common/fit_control.h"
#include "common/plot_ranges.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "components/accepted_field.h"
#include "components/component_placement.h"
#include "components/parameter_names.h"
#include "graphs/plot_coordinates.h"
#include "platform/dialog.h"
#include "platform/hooks.h"
#include "results/physical_quantities.h"
#include "series_fixture.h"
#include "support/run_captured.h"
#include "support/examples.h"

namespace pelmar::testing_support {

// Clicks a case's controls in turn (each must be enabled: a click on a disabled control does
// nothing), then expects its controls checked, enabled and disabled and the texts its fields show.
template <typename Case>
void click_and_expect(platform::Dialog& d, const Case& c) {
  for (int id : c.clicks) {
    EXPECT_TRUE(d.is_enabled(id)) << id;
    d.user_click(id);
  }
  for (int id : c.checked) EXPECT_TRUE(d.is_checked(id)) << id;
  for (int id : c.enabled) EXPECT_TRUE(d.is_enabled(id)) << id;
  for (int id : c.disabled) EXPECT_FALSE(d.is_enabled(id)) << id;
  for (const auto& [id, text] : c.texts) EXPECT_EQ(d.item_text(id), text) << id;
}

// Dialogs driven by scripted users: positions in mm/s within [-x_range, x_range]; every user
// queued is used and no dialog opens unexpected.
class ComponentDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell.display_format = "(f12.6,a)";
    plot_ranges.x_min = -10.0f;
    plot_ranges.x_max = 10.0f;
  }
  void TearDown() override {
    EXPECT_EQ(platform::unexpected_dialogs(), 0);
    EXPECT_EQ(platform::pending_dialog_users(), 0);
    platform::clear_dialog_users();
  }
  static void x_range(float low, float high) {
    plot_ranges.x_min = low;
    plot_ranges.x_max = high;
  }
};

// Placement clicks: pixels x 100..500 are -4..4 mm/s, y 450..50 are 9000..10000 counts.
inline constexpr PlotFrameView kPlacementFrame{100, 500, 50, 455};

class PlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plot_ranges.x_min = -4.0f;
    plot_ranges.x_max = 4.0f;
    plot_ranges.y_min = 9000.0f;
    plot_ranges.y_max = 10000.0f;
    plot_ranges.x_step = 0.5f;
  }
  void TearDown() override {
    for (int command = 0; platform::take_posted_command(command);) {
    }
  }
};

// A chooser of the determining component that answers like the user of the table and remembers
// what it was asked.
struct Chooser {
  int answer = 1;
  int choice = 0;
  int calls = 0;
  char letter = ' ';
  int asking = 0;
  std::vector<std::string> names_seen;
  DeterminingChooser function() {
    return [this](int, char l) {
      ++calls;
      letter = l;
      asking = current_component_state.current_component;
      names_seen = names();
      determining_choice_record.determining_choice = choice;
      return answer;
    };
  }
};

// The entries 1..n of a kind's column of a relation table.
inline std::vector<int> refs(const RelationTable& t, int n, int kind) {
  std::vector<int> v;
  for (int j = 1; j <= n; ++j) v.push_back(t(j, kind));
  return v;
}

// Every slot of every spectrum: value 1, free, no bounds, no links (saved or working).
inline void plain_values() {
  for (int i = 1; i <= fit_control.param_count; ++i)
    for (int k = 1; k <= kMaxSpectra; ++k) {
      parameter_table.values(i, k) = 1.0f;
      parameter_table.errors(i, k) = 1.0f;
      parameter_table.lower(i, k) = parameter_table.upper(i, k) = 0.0f;
      parameter_table.series_link(i, k) = 0;
      series_link_work.link_work(i, k) = 0;
    }
}

// The slot of the parameter named `name` (a failure when there is none).
inline int slot_named(const std::string& name) {
  for (int i = 1; i <= fit_control.param_count; ++i)
    if (parameter_table.names(i).trimmed() == name) return i;
  ADD_FAILURE() << name << " missing";
  return 1;
}

// The named parameter's value and bounds in spectrum k.
inline void set_named(const std::string& name, float v, float lower = 0.0f, float upper = 0.0f, int k = 1) {
  const int i = slot_named(name);
  parameter_table.values(i, k) = v;
  parameter_table.lower(i, k) = lower;
  parameter_table.upper(i, k) = upper;
}

// The number of component parameters with the quantity code, the number n and one of the mode
// letters (any when empty).
inline int count_named(const std::string& code, int n, const std::string& modes) {
  int count = 0;
  for (int i = 1; i <= fit_control.param_count; ++i) {
    const ParameterName& p = parameter_table.names(i);
    if (quantity_code(p) == code && name_number(p) == n &&
        (modes.empty() || modes.find(mode_letter(p)) != std::string::npos))
      ++count;
  }
  return count;
}

// A field of an Add dialog holding the number v, free and without bounds.
inline AcceptedField typed(float v) { return {true, v, false, 0.0f, 0.0f}; }

// The command-line fit with its arguments; its printed output to `output` when asked.
inline int run_fit(std::vector<std::string> args, std::string* output = nullptr) {
  return run_captured(cli::fit_command, std::move(args), output);
}

// The pixel of a left click at the velocity x, at the height of spectrum 1's measured count
// there, in the frame.
inline platform::Point click_pixel(float x, const PlotFrameView& frame) {
  const PlotRanges& r = plot_ranges;
  int j = 1;
  while (j < fit_control.point_count && spectrum_points.x(1, j) < x) ++j;
  return {value_to_pixel(r.x_min, r.x_max, frame.plot_left, frame.plot_right, x),
          value_to_pixel(r.y_min, r.y_max, frame.map_bottom - 5, frame.map_top,
                         spectrum_points.measured(1, j))};
}

inline void expect_within_three_errors(const Quantity& v, double truth, const char* what) {
  ASSERT_TRUE(v.present) << what;
  EXPECT_GT(v.error, 0.0f) << what;
  EXPECT_NEAR(v.value, truth, 3.0 * v.error) << what;
}

// Clicks and a fit: no dialog may be left unanswered.
class ClickFitTest : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(platform::unexpected_dialogs(), 0);
    platform::clear_dialog_users();
  }
};

}  // namespace pelmar::testing_support
