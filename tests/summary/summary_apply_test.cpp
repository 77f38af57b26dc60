// Editing and applying the values of a summary table, driven headlessly: typed values written
// back into the parameter file (byte for byte against the example task with the edits), the
// tesla and quadrupole conversions, the cells of tied rows that follow a typed value, the Apply
// cycle with a host of the test's own (Apply, then OK or Cancel of the table reopened at the
// start of the run), a save that fails, and Cancel returning the relations and the order.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/series_files.h"
#include "common/undo_store.h"
#include "model/par_backup.h"
#include "summary/summary_tables.h"
#include "summary/summary_values.h"
#include "summary_fixture.h"
#include "support/scripted_boxes.h"
#include "support/temp_dir.h"
#include "resources/command_ids.h"
#include "support/examples.h"

namespace pelmar {
namespace {

using namespace testing_support;
using platform::Dialog;
using platform::push_dialog_user;

// The example's parameter file with records replaced (name -> whole record).
std::string edited(std::string bytes, const std::map<std::string, std::string>& records) {
  for (const auto& [name, record] : records) {
    const std::size_t p = bytes.find("\r\n" + name) + 2;
    const std::size_t end = bytes.find("\r\n", p);
    bytes.replace(p, end - p, record);
  }
  return bytes;
}

class SummaryApplyTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::array<bool, 4> applied{};

  void SetUp() override {
    summary_host().applied = [this](int kind) -> bool& { return applied[static_cast<std::size_t>(kind)]; };
  }
  void TearDown() override {
    restore_summary_state();
  }

  // The magnetite example as member k of a series (task "m<k>"), loaded as its file says.
  void load_magnetite(int spectra = 1) {
    load_model({{"B1R1", 0.998f},   {"HI1S01I", 0.05f}, {"HI1S02I", 0.09f}, {"HP2S01S", 0.6f}, {"HP2S02S", 0.6f},
                {"HP3S01S", 0.3f},  {"HP3S02S", 0.3f},  {"P01S01F", 5.75f}, {"P01S01I", 0.3f}, {"P01S02F", 5.4f},
                {"P01S02I", 0.62f}, {"S01S01I", 0.33f}, {"S01S02I", 0.4f}},
               2, 0, 0, spectra);
    model_description.model_code = "020000";
    series_files.par_folder = dir.path().string() + "/";
    for (int k = 1; k <= spectra; ++k) {
      const std::string task = "m" + std::to_string(k);
      series_files.task_names(k) = task;
      series_files.titles(k) = "Fe3O4-like absorber, 295 K, 57Fe, two sextets (synthetic)";
      series_files.par_files(k) = dir.file(task + ".par");
      write_bytes(dir.file(task + ".par"), read_bytes(example("magnetite.par")));
    }
  }

  static void edit(Dialog& d, int c, int i, const char* text) {
    d.user_type(std::abs(summary_table.cell(c, i)), text);
  }

  // Whether the undo store holds a state of member 1 to go back to (Undo and Redo follow it).
  static bool undo_enabled() { return !undo_store.behind[1].empty(); }
};

TEST_F(SummaryApplyTest, TypedValuesReachTheParameterFile) {
  load_magnetite();
  const std::string original = read_bytes(dir.file("m1.par"));
  push_dialog_user(kSextetSummaryName, [](Dialog& d) {
    d.user_click(kSummaryMode);
    EXPECT_EQ(d.caption(), "Sextets summary: editing");
    EXPECT_EQ(d.find(kSummaryMode)->text, "Links");
    edit(d, 8, 1, "0.2875");
    edit(d, 3, 2, "0,65");   // a decimal comma
    EXPECT_FALSE(d.is_enabled(kSummaryMode));   // a typed change locks the mode
    d.user_click(platform::kIdOk);
  });
  EXPECT_EQ(show_sextet_summary_editor(1), 1);
  EXPECT_EQ(read_bytes(dir.file("m1.par")),
            edited(original, {{"P01S02I", "P01S02I  =0.6500000     + 1.000000     ,   "},
                              {"S01S01I", "S01S01I  =0.2875000     + 1.000000     ,   "}}));
  EXPECT_EQ(read_bytes(dir.file("m1.bak")), original);   // what Undo brings back
  EXPECT_EQ(take_commands(), std::vector<int>{204});    // OK without Apply recomputes
  EXPECT_TRUE(undo_enabled());
  EXPECT_FALSE(applied[1]);
}

// The shown tesla, the shown full quadrupole shift and texts that are no number.
TEST_F(SummaryApplyTest, ConversionsOfTheShownValues) {
  load_model({{"B1R1", 1.0f}, {"HI1S01I", 0.2f}, {"P01S01C", 3.0f}, {"P01S01I", 0.1f}, {"P01S01Q", 0.2f},
              {"S01S01I", 0.3f}},
             1, 0, 0);
  summary_units.tesla_field_display = true;
  push_dialog_user(kSextetSummaryName, [](Dialog& d) {
    d.user_click(kSummaryMode);
    edit(d, 5, 1, "33");      // 119Sn: 33 / 1.2074
    edit(d, 4, 1, "1.5");     // stored as half
    edit(d, 3, 1, "abc");     // no number: the shift stays
    edit(d, 1, 1, "");        // empty: 0
    read_summary_cells(d);
    d.user_click(platform::kIdCancel);
  });
  show_sextet_summary_editor(1);
  EXPECT_FLOAT_EQ(summary_view.view_value(slot_of("P01S01C")), 33.0f / 1.2074f);
  EXPECT_FLOAT_EQ(summary_view.view_value(slot_of("P01S01Q")), 0.75f);
  EXPECT_FLOAT_EQ(summary_view.view_value(slot_of("P01S01I")), 0.1f);
  EXPECT_FLOAT_EQ(summary_view.view_value(slot_of("HI1S01I")), 0.0f);
  // Cancel wrote nothing back.
  EXPECT_FLOAT_EQ(parameter_table.values(slot_of("P01S01C"), 1), 3.0f);
}

// In a series the table writes the member it shows: a typed value goes into that member's
// column and file alone, and every other member keeps its own values and its file's bytes.
TEST_F(SummaryApplyTest, InASeriesOnlyTheMemberShownTakesTheTypedValue) {
  load_magnetite(2);
  parameter_table.values(slot_of("HI1S01I"), 2) = 0.07f;
  const std::string original = read_bytes(dir.file("m1.par"));
  push_dialog_user(kSextetSummaryName, [](Dialog& d) {
    d.user_click(kSummaryMode);
    edit(d, 8, 1, "0.2875");
    d.user_click(platform::kIdOk);
  });
  show_sextet_summary_editor(2);
  EXPECT_EQ(read_bytes(dir.file("m1.par")), original);
  EXPECT_EQ(read_bytes(dir.file("m2.par")),
            edited(original, {{"S01S01I", "S01S01I  =0.2875000     + 1.000000     ,   "},
                              {"HI1S01I", "HI1S01I  =0.7000000E-01 + 1.000000     ,   "}}));
  EXPECT_FLOAT_EQ(parameter_table.values(slot_of("S01S01I"), 1), 0.33f);
  EXPECT_FLOAT_EQ(parameter_table.values(slot_of("S01S01I"), 2), 0.2875f);
}

// Typing the width of a determining sextet shows it in the rows tied to it, in both width
// columns of a sextet with one width.
TEST_F(SummaryApplyTest, TiedRowsFollowATypedWidth) {
  load_model({{"B1R1", 1.0f},    {"HI1S01I", 0.1f},  {"P01S01F", 5.8f}, {"P01S01I", 0.3f}, {"S01S01J", 0.3f},
              {"HI1S02I", 0.2f}, {"P01S02F", 5.4f},  {"P01S02I", 0.6f}, {"HI1S03I", 0.2f}, {"P01S03F", 5.0f},
              {"P01S03I", 0.5f}, {"S01S03I", 0.4f}},
             3, 0, 0);
  component_relations.WidthRef(1, 1) = -1;
  component_relations.WidthRef(2, 1) = 1;
  determining_list.width_determining_list(1, 1) = 1;
  push_dialog_user(kSextetSummaryName, [](Dialog& d) {
    d.user_click(kSummaryMode);
    edit(d, 8, 1, "0.25");
    EXPECT_EQ(cell_text(d, 8, 2), "0.25");
    EXPECT_EQ(cell_text(d, 9, 2), "0.25");
    EXPECT_EQ(cell_text(d, 9, 1), "0.25");
    EXPECT_TRUE(read_only(8, 2));
    EXPECT_EQ(cell_text(d, 8, 3), "    0.400000");   // independent
    d.user_click(platform::kIdCancel);
  });
  show_sextet_summary_editor(1);
}

// The singlets table on the tin oxides: an intensity, a shift with a decimal comma and a width
// typed in editing mode.  OK writes them into the file (every other record as it was), keeps the
// old file as .bak, recomputes and offers Undo; Cancel writes nothing.
TEST_F(SummaryApplyTest, SingletTypedValuesReachTheParameterFile) {
  // The record of `name` in the example with a new value field (14 characters after "=").
  const auto with_value = [](const std::string& bytes, const char* name, const char* field) {
    const std::size_t p = bytes.find(std::string("\r\n") + name) + 2;
    return bytes.substr(p, 10) + field + bytes.substr(p + 24, bytes.find("\r\n", p) - p - 24);
  };
  struct Case {
    const char* what;
    int button;
    bool written;
  } cases[] = {{"OK", platform::kIdOk, true}, {"Cancel", platform::kIdCancel, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_model({{"B1R1", 0.999f},
                {"HI1D01S", 0.06f},
                {"HI1L01N", 0.09f},
                {"P01D01Q", 0.65f},
                {"P01D01S", 2.6f},
                {"P01L01N", 0.0f},
                {"S01D01S", 1.0f},
                {"S01L01N", 0.95f}},
               0, 1, 1);
    model_description.model_code = "000101";
    series_files.par_folder = dir.path().string() + "/";
    series_files.task_names(1) = "tin";
    series_files.titles(1) = "SnO2 + SnO mixture, 295 K, 119Sn, velocity scale (synthetic)";
    series_files.par_files(1) = dir.file("tin.par");
    std::filesystem::remove(dir.file("tin.bak"));
    undo_store.behind = {};
    const std::string original = read_bytes(example("tin-oxides.par"));
    write_bytes(dir.file("tin.par"), original);
    push_dialog_user(kSingletSummaryName, [&c](Dialog& d) {
      EXPECT_EQ(cell_text(d, 4, 1), "    0.950000");
      d.user_click(kSummaryMode);
      EXPECT_EQ(d.caption(), "Singlets summary: editing");
      edit(d, 1, 1, "0.1");
      edit(d, 3, 1, "0,05");
      edit(d, 4, 1, "0.8");
      d.user_click(c.button);
    });
    EXPECT_EQ(show_singlet_summary_editor(1), c.written ? 1 : 0);
    EXPECT_EQ(read_bytes(dir.file("tin.par")),
              !c.written ? original
                         : edited(original, {{"HI1L01N", with_value(original, "HI1L01N", "0.1000000     ")},
                                             {"P01L01N", with_value(original, "P01L01N", "0.5000000E-01 ")},
                                             {"S01L01N", with_value(original, "S01L01N", "0.8000000     ")}}));
    EXPECT_EQ(read_bytes(dir.file("tin.bak")), c.written ? original : "");
    EXPECT_EQ(take_commands(), c.written ? std::vector<int>{kCommandZero} : std::vector<int>{});
    EXPECT_EQ(undo_enabled(), c.written);
  }
}

TEST_F(SummaryApplyTest, ApplyThenOkOfTheReopenedTableSavesOnce) {
  load_magnetite();
  const std::string original = read_bytes(dir.file("m1.par"));
  push_dialog_user(kSextetSummaryName, [](Dialog& d) {
    d.user_click(kSummaryMode);
    edit(d, 8, 1, "0.2875");
    d.user_click(kSummaryApply);
  });
  EXPECT_EQ(show_sextet_summary_editor(1), 1);
  EXPECT_TRUE(applied[1]);
  EXPECT_TRUE(take_commands().empty());   // the main window posts Zero, not the table
  EXPECT_TRUE(undo_enabled());            // the state Apply kept: Cancel of the reopened table undoes it
  const std::string applied_bytes = read_bytes(dir.file("m1.par"));
  EXPECT_NE(applied_bytes, original);
  EXPECT_EQ(read_bytes(dir.file("m1.bak")), original);

  // Reopened at the start of the run: OK confirms without saving or recomputing.
  std::filesystem::remove(dir.file("m1.bak"));
  push_dialog_user(kSextetSummaryName, [](Dialog& d) {
    EXPECT_FALSE(d.is_enabled(kSummaryApply));
    d.user_click(platform::kIdOk);
  });
  EXPECT_EQ(show_sextet_summary_editor(1), 1);
  EXPECT_EQ(read_bytes(dir.file("m1.par")), applied_bytes);
  EXPECT_FALSE(std::filesystem::exists(dir.file("m1.bak")));   // no second save
  EXPECT_TRUE(take_commands().empty());
  EXPECT_TRUE(undo_enabled());
  EXPECT_FALSE(applied[1]);
}

TEST_F(SummaryApplyTest, CancelOfTheReopenedTablePostsUndo) {
  load_magnetite();
  state_flags.component_mode = true;
  applied[1] = true;   // the table an Apply closed, reopened at the start of the run
  push_dialog_user(kSextetSummaryName, [](Dialog& d) { d.user_click(platform::kIdCancel); });
  EXPECT_EQ(show_sextet_summary_editor(1), 0);
  EXPECT_EQ(take_commands(), (std::vector<int>{kCommandUndo, 126}));
  EXPECT_FALSE(applied[1]);
}

TEST_F(SummaryApplyTest, ASaveThatFailsLeavesNothingBehind) {
  load_magnetite();
  std::filesystem::create_directory(dir.file("m1.bak"));   // the backup cannot be written
  const std::string original = read_bytes(dir.file("m1.par"));
  ScriptedBoxes boxes;
  boxes.expect("Error", "cannot be created! It is a folder.");
  push_dialog_user(kSextetSummaryName, [](Dialog& d) {
    d.user_click(kSummaryMode);
    edit(d, 8, 1, "0.2875");
    d.user_click(kSummaryApply);
    EXPECT_TRUE(d.is_open());   // the edits are not lost: the table stays
    d.user_click(platform::kIdCancel);
  });
  EXPECT_EQ(show_sextet_summary_editor(1), 0);
  EXPECT_FALSE(applied[1]);
  EXPECT_TRUE(take_commands().empty());
  EXPECT_FALSE(undo_enabled());
  EXPECT_EQ(read_bytes(dir.file("m1.par")), original);
  EXPECT_FLOAT_EQ(parameter_table.values(slot_of("S01S01I"), 1), 0.33f);
}

TEST_F(SummaryApplyTest, CancelReturnsTheRelationsListsAndOrderOfTheOpening) {
  load_magnetite();
  component_relations.IntensityRef(1, 1) = -1;
  component_relations.IntensityRef(2, 1) = 1;
  determining_list.intensity_determining_list(1, 1) = 1;
  push_dialog_user(kSextetSummaryName, [](Dialog& d) {
    // What a links-mode change leaves in memory before Apply.
    component_relations.IntensityRef(1, 1) = 0;
    component_relations.IntensityRef(2, 1) = -1;
    determining_list.intensity_determining_list(1, 1) = 2;
    summary_table.new_component_number(1) = 2;
    summary_table.new_component_number(2) = 1;
    d.user_click(platform::kIdCancel);
  });
  EXPECT_EQ(show_sextet_summary_editor(1), 0);
  EXPECT_EQ(component_relations.IntensityRef(1, 1), -1);
  EXPECT_EQ(component_relations.IntensityRef(2, 1), 1);
  EXPECT_EQ(determining_list.intensity_determining_list(1, 1), 1);
  EXPECT_EQ(summary_table.new_component_number(1), 1);
  EXPECT_EQ(summary_table.new_component_number(2), 2);
  EXPECT_TRUE(take_commands().empty());   // not in component mode, nothing applied
}

// Doublets: typing the intensity of a determining doublet shows, in each tied row, its ratio
// times the new value; line 2's position is stored as typed, a splitting as its half.
TEST_F(SummaryApplyTest, DoubletIntensityFollowsAndPositionsAreStored) {
  load_model({{"B1R1", 1.0f},    {"HI1D01T", 0.2f},  {"P01D01Q", 0.35f}, {"P01D01S", 0.3f}, {"S01D01S", 0.25f},
              {"HR1D02S", 0.5f}, {"P01D02Q", 0.5f},  {"P01D02S", 1.0f},  {"S01D02S", 0.3f}, {"HI1D03N", 0.1f},
              {"P01D03N", -0.5f}, {"P02D03N", 0.9f}, {"S01D03N", 0.2f}},
             0, 3, 0);
  component_relations.IntensityRef(1, 2) = -1;
  component_relations.IntensityRef(2, 2) = 1;
  determining_list.intensity_determining_list(1, 2) = 1;
  push_dialog_user(kDoubletSummaryName, [](Dialog& d) {
    EXPECT_EQ(cell_text(d, 1, 2), "    0.100000");
    EXPECT_EQ(cell_text(d, 4, 2), "    0.500000");
    d.user_click(kSummaryMode);
    edit(d, 1, 1, "0.4");
    EXPECT_EQ(cell_text(d, 1, 2), "    0.200000");   // 0.5 x 0.4
    EXPECT_EQ(cell_text(d, 2, 2), "    0.200000");   // both lines alike
    EXPECT_EQ(cell_text(d, 2, 1), "0.4");
    edit(d, 6, 1, "0.8");   // the splitting: half stored
    edit(d, 6, 3, "1.1");   // line 2 of independent lines: as typed
    read_summary_cells(d);
    d.user_click(platform::kIdCancel);
  });
  show_doublet_summary_editor(1);
  EXPECT_FLOAT_EQ(summary_view.view_value(slot_of("HI1D01T")), 0.4f);
  EXPECT_FLOAT_EQ(summary_view.view_value(slot_of("HR1D02S")), 0.5f);   // read-only cells are not read
  EXPECT_FLOAT_EQ(summary_view.view_value(slot_of("P01D01Q")), 0.4f);
  EXPECT_FLOAT_EQ(summary_view.view_value(slot_of("P02D03N")), 1.1f);
}

}  // namespace
}  // namespace pelmar
