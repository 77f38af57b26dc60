// Links mode of the summary tables driven headlessly by presses on cells and number boxes: ties
// with and without the "Determining" question and the display order they give, releases and
// unties, the switches between common and individual widths, one width or two, the quadrupole
// shift, the line-2 intensity of doublets, and what OK and Apply write for each (the names, values
// and errors of the parameter file, and the same file as the doublet edit dialog writes for the
// same change).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/plot_ranges.h"
#include "common/series_files.h"
#include "components/edit_dialogs.h"
#include "components/parameter_names.h"
#include "components/slot_edits.h"
#include "model/par_backup.h"
#include "resources/component_dialogs.h"
#include "summary/summary_layout.h"
#include "summary/summary_tables.h"
#include "summary_fixture.h"
#include "support/scripted_boxes.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using namespace testing_support;
using platform::Dialog;
using platform::push_dialog_user;

// Sextet i (1-based) with intensity, line ratios, shift, splitting and one width.
std::vector<Slot> sextets(const std::vector<float>& intensities) {
  std::vector<Slot> v{{"B1R1", 1.0f}};
  static std::vector<std::string> names;   // keeps the texts alive for the Slot pointers
  names.clear();
  names.reserve(intensities.size() * 6);
  for (std::size_t i = 0; i < intensities.size(); ++i) {
    const std::string n = (i + 1 < 10 ? "0" : "") + std::to_string(i + 1);
    names.push_back("HI1S" + n + "I");
    names.push_back("HP2S" + n + "S");
    names.push_back("HP3S" + n + "S");
    names.push_back("P01S" + n + "F");
    names.push_back("P01S" + n + "I");
    names.push_back("S01S" + n + "I");
  }
  for (std::size_t i = 0; i < intensities.size(); ++i) {
    v.push_back({names[6 * i].c_str(), intensities[i], 0.0f});
    v.push_back({names[6 * i + 1].c_str(), 0.6f});
    v.push_back({names[6 * i + 2].c_str(), 0.3f});
    v.push_back({names[6 * i + 3].c_str(), 5.0f + static_cast<float>(i)});
    v.push_back({names[6 * i + 4].c_str(), 0.1f * static_cast<float>(i)});
    v.push_back({names[6 * i + 5].c_str(), 0.3f});
  }
  return v;
}

std::vector<std::string> names_now() {
  std::vector<std::string> v;
  for (int i = 1; i <= fit_control.param_count; ++i) v.emplace_back(parameter_table.names(i).trimmed());
  return v;
}

int refs(int kind, int i) { return component_relations.IntensityRef(i, kind); }

void press_cell(Dialog& d, int c, int i) { d.user_press(std::abs(summary_table.cell(c, i))); }

// A press on the second of two columns of component 1 merges them: both show the merged value and
// the second is read-only; a second press splits them into their own values again.
void expect_merge_and_split(Dialog& d, int first, int second, const char* merged, const char* first_value,
                            const char* second_value) {
  press_cell(d, second, 1);
  EXPECT_EQ(cell_text(d, first, 1), merged);
  EXPECT_EQ(cell_text(d, second, 1), merged);
  EXPECT_TRUE(read_only(second, 1));
  EXPECT_FALSE(summary_table.link_column_intensity);
  press_cell(d, second, 1);
  EXPECT_EQ(cell_text(d, first, 1), first_value);
  EXPECT_EQ(cell_text(d, second, 1), second_value);
  EXPECT_FALSE(read_only(second, 1));
  EXPECT_TRUE(summary_table.link_column_intensity);
}
void press_box(Dialog& d, int p) { d.user_press(std::abs(summary_table.number_box(p))); }

std::vector<std::string> boxes_top_down(const Dialog& d) {
  std::vector<std::string> v;
  for (int p = 1; p <= summary_table.rows; ++p) v.push_back(d.find(std::abs(summary_table.number_box(p)))->text);
  return v;
}

// A parameter file without the error entry of one record (none for "").
std::string without_error(std::string text, const char* name) {
  if (name[0] == '\0') return text;
  const std::size_t p = text.find(std::string("\r\n") + name);
  if (p != std::string::npos) text.replace(p + 2 + 24, 14, 14, '#');
  return text;
}

// The width of the open table with `shown` columns laid out.
int width_for(int shown) {
  return summary_geometry(summary_table.char_width, summary_table.line_height, shown, summary_table.rows).window_width;
}

class SummaryLinksTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::array<bool, 4> applied{};

  void SetUp() override {
    summary_host().applied = [this](int kind) -> bool& { return applied[static_cast<std::size_t>(kind)]; };
  }
  void TearDown() override {
    EXPECT_EQ(platform::pending_dialog_users(), 0);
    restore_summary_state();
  }

  // The loaded model as the parameter file of task "t" (written once, so that saves keep a
  // backup).
  void with_file(const char* code) {
    model_description.model_code = code;
    series_files.par_folder = dir.path().string() + "/";
    for (int k = 1; k <= fit_control.spectrum_count; ++k) {
      const std::string task = "t" + std::to_string(k);
      series_files.task_names(k) = task;
      series_files.titles(k) = "links";
      series_files.par_files(k) = dir.file(task + ".par");
      ASSERT_EQ(save_par_with_backup(k, false, true), 1);
    }
  }
  std::string file(int k = 1) const { return read_bytes(dir.file("t" + std::to_string(k) + ".par")); }
};

// The display order a choice gives: the tied sextet goes behind its determiner's run, the rows in
// between shift by one place.
TEST_F(SummaryLinksTest, AChoiceReordersTheRowsBehindTheDeterminer) {
  struct Case {
    const char* what;
    int clicked;
    int chosen_position;
    std::vector<int> refs;          // IntensityRef 1..4 afterwards
    std::vector<int> order;         // new_component_number 1..4
    std::vector<std::string> boxes; // number boxes from the top
  };
  const Case cases[] = {
      {"3 chooses 1", 3, 1, {-1, 0, 1, 0}, {1, 3, 2, 4}, {" 1", " 3", " 2", " 4"}},
      {"1 chooses 4", 1, 4, {4, 0, 0, -1}, {4, 1, 2, 3}, {" 2", " 3", " 4", " 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_model(sextets({1.0f, 2.0f, 3.0f, 4.0f}), 4, 0, 0);
    ScriptedBoxes boxes;
    boxes.expect("Determining", "Click left on the boxed component number");
    push_dialog_user(kSextetSummaryName, [&c](Dialog& d) {
      press_cell(d, 1, c.clicked);
      // The other three are boxed; a press on a cell or an unboxed box changes nothing.
      for (int p = 1; p <= 4; ++p) EXPECT_EQ(summary_table.number_box(p) < 0, p != c.clicked) << p;
      press_cell(d, 3, 2);
      press_box(d, c.clicked);
      EXPECT_TRUE(summary_table.choice_pending);
      press_box(d, c.chosen_position);
      EXPECT_FALSE(summary_table.choice_pending);
      for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(refs(1, i), c.refs[static_cast<std::size_t>(i - 1)]) << i;
        EXPECT_EQ(summary_table.new_component_number(i), c.order[static_cast<std::size_t>(i - 1)]) << i;
      }
      EXPECT_EQ(boxes_top_down(d), c.boxes);
      EXPECT_TRUE(read_only(1, c.clicked));
      EXPECT_EQ(d.find(summary_table.head(1))->text, "Intensity absolute");
      d.user_click(platform::kIdCancel);
    });
    EXPECT_EQ(show_sextet_summary_editor(1), 0);
    // Cancel leaves the relations of the opening.
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(refs(1, i), 0);
  }
}

TEST_F(SummaryLinksTest, TwoFreeSextetsTieWithoutAQuestionAndReleaseTogether) {
  load_model(sextets({1.0f, 2.0f}), 2, 0, 0);
  push_dialog_user(kSextetSummaryName, [](Dialog& d) {
    const int narrow = d.dialog_template().cx;
    press_cell(d, 1, 1);
    EXPECT_EQ(refs(1, 1), 2);
    EXPECT_EQ(refs(1, 2), -1);
    EXPECT_EQ(boxes_top_down(d), (std::vector<std::string>{" 2", " 1"}));
    // The ratio column is shown: one column more.
    EXPECT_EQ(d.dialog_template().cx, width_for(summary_table.column_count));
    EXPECT_EQ(narrow, width_for(summary_table.column_count - 1));
    EXPECT_FALSE(d.is_enabled(kSummaryWidths));
    EXPECT_FALSE(summary_table.link_column_ratio);   // the other relation columns are locked
    // The ratio cell shows 1/2.
    EXPECT_EQ(cell_text(d, 2, 1), "    0.500000");
    // Releasing the determiner frees both and hides the column again.
    press_cell(d, 1, 2);
    EXPECT_EQ(refs(1, 1), 0);
    EXPECT_EQ(refs(1, 2), 0);
    EXPECT_EQ(d.dialog_template().cx, narrow);
    EXPECT_EQ(boxes_top_down(d), (std::vector<std::string>{" 1", " 2"}));
    EXPECT_EQ(d.find(summary_table.head(1))->text, "Intensity");
    EXPECT_TRUE(summary_table.link_column_ratio);
    d.user_click(platform::kIdCancel);
  });
  EXPECT_EQ(show_sextet_summary_editor(1), 0);
}

TEST_F(SummaryLinksTest, RefusalsAndTheCancelledQuestion) {
  // One sextet: no candidate at all.
  load_model(sextets({1.0f}), 1, 0, 0);
  {
    ScriptedBoxes boxes;
    boxes.expect("Announcement:", "Cannot be realized now.");
    push_dialog_user(kSextetSummaryName, [](Dialog& d) {
      press_cell(d, 1, 1);
      d.user_click(platform::kIdCancel);
    });
    EXPECT_EQ(show_sextet_summary_editor(1), 0);
  }
  // Cancel of the question closes the table with 0; in component mode the main window is told.
  load_model(sextets({1.0f, 2.0f, 3.0f}), 3, 0, 0);
  state_flags.component_mode = true;
  ScriptedBoxes boxes;
  boxes.expect("Determining", "boxed", platform::kIdCancel);
  push_dialog_user(kSextetSummaryName, [](Dialog& d) { press_cell(d, 1, 3); });
  EXPECT_EQ(show_sextet_summary_editor(1), 0);
  EXPECT_EQ(take_commands(), std::vector<int>{126});
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(refs(1, i), 0);
}

TEST_F(SummaryLinksTest, LinkPressesComeFromTheMouseOnly) {
  load_model(sextets({1.0f, 2.0f}), 2, 0, 0);
  push_dialog_user(kSextetSummaryName, [](Dialog& d) {
    d.user_focus(std::abs(summary_table.cell(1, 1)));   // the keyboard cannot reach a cell
    EXPECT_EQ(refs(1, 1), 0);
    d.user_click(kSummaryMode);                          // editing mode: cells take the focus
    d.user_press(std::abs(summary_table.cell(1, 1)));
    EXPECT_EQ(refs(1, 1), 0);
    EXPECT_EQ(d.focus(), std::abs(summary_table.cell(1, 1)));
    d.user_click(kSummaryMode);
    press_cell(d, 1, 1);
    EXPECT_EQ(refs(1, 1), 2);
    EXPECT_EQ(d.focus(), platform::kIdOk);
    d.user_click(platform::kIdCancel);
  });
  EXPECT_EQ(show_sextet_summary_editor(1), 0);
}

// Tying sextet 3 (absolute 2.0) to sextet 2 (4.0): HR1S 0.5, the determiner's letter J; releasing
// turns the ratio back into the absolute intensity.  Fixed stays fixed, a free error combines
// the relative errors.
TEST_F(SummaryLinksTest, ApplyingIntensityTiesRenamesAndConverts) {
  load_model(sextets({1.0f, 4.0f, 2.0f}), 3, 0, 0);
  with_file("030000");
  ScriptedBoxes boxes;
  boxes.expect("Determining", "boxed");
  push_dialog_user(kSextetSummaryName, [](Dialog& d) {
    press_cell(d, 1, 3);
    press_box(d, 2);
    d.user_click(platform::kIdOk);
  });
  EXPECT_EQ(show_sextet_summary_editor(1), 1);
  EXPECT_EQ(names_now(), (std::vector<std::string>{"B1R1", "HI1S01I", "HI1S02J", "HP2S01S", "HP2S02S", "HP2S03S",
                                                    "HP3S01S", "HP3S02S", "HP3S03S", "HR1S03I", "P01S01F",
                                                    "P01S01I", "P01S02F", "P01S02I", "P01S03F", "P01S03I",
                                                    "S01S01I", "S01S02I", "S01S03I"}));
  EXPECT_FLOAT_EQ(parameter_table.values(slot_of("HR1S03I"), 1), 0.5f);
  EXPECT_EQ(parameter_table.errors(slot_of("HR1S03I"), 1), 0.0f);   // fixed stays fixed
  EXPECT_FLOAT_EQ(parameter_table.values(slot_of("HI1S02J"), 1), 4.0f);
  EXPECT_NE(file().find("HR1S03I"), std::string::npos);
  EXPECT_EQ(take_commands(), std::vector<int>{204});

  // The same model as the compilation reads it back; now release sextet 2.
  component_relations.IntensityRef(2, 1) = -1;
  component_relations.IntensityRef(3, 1) = 2;
  determining_list.intensity_determining_list(1, 1) = 2;
  const int ratio = slot_of("HR1S03I");
  parameter_table.errors(ratio, 1) = 0.05f;   // 10 % on the ratio
  parameter_table.errors(slot_of("HI1S02J"), 1) = 0.4f;   // 10 % on the determiner
  push_dialog_user(kSextetSummaryName, [](Dialog& d) {
    press_cell(d, 1, 2);
    d.user_click(platform::kIdOk);
  });
  EXPECT_EQ(show_sextet_summary_editor(1), 1);
  const int back = slot_of("HI1S03I");
  ASSERT_GT(back, 0);
  EXPECT_FLOAT_EQ(parameter_table.values(back, 1), 2.0f);
  EXPECT_NEAR(parameter_table.errors(back, 1), 2.0 * std::sqrt(0.01 + 0.01), 1e-6);
  EXPECT_GT(slot_of("HI1S02I"), 0);
}

TEST_F(SummaryLinksTest, OkWithoutAChangeRunsNoPass) {
  load_model(sextets({1.0f, 4.0f, 2.0f}), 3, 0, 0);
  with_file("030000");
  const std::string before = file();
  push_dialog_user(kSextetSummaryName, [](Dialog& d) {
    press_cell(d, 3, 2);   // an isomer shift: the common steps, no relation
    EXPECT_EQ(summary_table.selected_column, 3);
    EXPECT_FALSE(d.is_enabled(kSummaryMode));
    d.user_click(platform::kIdOk);
  });
  EXPECT_EQ(show_sextet_summary_editor(1), 1);
  EXPECT_EQ(file(), before);
}

// One width or two: the mean with the errors combined, shown as it is written; a second press
// gives the two widths of the parameters back.
TEST_F(SummaryLinksTest, MergingTwoWidthsShowsAndWritesTheMean) {
  load_model({{"B1R1", 1.0f}, {"HI1S01I", 1.0f}, {"HP2S01S", 0.6f}, {"HP3S01S", 0.3f}, {"P01S01F", 5.0f},
              {"P01S01I", 0.1f}, {"S01S01S", 0.2f, 0.01f}, {"S02S01I", 0.3f, 0.02f}},
             1, 0, 0);
  with_file("010000");
  const std::string before = file();
  push_dialog_user(kSextetSummaryName, [](Dialog& d) {
    expect_merge_and_split(d, 8, 9, "    0.250000", "    0.200000", "    0.300000");
    d.user_click(platform::kIdOk);
  });
  EXPECT_EQ(show_sextet_summary_editor(1), 1);
  EXPECT_EQ(file(), before);   // split again: nothing to apply

  push_dialog_user(kSextetSummaryName, [](Dialog& d) {
    press_cell(d, 9, 1);
    d.user_click(platform::kIdOk);
  });
  EXPECT_EQ(show_sextet_summary_editor(1), 1);
  const int w = slot_of("S01S01I");
  ASSERT_GT(w, 0);
  EXPECT_EQ(slot_of("S02S01I"), 0);
  EXPECT_FLOAT_EQ(parameter_table.values(w, 1), 0.25f);
  EXPECT_NEAR(parameter_table.errors(w, 1), std::sqrt(5e-4), 1e-7);
}

TEST_F(SummaryLinksTest, AppendsBeyondTheParameterLimitAreRefused) {
  std::vector<Slot> slots;
  static std::vector<std::string> background;
  background.clear();
  for (int i = 1; i <= 192; ++i) background.push_back("B1R" + std::to_string(i));
  for (const std::string& b : background) slots.push_back({b.c_str(), 1.0f});
  for (const Slot& s : sextets({1.0f, 2.0f})) {
    if (std::string(s.name) != "B1R1") slots.push_back(s);
  }
  load_model(slots, 2, 0, 0);
  background_model.background_param_count = 192;
  ASSERT_EQ(fit_control.param_count, 204);
  const std::vector<std::string> before = names_now();
  ScriptedBoxes boxes;
  boxes.expect("Error", "Cannot be set! Too many parameters!");
  push_dialog_user(kSextetSummaryName, [](Dialog& d) {
    press_cell(d, 4, 1);   // quadrupole shifts on for both: two more parameters
    press_cell(d, 4, 2);
    d.user_click(kSummaryApply);
    EXPECT_TRUE(d.is_open());
    d.user_click(platform::kIdCancel);
  });
  EXPECT_EQ(show_sextet_summary_editor(1), 0);
  EXPECT_EQ(names_now(), before);
  EXPECT_EQ(fit_control.param_count, 204);
}

TEST_F(SummaryLinksTest, QuadrupoleShiftsOnAndOff) {
  load_model({{"B1R1", 1.0f}, {"HI1S01I", 1.0f}, {"P01S01F", 5.0f}, {"P01S01I", 0.1f}, {"P01S01Q", 0.05f},
              {"S01S01I", 0.3f}, {"HI1S02I", 1.0f}, {"P01S02F", 5.0f}, {"P01S02I", 0.1f}, {"S01S02I", 0.3f},
              {"SCORR", 0.7f}},
             2, 0, 0);
  model_description.width_correction = 1;
  push_dialog_user(kSextetSummaryName, [](Dialog& d) {
    press_cell(d, 4, 1);
    EXPECT_EQ(cell_text(d, 4, 1), "    0.000000");
    press_cell(d, 4, 2);
    EXPECT_EQ(cell_text(d, 4, 2), "    0.000000");
    EXPECT_FALSE(read_only(4, 2));
    d.user_click(kSummaryApply);
  });
  with_file("020000");
  EXPECT_EQ(show_sextet_summary_editor(1), 1);
  EXPECT_EQ(slot_of("P01S01Q"), 0);
  const int q = slot_of("P01S02Q");
  ASSERT_GT(q, 0);
  EXPECT_EQ(parameter_table.values(q, 1), 0.0f);
  EXPECT_EQ(parameter_table.errors(q, 1), 1.0f);
  EXPECT_EQ(names_now().back(), "SCORR");
  EXPECT_FLOAT_EQ(parameter_table.values(fit_control.param_count, 1), 0.7f);
}

// The ratio of line 2 becomes its absolute intensity; the ratio column goes when no doublet has
// one any more.
TEST_F(SummaryLinksTest, DoubletLineRatioBecomesAnAbsoluteLineTwo) {
  load_model({{"B1R1", 1.0f}, {"HI1D01N", 100.0f}, {"HP2D01N", 0.5f}, {"P01D01S", 0.3f}, {"P01D01Q", 0.4f},
              {"S01D01S", 0.3f}},
             0, 1, 0);
  with_file("000100");
  push_dialog_user(kDoubletSummaryName, [](Dialog& d) {
    const int wide = d.dialog_template().cx;
    EXPECT_TRUE(read_only(2, 1));
    press_cell(d, 2, 1);
    EXPECT_EQ(cell_text(d, 2, 1), "   50.000000");
    EXPECT_FALSE(read_only(2, 1));
    EXPECT_EQ(summary_table.cell(3, 1), 0);
    EXPECT_EQ(wide, width_for(summary_table.column_count - 1));
    EXPECT_EQ(d.dialog_template().cx, width_for(summary_table.column_count - 2));
    d.user_click(platform::kIdOk);
  });
  EXPECT_EQ(show_doublet_summary_editor(1), 1);
  EXPECT_EQ(slot_of("HP2D01N"), 0);
  const int l2 = slot_of("HI2D01N");
  ASSERT_GT(l2, 0);
  EXPECT_FLOAT_EQ(parameter_table.values(l2, 1), 50.0f);
  EXPECT_GT(slot_of("HI1D01N"), 0);
}

// Tying doublets whose determiner's line 2 is 0: the line-2 ratio is taken to its line 1.
TEST_F(SummaryLinksTest, DoubletTieWithADeterminerLineTwoOfZero) {
  load_model({{"B1R1", 1.0f},     {"HI1D01N", 100.0f, 0.0f}, {"HI2D01N", 0.0f, 0.0f}, {"P01D01S", 0.3f},
              {"P01D01Q", 0.4f},  {"S01D01S", 0.3f},         {"HI1D02N", 50.0f, 0.0f}, {"HI2D02N", 30.0f, 0.0f},
              {"P01D02S", 0.3f},  {"P01D02Q", 0.8f},         {"S01D02S", 0.3f}},
             0, 2, 0);
  with_file("000200");
  push_dialog_user(kDoubletSummaryName, [](Dialog& d) {
    press_cell(d, 1, 2);
    EXPECT_EQ(refs(2, 2), 1);
    d.user_click(platform::kIdOk);
  });
  EXPECT_EQ(show_doublet_summary_editor(1), 1);
  EXPECT_FLOAT_EQ(parameter_table.values(slot_of("HR1D02N"), 1), 0.5f);
  EXPECT_FLOAT_EQ(parameter_table.values(slot_of("HR2D02N"), 1), 0.3f);
  EXPECT_GT(slot_of("HI1D01O"), 0);
  EXPECT_GT(slot_of("HI2D01O"), 0);
}

// The same tie made in the doublet table and in the edit dialog of the doublet writes the same
// parameter file.
TEST_F(SummaryLinksTest, ADoubletTieWritesWhatTheEditDialogWrites) {
  const std::vector<Slot> model = {{"B1R1", 1.0f},    {"HI1D01S", 0.6f}, {"P01D01S", 0.3f}, {"P01D01Q", 0.4f},
                                   {"S01D01S", 0.3f}, {"HI1D02S", 0.3f}, {"P01D02S", -0.1f}, {"P01D02Q", 0.9f},
                                   {"S01D02S", 0.25f}};
  load_model(model, 0, 2, 0);
  with_file("000200");
  push_dialog_user(kDoubletSummaryName, [](Dialog& d) {
    press_cell(d, 1, 1);
    d.user_click(platform::kIdOk);
  });
  EXPECT_EQ(show_doublet_summary_editor(1), 1);
  const std::string from_table = file();

  load_model(model, 0, 2, 0);
  with_file("000200");
  plot_ranges.x_min = -4.0f;
  plot_ranges.x_max = 4.0f;
  shell.display_format = "(f12.6,a)";
  current_component_state.current_component = 1;
  push_dialog_user("DUBLBOX", [](Dialog& d) {
    d.user_click(resources::kDoubletByRatio);
    d.user_click(platform::kIdOk);
  });
  ASSERT_EQ(platform::run_dialog(resources::doublet_box_template(), edit_doublet_dialog_proc(1, {})), 1);
  ASSERT_EQ(save_par_with_backup(1, true, true), 1);
  EXPECT_EQ(file(), from_table);
}

// Common widths from three free sextets: the means in every row, and individual widths again
// from the parameters; applied, the first sextet carries the common width.
TEST_F(SummaryLinksTest, CommonWidthsFromTheMeanAndBack) {
  load_model(sextets({1.0f, 2.0f, 3.0f}), 3, 0, 0);
  parameter_table.values(slot_of("S01S02I"), 1) = 0.36f;
  parameter_table.values(slot_of("S01S03I"), 1) = 0.42f;
  with_file("030000");
  push_dialog_user(kSextetSummaryName, [](Dialog& d) {
    EXPECT_EQ(d.find(kSummaryWidths)->text, "Common w.");
    d.user_click(kSummaryWidths);
    EXPECT_EQ(d.find(kSummaryWidths)->text, "Individ. w.");
    for (int i = 1; i <= 3; ++i) {
      EXPECT_EQ(cell_text(d, 8, i), "    0.360000") << i;
      EXPECT_EQ(component_relations.WidthRef(i, 1), i == 1 ? -1 : 1);
    }
    EXPECT_FALSE(d.is_enabled(kSummaryMode));
    EXPECT_FALSE(d.is_enabled(kSummaryRatios));
    EXPECT_FALSE(summary_table.link_column_intensity);
    d.user_click(kSummaryWidths);
    EXPECT_EQ(cell_text(d, 8, 3), "    0.420000");
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(component_relations.WidthRef(i, 1), 0);
    d.user_click(kSummaryWidths);
    d.user_click(platform::kIdOk);
  });
  EXPECT_EQ(show_sextet_summary_editor(1), 1);
  const int w = slot_of("S01S01J");
  ASSERT_GT(w, 0);
  EXPECT_FLOAT_EQ(parameter_table.values(w, 1), 0.36f);
  EXPECT_EQ(slot_of("S01S02I"), 0);
  EXPECT_EQ(slot_of("S01S03I"), 0);
}

// "Common r." on three sextets with ratios of their own: the means in every row (sextet 1
// determining, the others tied), and pressed again each sextet's own ratios back from its
// parameters; "Individ. r." on ratios that are common already unties them, every row keeping the
// common values.  OK writes what the last press left: the determiner's ratios with the T letter
// and none for the tied sextets, or a pair of ratios for every sextet.
TEST_F(SummaryLinksTest, CommonRatiosFromTheMeanAndBack) {
  struct Case {
    const char* what;
    bool common_before;  // sextet 1 determines the ratios of 2 and 3 at opening
    int presses;
    bool common_after;
    const char* ratio2[3];  // the 2:1 cells after the presses
  } cases[] = {
      {"own ratios to common: the means", false, 1, true, {"    0.500000", "    0.500000", "    0.500000"}},
      {"and back: the own ratios", false, 2, false, {"    0.600000", "    0.500000", "    0.400000"}},
      {"common ratios untied", true, 1, false, {"    0.600000", "    0.600000", "    0.600000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The compiler's view of common ratios: sextet 1's carry the T letter, 2 and 3 have none.
    std::vector<Slot> slots;
    for (Slot slot : sextets({1.0f, 2.0f, 3.0f})) {
      const std::string name = slot.name;
      if (c.common_before && (name == "HP2S02S" || name == "HP3S02S" || name == "HP2S03S" || name == "HP3S03S"))
        continue;
      slots.push_back(slot);
    }
    load_model(slots, 3, 0, 0);
    const std::vector<float> r2{0.6f, 0.5f, 0.4f}, r3{0.3f, 0.2f, 0.25f};
    for (int n = 1; n <= (c.common_before ? 1 : 3); ++n) {
      const std::string nn = "0" + std::to_string(n);
      parameter_table.values(slot_of(("HP2S" + nn + "S").c_str()), 1) = r2[static_cast<std::size_t>(n - 1)];
      parameter_table.values(slot_of(("HP3S" + nn + "S").c_str()), 1) = r3[static_cast<std::size_t>(n - 1)];
    }
    if (c.common_before) {
      parameter_table.names(slot_of("HP2S01S")) = "HP2S01T";
      parameter_table.names(slot_of("HP3S01S")) = "HP3S01T";
      component_relations.RatioRef(1, 1) = -1;
      component_relations.RatioRef(2, 1) = component_relations.RatioRef(3, 1) = 1;
      determining_list.sextet_ratio_determining_list(1) = 1;
    }
    with_file("030000");
    push_dialog_user(kSextetSummaryName, [&c](Dialog& d) {
      EXPECT_EQ(d.find(kSummaryRatios)->text, c.common_before ? "Individ. r." : "Common r.");
      for (int p = 0; p < c.presses; ++p) d.user_click(kSummaryRatios);
      EXPECT_EQ(d.find(kSummaryRatios)->text, c.common_after ? "Individ. r." : "Common r.");
      for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(cell_text(d, 6, i), c.ratio2[i - 1]) << i;
        EXPECT_EQ(component_relations.RatioRef(i, 1), !c.common_after ? 0 : i == 1 ? -1
                                                                                   : 1)
            << i;
      }
      EXPECT_FALSE(d.is_enabled(kSummaryMode));
      EXPECT_FALSE(d.is_enabled(kSummaryWidths));
      EXPECT_FALSE(summary_table.link_column_intensity);
      d.user_click(platform::kIdOk);
    });
    EXPECT_EQ(show_sextet_summary_editor(1), 1);
    const auto value_of = [](const char* name) {
      const int i = slot_of(name);
      return i > 0 ? parameter_table.values(i, 1) : -1.0f;
    };
    if (c.common_after) {
      EXPECT_FLOAT_EQ(value_of("HP2S01T"), 0.5f);   // (0.6 + 0.5 + 0.4) / 3
      EXPECT_FLOAT_EQ(value_of("HP3S01T"), 0.25f);  // (0.3 + 0.2 + 0.25) / 3
      for (const char* name : {"HP2S02S", "HP3S02S", "HP2S03S", "HP3S03S"}) EXPECT_EQ(slot_of(name), 0) << name;
    } else {
      EXPECT_EQ(slot_of("HP2S01T"), 0);
      for (int n = 1; n <= 3; ++n) {
        const std::string nn = "0" + std::to_string(n);
        EXPECT_FLOAT_EQ(value_of(("HP2S" + nn + "S").c_str()), c.common_before ? 0.6f : r2[static_cast<std::size_t>(n - 1)]);
        EXPECT_FLOAT_EQ(value_of(("HP3S" + nn + "S").c_str()), c.common_before ? 0.3f : r3[static_cast<std::size_t>(n - 1)]);
      }
    }
    // The file holds what the table holds.
    const std::string bytes = file();
    EXPECT_EQ(bytes.find("HP2S02S") != std::string::npos, !c.common_after);
    EXPECT_EQ(bytes.find("HP2S01T") != std::string::npos, c.common_after);
  }
}

TEST_F(SummaryLinksTest, WidthTiesOfTwoSextets) {
  struct Case {
    int clicked;
    std::vector<int> refs, order;
    bool common;
  };
  for (const Case& c : {Case{1, {2, -1}, {2, 1}, false}, Case{2, {-1, 1}, {1, 2}, true}}) {
    SCOPED_TRACE(c.clicked);
    load_model(sextets({1.0f, 2.0f}), 2, 0, 0);
    parameter_table.values(slot_of("S01S02I"), 1) = 0.4f;
    push_dialog_user(kSextetSummaryName, [&c](Dialog& d) {
      press_cell(d, 8, c.clicked);
      for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(component_relations.WidthRef(i, 1), c.refs[static_cast<std::size_t>(i - 1)]);
        EXPECT_EQ(summary_table.new_component_number(i), c.order[static_cast<std::size_t>(i - 1)]);
      }
      EXPECT_EQ(component_flags.width_link_mode, c.common);
      EXPECT_TRUE(read_only(8, c.clicked));
      const int det = c.clicked == 1 ? 2 : 1;
      EXPECT_EQ(cell_text(d, 8, c.clicked), cell_text(d, 8, det));   // the determiner's width
      EXPECT_FALSE(d.is_enabled(kSummaryWidths));
      EXPECT_FALSE(summary_table.link_column_intensity);
      d.user_click(platform::kIdCancel);
    });
    EXPECT_EQ(show_sextet_summary_editor(1), 0);
  }
}

TEST_F(SummaryLinksTest, ARatioTieMakesCommonRatiosAndApplies) {
  load_model(sextets({1.0f, 2.0f}), 2, 0, 0);
  parameter_table.values(slot_of("HP2S02S"), 1) = 0.7f;
  with_file("020000");
  push_dialog_user(kSextetSummaryName, [](Dialog& d) {
    press_cell(d, 7, 2);
    EXPECT_EQ(component_relations.RatioRef(1, 1), -1);
    EXPECT_EQ(component_relations.RatioRef(2, 1), 1);
    EXPECT_TRUE(component_flags.ratio_link_mode);
    EXPECT_EQ(cell_text(d, 6, 2), "    0.600000");
    EXPECT_FALSE(d.is_enabled(kSummaryRatios));
    EXPECT_FALSE(summary_table.link_column_width1);
    d.user_click(platform::kIdOk);
  });
  EXPECT_EQ(show_sextet_summary_editor(1), 1);
  EXPECT_GT(slot_of("HP2S01T"), 0);
  EXPECT_GT(slot_of("HP3S01T"), 0);
  EXPECT_EQ(slot_of("HP2S02S"), 0);
  EXPECT_EQ(slot_of("HP3S02S"), 0);
}

TEST_F(SummaryLinksTest, HeadsSwitchBetweenMillimetresPerSecondAndTesla) {
  load_model(sextets({1.0f}), 1, 0, 0);
  state_flags.isotope_fe57 = true;
  push_dialog_user(kSextetSummaryName, [](Dialog& d) {
    // The table opens in tesla: 5 mm/s x 8.427827 T/(mm/s).
    EXPECT_EQ(d.find(summary_table.head(5))->text, "Hyperfine induct. [T]");
    EXPECT_EQ(cell_text(d, 5, 1), "   42.139133");
    d.user_press(summary_table.head(5));
    EXPECT_EQ(d.find(summary_table.head(5))->text, "Hyperfine induction");
    EXPECT_EQ(cell_text(d, 5, 1), "    5.000000");
    d.user_click(kSummaryMode);   // in editing mode too
    d.user_press(summary_table.head(5));
    EXPECT_EQ(d.find(summary_table.head(5))->text, "Hyperfine induct. [T]");
    EXPECT_EQ(cell_text(d, 5, 1), "   42.139133");
    d.user_click(platform::kIdCancel);
  });
  EXPECT_EQ(show_sextet_summary_editor(1), 0);
  // On a channel scale there is no tesla: the column shows the splitting as stored.
  state_flags.velocity_calibrated = false;
  push_dialog_user(kSextetSummaryName, [](Dialog& d) {
    EXPECT_EQ(d.find(summary_table.head(5))->text, "Magnetic spl.");
    EXPECT_EQ(cell_text(d, 5, 1).find("42.1"), std::string::npos) << cell_text(d, 5, 1);
    d.user_click(platform::kIdCancel);
  });
  EXPECT_EQ(show_sextet_summary_editor(1), 0);
}

// The status line beside the mode button tells the button that leads to the other mode, and keeps
// clear of the buttons of its row: it is left empty where the columns leave it no room.
TEST_F(SummaryLinksTest, TheStatusLineTellsHowToStartEditing) {
  struct Case {
    const char* table;
    std::vector<Slot> slots;
    int sextets, singlets;
    const char* links_text;
    const char* edit_text;
  };
  const Case cases[] = {
      {kSextetSummaryName, sextets({1.0f, 2.0f}), 2, 0, "Press Edit to type values.",
       "Press Links to change links."},
      {kSingletSummaryName,
       {{"B1R1", 1.0f}, {"HI1L01N", 0.5f}, {"P01L01N", 0.2f}, {"S01L01N", 0.3f}, {"HI1L02N", 0.4f},
        {"P01L02N", -0.2f}, {"S01L02N", 0.35f}},
       0, 2, "", ""},   // one free column under three: no room for a line
  };
  auto rect_of = [](const Dialog& d, int id) {
    for (const auto& c : d.dialog_template().controls)
      if (c.id == id) return platform::Rect{c.x, c.y, c.x + c.cx, c.y + c.cy};
    return platform::Rect{};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    load_model(c.slots, c.sextets, 0, c.singlets);
    push_dialog_user(c.table, [&](Dialog& d) {
      EXPECT_EQ(d.item_text(kSummaryStatus), c.links_text);
      const platform::Rect status = rect_of(d, kSummaryStatus);
      const int room = (status.right - status.left) / summary_table.char_width;
      EXPECT_LE(static_cast<int>(std::string(c.edit_text).size()), room);
      for (int id : {kSummaryMode, kSummaryWidths, kSummaryRatios, static_cast<int>(platform::kIdOk)}) {
        const platform::Rect b = rect_of(d, id);
        if (b.right == b.left) continue;
        const bool apart = b.right <= status.left || status.right <= b.left || b.bottom <= status.top ||
                           status.bottom <= b.top;
        EXPECT_TRUE(apart) << id;
      }
      d.user_click(kSummaryMode);
      EXPECT_EQ(d.item_text(kSummaryStatus), c.edit_text);
      d.user_click(kSummaryMode);
      EXPECT_EQ(d.item_text(kSummaryStatus), c.links_text);
      d.user_click(platform::kIdCancel);
    });
    const int result = c.sextets > 0 ? show_sextet_summary_editor(1) : show_singlet_summary_editor(1);
    EXPECT_EQ(result, 0);
  }
}

// A press in one table leaves nothing for the next: the singlet table OK after a sextet table
// with a press writes the file as it was.
TEST_F(SummaryLinksTest, AStaleColumnRunsNoPass) {
  load_model({{"B1R1", 1.0f}, {"HI1S01I", 1.0f}, {"P01S01F", 5.0f}, {"P01S01I", 0.1f}, {"S01S01I", 0.3f},
              {"HI1L01N", 0.5f}, {"P01L01N", 0.2f}, {"S01L01N", 0.3f}, {"HI1L02N", 0.4f}, {"P01L02N", -0.2f},
              {"S01L02N", 0.35f}},
             1, 0, 2);
  with_file("010002");
  const std::string before = file();
  ScriptedBoxes boxes;
  boxes.expect("Announcement:", "Cannot be realized now.");   // a lone sextet has no partner
  push_dialog_user(kSextetSummaryName, [](Dialog& d) {
    press_cell(d, 8, 1);
    EXPECT_EQ(summary_table.selected_column, 8);
    d.user_click(platform::kIdCancel);
  });
  EXPECT_EQ(show_sextet_summary_editor(1), 0);
  push_dialog_user(kSingletSummaryName, [](Dialog& d) { d.user_click(platform::kIdOk); });
  EXPECT_EQ(show_singlet_summary_editor(1), 1);
  EXPECT_EQ(file(), before);
}

// Tying singlet 2 to singlet 1 in a series of two spectra: each member's ratio by its own
// determining intensity, the same files as the singlet edit dialog writes.
TEST_F(SummaryLinksTest, ASingletTieInASeriesWritesWhatTheEditDialogWrites) {
  auto load = [] {
    load_model({{"B1R1", 1.0f}, {"HI1L01N", 2.0f}, {"P01L01N", 0.2f}, {"S01L01N", 0.3f}, {"HI1L02N", 1.0f},
                {"P01L02N", -0.2f}, {"S01L02N", 0.35f}},
               0, 0, 2, 2);
    parameter_table.values(2, 2) = 4.0f;
    parameter_table.values(5, 2) = 3.0f;
    parameter_table.upper(5, 1) = 1.5f;
  };
  load();
  with_file("000002");
  push_dialog_user(kSingletSummaryName, [](Dialog& d) {
    press_cell(d, 1, 2);
    EXPECT_EQ(refs(3, 2), 1);
    EXPECT_EQ(cell_text(d, 2, 2), "    0.500000");
    d.user_click(platform::kIdOk);
  });
  EXPECT_EQ(show_singlet_summary_editor(1), 1);
  const std::string table1 = file(1), table2 = file(2);
  EXPECT_FLOAT_EQ(parameter_table.values(slot_of("HR1L02N"), 2), 0.75f);

  load();
  with_file("000002");
  shell.display_format = "(f12.6,a)";
  plot_ranges.x_min = -4.0f;
  plot_ranges.x_max = 4.0f;
  current_component_state.current_component = 2;
  push_dialog_user("SINGLBOX", [](Dialog& d) {
    d.user_click(resources::kSingletByRatio);
    d.user_click(platform::kIdOk);
  });
  ASSERT_EQ(platform::run_dialog(resources::singlet_box_template(), edit_singlet_dialog_proc(1, {})), 1);
  for (int k = 1; k <= 2; ++k) ASSERT_EQ(save_par_with_backup(k, true, true), 1);
  EXPECT_EQ(file(1), table1);
  EXPECT_EQ(file(2), table2);
}

TEST_F(SummaryLinksTest, SingletWidthTieAndRelease) {
  load_model({{"B1R1", 1.0f}, {"HI1L01N", 2.0f}, {"P01L01N", 0.2f}, {"S01L01N", 0.3f}, {"HI1L02N", 1.0f},
              {"P01L02N", -0.2f}, {"S01L02N", 0.35f}},
             0, 0, 2);
  with_file("000002");
  push_dialog_user(kSingletSummaryName, [](Dialog& d) {
    press_cell(d, 4, 2);
    EXPECT_EQ(component_relations.WidthRef(2, 3), 1);
    EXPECT_EQ(cell_text(d, 4, 2), "    0.300000");
    EXPECT_FALSE(summary_table.link_column_intensity);
    d.user_click(kSummaryApply);
  });
  EXPECT_EQ(show_singlet_summary_editor(1), 1);
  EXPECT_TRUE(applied[3]);
  EXPECT_EQ(names_now(), (std::vector<std::string>{"B1R1", "HI1L01N", "HI1L02N", "P01L01N", "P01L02N", "S01L01O"}));
}

// Untying a ratio: the row goes behind the rest of its run; untying the last dependent frees the
// determiner and the rows return to their numbers.
TEST_F(SummaryLinksTest, UntyingRatiosMovesTheRowBehindItsRun) {
  load_model(sextets({1.0f, 2.0f, 3.0f, 4.0f}), 4, 0, 0);
  // Sextet 1 determines the line ratios of sextets 2 and 3, which have none of their own.
  parameter_table.names(slot_of("HP2S01S")) = "HP2S01T";
  parameter_table.names(slot_of("HP3S01S")) = "HP3S01T";
  for (const char* gone : {"HP2S02S", "HP3S02S", "HP2S03S", "HP3S03S"}) blank_slot(slot_of(gone));
  compact_slots();
  for (int i = 1; i <= 3; ++i) component_relations.RatioRef(i, 1) = i == 1 ? -1 : 1;
  determining_list.sextet_ratio_determining_list(1) = 1;
  push_dialog_user(kSextetSummaryName, [](Dialog& d) {
    press_cell(d, 6, 2);
    EXPECT_EQ(component_relations.RatioRef(2, 1), 0);
    EXPECT_EQ(component_relations.RatioRef(1, 1), -1);
    EXPECT_EQ(boxes_top_down(d), (std::vector<std::string>{" 1", " 3", " 2", " 4"}));
    press_cell(d, 6, 3);
    EXPECT_EQ(component_relations.RatioRef(1, 1), 0);
    EXPECT_EQ(component_relations.RatioRef(3, 1), 0);
    EXPECT_EQ(boxes_top_down(d), (std::vector<std::string>{" 1", " 2", " 3", " 4"}));
    d.user_click(platform::kIdCancel);
  });
  EXPECT_EQ(show_sextet_summary_editor(1), 0);
}

// The same change made in the sextet table and in the edit dialog of the sextet writes the same
// parameter files for both members of a series.
TEST_F(SummaryLinksTest, SextetChangesWriteWhatTheEditDialogWrites) {
  struct Case {
    const char* what;
    int component;                      // the sextet the dialog edits
    std::function<void(Dialog&)> table;
    std::function<void(Dialog&)> dialog;
    const char* own_error = "";         // a record whose error entry the table forms by itself
  };
  const Case cases[] = {
      {"intensity of 1 tied to 2", 1, [](Dialog& d) { press_cell(d, 1, 1); },
       [](Dialog& d) { d.user_click(resources::kSextetByRatio); }, "HR1S02I"},
      {"line ratios of 2 those of 1", 2, [](Dialog& d) { press_cell(d, 6, 2); },
       [](Dialog& d) { d.user_click(resources::kSextetRatioSame); }},
      {"quadrupole shift of 1 on", 1, [](Dialog& d) { press_cell(d, 4, 1); },
       [](Dialog& d) { d.user_click(resources::kSextetQuadrupole); }},
  };
  auto load = [] {
    load_model({{"B1R1", 1.0f},    {"HI1S01I", 0.05f}, {"HI1S02I", 0.09f}, {"HP2S01S", 0.6f}, {"HP2S02S", 0.7f},
                {"HP3S01S", 0.3f}, {"HP3S02S", 0.35f}, {"P01S01F", 5.75f}, {"P01S01I", 0.3f}, {"P01S02F", 5.4f},
                {"P01S02I", 0.62f}, {"S01S01I", 0.33f}, {"S01S02I", 0.4f}},
               2, 0, 0, 2);
    // The second member as its own fit left it.
    for (int i = 2; i <= fit_control.param_count; ++i) parameter_table.values(i, 2) *= 1.1f;
    state_flags.isotope_fe57 = true;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load();
    with_file("020000");
    push_dialog_user(kSextetSummaryName, [&c](Dialog& d) {
      c.table(d);
      d.user_click(platform::kIdOk);
    });
    ASSERT_EQ(show_sextet_summary_editor(1), 1);
    const std::string table1 = file(1), table2 = file(2);
    if (c.own_error[0] != '\0') {
      // The relative errors of the ratio's two intensities combined: r·√((1/0.05)² + (1/0.09)²).
      const double r = 0.05 / 0.09;
      EXPECT_NEAR(parameter_table.errors(slot_of(c.own_error), 1), r * std::sqrt(400.0 + 1.0 / 0.0081), 1e-4);
    }

    load();
    with_file("020000");
    shell.display_format = "(f12.6,a)";
    plot_ranges.x_min = -10.0f;
    plot_ranges.x_max = 10.0f;
    current_component_state.current_component = c.component;
    push_dialog_user("SEXTBOX", [&c](Dialog& d) {
      c.dialog(d);
      d.user_click(platform::kIdOk);
    });
    ASSERT_EQ(platform::run_dialog(resources::sextet_box_template(), edit_sextet_dialog_proc(1, {})), 1);
    for (int k = 1; k <= 2; ++k) ASSERT_EQ(save_par_with_backup(k, true, true), 1);
    EXPECT_EQ(without_error(file(1), c.own_error), without_error(table1, c.own_error));
    EXPECT_EQ(without_error(file(2), c.own_error), without_error(table2, c.own_error));
  }
}

// Two free partners, but each determines a longer width run than its intensity run: no number
// could be boxed, so the click is refused instead of asking.
TEST_F(SummaryLinksTest, AChoiceWithoutABoxableCandidateIsRefused) {
  load_model(sextets({1.0f, 2.0f, 3.0f, 4.0f, 5.0f}), 5, 0, 0);
  parameter_table.names(slot_of("S01S01I")) = "S01S01J";
  parameter_table.names(slot_of("S01S04I")) = "S01S04J";
  for (const char* gone : {"S01S02I", "S01S05I"}) blank_slot(slot_of(gone));
  compact_slots();
  const int widths[] = {-1, 1, 0, -1, 4};
  for (int i = 1; i <= 5; ++i) component_relations.WidthRef(i, 1) = widths[i - 1];
  determining_list.width_determining_list(1, 1) = 1;
  determining_list.width_determining_list(2, 1) = 4;
  ScriptedBoxes boxes;
  boxes.expect("Announcement:", "Cannot be realized now.");
  push_dialog_user(kSextetSummaryName, [](Dialog& d) {
    press_cell(d, 1, 3);
    EXPECT_FALSE(summary_table.choice_pending);
    EXPECT_FALSE(read_only(1, 3));
    for (int p = 1; p <= 5; ++p) EXPECT_GT(summary_table.number_box(p), 0);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(refs(1, i), 0);
    d.user_click(platform::kIdCancel);
  });
  EXPECT_EQ(show_sextet_summary_editor(1), 0);
}

// Line 2 of a doublet with two absolute intensities 4 and 2: one intensity (3 in both cells),
// and back to the two parameters; applied once, one intensity of 3 with the errors combined.
TEST_F(SummaryLinksTest, DoubletLineTwoMergesAndSplits) {
  load_model({{"B1R1", 1.0f}, {"HI1D01N", 4.0f}, {"HI2D01N", 2.0f}, {"P01D01S", 0.3f}, {"P01D01Q", 0.4f},
              {"S01D01S", 0.3f}},
             0, 1, 0);
  with_file("000100");
  push_dialog_user(kDoubletSummaryName, [](Dialog& d) {
    expect_merge_and_split(d, 1, 2, "    3.000000", "    4.000000", "    2.000000");
    press_cell(d, 2, 1);
    d.user_click(platform::kIdOk);
  });
  EXPECT_EQ(show_doublet_summary_editor(1), 1);
  EXPECT_EQ(slot_of("HI2D01N"), 0);
  const int i = slot_of("HI1D01S");
  ASSERT_GT(i, 0);
  EXPECT_FLOAT_EQ(parameter_table.values(i, 1), 3.0f);
  EXPECT_NEAR(parameter_table.errors(i, 1), 0.5 * std::sqrt(2.0), 1e-6);
}

// Free doublets with one width and with a width per line are never tied in width; a doublet whose
// intensity is tied has no line-2 press.
TEST_F(SummaryLinksTest, DoubletWidthStructuresAndTiedLineTwo) {
  load_model({{"B1R1", 1.0f},    {"HI1D01S", 4.0f},  {"P01D01S", 0.3f}, {"P01D01Q", 0.4f}, {"S01D01S", 0.3f},
              {"HI1D02S", 2.0f}, {"P01D02S", 0.1f},  {"P01D02Q", 0.9f}, {"S01D02N", 0.3f}, {"S02D02N", 0.35f}},
             0, 2, 0);
  {
    ScriptedBoxes boxes;
    boxes.expect("Announcement:", "Cannot be realized now.");
    push_dialog_user(kDoubletSummaryName, [](Dialog& d) {
      press_cell(d, 7, 2);
      EXPECT_EQ(component_relations.WidthRef(2, 2), 0);
      d.user_click(platform::kIdCancel);
    });
    EXPECT_EQ(show_doublet_summary_editor(1), 0);
  }
  parameter_table.names(slot_of("HI1D01S")) = "HI1D01T";
  parameter_table.names(slot_of("HI1D02S")) = "HR1D02S";
  component_relations.IntensityRef(1, 2) = -1;
  component_relations.IntensityRef(2, 2) = 1;
  determining_list.intensity_determining_list(1, 2) = 1;
  push_dialog_user(kDoubletSummaryName, [](Dialog& d) {
    const std::string before = cell_text(d, 2, 2);
    press_cell(d, 2, 2);
    EXPECT_EQ(cell_text(d, 2, 2), before);
    EXPECT_TRUE(summary_table.link_column_intensity);   // nothing changed, nothing locked
    d.user_click(platform::kIdCancel);
  });
  EXPECT_EQ(show_doublet_summary_editor(1), 0);
}

// When the second of two doublets with line ratios takes an absolute line 2, the doublet that
// keeps its ratio is numbered last.
TEST_F(SummaryLinksTest, DoubletsKeepingALineRatioComeLast) {
  load_model({{"B1R1", 1.0f},     {"HI1D01N", 10.0f}, {"HP2D01N", 0.5f},  {"P01D01S", 0.3f}, {"P01D01Q", 0.4f},
              {"S01D01S", 0.3f},  {"HI1D02N", 20.0f}, {"HP2D02N", 0.25f}, {"P01D02S", -0.1f}, {"P01D02Q", 0.9f},
              {"S01D02S", 0.35f}},
             0, 2, 0);
  with_file("000200");
  push_dialog_user(kDoubletSummaryName, [](Dialog& d) {
    press_cell(d, 2, 2);
    EXPECT_EQ(cell_text(d, 2, 2), "    5.000000");
    EXPECT_NE(summary_table.cell(3, 1), 0);   // the column stays for doublet 1
    d.user_click(platform::kIdOk);
  });
  EXPECT_EQ(show_doublet_summary_editor(1), 1);
  EXPECT_EQ(names_now(), (std::vector<std::string>{"B1R1", "HI1D01N", "HI1D02N", "HI2D01N", "HP2D02N", "P01D01Q",
                                                    "P01D01S", "P01D02Q", "P01D02S", "S01D01S", "S01D02S"}));
  EXPECT_FLOAT_EQ(parameter_table.values(slot_of("HI2D01N"), 1), 5.0f);
  EXPECT_FLOAT_EQ(parameter_table.values(slot_of("HI1D01N"), 1), 20.0f);
  EXPECT_FLOAT_EQ(parameter_table.values(slot_of("P01D01S"), 1), -0.1f);
}

// With common widths, splitting the width of the determining sextet splits it for all three and
// keeps the number 01 in the width names.
TEST_F(SummaryLinksTest, SplittingACommonWidth) {
  load_model(sextets({1.0f, 2.0f, 3.0f}), 3, 0, 0);
  parameter_table.names(slot_of("S01S01I")) = "S01S01J";
  for (const char* gone : {"S01S02I", "S01S03I"}) blank_slot(slot_of(gone));
  compact_slots();
  const int widths[] = {-1, 1, 1};
  for (int i = 1; i <= 3; ++i) component_relations.WidthRef(i, 1) = widths[i - 1];
  determining_list.width_determining_list(1, 1) = 1;
  with_file("030000");
  push_dialog_user(kSextetSummaryName, [](Dialog& d) {
    EXPECT_EQ(d.find(kSummaryWidths)->text, "Individ. w.");
    press_cell(d, 9, 1);
    for (int i = 1; i <= 3; ++i) {
      EXPECT_EQ(cell_text(d, 9, i), "    0.300000") << i;
      EXPECT_EQ(read_only(9, i), i != 1) << i;
    }
    d.user_click(platform::kIdOk);
  });
  EXPECT_EQ(show_sextet_summary_editor(1), 1);
  EXPECT_GT(slot_of("S01S01T"), 0);
  EXPECT_GT(slot_of("S02S01J"), 0);
  for (const char* none : {"S01S02I", "S01S03I", "S02S02I", "S02S03I"}) EXPECT_EQ(slot_of(none), 0) << none;
}

}  // namespace
}  // namespace pelmar
