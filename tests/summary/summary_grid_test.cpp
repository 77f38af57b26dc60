// The summary tables built headlessly from model fixtures: what each cell of the three kinds
// shows and whether it is editable, the bands, the colours, the buttons of a table opened at the
// start of a run, the rebuild after a change of relations, and the help texts.
#include <gtest/gtest.h>

#include <string>

#include "components/determining_table.h"
#include "summary/summary_grid.h"
#include "summary/summary_rebuild.h"
#include "summary/summary_tables.h"
#include "summary_fixture.h"

namespace pelmar {
namespace {

using namespace testing_support;
using platform::Dialog;
using platform::push_dialog_user;

class SummaryGridTest : public ::testing::Test {
 protected:
  void TearDown() override {
    restore_summary_state();
  }

  // Sextet 1 determines the intensity of sextet 2 (ratio 0.5) and has a quadrupole shift; sextet
  // 2 has two widths and determines the widths of sextet 3, which has none of its own.
  static void load_three_sextets(float intensity1 = 0.2f) {
    load_model({{"B1R1", 1.0f},        {"HI1S01J", intensity1}, {"HP2S01S", 0.6f},  {"HP3S01S", 0.3f},
                {"P01S01F", 3.9f},     {"P01S01I", 0.27f},      {"P01S01Q", 0.1f},  {"S01S01I", 0.3f},
                {"HR1S02I", 0.5f},     {"HP2S02S", 0.7f},       {"HP3S02S", 0.35f}, {"P01S02F", 5.4f},
                {"P01S02I", 0.66f},    {"S01S02T", 0.36f, 0.0f}, {"S02S02J", 0.4f}, {"HI1S03I", 0.05f},
                {"HP2S03S", 0.65f},    {"HP3S03S", 0.32f},      {"P01S03F", 4.1f},  {"P01S03I", 0.1f}},
               3, 0, 0);
    component_relations.IntensityRef(1, 1) = -1;
    component_relations.IntensityRef(2, 1) = 1;
    component_relations.WidthRef(2, 1) = -1;
    component_relations.WidthRef(3, 1) = 2;
    determining_list.intensity_determining_list(1, 1) = 1;
    determining_list.width_determining_list(1, 1) = 2;
  }
};

TEST_F(SummaryGridTest, SextetCellsShowOwnDerivedAndDeterminersValues) {
  load_three_sextets();
  push_dialog_user(kSextetSummaryName, [](Dialog& d) {
    EXPECT_EQ(d.caption(), "Sextets summary: links");
    struct Expect {
      int column, row;
      const char* text;
      bool read_only;
    };
    // Column 5: the splitting of 3.9 mm/s as the hyperfine induction in tesla.
    const Expect cells[] = {
        {1, 1, "    0.200000", false},
        {3, 1, "    0.270000", false},
        {4, 1, "    0.200000", false},
        {5, 1, "   32.868526", false},
        {6, 1, "    0.600000", false},
        {8, 1, "    0.300000", false},
        {9, 1, "    0.300000", true},  // one width for all lines
        {1, 2, "    0.100000", true},  // 0.5 of sextet 1's 0.2
        {2, 2, "    0.500000", false},
        {4, 2, "    0.000000", true},  // no quadrupole shift
        {8, 2, "    0.360000", false},
        {9, 2, "    0.400000", false},
        {1, 3, "    0.050000", false},
        {8, 3, "    0.360000", true},
        {9, 3, "    0.400000", true},
    };
    for (const Expect& e : cells) {
      EXPECT_EQ(cell_text(d, e.column, e.row), e.text) << "row " << e.row << " column " << e.column;
      EXPECT_EQ(read_only(e.column, e.row), e.read_only) << "row " << e.row << " column " << e.column;
    }
    EXPECT_EQ(summary_table.cell(2, 1), 0);   // the determiner has no ratio cell
    EXPECT_EQ(summary_table.cell(2, 3), 0);
    EXPECT_EQ(summary_table.cell(10, 1), 0);  // no distribution
    EXPECT_EQ(d.find(summary_table.head(1))->text, "Intensity absolute");
    EXPECT_EQ(d.find(summary_table.number_box(2))->text, " 2");
    // Bands: above row 1 (relations exist), above row 2 (a width determiner), above row 3 (after
    // the last row tied in intensity), and the line below row 3.
    EXPECT_EQ(summary_table.separator_y(1), 44);
    EXPECT_EQ(summary_table.separator_y(2), 68);
    EXPECT_EQ(summary_table.separator_y(3), 92);
    EXPECT_EQ(summary_table.separator_y(4), 116);
    EXPECT_EQ(summary_table.separator_y(5), 0);
    d.user_click(platform::kIdCancel);
  });
  EXPECT_EQ(show_sextet_summary_editor(1), 0);
}

TEST_F(SummaryGridTest, SplittingInTeslaUsesTheSinglePrecisionFactorOfTheIsotope) {
  struct Case {
    const char* name;
    const char* text;
  };
  // 3.9f × 8.427827f = 32.868526 (57Fe), 3.9f × 1.2074f = 4.708860 (119Sn).
  for (const Case c : {Case{"P01S01F", "   32.868526"}, Case{"P01S01C", "    4.708860"}}) {
    load_model({{"B1R1", 1.0f}, {"HI1S01I", 0.2f}, {c.name, 3.9f}, {"P01S01I", 0.0f}, {"S01S01I", 0.3f}}, 1, 0, 0);
    summary_units.tesla_field_display = true;
    push_dialog_user(kSextetSummaryName, [&c](Dialog& d) {
      EXPECT_EQ(cell_text(d, 5, 1), c.text) << c.name;
      EXPECT_EQ(d.find(summary_table.head(5))->text, "Hyperfine induct. [T]");
      // No intensity determiner: the ratio column is not laid out and column 3 moves left.
      EXPECT_EQ(summary_table.head(2), 0);
      const platform::ControlTemplate* shift = nullptr;
      for (const auto& t : d.dialog_template().controls)
        if (t.id == summary_table.cell(3, 1)) shift = &t;
      ASSERT_NE(shift, nullptr);
      EXPECT_EQ(shift->x, summary_table.layout.column_pitch + summary_table.layout.table_left);
      d.user_click(platform::kIdCancel);
    });
    show_sextet_summary_editor(1);
  }
}

// The head of the splitting column says what the column holds: the induction in mm/s or tesla on
// a velocity scale, the magnetic splitting in channels on a channel scale (whatever the tesla
// choice left from a calibrated spectrum); the determining-sextet table heads it alike.
TEST_F(SummaryGridTest, TheSplittingHeadSaysWhatTheColumnHolds) {
  struct Case {
    bool calibrated, tesla;
    const char* head;
    const char* determining_head;
    const char* text;
  };
  const Case cases[] = {
      {true, false, "Hyperfine induction", "Hyperfine induction", "    3.900000"},
      {true, true, "Hyperfine induct. [T]", "Hyperfine induction", "   32.868526"},
      {false, false, "Magnetic spl.", "Magnetic spl.", "      3.9000"},
      {false, true, "Magnetic spl.", "Magnetic spl.", "      3.9000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head + std::string(c.tesla ? ", tesla" : ""));
    load_model({{"B1R1", 1.0f}, {"HI1S01I", 0.2f}, {"P01S01F", 3.9f}, {"P01S01I", 0.0f}, {"S01S01I", 0.3f}}, 1, 0, 0);
    state_flags.velocity_calibrated = c.calibrated;
    component_flags.splitting_in_tesla = c.tesla;
    summary_units.tesla_field_display = c.tesla;
    push_dialog_user(kSextetSummaryName, [&c](Dialog& d) {
      EXPECT_EQ(d.find(summary_table.head(5))->text, c.head);
      EXPECT_EQ(cell_text(d, 5, 1), c.text);
      d.user_click(platform::kIdCancel);
    });
    show_sextet_summary_editor(1);
    int heads = 0;
    for (const auto& control : determining_kind_template(kKindSextet, 1, 'H').controls)
      heads += control.text == c.determining_head;
    EXPECT_EQ(heads, 1);
  }
}

TEST_F(SummaryGridTest, ColoursTellDeterminersDerivedFreeAndFixed) {
  load_three_sextets();
  push_dialog_user(kSextetSummaryName, [](Dialog& d) {
    auto colours = [&d](int c, int i) {
      const platform::ControlState* s = cell_control(d, c, i);
      return std::pair{s->background, s->text_colour};
    };
    EXPECT_EQ(colours(1, 1), std::pair(kLightCyan, kRed));     // determines intensities, free
    EXPECT_EQ(colours(1, 2), std::pair(kMenuColour, kGreyText));   // derived
    EXPECT_EQ(colours(2, 2), std::pair(kWhite, kRed));         // the ratio column is never cyan
    EXPECT_EQ(colours(8, 2), std::pair(kLightCyan, kBlack));   // determines widths, fixed
    EXPECT_EQ(colours(1, 3), std::pair(kWhite, kRed));
    // Heads 5 and 10 switch units in mm/s: blue on the menu colour; the number boxes take the
    // colour of their band.
    EXPECT_EQ(d.find(summary_table.head(5))->text_colour, 0xFF0000u);
    EXPECT_EQ(d.find(summary_table.number_box(1))->background, 0xB2B2B2u);
    EXPECT_EQ(d.find(summary_table.number_box(2))->background, 0xE5E5E5u);
    d.user_click(platform::kIdCancel);
  });
  show_sextet_summary_editor(1);
}

// Distribution sextet 3 of 5; sextets 1 and 2 have common widths.  The rebuild ties rows inside
// the first block only: rows 3 to 5 keep their own widths.
TEST_F(SummaryGridTest, CommonWidthsStayInsideTheFirstBlock) {
  load_model({{"B1R1", 1.0f},     {"HI1S01I", 0.1f},  {"HP2S01S", 0.6f},  {"HP3S01S", 0.3f},  {"P01S01F", 5.8f},
              {"P01S01I", 0.3f},  {"S01S01J", 0.3f},  {"HI1S02I", 0.1f},  {"HP2S02S", 0.6f},  {"HP3S02S", 0.3f},
              {"P01S02F", 5.4f},  {"P01S02I", 0.6f},  {"DK1S03F", 0.0f},  {"DK1S03I", 0.0f},  {"DS1S03I", 0.5f},
              {"HI1S03I", 0.1f},  {"HP2S03S", 0.6f},  {"HP3S03S", 0.3f},  {"P01S03F", 4.0f},  {"P01S03I", 0.4f},
              {"S01S03I", 0.31f}, {"DS1S04I", 0.6f},  {"HI1S04I", 0.1f},  {"HP2S04S", 0.6f},  {"HP3S04S", 0.3f},
              {"P01S04F", 3.0f},  {"P01S04I", 0.4f},  {"S01S04I", 0.32f}, {"DS1S05I", 0.7f},  {"HI1S05I", 0.1f},
              {"HP2S05S", 0.6f},  {"HP3S05S", 0.3f},  {"P01S05F", 2.0f},  {"P01S05I", 0.4f},  {"S01S05I", 0.33f}},
             5, 0, 0);
  component_relations.WidthRef(1, 1) = -1;
  component_relations.WidthRef(2, 1) = 1;
  determining_list.width_determining_list(1, 1) = 1;
  distribution_fields.distribution_sextet = 3;
  push_dialog_user(kSextetSummaryName, [](Dialog& d) {
    EXPECT_EQ(summary_table.block_last, 2);
    EXPECT_TRUE(component_flags.width_link_mode);
    EXPECT_EQ(d.find(kSummaryWidths)->text, "Individ. w.");
    EXPECT_EQ(summary_table.cell(10, 2), 0);
    EXPECT_EQ(cell_text(d, 10, 3), "    0.500000");
    rebuild_summary_grid(d);
    for (int i = 3; i <= 5; ++i) {
      EXPECT_EQ(component_relations.WidthRef(i, 1), 0) << i;
      EXPECT_FALSE(read_only(8, i)) << i;
    }
    EXPECT_EQ(component_relations.WidthRef(1, 1), -1);
    EXPECT_EQ(component_relations.WidthRef(2, 1), 1);
    EXPECT_TRUE(read_only(8, 2));
    EXPECT_EQ(cell_text(d, 8, 2), "    0.300000");
    EXPECT_EQ(cell_text(d, 10, 5), "    0.700000");
    d.user_click(platform::kIdCancel);
  });
  show_sextet_summary_editor(1);
}

// A determiner of intensity 0: the tied row's ratio shows 0 after a rebuild (no division).
TEST_F(SummaryGridTest, RatioToADeterminerOfIntensityZeroShowsZero) {
  load_three_sextets(0.0f);
  push_dialog_user(kSextetSummaryName, [](Dialog& d) {
    rebuild_summary_grid(d);
    EXPECT_EQ(cell_text(d, 2, 2), "    0.000000");
    EXPECT_EQ(cell_text(d, 1, 2), "    0.000000");
    d.user_click(platform::kIdCancel);
  });
  show_sextet_summary_editor(1);
}

TEST_F(SummaryGridTest, DoubletAndSingletCells) {
  load_model({{"B1R1", 1.0f},    {"HI1D01S", 0.1f},  {"P01D01Q", 0.35f}, {"P01D01S", 0.3f}, {"S01D01S", 0.25f},
              {"HI1D02N", 0.08f}, {"P01D02N", -0.2f}, {"P02D02N", 0.9f},  {"S01D02N", 0.2f}, {"S02D02N", 0.3f},
              {"HI1L01N", 0.04f}, {"P01L01N", 1.5f},  {"S01L01N", 0.5f}},
             0, 2, 1);
  state_flags.velocity_calibrated = false;   // positions with four decimals
  push_dialog_user(kDoubletSummaryName, [](Dialog& d) {
    EXPECT_EQ(d.caption(), "Doublets summary: links");
    EXPECT_EQ(cell_text(d, 2, 1), "    0.100000");   // equal lines: intensity 1, read-only
    EXPECT_TRUE(read_only(2, 1));
    EXPECT_EQ(cell_text(d, 5, 1), "      0.3000");
    EXPECT_EQ(cell_text(d, 6, 1), "      0.7000");   // twice the stored half splitting
    EXPECT_EQ(cell_text(d, 8, 1), "    0.250000");   // one width for both lines
    EXPECT_TRUE(read_only(8, 1));
    EXPECT_EQ(cell_text(d, 6, 2), "      0.9000");   // the position of line 2
    EXPECT_EQ(cell_text(d, 8, 2), "    0.300000");
    EXPECT_FALSE(read_only(8, 2));
    EXPECT_EQ(summary_table.cell(3, 1), 0);   // no ratio parameter: no column 3
    EXPECT_EQ(summary_table.head(3), 0);
    d.user_click(platform::kIdCancel);
  });
  show_doublet_summary_editor(1);
  push_dialog_user(kSingletSummaryName, [](Dialog& d) {
    EXPECT_EQ(d.caption(), "Singlets summary: links");
    EXPECT_EQ(cell_text(d, 1, 1), "    0.040000");
    EXPECT_EQ(cell_text(d, 3, 1), "      1.5000");
    EXPECT_EQ(cell_text(d, 4, 1), "    0.500000");
    EXPECT_FALSE(d.is_enabled(kSummaryWidths));   // one singlet
    EXPECT_EQ(d.find(kSummaryWidths)->text, "Common w.");
    d.user_click(platform::kIdCancel);
  });
  show_singlet_summary_editor(1);
}

TEST_F(SummaryGridTest, OpenedAtTheStartOfARunTheTableOnlyShows) {
  load_three_sextets();
  applied_flag(1) = true;
  push_dialog_user(kSextetSummaryName, [](Dialog& d) {
    EXPECT_EQ(d.caption(), "Sextets summary: links");
    for (int id : {kSummaryApply, kSummaryMode, kSummaryWidths, kSummaryRatios})
      EXPECT_FALSE(d.is_enabled(id)) << id;
    EXPECT_TRUE(d.is_enabled(platform::kIdOk));
    EXPECT_TRUE(d.is_enabled(platform::kIdCancel));
    EXPECT_FALSE(summary_table.link_column_intensity);
    d.user_click(platform::kIdCancel);
  });
  show_sextet_summary_editor(1);
}

TEST_F(SummaryGridTest, HelpTextsOfButtonsAndHeads) {
  load_three_sextets();
  std::vector<std::string> shown;
  platform::hooks().help_popup = [&shown](std::string_view text, platform::Point) {
    shown.emplace_back(text);
    return 1;
  };
  push_dialog_user(kSextetSummaryName, [](Dialog& d) {
    d.user_help(kSummaryApply, {});
    d.user_help(summary_table.head(5), {});
    d.user_help(summary_table.head(3), {});
    d.user_help(std::abs(summary_table.cell(1, 1)), {});   // a cell: nothing
    d.user_help(summary_table.number_box(1), {});         // a number box: nothing
    d.user_help(platform::kIdCancel, {});
    d.user_click(platform::kIdCancel);
  });
  show_sextet_summary_editor(1);
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0].rfind("It makes the same changes as the \u201cOK\u201d button; however,", 0), 0u) << shown[0];
  EXPECT_EQ(shown[1], "Switches between values expressed in mm/s units and Tesla units.");
  EXPECT_EQ(shown[2], "No help subject is associated with this item.");
  EXPECT_EQ(shown[3], "Closes this dialogue window without saving the realized changes.");
}

}  // namespace
}  // namespace pelmar
