// The background, transmission and widths-correction dialogs driven headlessly on a series of
// three spectra: a change of the slots moves every column, the values convert as the shapes and
// the source widths ask, and a refused field or Cancel leaves the model as it was.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/state_records.h"
#include "components/background_dialog.h"
#include "components/transmission_dialog.h"
#include "components/width_correction_dialog.h"
#include "platform/dialog.h"
#include "resources/model_option_dialogs.h"
#include "series_fixture.h"
#include "support/scripted_boxes.h"

namespace pelmar {
namespace {

using namespace resources;
using namespace testing_support;
using platform::Dialog;
using platform::push_dialog_user;

// TearDown checks that every scripted dialog user was consumed and that no dialog opened without
// one. It then clears the queue so a leftover script cannot answer a dialog in the next test.
class ModelOptionDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the pre-model test turns this mode on; resetting it before every test keeps it from
    // carrying over.
    state_flags.experiment_only_mode = false;
  }
  void TearDown() override {
    EXPECT_EQ(platform::unexpected_dialogs(), 0);
    EXPECT_EQ(platform::pending_dialog_users(), 0);
    platform::clear_dialog_users();
  }
  // A model of the shape's background coefficients and one singlet.
  static void load_shape(int shape, std::vector<std::string> background) {
    // Background names come first and the singlet's three names follow, so the coefficient count
    // is the list size less three: four background names give seven slots and a count of 4.
    std::vector<std::string> all = std::move(background);
    for (const char* n : {"HI1L01N", "P01L01N", "S01L01N"}) all.emplace_back(n);
    load_series(all, 1, 0, false, false);
    background_model.background_shape = shape;
    background_model.background_param_count = static_cast<int>(all.size()) - 3;
  }
  static void choose_shape(int shape) {
    // Shape buttons are consecutive from kBackgroundShape1, so shape 2 clicks kBackgroundShape1 +
    // 1; item 1 then confirms, while item 2 cancels.
    push_dialog_user("BGBOX", [shape](Dialog& d) {
      d.user_click(kBackgroundShape1 + shape - 1);
      d.user_click(1);
    });
  }
};

// Shape 1 with one coefficient becomes shape 2 with three: two zeroed slots open after B1, and the
// singlet shifts from slots 2..4 to 4..6 with its values unchanged.
TEST_F(ModelOptionDialogs, AShapeWithMoreCoefficientsMovesTheSingletInEveryColumn) {
  load_shape(1, {"B1R1"});
  const Snapshot before = snapshot();
  choose_shape(2);
  EXPECT_EQ(background_dialog(), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R2", "B2", "B3", "HI1L01N", "P01L01N", "S01L01N"}));
  EXPECT_EQ(fit_control.param_count, 6);
  EXPECT_EQ(background_model.background_param_count, 3);
  for (int k = 1; k <= kSeriesSpectra; ++k) {
    // Snapshot keys carry the trailing space of the padded name form.
    for (const char* n : {"HI1L01N ", "P01L01N ", "S01L01N "})
      EXPECT_TRUE(snapshot().at(n)[static_cast<std::size_t>(k - 1)] == before.at(n)[static_cast<std::size_t>(k - 1)]) << n;
    EXPECT_EQ(parameter_table.values(1, k), 10.0f + k);   // B1 keeps its value
    for (int slot : {2, 3}) EXPECT_EQ(cell(slot, k), (Cell{0, 1, 0, 0, 0, 0})) << slot;
  }
}

// The old coefficients o1..o4 of spectrum k are 10·j + k.
TEST_F(ModelOptionDialogs, ShapesConvertTheOldBackground) {
  // Expected values are for spectrum 2, whose old coefficients are first overwritten with 1, 2, …
  // in slot order; e.g. shape 6 to 4 turns o = (1, 2, 3, 4) into B1 = 2, B2 = 3.
  struct Case {
    int from, to;
    std::vector<std::string> old_names, new_names;
    std::array<float, 4> expected;   // for o = (1, 2, 3, 4)
  };
  const std::vector<Case> cases = {
      {6, 4, {"B1R6", "B2", "B3", "B4"}, {"B1R4", "B2"}, {2.0f, 3.0f, 0, 0}},
      {3, 8, {"B1R3", "B2"}, {"B1R8", "B2"}, {1.5f, 0, 0, 0}},
      {8, 6, {"B1R8", "B2"}, {"B1R6", "B2", "B3", "B4"}, {1.0f, 0, 0, 0}},
      {4, 6, {"B1R4", "B2"}, {"B1R6", "B2", "B3", "B4"}, {1.0f, 2.0f, 1.0f, 2.0f}},
      {3, 5, {"B1R3", "B2"}, {"B1R5", "B2"}, {1.0f, 1.0f, 0, 0}},
  };
  for (const Case& c : cases) {
    load_shape(c.from, c.old_names);
    for (int j = 1; j <= static_cast<int>(c.old_names.size()); ++j) parameter_table.values(j, 2) = static_cast<float>(j);
    choose_shape(c.to);
    EXPECT_EQ(background_dialog(), 1);
    std::vector<std::string> expected_names = c.new_names;
    for (const char* n : {"HI1L01N", "P01L01N", "S01L01N"}) expected_names.emplace_back(n);
    EXPECT_EQ(names(), expected_names) << c.from << " to " << c.to;
    // Only as many entries are checked as the new shape has coefficients; the zeros past that are
    // padding.
    for (int j = 1; j <= static_cast<int>(c.new_names.size()); ++j)
      EXPECT_FLOAT_EQ(parameter_table.values(j, 2), c.expected[static_cast<std::size_t>(j - 1)]) << c.from << " to " << c.to << " B" << j;
    EXPECT_EQ(parameter_table.names(static_cast<int>(c.new_names.size()) + 1), "HI1L01N");
  }
}

TEST_F(ModelOptionDialogs, TheSameShapeOrCancelChangesNothing) {
  load_shape(3, {"B1R3", "B2"});
  const Snapshot before = snapshot();
  choose_shape(3);
  EXPECT_EQ(background_dialog(), 1);
  push_dialog_user("BGBOX", [](Dialog& d) {
    // Picking shape 7 before Cancel shows that a pick made in a cancelled dialog is dropped.
    d.user_click(kBackgroundShape1 + 6);
    d.user_click(2);
  });
  EXPECT_EQ(background_dialog(), 0);
  EXPECT_TRUE(snapshot() == before);
}

TEST_F(ModelOptionDialogs, BeforeAModelAShapeAsksForItsClicksAndOkWithoutOneWaits) {
  state_flags.experiment_only_mode = true;
  // With experiment-only mode on and the shape at 0, the prompt asks for left-button clicks.
  background_model.background_shape = 0;
  push_dialog_user("BGBOX", [](Dialog& d) {
    EXPECT_NE(d.item_text(kBackgroundPrompt).find("click by the left mouse button"), std::string::npos);
    // OK with no shape picked must leave the dialog open.
    d.user_click(1);
    EXPECT_TRUE(d.is_open());   // no shape chosen yet
    d.user_click(kBackgroundShape1 + 2);
    d.user_click(1);
  });
  EXPECT_EQ(background_dialog(), 1);
  // Shape 3 leaves two placement clicks pending and turns component mode on; the model then holds
  // only its two background names.
  EXPECT_EQ(placement_state.clicks_pending, 2);
  EXPECT_TRUE(state_flags.component_mode);
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R3", "B2"}));
  EXPECT_EQ(fit_control.param_count, 2);
}

// NPAR 7: background and two singlets.
void load_two_singlets() {
  // Slot 2 is the first intensity, and slots 6 and 7 are the two widths.
  load_series({"B1R1", "HI1L01N", "HI1L02N", "P01L01N", "P01L02N", "S01L01N", "S01L02N"}, 2, 0, false, false);
  for (int k = 1; k <= kSeriesSpectra; ++k) {
    parameter_table.values(2, k) = 0.1f;
    parameter_table.values(6, k) = 0.3f;
    parameter_table.values(7, k) = 1.0f;
  }
  // This default appears as the source area field's text and as the amount taken off each width
  // when transmission goes on.
  component_dialog_values.default_line_width = 0.2f;
}

TEST_F(ModelOptionDialogs, SwitchingTheIntegralOnAppendsTheSourcesAndAdaptsTheLines) {
  load_two_singlets();
  push_dialog_user("TRBOX", [](Dialog& d) {
    EXPECT_TRUE(d.is_checked(kTransmissionNo));
    EXPECT_FALSE(d.is_enabled(kSourceAreaField));
    // The source area field is disabled while the integral is off, yet it already shows the
    // default.
    EXPECT_EQ(d.item_text(kSourceAreaField), "    0.200000");
    d.user_click(kTransmissionYes);
    EXPECT_TRUE(d.is_enabled(kGaussianField));
    EXPECT_FALSE(d.is_enabled(kLorentzianBounds));   // fixed by default
    d.user_type(kGaussianField, "0.4");
    d.user_click(1);
  });
  EXPECT_EQ(transmission_dialog(1), 1);
  // Three source parameters follow the seven, giving 10; names() is zero-based, so index 7 is slot
  // 8.
  EXPECT_EQ(fit_control.param_count, 10);
  EXPECT_EQ(names()[7], "SRCS");
  EXPECT_EQ(names()[8], "SRCWG");
  EXPECT_EQ(names()[9], "SRCWL");
  EXPECT_EQ(model_description.transmission_mode, 1);
  EXPECT_EQ(model_description.model_code.view().substr(6, 3), "&TR");
  for (int k = 1; k <= kSeriesSpectra; ++k) {
    EXPECT_FLOAT_EQ(parameter_table.values(6, k), 0.15f);   // max(0.3 − 0.2, 0.3 / 2)
    EXPECT_FLOAT_EQ(parameter_table.values(7, k), 0.8f);    // max(1.0 − 0.2, 0.5)
    // The intensity grows by (1.6 + 0.2)/0.2 = 9, so 0.1 becomes 0.9.
    EXPECT_FLOAT_EQ(parameter_table.values(2, k), 0.1f * (1.6f + 0.2f) / 0.2f);
    EXPECT_FLOAT_EQ(parameter_table.values(9, k), 0.4f);
    // Error 0 marks the Lorentzian source width fixed; the typed Gaussian one has error 1.
    EXPECT_EQ(parameter_table.errors(10, k), 0.0f);   // SRCWL fixed
    EXPECT_EQ(parameter_table.errors(9, k), 1.0f);
  }
  // Off again: the sources go and the lines come back.
  push_dialog_user("TRBOX", [](Dialog& d) {
    EXPECT_TRUE(d.is_checked(kTransmissionYes));
    EXPECT_EQ(d.item_text(kGaussianField), "      0.4000");   // channels: four decimals
    d.user_click(kTransmissionNo);
    d.user_click(1);
  });
  EXPECT_EQ(transmission_dialog(1), 1);
  EXPECT_EQ(fit_control.param_count, 7);
  EXPECT_EQ(model_description.transmission_mode, 0);
  EXPECT_FLOAT_EQ(parameter_table.values(7, 1), 1.0f);
  // The intensity does not go back to 0.1: the stored 0.9 is scaled by 1.47/(1.6 + 1.47), about
  // 0.431.
  EXPECT_FLOAT_EQ(parameter_table.values(2, 1), 0.9f * 1.47f / (1.6f + 1.47f));   // SRCWL 1.47 in channels
}

TEST_F(ModelOptionDialogs, ARefusedSourceFieldStoresNothing) {
  load_two_singlets();
  state_flags.emission_spectrum = true;
  const Snapshot before = snapshot();
  for (const char* typed : {"0", "-1", "abc"}) {
    // Each pass scripts the one message it expects: out of range for 0 and −1, bad number for
    // text.
    ScriptedBoxes boxes;
    boxes.expect("Error", std::string(typed) == "abc" ? "Bad numerical value!" : "Numerical value out of admissible range!");
    push_dialog_user("TRBOX", [typed](Dialog& d) {
      d.user_click(kTransmissionYes);
      // A valid source area is typed first so that only the Gaussian field can be refused.
      d.user_type(kSourceAreaField, "0.5");
      d.user_type(kGaussianField, typed);
      d.user_click(1);
      // A refused field keeps the dialog open with focus on it; Cancel then returns 0 with nothing
      // stored.
      EXPECT_TRUE(d.is_open());
      EXPECT_EQ(d.focus(), kGaussianField);
      d.user_click(2);
    });
    EXPECT_EQ(transmission_dialog(1), 0);
    EXPECT_TRUE(snapshot() == before);
    EXPECT_EQ(model_description.transmission_mode, 0);
  }
  // OK with the integral still off counts as no change and returns 0.
  push_dialog_user("TRBOX", [](Dialog& d) { d.user_click(1); });   // "no" with the integral off
  EXPECT_EQ(transmission_dialog(1), 0);
  push_dialog_user("TRBOX", [](Dialog& d) {
    d.user_click(kTransmissionYes);
    d.user_click(1);
  });
  EXPECT_EQ(transmission_dialog(1), 1);
  EXPECT_EQ(model_description.transmission_mode, -1);   // an emission spectrum
}

TEST_F(ModelOptionDialogs, TheCorrectionGoesInFrontOfTheSourcesAndBackOut) {
  load_series({"B1R1", "HI1L01N", "P01L01N", "S01L01N", "SRCS", "SRCWG", "SRCWL"}, 1, 0, true, false);
  const Snapshot before = snapshot();
  push_dialog_user("SCORRBOX", [](Dialog& d) {
    EXPECT_EQ(d.item_text(kWidthCorrectionField), "   0.00000000");
    EXPECT_TRUE(d.is_checked(kWidthCorrectionFix));
    EXPECT_FALSE(d.is_enabled(kWidthCorrectionFix));
    d.user_type(kWidthCorrectionField, "0.001");
    EXPECT_TRUE(d.is_enabled(kWidthCorrectionFix));
    d.user_click(kWidthCorrectionFix);
    d.user_click(1);
  });
  EXPECT_EQ(width_correction_dialog(1), 1);
  // SCORR goes in front of the sources, taking slot 5 and pushing the source area to slot 6.
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R1", "HI1L01N", "P01L01N", "S01L01N", "SCORR", "SRCS", "SRCWG", "SRCWL"}));
  EXPECT_EQ(model_description.scorr_param, 5);
  EXPECT_EQ(model_description.source_param(kSourceArea), 6);
  for (int k = 1; k <= kSeriesSpectra; ++k) EXPECT_EQ(cell(5, k), (Cell{0.001f, 1, 0, 0, 0, 0}));
  // The other columns must have moved with their names.
  expect_data_follow_names(before, snapshot());

  push_dialog_user("SCORRBOX", [](Dialog& d) {
    EXPECT_EQ(d.item_text(kWidthCorrectionField), "   0.00100000");
    // Typing 0 takes the correction out again, restoring exactly the snapshot from before it was
    // added.
    d.user_type(kWidthCorrectionField, "0");
    d.user_click(kWidthCorrectionFix);
    d.user_click(1);
  });
  EXPECT_EQ(width_correction_dialog(1), 1);
  EXPECT_TRUE(snapshot() == before);
  EXPECT_FALSE(model_description.width_correction);
}

TEST_F(ModelOptionDialogs, TheCorrectionFieldEmptiedOrRefused) {
  load_series({"B1R1", "HI1L01N", "P01L01N", "S01L01N"}, 1, 0, false, false);
  push_dialog_user("SCORRBOX", [](Dialog& d) {
    // An emptied field returns 0 with no message scripted.
    d.user_type(kWidthCorrectionField, "");
    d.user_click(1);
  });
  EXPECT_EQ(width_correction_dialog(1), 0);
  ScriptedBoxes boxes;
  boxes.expect("Error", "Numerical value out of admissible range!");
  push_dialog_user("SCORRBOX", [](Dialog& d) {
    // A negative value is out of range: the message shows, focus returns to the field, and Cancel
    // keeps the four slots.
    d.user_type(kWidthCorrectionField, "-0.5");
    d.user_click(1);
    EXPECT_EQ(d.focus(), kWidthCorrectionField);
    d.user_click(2);
  });
  EXPECT_EQ(width_correction_dialog(1), 0);
  EXPECT_EQ(fit_control.param_count, 4);
}

}  // namespace
}  // namespace pelmar
