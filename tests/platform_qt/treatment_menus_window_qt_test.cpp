// Split, Levelled and Recalculate chosen from the real main window's menus: the files each one
// writes, checked against values computed here from the files it started from, or every file of
// the folder left byte for byte where the user declines or there is nothing to do; and the
// window's state after (task, caption, display, the model in memory, the menu items, Reverse's).
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/settings_dialog.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "platform/qt/dialog_renderer.h"
#include "platform_qt/main_view_fixture.h"
#include "platform_qt/recorded_boxes.h"
#include "resources/command_ids.h"
#include "resources/files_dialog.h"
#include "resources/title_dialogs.h"
#include "support/folder_files.h"
#include "support/temp_dir.h"

namespace pelmar::platform::qt {
namespace {

using testing_support::folder_files;
using testing_support::read_bytes;
using testing_support::write_bytes;

// The point records of an EXP file: its numbers after the title and marker records, up to the
// end record.
std::vector<std::vector<double>> points_of(const std::string& text) {
  std::vector<std::vector<double>> points;
  std::istringstream in(text);
  std::string line;
  for (int record = 1; std::getline(in, line); ++record) {
    if (record <= 2) continue;
    std::istringstream fields(line);
    std::vector<double> values;
    for (double v = 0; fields >> v;) values.push_back(v);
    if (values.empty() || values[0] == 0) break;
    points.push_back(values);
  }
  return points;
}

// α-iron's data file with its counts `factor` times as high and their weights divided by its
// square: a fit finds a background level near `factor`.
std::string scaled_alpha_fe(const std::string& exp, double factor) {
  std::ostringstream scaled;
  scaled << exp.substr(0, exp.find("\r\n 1\r\n") + 6);
  for (const auto& p : points_of(exp)) {
    char record[80];
    std::snprintf(record, sizeof record, " %d %.5f %.7f %.0f\r\n", static_cast<int>(p[0]), p[1], p[2] * factor,
                  p[3] / (factor * factor));
    scaled << record;
  }
  scaled << " 0\r\n 0\r\n";
  return scaled.str();
}

// The value of a parameter record of a parameter file ("NAME     = value + error ...").
double parameter_value(const std::string& par, const std::string& name) {
  const std::size_t at = par.find("\n" + name);
  if (at == std::string::npos) return NAN;
  return std::stod(par.substr(par.find('=', at) + 1));
}

class TreatmentMenusWindow : public MainViewWindow {
 protected:
  std::vector<std::string> boxes;  // caption: text of every message box, in order
  int answer = kIdYes;             // the answer to every question

  void SetUp() override {
    MainViewWindow::SetUp();
    record_boxes(boxes, [this](const MessageBoxRequest&) { return answer; });
  }
  static bool enabled(int command) { return main_window_host()->menu_action(command)->isEnabled(); }
  static void choose(int command) {
    ASSERT_TRUE(enabled(command)) << command;
    main_window_host()->menu_action(command)->trigger();
    settle();
  }
};

// Split on the 512 channels of the sweep imported through Files: the second half goes to "b" and
// the first to "a", each of 256 points on channels 1..256; the task goes on with the "a" half. A
// half that is there already is written only when the user allows it.
TEST_F(TreatmentMenusWindow, SplitWritesTheHalvesItMayAndGoesOnWithTheFirst) {
  struct Case {
    const char* what;
    std::vector<const char*> there;  // halves there from before (the user answers No)
    bool writes_a, writes_b;
  };
  const Case cases[] = {
      {"no half there", {}, true, true},
      {"the second half there", {"b"}, true, false},
      {"both halves there", {"a", "b"}, false, false},
  };
  answer = kIdNo;
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = dir.file("r" + std::to_string(++row));
    std::filesystem::create_directory(folder);
    const std::string ws5 = folder + "/sweep.ws5";
    std::filesystem::copy_file(std::string(PELMAR_EXAMPLES) + "/alpha-fe-sweep.ws5", ws5);
    for (const char* half : c.there) write_bytes(folder + "/sweep" + half + ".exp", "earlier\r\n");
    start_active();
    main_window_host()->resize(1200, 800);
    set_dialog_shown_callback([&ws5](RenderedDialog& d) {
      if (d.windowTitle() == "Files") {
        auto* text = qobject_cast<QLineEdit*>(d.control(resources::kFilesTextField));
        if (!found_or_close(d, text)) return;
        QTest::mouseClick(text, Qt::LeftButton);
        QTest::keyClicks(text, QString::fromStdString(ws5));
      }
      QTest::mouseClick(d.control(1), Qt::LeftButton);  // Files, then the title as proposed
    });
    choose(kCommandFiles);
    set_dialog_shown_callback({});
    const std::string whole = read_bytes(folder + "/sweep.exp");
    const auto points = points_of(whole);
    ASSERT_EQ(points.size(), 512u);
    const std::string title = whole.substr(5, whole.find("\r\n") - 5);  // after " 512 "
    const auto before = folder_files(folder);
    boxes.clear();

    choose(kCommandSplit);
    std::vector<std::string> questions;
    for (const char* half : {"b", "a"})
      if (std::find(c.there.begin(), c.there.end(), std::string(half)) != c.there.end())
        questions.push_back("M\xC3\xB6ssbauer spectra processing: File " + folder + "/sweep" + half +
                            ".exp exists!\n\nOverwrite them?");
    EXPECT_EQ(boxes, questions);
    auto after = folder_files(folder);
    for (const auto& [half, written, first] : {std::tuple{"a", c.writes_a, 0}, std::tuple{"b", c.writes_b, 256}}) {
      const std::string name = std::string("sweep") + half + ".exp";
      if (!written) {
        EXPECT_EQ(after[name], before.count(name) ? before.at(name) : std::string()) << name;
        continue;
      }
      const std::string text = after[name];
      EXPECT_EQ(text.substr(0, text.find("\r\n")), " 256 " + title + half) << name;
      const auto halves = points_of(text);
      ASSERT_EQ(halves.size(), 256u) << name;
      for (std::size_t i = 0; i < 256; ++i) {
        EXPECT_EQ(halves[i][1], static_cast<double>(i + 1)) << name << " " << i;                              // channel
        EXPECT_EQ(halves[i].back(), points[static_cast<std::size_t>(first) + i].back()) << name << " " << i;  // count
      }
      after.erase(name);
    }
    // Nothing else is written or changed.
    for (const char* half : {"a", "b"}) after.erase(std::string("sweep") + half + ".exp");
    auto unchanged = before;
    for (const char* half : {"a", "b"}) unchanged.erase(std::string("sweep") + half + ".exp");
    EXPECT_EQ(after, unchanged);
    // The task goes on with the first half where it was written; the points shown are halved by
    // every half written.
    EXPECT_EQ(series_files.task_names(1).str(), c.writes_a ? "sweepa" : "sweep");
    EXPECT_EQ(main_window_host()->windowTitle().toStdString(), c.writes_a ? "Task: sweepa" : "Task: sweep");
    EXPECT_EQ(series_files.data_files(1).str(), folder + (c.writes_a ? "/sweepa.exp" : "/sweep.exp"));
    EXPECT_EQ(raw_spectrum.point_count, c.writes_a || c.writes_b ? 256 : 512);
    EXPECT_EQ(run_state.display_state, kDisplayImported);
    destroy_main_window();
  }
}

// A parabola or a line through the middle whose slope a fit has moved away from 0 offers Levelled
// at once (not only after the next Zero); Yes writes the levelled task "l" beside the old one,
// whose files stay as the fit left them; No leaves every file as it was.
TEST_F(TreatmentMenusWindow, LevelledIsOfferedAfterTheFitAndWritesTheLevelledTask) {
  const std::string par = read_bytes(dir.file("alpha-fe.par"));
  const std::string b1 = "B1R1     =0.9980000     + 1.000000     ,   \r\n";
  ASSERT_NE(par.find(b1), std::string::npos);
  std::string sloped = par;
  sloped.replace(par.find(b1), b1.size(),
                 "B1R8     =0.9980000     + 1.000000     ,   \r\nB2       = 0.000000     + 1.000000     ,   \r\n");
  for (const int answered : {kIdNo, kIdYes}) {
    SCOPED_TRACE(answered == kIdYes ? "Yes" : "No");
    for (const char* name : {"slope.par", "slope.pr", "slopel.exp", "slopel.par"}) std::filesystem::remove(dir.file(name));
    write_bytes(dir.file("slope.exp"), read_bytes(dir.file("alpha-fe.exp")));
    write_bytes(dir.file("slope.par"), sloped);
    open_and_zero("slope");
    EXPECT_FALSE(enabled(kCommandLevelled));  // the slope is 0
    compute(false);
    const std::string fitted = read_bytes(dir.file("slope.par"));
    const double slope = parameter_value(fitted, "B2");
    ASSERT_NE(slope, 0.0);
    EXPECT_TRUE(enabled(kCommandLevelled));
    const auto before = folder_files(dir.path());
    boxes.clear();
    answer = answered;
    choose(kCommandLevelled);
    EXPECT_EQ(boxes, std::vector<std::string>{"Question: Really do you want to remove the background slope?"});
    auto after = folder_files(dir.path());
    if (answered == kIdNo) {
      EXPECT_EQ(after, before);
      EXPECT_EQ(series_files.task_names(1).str(), "slope");
      destroy_main_window();
      continue;
    }
    // The old task's files as the fit left them.
    for (const char* name : {"slope.exp", "slope.par"}) EXPECT_EQ(after[name], before.at(name)) << name;
    // Every count less the slope times the distance from the middle of the velocity scale (the
    // middle of its first and last point); velocities and the weights of the data file as they
    // were (not the weights the run divided by the level).
    const auto points = points_of(before.at("slope.exp"));
    const auto levelled = points_of(after["slopel.exp"]);
    ASSERT_EQ(levelled.size(), points.size());
    const double middle = (points.front()[1] + points.back()[1]) / 2.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
      EXPECT_NEAR(levelled[i][1], points[i][1], 1e-6) << i;
      EXPECT_NEAR(levelled[i][2], points[i][2] - slope * (points[i][1] - middle), 2e-7) << i;
      EXPECT_EQ(levelled[i][3], points[i][3]) << i;
    }
    EXPECT_EQ(after["slopel.exp"].substr(0, after["slopel.exp"].find("\r\n")),
              " 512 alpha-Fe foil 25 um, 295 K, 57Fe, velocity scale (synthetic)l");
    // The levelled model: the slope 0 and fixed, the rest as fitted.
    const std::string model = after["slopel.par"];
    EXPECT_EQ(parameter_value(model, "B2"), 0.0);
    EXPECT_EQ(parameter_value(model, "P01S01F"), parameter_value(fitted, "P01S01F"));
    EXPECT_EQ(parameter_table.values(2, 1), 0.0f);
    EXPECT_EQ(parameter_table.errors(2, 1), 0.0f);
    EXPECT_EQ(series_files.task_names(1).str(), "slopel");
    EXPECT_EQ(series_files.data_files(1).str(), dir.file("slopel.exp"));
    EXPECT_EQ(series_files.par_files(1).str(), dir.file("slopel.par"));
    EXPECT_EQ(main_window_host()->windowTitle().toStdString(), "Task: slopel");
    destroy_main_window();
  }
}

// Files of the levelled task that are there already may be the user's own: Levelled asks before
// it writes over each one, as Fold does, and a No writes nothing at all.
TEST_F(TreatmentMenusWindow, LevelledAsksBeforeWritingOverTheFilesOfTheLevelledTask) {
  std::string sloped = read_bytes(dir.file("alpha-fe.par"));
  const std::string b1 = "B1R1     =0.9980000     + 1.000000     ,   \r\n";
  ASSERT_NE(sloped.find(b1), std::string::npos);
  sloped.replace(sloped.find(b1), b1.size(),
                 "B1R8     =0.9980000     + 1.000000     ,   \r\nB2       = 0.000000     + 1.000000     ,   \r\n");
  const std::string own = "the user's own file\r\n";
  struct Case {
    const char* what;
    std::vector<const char*> there;  // the levelled task's files there before
    std::vector<int> answers;        // to the overwrite questions, in turn
    bool writes;
  };
  const Case cases[] = {
      {"the data file there, No", {"slopel.exp"}, {kIdNo}, false},
      {"the parameter file there, No", {"slopel.par"}, {kIdNo}, false},
      {"both there, Yes then No", {"slopel.exp", "slopel.par"}, {kIdYes, kIdNo}, false},
      {"both there, Yes to both", {"slopel.exp", "slopel.par"}, {kIdYes, kIdYes}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [name, bytes] : folder_files(dir.path()))
      if (name.rfind("slope", 0) == 0) std::filesystem::remove(dir.file(name));
    write_bytes(dir.file("slope.exp"), read_bytes(dir.file("alpha-fe.exp")));
    write_bytes(dir.file("slope.par"), sloped);
    for (const char* name : c.there) write_bytes(dir.file(name), own);
    open_and_zero("slope");
    compute(false);
    std::size_t asked = 0;
    record_boxes(boxes, [&](const MessageBoxRequest& r) -> int {
      if (r.text.find("Overwrite it?") == std::string::npos) return kIdYes;
      return asked < c.answers.size() ? c.answers[asked++] : kIdNo;
    });
    const auto before = folder_files(dir.path());
    boxes.clear();
    choose(kCommandLevelled);
    std::vector<std::string> expected{"Question: Really do you want to remove the background slope?"};
    for (std::size_t i = 0; i < c.answers.size(); ++i)
      expected.push_back("M\xC3\xB6ssbauer spectra processing: File " + dir.file(c.there[i]) + " exists!\n\nOverwrite it?");
    EXPECT_EQ(boxes, expected);
    const auto after = folder_files(dir.path());
    if (!c.writes) {
      EXPECT_EQ(testing_support::changed_files(before, after), std::vector<std::string>{});
      EXPECT_EQ(series_files.task_names(1).str(), "slope");
    } else {
      EXPECT_EQ(points_of(after.at("slopel.exp")).size(), points_of(before.at("slope.exp")).size());
      EXPECT_EQ(parameter_value(after.at("slopel.par"), "B2"), 0.0);
      EXPECT_EQ(after.at("slopel.bak"), own);  // the replaced parameter file kept as its backup
      EXPECT_EQ(series_files.task_names(1).str(), "slopel");
    }
    destroy_main_window();
  }
}

// Recalculate divides the counts and the background by the baseline level and multiplies the
// last column by its square, in place; a spectrum in counts (level above 100) is left alone
// without a word; a data file that cannot be written is named and the whole pair kept.
TEST_F(TreatmentMenusWindow, RecalculateRescalesToTheBaselineOrLeavesThePairAsItWas) {
  struct Case {
    const char* what;
    const char* example;
    bool blocked;  // the data file cannot be rewritten
    bool rescaled;
  };
  const Case cases[] = {
      {"level 0.998", "alpha-fe", false, true},
      {"a spectrum in counts", "alpha-fe-counts", false, false},
      {"the data file cannot be written", "alpha-fe", true, false},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = "r" + std::to_string(++row);
    std::filesystem::create_directory(dir.file(folder));
    const std::string task = folder + "/task";
    copy_example(c.example, task);
    open_and_zero(task);
    const float level = parameter_table.values(1, 1);
    if (c.blocked) {  // a folder (not empty) where the new data file would be written
      std::filesystem::create_directory(dir.file(task + ".exp.new"));
      write_bytes(dir.file(task + ".exp.new/kept"), "kept");
    }
    const auto before = folder_files(dir.file(folder));
    boxes.clear();
    choose(kCommandRecalculate);
    std::vector<std::string> messages;
    if (c.blocked)
      messages = {"Error: File " + dir.file(task + ".exp") + " cannot be created! Is a directory.",
                  "Attention!: Recalculation not successful!"};
    EXPECT_EQ(boxes, messages);
    const auto after = folder_files(dir.file(folder));
    if (!c.rescaled) {
      EXPECT_EQ(after, before);
      EXPECT_EQ(parameter_table.values(1, 1), level);
      destroy_main_window();
      continue;
    }
    const double l = parameter_value(before.at("task.par"), "B1R1");
    ASSERT_EQ(l, 0.998);
    const auto points = points_of(before.at("task.exp"));
    const auto rescaled = points_of(after.at("task.exp"));
    ASSERT_EQ(rescaled.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      EXPECT_NEAR(rescaled[i][1], points[i][1], 1e-6) << i;
      EXPECT_NEAR(rescaled[i][2], points[i][2] / l, 2e-7) << i;
      EXPECT_NEAR(rescaled[i][3], points[i][3] * l * l, 1.0) << i;
    }
    EXPECT_NEAR(parameter_value(after.at("task.par"), "B1R1"), 1.0, 1e-6);
    EXPECT_EQ(parameter_value(after.at("task.par"), "P01S01F"), parameter_value(before.at("task.par"), "P01S01F"));
    EXPECT_NEAR(parameter_table.values(1, 1), 1.0f, 1e-6f);
    EXPECT_EQ(run_state.display_state, kDisplayMain);
    // Nothing else written: no backup of either file.
    EXPECT_EQ(after.size(), before.size());
    destroy_main_window();
  }
}

// Settings on a data file alone: Reverse is offered for a file of experimental data, which it
// rewrites, and greyed for the raw WS5 sweep (read by its own reader), as Fold and Split are;
// opening either changes no file of the folder.
TEST_F(TreatmentMenusWindow, ReverseIsOfferedInSettingsOnlyForAFileOfExperimentalData) {
  const std::string folder = dir.file("data");
  std::filesystem::create_directory(folder);
  for (const char* name : {"alpha-fe.exp", "alpha-fe-sweep.ws5"})
    std::filesystem::copy_file(testing_support::example(name), folder + "/" + name);
  const std::pair<const char*, bool> cases[] = {{"alpha-fe.exp", true}, {"alpha-fe-sweep.ws5", false}};
  for (const auto& [data, reversible] : cases) {
    SCOPED_TRACE(data);
    const auto before = folder_files(folder);
    start_active();
    settings_with({{kSetData, folder + "/" + data}, {kSetPar, ""}});
    ASSERT_TRUE(state_flags.experiment_only_mode);
    EXPECT_EQ(enabled(kCommandReverse), reversible);
    EXPECT_FALSE(enabled(kCommandFold));
    EXPECT_FALSE(enabled(kCommandSplit));
    EXPECT_EQ(boxes, std::vector<std::string>{});
    EXPECT_EQ(testing_support::changed_files(before, folder_files(folder)), std::vector<std::string>{});
    destroy_main_window();
  }
}

// After a fit that leaves the level B1 between 1 and 2, Recalculate's reading of the data brings
// the spectrum to level 1 (both files rewritten) and leaves nothing to recalculate: no word, and
// the window, drawn again, shows the points with the curve fitted to them.
TEST_F(TreatmentMenusWindow, RecalculateAfterTheReadBroughtTheLevelToOneKeepsTheFittedPicture) {
  // The fit finds a level near 1.25.
  write_bytes(dir.file("alpha-fe.exp"), scaled_alpha_fe(read_bytes(dir.file("alpha-fe.exp")), 1.25));
  open_and_zero();
  compute(false);
  const auto before = folder_files(dir.path());
  const double level = parameter_value(before.at("alpha-fe.par"), "B1R1");
  ASSERT_GT(level, 1.2);
  ASSERT_LT(level, 1.3);
  // The pixels of the measured points in the window drawn anew: where they lie on the curve.
  const auto drawn_points = [] {
    hooks().invalidate(nullptr, true);
    main_window_host()->client()->update_now();
    const QImage image = main_window_host()->client()->grab().toImage();
    std::vector<std::pair<int, int>> pixels;
    const QRect area = plot_area();
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) == 0x00007Fu) pixels.emplace_back(x, y);  // dark blue
    return pixels;
  };
  const auto fitted = drawn_points();
  ASSERT_GT(fitted.size(), 1000u);
  boxes.clear();

  choose(kCommandRecalculate);
  EXPECT_EQ(boxes, std::vector<std::string>{});
  const auto after = folder_files(dir.path());
  EXPECT_EQ(testing_support::changed_files(before, after), (std::vector<std::string>{"alpha-fe.exp", "alpha-fe.par"}));
  EXPECT_NEAR(parameter_value(after.at("alpha-fe.par"), "B1R1"), 1.0, 1e-6);
  const auto points = points_of(before.at("alpha-fe.exp"));
  const auto rescaled = points_of(after.at("alpha-fe.exp"));
  ASSERT_EQ(rescaled.size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) EXPECT_NEAR(rescaled[i][2], points[i][2] / level, 5e-7) << i;
  EXPECT_TRUE(drawn_points() == fitted);
  destroy_main_window();
}

// After Recalculate the data file holds the counts divided by the level while the points in memory
// stay as read and the model values are those of the fit: Dropped down points and Levelled, which
// write a data file from them, ask for Zero first, before their own question, and leave every file
// as it was.  After Zero they write the spectrum as the data file holds it, beside the model of
// level 1.
TEST_F(TreatmentMenusWindow, AfterRecalculateTheCommandsThatWriteTheDataFromMemoryAskForZeroFirst) {
  struct Case {
    const char* what;
    double factor;  // the fitted level: 1.25 is brought to 1 by Recalculate's read, 2.5 by its division
    int command;
  };
  const Case cases[] = {
      {"Dropped down points after the read's rescaling", 1.25, kCommandDroppedPoints},
      {"Dropped down points after the division", 2.5, kCommandDroppedPoints},
      {"Levelled after the division", 2.5, kCommandLevelled},
  };
  const std::string exp = read_bytes(dir.file("alpha-fe.exp"));
  const std::string par = read_bytes(dir.file("alpha-fe.par"));
  const std::string b1 = "B1R1     =0.9980000     + 1.000000     ,   \r\n";
  ASSERT_NE(par.find(b1), std::string::npos);
  const std::string zero_first =
      "Attention!: The data file was rescaled to the background level 1 after the model was "
      "computed.\n\nPress Zero first.";
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = "z" + std::to_string(++row);
    std::filesystem::create_directory(dir.file(folder));
    const std::string task = folder + "/task";
    std::string model = par;
    if (c.command == kCommandLevelled)  // a line through the middle, whose slope the fit moves
      model.replace(par.find(b1), b1.size(),
                    "B1R8     =0.9980000     + 1.000000     ,   \r\nB2       = 0.000000     + 1.000000     ,   \r\n");
    write_bytes(dir.file(task + ".exp"), scaled_alpha_fe(exp, c.factor));
    write_bytes(dir.file(task + ".par"), model);
    open_and_zero(task);
    compute(false);
    ASSERT_NEAR(parameter_value(read_bytes(dir.file(task + ".par")), c.command == kCommandLevelled ? "B1R8" : "B1R1"),
                c.factor, 0.05 * c.factor);
    boxes.clear();
    choose(kCommandRecalculate);
    EXPECT_EQ(boxes, std::vector<std::string>{});
    const auto recalculated = folder_files(dir.file(folder));
    ASSERT_NE(recalculated.at("task.exp"), scaled_alpha_fe(exp, c.factor));

    answer = kIdYes;
    boxes.clear();
    choose(c.command);
    EXPECT_EQ(boxes, std::vector<std::string>{zero_first});
    EXPECT_EQ(folder_files(dir.file(folder)), recalculated);
    EXPECT_FALSE(state_flags.data_backup_pending);

    // Zero reads the data file and computes the model for it: the command goes on.
    compute(true);
    boxes.clear();
    choose(c.command);
    settle();
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), zero_first), 0);
    const auto after = folder_files(dir.file(folder));
    const auto rescaled = points_of(recalculated.at("task.exp"));
    if (c.command == kCommandLevelled) {
      // The rescaled counts less the rescaled slope times the distance from the middle.
      const double slope = parameter_value(recalculated.at("task.par"), "B2");
      ASSERT_NE(slope, 0.0);
      const auto levelled = points_of(after.at("taskl.exp"));
      ASSERT_EQ(levelled.size(), rescaled.size());
      const double middle = (rescaled.front()[1] + rescaled.back()[1]) / 2.0;
      for (std::size_t i = 0; i < rescaled.size(); ++i)
        EXPECT_NEAR(levelled[i][2], rescaled[i][2] - slope * (rescaled[i][1] - middle), 2e-7) << i;
    } else {
      // Whatever the repair found, the file keeps the level 1 of its model.
      const auto points = points_of(after.at("task.exp"));
      ASSERT_EQ(points.size(), rescaled.size());
      for (std::size_t i = 0; i < points.size(); ++i) EXPECT_NEAR(points[i][2], rescaled[i][2], 0.01) << i;
    }
    destroy_main_window();
  }
}

}  // namespace
}  // namespace pelmar::platform::qt
