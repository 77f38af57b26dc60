// Adding a doublet or a sextet in the real main window as a new user does it: an example's data
// with a model of the background alone, evaluated by Zero; Model > Add > doublet (sextet), the
// dialog with the fields left to the mouse, then clicks near the line peaks of the graph.  The
// prompt asks for each next line, and after the last click the parameter file holds the
// component placed at the clicks.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/settings_dialog.h"
#include "common/parameter_table.h"
#include "graphs/handle_positions.h"
#include "platform/frame.h"
#include "platform/qt/dialog_renderer.h"
#include "platform_qt/main_view_fixture.h"
#include "resources/component_dialogs.h"
#include "resources/model_option_dialogs.h"
#include "summary/summary_records.h"

namespace pelmar::platform::qt {
namespace {

class AddComponentWindowQt : public MainViewWindow {
 protected:
  // The example's data with a model of the background alone, opened and evaluated by Zero.
  void open_background_model(const std::string& task) {
    if (task != "alpha-fe") copy_example(task);
    std::ofstream(dir.file(task + ".par"), std::ios::binary)
        << "000000              \r\n" << task << "\r\nB1R1     =0.9980000     + 1.000000         \r\n@\r\n";
    open_and_zero(task);
  }

  // The summary tables that open from now on, by caption, each closed with OK as a user keeps
  // the component just placed.
  std::vector<std::string> tables;
  void keep_with_ok() {
    set_dialog_shown_callback([this](RenderedDialog& d) {
      tables.push_back(d.windowTitle().toStdString());
      rows_shown = summary_table.rows;
      QTest::mouseClick(d.control(platform::kIdOk), Qt::LeftButton);
    });
  }
  int rows_shown = 0;

  // Model > Add `command`: in the dialog that opens, its caption checked, the control `first_click`
  // clicked (none for 0), a width of 0.3 typed into the width field, then OK; the summaries that
  // open from then on are kept with OK.  False when the command was not taken.
  bool add_with_width(int command, const std::string& caption, int width_field, int first_click = 0) {
    set_dialog_shown_callback([caption, width_field, first_click](RenderedDialog& d) {
      set_dialog_shown_callback({});
      EXPECT_EQ(d.windowTitle().toStdString(), caption);
      if (first_click != 0) QTest::mouseClick(d.control(first_click), Qt::LeftButton);
      auto* width = qobject_cast<QLineEdit*>(d.control(width_field));
      if (!found_or_close(d, width)) return;
      width->selectAll();
      QTest::keyClicks(width, "0.3");
      QTest::mouseClick(d.control(1), Qt::LeftButton);
    });
    if (!send_command(command)) return false;
    QCoreApplication::processEvents();
    keep_with_ok();
    return true;
  }

  // Model > Add > sextet with the splitting in tesla and a width of 0.3, the rest left to three
  // clicks on the α-iron lines; the summary that opens is kept with OK.
  void add_sextet_by_clicks() {
    ASSERT_TRUE(add_with_width(123, "Sextet 1", resources::kSextetWidthField, resources::kSextetSplittingTesla));
    ASSERT_EQ(placement_state.clicks_pending, 3);
    EXPECT_EQ(shell_state.prompt_text, "Click on one outer line!   Esc - cancel");

    ClientWidget* client = main_window_host()->client();
    const struct {
      float x;
      const char* prompt;
    } clicks[] = {{-5.25f, "Click on another outer line!   Esc - cancel"},
                  {5.36f, "Click on the 2nd or 5th line!   Esc - cancel"},
                  {-3.05f, nullptr}};
    for (const auto& c : clicks) {
      QTest::mouseClick(client, Qt::LeftButton, {}, on_spectrum(c.x));
      QCoreApplication::processEvents();
      if (c.prompt != nullptr) {
        EXPECT_EQ(shell_state.prompt_text, c.prompt);
      }
    }
    EXPECT_EQ(placement_state.clicks_pending, 0);
  }

  std::string par(const std::string& task) const {
    std::ifstream in(dir.file(task + ".par"), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

TEST_F(AddComponentWindowQt, AddDoubletThenTwoClicksOnTheLinesPlaceIt) {
  open_background_model("snp-doublet");
  ASSERT_TRUE(add_with_width(124, "Doublet 1", resources::kDoubletWidthField));
  ASSERT_EQ(placement_state.clicks_pending, 2);
  EXPECT_EQ(shell_state.prompt_text, "Click on the 1st line!   Esc - cancel");

  ClientWidget* client = main_window_host()->client();
  QTest::mouseClick(client, Qt::LeftButton, {}, on_spectrum(-1.05f));
  QCoreApplication::processEvents();
  EXPECT_EQ(placement_state.clicks_pending, 1);
  EXPECT_EQ(shell_state.prompt_text, "Click on the 2nd line!   Esc - cancel");
  client->update_now();
  client->grab().save(QString::fromStdString(std::string(PELMAR_TEST_OUTPUT) + "/doublet_pick.png"));
  QTest::mouseClick(client, Qt::LeftButton, {}, on_spectrum(0.65f));
  QCoreApplication::processEvents();
  EXPECT_EQ(placement_state.clicks_pending, 0);
  // The redraw after the placement reopens the doublets summary the Add dialog asked for.
  settle();
  EXPECT_EQ(tables, std::vector<std::string>{"Doublets summary: links"});
  EXPECT_EQ(rows_shown, 1);

  const std::string par = this->par("snp-doublet");
  EXPECT_EQ(par.substr(0, 6), "000100");
  for (const char* name : {"HI1D01S", "P01D01S", "P01D01Q", "S01D01S"})
    EXPECT_NE(par.find(name), std::string::npos) << name;
  EXPECT_EQ(par.find("-99999"), std::string::npos);
  // The centre and the half splitting of the two clicks, within a pixel's width.
  const float pixel = (plot_ranges.x_max - plot_ranges.x_min) /
                      static_cast<float>(plot_frame.plot_right - plot_frame.plot_left);
  for (int i = 1; i <= fit_control.param_count; ++i) {
    if (parameter_table.names(i) == "P01D01S") {
      EXPECT_NEAR(parameter_table.values(i, 1), -0.2f, pixel);
    }
    if (parameter_table.names(i) == "P01D01Q") {
      EXPECT_NEAR(parameter_table.values(i, 1), 0.85f, pixel);
    }
  }
}

TEST_F(AddComponentWindowQt, AddSextetInTeslaThenThreeClicksOnTheAlphaIronLinesPlaceIt) {
  open_background_model("alpha-fe");
  add_sextet_by_clicks();
  settle();
  EXPECT_EQ(tables, std::vector<std::string>{"Sextets summary: links"});
  EXPECT_EQ(rows_shown, 1);
  ClientWidget* client = main_window_host()->client();
  client->update_now();
  client->grab().save(QString::fromStdString(std::string(PELMAR_TEST_OUTPUT) + "/sextet_placed.png"));

  const std::string par = this->par("alpha-fe");
  EXPECT_EQ(par.substr(0, 6), "010000");
  for (const char* name : {"HI1S01I", "HP2S01S", "HP3S01S", "P01S01I", "P01S01F", "P01S01Q", "S01S01I"})
    EXPECT_NE(par.find(name), std::string::npos) << name;
  EXPECT_EQ(par.find("-99999"), std::string::npos);
  // The splitting from the outer clicks: (5.36 + 5.25) / 2 / 1.35667 = 3.9103 mm/s, within the
  // width of two pixels.
  const float pixel = (plot_ranges.x_max - plot_ranges.x_min) /
                      static_cast<float>(plot_frame.plot_right - plot_frame.plot_left);
  for (int i = 1; i <= fit_control.param_count; ++i) {
    if (parameter_table.names(i) == "P01S01F") {
      EXPECT_NEAR(parameter_table.values(i, 1), 3.9103f, 2.0f * pixel);
    }
  }
}

// The summary a component of the last task asked for is not the new task's: placing the
// background of a new model opens no table.
TEST_F(AddComponentWindowQt, PlacingTheBackgroundOfANewTaskOpensNoSummaryOfTheLastTask) {
  open_background_model("alpha-fe");
  add_sextet_by_clicks();
  settle();
  ASSERT_EQ(tables, std::vector<std::string>{"Sextets summary: links"});

  std::filesystem::copy_file(dir.file("alpha-fe.exp"), dir.file("second.exp"));
  hooks().message_box = [](const MessageBoxRequest& r) {
    EXPECT_EQ(r.text, "Do you want to clean after the last task?");
    return kIdNo;
  };
  install_settings_command();  // the fixture opened the first task without the dialog
  settings_with({{kSetData, dir.file("second.exp")}, {kSetPar, dir.file("second.par")}, {kSetTime, "600"}});
  ASSERT_TRUE(state_flags.experiment_only_mode);
  tables.clear();
  set_dialog_shown_callback([this](RenderedDialog& d) {
    const std::string title = d.windowTitle().toStdString();
    if (title == "Background") {
      QTest::mouseClick(d.control(resources::kBackgroundShape1), Qt::LeftButton);
      QTest::mouseClick(d.control(1), Qt::LeftButton);
      return;
    }
    tables.push_back(title);
    QTest::mouseClick(d.control(platform::kIdCancel), Qt::LeftButton);
  });
  main_window_host()->menu_action(kCommandBackground)->trigger();
  QCoreApplication::processEvents();
  ASSERT_EQ(placement_state.clicks_pending, 1);
  QTest::mouseClick(main_window_host()->client(), Qt::LeftButton, {}, on_spectrum(-8.0f));
  settle();
  EXPECT_EQ(placement_state.clicks_pending, 0);
  EXPECT_EQ(this->par("second").substr(0, 6), "000000");
  EXPECT_TRUE(tables.empty()) << tables.front();
}

// A singlet placed by one click: the singlets summary opens at the next redraw and shows it;
// OK keeps it in the parameter file and offers Undo.
TEST_F(AddComponentWindowQt, AddSingletThenOneClickPlacesItAndReopensTheSingletsSummary) {
  open_background_model("alpha-fe");
  ASSERT_TRUE(add_with_width(125, "Singlet 1", resources::kSingletWidthField));
  ASSERT_EQ(placement_state.clicks_pending, 1);
  QTest::mouseClick(main_window_host()->client(), Qt::LeftButton, {}, on_spectrum(-5.25f));
  QCoreApplication::processEvents();
  EXPECT_EQ(placement_state.clicks_pending, 0);
  settle();
  EXPECT_EQ(tables, std::vector<std::string>{"Singlets summary: links"});
  EXPECT_EQ(rows_shown, 1);
  EXPECT_EQ(frame_state().menu_state(kCommandUndo) & kMenuGrayed, 0);  // Undo offered

  const std::string par = this->par("alpha-fe");
  EXPECT_EQ(par.substr(0, 6), "000001");
  for (const char* name : {"HI1L01N", "P01L01N", "S01L01N"})
    EXPECT_NE(par.find(name), std::string::npos) << name;
  EXPECT_EQ(par.find("-99999"), std::string::npos);
  // Nothing more opens once the table was closed.
  settle();
  EXPECT_EQ(tables.size(), 1u);
}

}  // namespace
}  // namespace pelmar::platform::qt
