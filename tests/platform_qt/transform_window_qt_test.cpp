// Transform in the real main window on a spectrum measured on the channel scale and opened without
// a model: Settings names the data and the calibration file, Compute > Transform rescales it, and
// the view then shows the transformed spectrum on the velocity axis, not the imported channels.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/settings_dialog.h"
#include "common/plot_ranges.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "platform_qt/main_view_fixture.h"
#include "platform_qt/recorded_boxes.h"
#include "resources/model_option_dialogs.h"
#include "support/folder_files.h"

namespace pelmar::platform::qt {
namespace {

class TransformWindowQt : public MainViewWindow {};

TEST_F(TransformWindowQt, AfterTransformOfAMeasuredSpectrumTheViewShowsTheVelocityAxis) {
  for (const char* ext : {".exp", ".cal"})
    std::filesystem::copy_file(testing_support::example("alpha-fe-channels" + std::string(ext)),
                               dir.file(std::string("foil") + ext));
  hooks().message_box = [](const MessageBoxRequest& r) {
    ADD_FAILURE() << r.caption << ": " << r.text;
    return r.buttons == kYesNo ? kIdYes : kIdOk;
  };
  start_active();
  main_window_host()->resize(1200, 800);
  settings_with({{kSetData, dir.file("foil.exp")}, {kSetPar, dir.file("foil.par")}, {kSetCalibration, dir.file("foil.cal")}});
  ASSERT_TRUE(state_flags.experiment_only_mode);
  ClientWidget* client = main_window_host()->client();
  client->update_now();
  // The channels and their counts before.
  EXPECT_GE(plot_ranges.x_min, 0.0f);
  EXPECT_GT(plot_ranges.y_min, 1000.0f);

  ASSERT_TRUE(main_window_host()->menu_action(kCommandTransform)->isEnabled());
  main_window_host()->menu_action(kCommandTransform)->trigger();
  QCoreApplication::processEvents();
  client->update_now();
  client->grab().save(QString::fromStdString(std::string(PELMAR_TEST_OUTPUT) + "/transformed_view.png"));
  EXPECT_EQ(series_files.task_names(1).str(), "foilv");
  EXPECT_TRUE(state_flags.velocity_calibrated);
  EXPECT_EQ(run_state.display_state, kDisplayMain);
  // The painted window spans the velocities of the transformed points (from about -10 to 10 mm/s
  // for this calibration), and its y range is that of the transformed file, not the counts.
  EXPECT_LT(plot_ranges.x_min, -9.0f);
  EXPECT_GT(plot_ranges.x_max, 9.0f);
  EXPECT_LT(plot_ranges.x_max, 12.0f);
  float low = 1e30f, high = -1e30f;
  for (int i = 1; i <= fit_control.point_count; ++i) {
    low = std::min(low, spectrum_points.measured(1, i));
    high = std::max(high, spectrum_points.measured(1, i));
  }
  EXPECT_FLOAT_EQ(plot_ranges.y_min, low);
  EXPECT_FLOAT_EQ(plot_ranges.y_max, high);
  EXPECT_LT(spectrum_points.x(1, 1), 0.0f);
}

// The transformed task's parameter file is the old one's name with "v", with or without a model:
// a model later begun on the velocity spectrum (Model > Background and two clicks) is saved as
// foilv.par, and the channel task's files keep their bytes (an absent foil.par stays absent).  A
// foilv.par already there is named in the question, and No keeps it and writes nothing.
TEST_F(TransformWindowQt, TheTransformedTaskKeepsItsOwnParameterFileWithOrWithoutAModel) {
  struct Case {
    const char* what;
    const char* par_field;   // the parameter file named in Settings
    bool model;              // foil.par exists: the task is opened with its model
    bool earlier;            // foilv.par is there from before (the user answers No)
  };
  const Case cases[] = {
      {"data alone, parameter file named", "foil.par", false, false},
      {"data alone, no parameter file named", "", false, false},
      {"with the model", "foil.par", true, false},
      {"data alone, foilv.par there from before", "foil.par", false, true},
  };
  std::vector<std::string> boxes;
  record_boxes(boxes, kIdNo);
  const std::string earlier_model = "000000              \r\nearlier\r\nB1R1     = 1.000000     + 1.000000         \r\n@\r\n";
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = dir.file("r" + std::to_string(++row));
    std::filesystem::create_directory(folder);
    const auto file = [&folder](const std::string& name) { return folder + "/" + name; };
    for (const char* ext : {".exp", ".cal", ".par"})
      if (c.model || std::string(ext) != ".par")
        std::filesystem::copy_file(testing_support::example("alpha-fe-channels" + std::string(ext)), file(std::string("foil") + ext));
    const std::string exp = testing_support::read_bytes(file("foil.exp"));
    const std::string cal = testing_support::read_bytes(file("foil.cal"));
    const std::string par = c.model ? testing_support::read_bytes(file("foil.par")) : "";
    if (c.earlier) testing_support::write_bytes(file("foilv.par"), earlier_model);
    boxes.clear();

    start_active();
    main_window_host()->resize(1200, 800);
    settings_with({{kSetData, file("foil.exp")},
                   {kSetPar, c.par_field[0] == '\0' ? std::string() : file(c.par_field)},
                   {kSetCalibration, file("foil.cal")}});
    ASSERT_EQ(state_flags.experiment_only_mode, !c.model);
    ASSERT_TRUE(main_window_host()->menu_action(kCommandTransform)->isEnabled());
    main_window_host()->menu_action(kCommandTransform)->trigger();
    settle();
    if (c.earlier) {
      EXPECT_EQ(boxes, (std::vector<std::string>{
                           "Transformation: The file foilv.par stays as it is and no longer matches the new "
                           "data.\n\nWrite foilv.exp beside it?",
                           "Error: Transformation will not be done!"}));
      EXPECT_EQ(series_files.task_names(1).str(), "foil");
      EXPECT_EQ(series_files.par_files(1).str(), file("foil.par"));
      EXPECT_EQ(testing_support::read_bytes(file("foilv.par")), earlier_model);
      EXPECT_FALSE(std::filesystem::exists(file("foilv.exp")));
      EXPECT_FALSE(std::filesystem::exists(file("foil.par")));
      continue;
    }
    EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
    EXPECT_EQ(series_files.task_names(1).str(), "foilv");
    EXPECT_EQ(series_files.par_files(1).str(), file("foilv.par"));

    if (!c.model) {
      // A model begun on the velocity spectrum: the background of two levels, a click on each half.
      EXPECT_FALSE(std::filesystem::exists(file("foilv.par")));
      set_dialog_shown_callback([](RenderedDialog& d) {
        set_dialog_shown_callback({});
        QTest::mouseClick(d.control(resources::kBackgroundShape1 + 2), Qt::LeftButton);
        QTest::mouseClick(d.control(1), Qt::LeftButton);
      });
      ASSERT_TRUE(main_window_host()->menu_action(kCommandBackground)->isEnabled());
      main_window_host()->menu_action(kCommandBackground)->trigger();
      QCoreApplication::processEvents();
      ClientWidget* client = main_window_host()->client();
      QTest::mouseClick(client, Qt::LeftButton, {}, on_spectrum(-8.0f));
      QCoreApplication::processEvents();
      QTest::mouseClick(client, Qt::LeftButton, {}, on_spectrum(8.5f));
      settle();
      EXPECT_FALSE(state_flags.experiment_only_mode);
    }
    EXPECT_EQ(testing_support::read_bytes(file("foilv.par")).substr(0, 22),
              c.model ? "010000              \r\n" : "000000              \r\n");
    EXPECT_EQ(std::filesystem::exists(file("foil.par")), c.model);
    if (c.model) {
      EXPECT_EQ(testing_support::read_bytes(file("foil.par")), par);
    }
    EXPECT_EQ(testing_support::read_bytes(file("foil.exp")), exp);
    EXPECT_EQ(testing_support::read_bytes(file("foil.cal")), cal);
  }
}

// Transform with and without a model into a fitted foilv (its data and parameter files, protocols,
// model description, graph and backup beside them): the question names as overwritten only the
// files the step writes and names the others as staying and no longer matching; No writes
// nothing, and Yes writes those files alone, every other file of the folder keeping its bytes.
TEST_F(TransformWindowQt, IntoAFittedTaskTheQuestionNamesWhatIsReplacedAndWhatStays) {
  struct Case {
    bool model;  // foil.par exists: the task is opened with its model
    int answer;
    const char* question;
    std::vector<std::string> written;  // the files Yes writes
  };
  const char* const with_model =
      "Transformation: At least one of the files foilv.exp, foilv.par exists!\n\nThe files foilv.bak, "
      "foilv.gr, foilv.m, foilv.pr, foilv.pr1 stay as they are and no longer match the new data.\n\nOverwrite them?";
  const char* const without_model =
      "Transformation: File foilv.exp exists!\n\nThe files foilv.par, foilv.bak, foilv.gr, foilv.m, foilv.pr, "
      "foilv.pr1 stay as they are and no longer match the new data.\n\nOverwrite it?";
  const Case cases[] = {
      {false, kIdNo, without_model, {}},
      {false, kIdYes, without_model, {"foilv.exp"}},
      {true, kIdNo, with_model, {}},
      {true, kIdYes, with_model, {"foilv.exp", "foilv.par"}},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model ? "with a model, " : "without a model, ") + (c.answer == kIdYes ? "Yes" : "No"));
    const std::string folder = dir.file("r" + std::to_string(++row));
    std::filesystem::create_directory(folder);
    const auto file = [&folder](const std::string& name) { return folder + "/" + name; };
    for (const char* ext : {".exp", ".cal", ".par"})
      if (c.model || std::string(ext) != ".par")
        std::filesystem::copy_file(testing_support::example("alpha-fe-channels" + std::string(ext)),
                                   file(std::string("foil") + ext));
    for (const char* ext : {".exp", ".par"})
      std::filesystem::copy_file(testing_support::example("alpha-fe" + std::string(ext)), file(std::string("foilv") + ext));
    for (const char* ext : {".m", ".pr", ".pr1", ".gr", ".bak"})
      testing_support::write_bytes(file(std::string("foilv") + ext), std::string("earlier run ") + ext + "\r\n");
    std::vector<std::string> boxes;
    record_boxes(boxes, c.answer);
    start_active();
    main_window_host()->resize(1200, 800);
    settings_with({{kSetData, file("foil.exp")}, {kSetPar, file("foil.par")}, {kSetCalibration, file("foil.cal")}});
    ASSERT_EQ(state_flags.experiment_only_mode, !c.model);
    const auto before = testing_support::folder_files(folder);
    boxes.clear();
    main_window_host()->menu_action(kCommandTransform)->trigger();
    // The files as the step leaves them, before the Zero it posts with a model evaluates the new task.
    auto after = testing_support::folder_files(folder);
    settle();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0], c.question);
    EXPECT_EQ(series_files.task_names(1).str(), c.answer == kIdYes ? "foilv" : "foil");
    for (const std::string& name : c.written) {
      EXPECT_NE(after.at(name), before.at(name)) << name;
      after[name] = before.at(name);
    }
    EXPECT_EQ(after, before);
  }
}

}  // namespace
}  // namespace pelmar::platform::qt
