// The Edit singlet dialog driven headlessly: a tied intensity shown as a ratio and as an absolute
// value with its bounds, untying and tying with the determining mode letters and the values of
// every spectrum converted, a lone singlet, the checks of OK, the series links with the mean and
// their colours, a width made the determining singlet's in a series (every spectrum's column
// moves with its name), a determining intensity of 0 refused with the model unchanged, and the
// parameter limit; a tie in width given up with or without the tie in intensity (the new width
// parameter, the determining letters, the move to the end of the run).
#include "components/edit_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/component_state.h"
#include "common/model_description.h"
#include "common/state_records.h"
#include "components/determining_table.h"
#include "components/series_link_dialog.h"
#include "components/slot_edits.h"
#include "component_fixture.h"
#include "platform/dialog.h"
#include "resources/component_dialogs.h"
#include "support/scripted_boxes.h"

namespace pelmar {
namespace {

using namespace testing_support;
using namespace resources;
using platform::Dialog;
using platform::push_dialog_user;

class EditSingletDialogTest : public ComponentDialogTest {
 protected:
  // The fixture's values (10·slot + spectrum) are positions inside the range.
  void SetUp() override {
    ComponentDialogTest::SetUp();
    x_range(-10000.0f, 10000.0f);
  }
  // Singlets with the given names on a series of `spectra`; no series links; current singlet j.
  static void load(const std::vector<std::string>& slot_names, int singlets, int spectra, int j) {
    load_series(slot_names, singlets, 0, false, false);
    fit_control.spectrum_count = spectra;
    for (int i = 1; i <= fit_control.param_count; ++i)
      for (int k = 1; k <= kMaxSpectra; ++k) {
        parameter_table.series_link(i, k) = 0;
        series_link_work.link_work(i, k) = 0;
      }
    current_component_state.current_component = j;
  }
  static int slot_of(const std::string& name) {
    for (int i = 1; i <= fit_control.param_count; ++i)
      if (parameter_table.names(i).trimmed() == name) return i;
    return 0;
  }
  static float value(const std::string& name, int k) {
    const int slot = slot_of(name);
    EXPECT_GT(slot, 0) << name;
    return slot > 0 ? parameter_table.values(slot, k) : 0.0f;
  }
  static int run(int k, platform::DialogUser user, Chooser* chooser = nullptr) {
    push_dialog_user("SINGLBOX", std::move(user));
    DeterminingChooser choose = chooser != nullptr ? chooser->function() : DeterminingChooser{};
    return platform::run_dialog(singlet_box_template(), edit_singlet_dialog_proc(k, choose));
  }
  // Singlet 2 tied by ratio 0.5 (bounds 0.4 and 0.6) to singlet 1 of intensity 2.0 in spectrum
  // 1; in spectrum 2 the ratio is 0.25 of 4.0.
  static void tied_pair() {
    load({"B1R1", "HI1L01O", "P01L01N", "S01L01N", "HR1L02N", "P01L02N", "S01L02N"}, 2, 2, 2);
    component_relations.IntensityRef(1, 3) = -1;
    component_relations.IntensityRef(2, 3) = 1;
    ParameterTable& t = parameter_table;
    t.values(2, 1) = 2.0f;
    t.values(2, 2) = 4.0f;
    t.values(5, 1) = 0.5f;
    t.values(5, 2) = 0.25f;
    t.lower(5, 1) = 0.4f;
    t.upper(5, 1) = 0.6f;
    t.errors(5, 1) = 1.0f;
  }
};

TEST_F(EditSingletDialogTest, ATiedIntensityShowsItsRatioOrTheAbsoluteValueWithDoubledBounds) {
  tied_pair();
  auto bounds_shown = [](const char* lower, const char* upper) {
    push_dialog_user("BOUNDBOX", [lower, upper](Dialog& b) {
      EXPECT_EQ(b.item_text(kBoundLowerField), lower);
      EXPECT_EQ(b.item_text(kBoundUpperField), upper);
      b.user_click(platform::kIdCancel);
    });
  };
  const int result = run(1, [&bounds_shown](Dialog& d) {
    EXPECT_EQ(d.caption(), "Singlet 2");
    EXPECT_TRUE(d.is_checked(kSingletByRatio));
    EXPECT_EQ(d.item_text(kSingletIntensityFix), "fix ratio");
    EXPECT_EQ(d.item_text(kSingletIntensityField), "    0.500000");
    d.user_click(kSingletIntensityIndependent);
    EXPECT_EQ(d.item_text(kSingletIntensityField), "    1.000000");
    EXPECT_EQ(d.item_text(kSingletIntensityFix), "fix intensity");
    bounds_shown("  0.800000", "  1.200000");
    d.user_click(kSingletIntensityBounds);
    d.user_click(kSingletByRatio);
    EXPECT_EQ(d.item_text(kSingletIntensityField), "    0.500000");
    bounds_shown("  0.400000", "  0.600000");
    d.user_click(kSingletIntensityBounds);
    d.user_click(kSingletIntensityIndependent);
    d.user_click(platform::kIdOk);
  });
  ASSERT_EQ(result, 1);
  // Untied: the intensity is absolute in both spectra and singlet 1 determines nothing any more.
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R1", "HI1L01N", "P01L01N", "S01L01N", "HI1L02N", "P01L02N",
                                               "S01L02N"}));
  EXPECT_FLOAT_EQ(value("HI1L02N", 1), 1.0f);
  EXPECT_FLOAT_EQ(value("HI1L02N", 2), 1.0f);
  EXPECT_FLOAT_EQ(parameter_table.lower(5, 1), 0.8f);
  EXPECT_FLOAT_EQ(parameter_table.upper(5, 1), 1.2f);
  EXPECT_GT(parameter_table.errors(5, 1), 0.0f);
  EXPECT_TRUE(state_flags.summary_reopen);
}

TEST_F(EditSingletDialogTest, TyingAnIntensityDividesEverySpectrumByItsOwnDeterminingValue) {
  load({"B1R1", "HI1L01N", "P01L01N", "S01L01N", "HI1L02N", "P01L02N", "S01L02N"}, 2, 2, 2);
  ParameterTable& t = parameter_table;
  t.values(2, 1) = 2.0f;
  t.values(2, 2) = 4.0f;
  t.values(5, 1) = 1.0f;
  t.values(5, 2) = 3.0f;
  t.upper(5, 1) = 1.5f;
  t.lower(5, 1) = 0.0f;
  ASSERT_EQ(run(1, [](Dialog& d) {
              d.user_click(kSingletByRatio);
              d.user_click(platform::kIdOk);
            }),
            1);
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R1", "HI1L01O", "P01L01N", "S01L01N", "HR1L02N", "P01L02N",
                                               "S01L02N"}));
  EXPECT_FLOAT_EQ(value("HR1L02N", 1), 0.5f);
  EXPECT_FLOAT_EQ(value("HR1L02N", 2), 0.75f);
  EXPECT_FLOAT_EQ(t.upper(5, 1), 0.75f);
  EXPECT_FLOAT_EQ(t.lower(5, 1), 0.0f);   // no bound stays no bound
}

TEST_F(EditSingletDialogTest, ACancelledChoiceOfTheDeterminingSingletKeepsNamesAndRelations) {
  const std::vector<std::string> model = {"B1R1", "HI1L01N", "P01L01N", "S01L01N", "HI1L02N", "P01L02N",
                                          "S01L02N", "HI1L03N", "P01L03N", "S01L03N"};
  load(model, 3, 1, 3);
  Chooser chooser;
  chooser.answer = 0;
  ASSERT_EQ(run(1,
                [](Dialog& d) {
                  d.user_type(kSingletIntensityField, "0.7");
                  d.user_click(kSingletByRatio);
                  d.user_click(platform::kIdOk);
                },
                &chooser),
            1);
  EXPECT_EQ(chooser.calls, 1);
  EXPECT_EQ(chooser.letter, 'H');
  EXPECT_EQ(names(), model);
  EXPECT_FLOAT_EQ(value("HI1L03N", 1), 0.7f);   // the values OK wrote stay, under the old names
}

TEST_F(EditSingletDialogTest, ALoneSingletOffersNoRelationAndOkWritesValuesFixStatesAndBounds) {
  load({"B1R1", "HI1L01N", "P01L01N", "S01L01N"}, 1, 1, 1);
  ASSERT_EQ(run(1, [](Dialog& d) {
              for (int id : {kSingletByRatio, kSingletIntensityIndependent, kSingletWidthSame, kSingletWidthOwn,
                             kSingletIntensityLink, kSingletWidthLink, kSingletPositionLink})
                EXPECT_FALSE(d.is_enabled(id)) << id;
              d.user_type(kSingletIntensityField, "0,25");
              d.user_click(kSingletIntensityFix);
              d.user_type(kSingletWidthField, "0.3");
              push_dialog_user("BOUNDBOX", [](Dialog& b) {
                b.user_type(kBoundLowerField, "-1");
                b.user_type(kBoundUpperField, "2");
                b.user_click(platform::kIdOk);
              });
              d.user_click(kSingletPositionBounds);
              d.user_type(kSingletPositionField, "1.5");
              d.user_click(platform::kIdOk);
            }),
            1);
  const ParameterTable& t = parameter_table;
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R1", "HI1L01N", "P01L01N", "S01L01N"}));
  EXPECT_FLOAT_EQ(t.values(2, 1), 0.25f);
  EXPECT_EQ(t.errors(2, 1), 0.0f);
  EXPECT_FLOAT_EQ(t.values(4, 1), 0.3f);
  EXPECT_EQ(t.errors(4, 1), 1.0f);
  EXPECT_FLOAT_EQ(t.values(3, 1), 1.5f);
  EXPECT_FLOAT_EQ(t.lower(3, 1), -1.0f);
  EXPECT_FLOAT_EQ(t.upper(3, 1), 2.0f);
}

TEST_F(EditSingletDialogTest, OkChecksEveryFieldAndReportsTheLastFailure) {
  struct Case {
    const char *intensity, *width, *position, *message;
    int focus;
  };
  const std::vector<Case> cases = {
      {"", "0.3", "1", "Bad numerical value!", kSingletIntensityField},
      {"x", "0.3", "99999", "Numerical value out of admissible range!", kSingletPositionField},
      {"0.1", "0", "1", "Numerical value out of admissible range!", kSingletWidthField},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    load({"B1R1", "HI1L01N", "P01L01N", "S01L01N"}, 1, 1, 1);
    const Snapshot before = snapshot();
    ScriptedBoxes boxes;
    boxes.expect("Error", c.message);
    EXPECT_EQ(run(1, [&c](Dialog& d) {
                d.user_type(kSingletIntensityField, c.intensity);
                d.user_type(kSingletWidthField, c.width);
                d.user_type(kSingletPositionField, c.position);
                d.user_click(platform::kIdOk);
                EXPECT_TRUE(d.is_open());
                EXPECT_EQ(d.focus(), c.focus);
                d.user_click(platform::kIdCancel);
              }),
              0);
    EXPECT_TRUE(snapshot() == before);
  }
}

TEST_F(EditSingletDialogTest, TheMeanOfTheSeriesGoesToEverySpectrumAndCancelKeepsTheLinks) {
  for (const bool confirm : {true, false}) {
    SCOPED_TRACE(confirm ? "OK" : "Cancel");
    load({"B1R1", "HI1L01N", "P01L01N", "S01L01N"}, 1, 3, 1);
    for (int k = 1; k <= 3; ++k) parameter_table.values(2, k) = static_cast<float>(k);
    const int result = run(2, [confirm](Dialog& d) {
      EXPECT_TRUE(d.is_enabled(kSingletIntensityLink));
      push_dialog_user("SeriesLinks", [](Dialog& l) {
        l.user_click(kLinkMeanButton);
        l.user_click(platform::kIdOk);
      });
      d.user_click(kSingletIntensityLink);
      EXPECT_EQ(d.item_text(kSingletIntensityField), "    2.000000");
      const platform::ControlState* field = d.find(kSingletIntensityField);
      EXPECT_TRUE(field->coloured);
      EXPECT_EQ(field->background, 0x0000FFu);   // determining in the current spectrum: red
      d.user_click(confirm ? platform::kIdOk : platform::kIdCancel);
    });
    EXPECT_EQ(result, confirm ? 1 : 0);
    for (int k = 1; k <= 3; ++k) {
      EXPECT_FLOAT_EQ(parameter_table.values(2, k), confirm ? 2.0f : static_cast<float>(k)) << k;
      EXPECT_EQ(parameter_table.series_link(2, k), !confirm ? 0 : k == 2 ? -1 : 2) << k;
    }
  }
}

TEST_F(EditSingletDialogTest, AWidthMadeTheDeterminingOnesMovesEveryColumnBehindItInTheSeries) {
  load_series({"B1R1", "HI1L01N", "P01L01N", "S01L01N", "HI1L02N", "P01L02N", "S01L02N", "SCORR", "SRCS", "SRCWG",
               "SRCWL"},
              2, 0, true, true);
  for (int i = 1; i <= fit_control.param_count; ++i)
    for (int k = 1; k <= kMaxSpectra; ++k) parameter_table.series_link(i, k) = series_link_work.link_work(i, k) = 0;
  for (int i = 1; i <= fit_control.param_count; ++i) parameter_table.errors(i, 1) = 1.0f;   // as OK writes them
  current_component_state.current_component = 2;
  const Snapshot before = snapshot();
  ASSERT_EQ(run(1, [](Dialog& d) {
              d.user_click(kSingletWidthSame);
              d.user_click(platform::kIdOk);
            }),
            1);
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R1", "HI1L01N", "P01L01N", "S01L01O", "HI1L02N", "P01L02N",
                                               "SCORR", "SRCS", "SRCWG", "SRCWL"}));
  EXPECT_EQ(fit_control.param_count, 10);
  expect_data_follow_names(before, snapshot());
  EXPECT_EQ(model_description.scorr_param, 7);
}

TEST_F(EditSingletDialogTest, ADeterminingIntensityOfZeroInASpectrumRefusesTheTieAndKeepsTheModel) {
  load({"B1R1", "HI1L01N", "P01L01N", "S01L01N", "HI1L02N", "P01L02N", "S01L02N"}, 2, 3, 2);
  parameter_table.values(2, 3) = 0.0f;
  const Snapshot before = snapshot();
  ScriptedBoxes boxes;
  boxes.expect("Error", "determining singlet's intensity is 0");
  EXPECT_EQ(run(1, [](Dialog& d) {
              d.user_type(kSingletIntensityField, "0.7");
              d.user_click(kSingletByRatio);
              d.user_click(platform::kIdOk);
              EXPECT_TRUE(d.is_open());
              d.user_click(platform::kIdCancel);
            }),
            0);
  EXPECT_TRUE(snapshot() == before);
  EXPECT_EQ(names()[4], "HI1L02N");
}

TEST_F(EditSingletDialogTest, AnOwnWidthAtTheParameterLimitIsRefusedAndCancelRestoresTheDefaultWidth) {
  std::vector<std::string> v;
  for (int i = 1; i <= 194; ++i) v.push_back("B" + std::to_string(i));
  for (const char* n : {"HI1L01N", "P01L01N", "S01L01O", "HI1L02N", "P01L02N"}) v.push_back(n);
  load(v, 2, 1, 2);
  v.push_back("SCORR");
  background_model.background_param_count = 194;
  fit_control.param_count = 200;
  parameter_table.names(200) = "SCORR";
  model_description.width_correction = 1;
  component_relations.WidthRef(1, 3) = -1;
  component_relations.WidthRef(2, 3) = 1;
  for (int i = 1; i <= 200; ++i) parameter_table.lower(i, 1) = parameter_table.upper(i, 1) = 0.0f;
  component_dialog_values.default_line_width = 0.25f;
  ScriptedBoxes boxes;
  boxes.expect("Error", "Cannot be set! Too many parameters!");
  EXPECT_EQ(run(1, [](Dialog& d) {
              EXPECT_FALSE(d.is_enabled(kSingletWidthField));
              d.user_click(kSingletWidthOwn);
              d.user_click(platform::kIdOk);
              EXPECT_TRUE(d.is_open());
              d.user_click(platform::kIdCancel);
            }),
            0);
  EXPECT_EQ(fit_control.param_count, 200);
  EXPECT_FLOAT_EQ(component_dialog_values.default_line_width, 0.25f);
}

// Giving up a tie in width (and in intensity) from the dialog: the singlet gets a width of its
// own, named with the number it ends up with, in the slot behind the last component parameter
// (the source parameters move up one slot), with the typed width, fix state and bounds in every
// spectrum; a determining parameter keeps its mode letter only while another singlet still
// follows it; the singlet moves to the end of the run it leaves; every other name keeps its data.
class SingletReleaseTest : public EditSingletDialogTest {
 protected:
  // Singlets with the given names and relations on two spectra with the transmission integral;
  // every parameter free (as OK writes them) and without links; singlet j current.
  static void load_tied(const std::vector<std::string>& slot_names, const std::vector<int>& intensity_refs,
                        const std::vector<int>& width_refs, int j) {
    load_series(slot_names, static_cast<int>(intensity_refs.size()), 0, true, false);
    refresh_trailing_slots();
    fit_control.spectrum_count = 2;
    for (int i = 1; i <= fit_control.param_count; ++i)
      for (int k = 1; k <= kMaxSpectra; ++k) {
        parameter_table.series_link(i, k) = series_link_work.link_work(i, k) = 0;
        parameter_table.errors(i, k) = 1.0f;
      }
    for (std::size_t m = 0; m < intensity_refs.size(); ++m) {
      component_relations.IntensityRef(static_cast<int>(m) + 1, 3) = intensity_refs[m];
      component_relations.WidthRef(static_cast<int>(m) + 1, 3) = width_refs[m];
    }
    current_component_state.current_component = j;
  }
  // The cells of `name` in spectra 1 and 2.
  static std::vector<Cell> cells(const std::string& name) {
    const int slot = slot_of(name);
    EXPECT_GT(slot, 0) << name;
    return slot > 0 ? std::vector<Cell>{cell(slot, 1), cell(slot, 2)} : std::vector<Cell>{};
  }
  static std::vector<Cell> cells_of(const Snapshot& s, const std::string& name) {
    std::string key = name;
    key.resize(8, ' ');
    const std::vector<Cell>& all = s.at(key);
    return {all[0], all[1]};
  }
};

// Singlet 2 tied to singlet 1 in intensity (ratio 0.5 of 2.0 in spectrum 1, 0.25 of 4.0 in
// spectrum 2) and in width, made independent with a width of 0.4 of its own.
TEST_F(SingletReleaseTest, IntensityAndWidthGivenUpTogetherMakeTheDeterminingSingletPlainAgain) {
  load_tied({"B1R1", "HI1L01O", "P01L01N", "S01L01O", "HR1L02N", "P01L02N", "HI1L03N", "P01L03N", "S01L03N", "SRCS",
             "SRCWG", "SRCWL"},
            {-1, 1, 0}, {-1, 1, 0}, 2);
  ParameterTable& t = parameter_table;
  t.values(2, 1) = 2.0f, t.errors(2, 1) = 0.1f;
  t.values(2, 2) = 4.0f, t.errors(2, 2) = 0.2f;
  t.values(5, 1) = 0.5f;
  t.values(5, 2) = 0.25f, t.errors(5, 2) = 0.02f, t.lower(5, 2) = 0.2f, t.upper(5, 2) = 0.3f;
  const Snapshot before = snapshot();
  ASSERT_EQ(run(1, [](Dialog& d) {
              EXPECT_FALSE(d.is_enabled(kSingletWidthField));
              d.user_click(kSingletIntensityIndependent);
              EXPECT_EQ(d.item_text(kSingletIntensityField), "    1.000000");  // 0.5 × 2.0
              d.user_click(kSingletWidthOwn);
              EXPECT_TRUE(d.is_enabled(kSingletWidthField));
              d.user_type(kSingletWidthField, "0.4");
              d.user_click(platform::kIdOk);
            }),
            1);
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R1", "HI1L01N", "P01L01N", "S01L01N", "HI1L02N", "P01L02N",
                                               "HI1L03N", "P01L03N", "S01L03N", "S01L02N", "SRCS", "SRCWG",
                                               "SRCWL"}));
  EXPECT_EQ(fit_control.param_count, 13);
  EXPECT_EQ(model_description.source_param(kSourceArea), 11);
  EXPECT_EQ(current_component_state.current_component, 2);
  // Absolute intensities: spectrum 1 as typed, spectrum 2 its ratio times its own determining
  // intensity, bounds likewise; the error of a free ratio propagated with the determining one's:
  // v·v_d·√((e/v)² + (e_d/v_d)²).
  EXPECT_FLOAT_EQ(value("HI1L02N", 1), 1.0f);
  EXPECT_FLOAT_EQ(value("HI1L02N", 2), 1.0f);
  EXPECT_NEAR(t.errors(5, 1), 2.0006249f, 1e-6f);  // e = 1 for the free value written back
  EXPECT_NEAR(t.errors(5, 2), 0.0943398f, 1e-6f);
  EXPECT_FLOAT_EQ(t.lower(5, 2), 0.8f);
  EXPECT_FLOAT_EQ(t.upper(5, 2), 1.2f);
  for (int k = 1; k <= 2; ++k) {
    SCOPED_TRACE(k);
    EXPECT_FLOAT_EQ(value("S01L02N", k), 0.4f);
    EXPECT_EQ(t.errors(10, k), 1.0f);
    EXPECT_EQ(t.lower(10, k), 0.0f);
    EXPECT_EQ(t.upper(10, k), 0.0f);
  }
  EXPECT_EQ(cells("HI1L01N"), cells_of(before, "HI1L01O"));
  EXPECT_EQ(cells("S01L01N"), cells_of(before, "S01L01O"));
  expect_data_follow_names(before, snapshot());
}

// Singlets 2 and 3 both tied to singlet 1 in intensity and width: singlet 2 given up moves behind
// singlet 3 (which becomes singlet 2, still tied), and singlet 1 keeps its determining letters.
TEST_F(SingletReleaseTest, ASingletLeavingItsRunMovesBehindTheSingletsStillTied) {
  load_tied({"B1R1", "HI1L01O", "P01L01N", "S01L01O", "HR1L02N", "P01L02N", "HR1L03N", "P01L03N", "HI1L04N",
             "P01L04N", "S01L04N", "SRCS", "SRCWG", "SRCWL"},
            {-1, 1, 1, 0}, {-1, 1, 1, 0}, 2);
  ParameterTable& t = parameter_table;
  t.values(2, 1) = 2.0f, t.values(2, 2) = 4.0f;
  t.values(5, 1) = 0.5f, t.values(5, 2) = 0.25f;
  const Snapshot before = snapshot();
  ASSERT_EQ(run(1, [](Dialog& d) {
              // With singlet 3 tied behind it in both, the intensity goes with the width.
              d.user_click(kSingletIntensityIndependent);
              EXPECT_TRUE(d.is_checked(kSingletWidthOwn));
              d.user_type(kSingletWidthField, "0.3");
              d.user_click(platform::kIdOk);
            }),
            1);
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R1", "HI1L01O", "P01L01N", "S01L01O", "HI1L03N", "P01L03N",
                                               "HR1L02N", "P01L02N", "HI1L04N", "P01L04N", "S01L04N", "S01L03N",
                                               "SRCS", "SRCWG", "SRCWL"}));
  EXPECT_EQ(current_component_state.current_component, 3);
  EXPECT_EQ(component_selection(3, 1), 1);
  EXPECT_FLOAT_EQ(value("HI1L03N", 1), 1.0f);
  EXPECT_FLOAT_EQ(value("HI1L03N", 2), 1.0f);
  EXPECT_FLOAT_EQ(value("S01L03N", 2), 0.3f);
  // The two singlets swapped numbers and took their data with them.
  EXPECT_EQ(cells("P01L03N"), cells_of(before, "P01L02N"));
  EXPECT_EQ(cells("P01L02N"), cells_of(before, "P01L03N"));
  EXPECT_EQ(cells("HR1L02N"), cells_of(before, "HR1L03N"));
  for (const char* kept : {"B1R1", "HI1L01O", "P01L01N", "S01L01O", "HI1L04N", "P01L04N", "S01L04N", "SRCWL"})
    EXPECT_EQ(cells(kept), cells_of(before, kept)) << kept;
}

// The width alone given up: the intensity stays as it is; the determining width becomes plain
// when no other singlet follows it, and stays determining when one still does.
TEST_F(SingletReleaseTest, AWidthGivenUpAloneGetsTheTypedWidthFixStateAndBounds) {
  struct Case {
    const char* what;
    std::vector<std::string> model;
    std::vector<int> width_refs;
    int j;
    bool fix;
    std::vector<std::string> after;
    float lower, upper;
  };
  const std::vector<Case> cases = {
      {"singlet 2 of 1 and 2, free with bounds",
       {"B1R1", "HI1L01N", "P01L01N", "S01L01O", "HI1L02N", "P01L02N", "HI1L03N", "P01L03N", "S01L03N", "SRCS",
        "SRCWG", "SRCWL"},
       {-1, 1, 0},
       2,
       false,
       {"B1R1", "HI1L01N", "P01L01N", "S01L01N", "HI1L02N", "P01L02N", "HI1L03N", "P01L03N", "S01L03N", "S01L02N",
        "SRCS", "SRCWG", "SRCWL"},
       0.1f,
       0.9f},
      {"singlet 3 of three sharing one width, fixed",
       {"B1R1", "HI1L01N", "P01L01N", "S01L01O", "HI1L02N", "P01L02N", "HI1L03N", "P01L03N", "SRCS", "SRCWG",
        "SRCWL"},
       {-1, 1, 1},
       3,
       true,
       {"B1R1", "HI1L01N", "P01L01N", "S01L01O", "HI1L02N", "P01L02N", "HI1L03N", "P01L03N", "S01L03N", "SRCS",
        "SRCWG", "SRCWL"},
       0.0f,
       0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_tied(c.model, std::vector<int>(c.width_refs.size(), 0), c.width_refs, c.j);
    const Snapshot before = snapshot();
    ASSERT_EQ(run(1, [&c](Dialog& d) {
                EXPECT_TRUE(d.is_checked(kSingletIntensityIndependent));
                d.user_click(kSingletWidthOwn);
                EXPECT_TRUE(d.is_checked(kSingletIntensityIndependent));
                d.user_type(kSingletWidthField, "0.35");
                if (c.fix) {
                  d.user_click(kSingletWidthFix);
                } else {
                  push_dialog_user("BOUNDBOX", [](Dialog& b) {
                    b.user_type(kBoundLowerField, "0.1");
                    b.user_type(kBoundUpperField, "0.9");
                    b.user_click(platform::kIdOk);
                  });
                  d.user_click(kSingletWidthBounds);
                }
                d.user_click(platform::kIdOk);
              }),
              1);
    EXPECT_EQ(names(), c.after);
    EXPECT_EQ(current_component_state.current_component, c.j);
    const std::string own = "S01L0" + std::to_string(c.j) + "N";
    const int slot = slot_of(own);
    ASSERT_EQ(slot, static_cast<int>(c.model.size()) - 2);
    for (int k = 1; k <= 2; ++k) {
      SCOPED_TRACE(k);
      EXPECT_FLOAT_EQ(parameter_table.values(slot, k), 0.35f);
      EXPECT_EQ(parameter_table.errors(slot, k), c.fix ? 0.0f : 1.0f);
      EXPECT_FLOAT_EQ(parameter_table.lower(slot, k), c.lower);
      EXPECT_FLOAT_EQ(parameter_table.upper(slot, k), c.upper);
    }
    EXPECT_EQ(cells(c.after[3]), cells_of(before, "S01L01O"));
    expect_data_follow_names(before, snapshot());
  }
}

}  // namespace
}  // namespace pelmar
