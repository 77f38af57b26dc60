// The main window's painting by display state, on the headless window's recording surface: the
// start screen, the status strip of the transient states, the main view with its backup
// question asked after the paint, and the handle markers over saved squares.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/app_fixture.h"
#include "app/shell_state.h"
#include "app/start_up.h"
#include "app/window_painting.h"
#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/plot_ranges.h"
#include "common/repaint.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "fit/model_value.h"
#include "graphs/handle_positions.h"
#include "graphs/marker_squares.h"
#include "graphs/plot_coordinates.h"
#include "graphs/series_overview.h"
#include "platform/frame.h"
#include "platform/headless_window.h"
#include "platform/hooks.h"
#include "resources/command_ids.h"
#include "support/scripted_boxes.h"

namespace pelmar {
namespace {

using platform::DrawOp;

class WindowPainting : public AppStart {
 protected:
  void SetUp() override {
    AppStart::SetUp();
    platform::reset_hooks();
    ASSERT_EQ(start_up({}), 1);
    fit_control.stop_code = 0;
    fit_control.point_count = 8;
    state_flags.component_mode = false;
    state_flags.modify_mode = false;
    state_flags.experiment_only_mode = true;
    series_files.titles(1) = "sample";
    platform::hooks().invalidate(nullptr, true);
    platform::hooks().update_now();   // the first paint lays the window out
    surface().clear();
  }
  void TearDown() override {
    platform::reset_hooks();
    AppStart::TearDown();
  }
  platform::RecordingCanvas& surface() { return platform::headless_surface(); }
  platform::Point status_position() const {
    return {18 * ui_handles.char_width, ui_handles.status_line_top - ui_handles.line_height / 2};
  }
};

TEST_F(WindowPainting, TheTransientStatesDrawOneLineIntoTheStripAndFallBackToTheMainView) {
  const struct {
    int state;
    int stop_code;
    bool component_mode;
    const char* text;   // nullptr: no line
    platform::Colour colour;
  } cases[] = {
      {3, 1, false, "Stopped due to test of parameter R.", kStopReasonColour},
      {3, 12, false, "Stopped.", kStopReasonColour},
      {3, 10, false, "Stopped due to zero approximation restriction.", kStopReasonColour},
      {3, 10, true, nullptr, 0},
      {4, 0, false, kSingularMatrixText, kMessageColour},
      {5, 0, false, "Click on the position of the line", kMessageColour},
  };
  shell_state.prompt_text = "Click on the position of the line";
  for (const auto& c : cases) {
    surface().clear();
    fit_control.stop_code = c.stop_code;
    state_flags.component_mode = c.component_mode;
    platform::frame_state().set_button_enabled(200, true);
    platform::frame_state().set_button_enabled(201, false);
    repaint_status_strip(c.state);
    const auto erased = surface().of_kind(DrawOp::Kind::Erase);
    ASSERT_EQ(erased.size(), 1u);
    EXPECT_EQ(erased[0].rect, status_strip_rect()) << "only the strip is painted";
    const auto texts = surface().of_kind(DrawOp::Kind::Text);
    if (c.text == nullptr) {
      EXPECT_TRUE(texts.empty());
    } else {
      ASSERT_EQ(texts.size(), 1u) << c.text;
      EXPECT_EQ(texts[0].text, c.text);
      EXPECT_EQ(texts[0].text_colour, c.colour);
      EXPECT_EQ(texts[0].points[0], status_position());
    }
    EXPECT_EQ(run_state.display_state, kDisplayMain);
    if (c.state == 3) {
      EXPECT_FALSE(platform::frame_state().button_enabled(200));   // STOP
      EXPECT_TRUE(platform::frame_state().button_enabled(204));    // Zero
      EXPECT_EQ(platform::frame_state().button_enabled(201), c.stop_code == 10);
    }
  }
  // The strip lies between the left end and the push buttons, one line high at the status line.
  EXPECT_EQ(status_strip_rect(), (platform::Rect{15 * 7, 752 - 8, 1024 - 35 * 7, 752 - 8 + 16}));
}

// In a narrow window a status line stops before the leftmost push button (54 characters from
// the right edge), shortened with "..."; a wide window shows it whole.
TEST_F(WindowPainting, TheStatusLineKeepsClearOfThePushButtons) {
  const std::string text = kSingularMatrixText;   // 53 characters
  const struct {
    int width;
    std::string shown;
  } cases[] = {
      {1024, text},
      {(18 + 53 + 55) * 7, text},
      {(18 + 30 + 55) * 7, "The normal equations matrix..."},   // 30 characters
      {(18 + 2 + 55) * 7, ""},
  };
  for (const auto& c : cases) {
    platform::hooks().client_rect = [&c] { return platform::Rect{0, 0, c.width, 600}; };
    platform::hooks().invalidate(nullptr, true);
    platform::hooks().update_now();   // the first paint at a new size lays the window out
    surface().clear();
    repaint_status_strip(4);
    std::string shown;
    for (const DrawOp& t : surface().of_kind(DrawOp::Kind::Text))
      if (t.points[0] == status_position()) shown = t.text;
    EXPECT_EQ(shown, c.shown) << c.width;
    EXPECT_LE(18 * 7 + surface().text_width(shown), c.width - 54 * 7) << c.width;
  }
}

TEST_F(WindowPainting, TheStartScreenIsGreenWithoutAPictureAndGreysTheSeriesCommands) {
  platform::frame_state().set_menu_enabled(146, true);
  run_state.display_state = 1;
  platform::hooks().invalidate(nullptr, true);
  platform::hooks().update_now();
  const auto fills = surface().of_kind(DrawOp::Kind::Fill);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].fill, kStartBackground);
  EXPECT_EQ(fills[0].rect, (platform::Rect{0, 0, 1024, 768}));
  const auto texts = surface().of_kind(DrawOp::Kind::Text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, start_screen_line());
  EXPECT_EQ(texts[0].points[0], (platform::Point{28, 32}));   // 4 characters, 2 lines
  EXPECT_EQ(texts[1].points[0], (platform::Point{28, 768 - 22 - 80}));
  for (const DrawOp& t : texts) {
    EXPECT_EQ(t.text_colour, kStartTextColour);
    EXPECT_EQ(t.background_mode, platform::kTransparent);
  }
  EXPECT_EQ(surface().background_mode(), platform::kOpaque);   // restored
  EXPECT_EQ(platform::frame_state().menu_state(146) & platform::kMenuGrayed, platform::kMenuGrayed);
  EXPECT_EQ(platform::frame_state().menu_state(156) & platform::kMenuGrayed, platform::kMenuGrayed);
  EXPECT_EQ(run_state.display_state, 1);
}

// The start screen with a task (state 1) enables Edit when the settings name an existing
// parameter file, and only a plain file: a pipe does not hang it, a folder or a missing file
// leaves Edit disabled; the start screen without a task (state 0) never enables it.
TEST_F(WindowPainting, TheStartScreenOffersEditForAnExistingParameterFile) {
  const std::string fifo = dir.file("pipe.par");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(dir.file("folder.par"));
  std::ofstream(dir.file("task.par")) << "000000\r\n";
  const struct {
    int state;
    std::string par;
    bool edit;
  } cases[] = {{1, dir.file("task.par"), true}, {1, fifo, false}, {1, dir.file("folder.par"), false}, {1, dir.file("none.par"), false}, {0, dir.file("task.par"), false}};
  for (const auto& c : cases) {
    run_state.display_state = c.state;
    platform::frame_state().add_button(kCommandEdit, "Edit", {}, false);
    series_files.par_files(1) = c.par;
    platform::hooks().invalidate(nullptr, true);
    platform::hooks().update_now();
    EXPECT_EQ(platform::frame_state().button_enabled(kCommandEdit), c.edit) << c.state << " " << c.par;
  }
}

TEST_F(WindowPainting, TheStartPictureCoversTheAreaBelowTheToolbarCutAtTwoSides) {
  // Client 1024 × 768, toolbar 22: the area is 1024 × 746.
  const struct {
    int width, height;
    platform::Rect target;
  } cases[] = {
      {2000, 1000, {(1024 - 1492) / 2, 22, (1024 - 1492) / 2 + 1492, 22 + 746}},   // wider: cut left and right
      {1000, 1000, {0, (746 - 1024) / 2 + 22, 1024, (746 - 1024) / 2 + 22 + 1024}},   // taller: cut top and bottom
  };
  ui_handles.start_bitmap_loaded = true;
  run_state.display_state = 0;
  for (const auto& c : cases) {
    surface().clear();
    platform::hooks().picture_size = [&c](int) { return platform::Point{c.width, c.height}; };
    platform::hooks().invalidate(nullptr, true);
    platform::hooks().update_now();
    const auto pictures = surface().of_kind(DrawOp::Kind::Picture);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].rect, c.target) << c.width << "x" << c.height;
    EXPECT_TRUE(surface().of_kind(DrawOp::Kind::Fill).empty());
    EXPECT_EQ(surface().texts_containing(start_screen_line()).at(0).points[0].y, 746 - 7 * 16);
  }
}

TEST_F(WindowPainting, TheRawViewDrawsTheImportedSpectrumWithoutTheLevelBar) {
  platform::frame_state().add_button(207, "100%", {}, true);   // left by Modify mode
  raw_spectrum.point_count = 3;
  for (int i = 1; i <= 3; ++i) {
    raw_spectrum.x(i) = static_cast<float>(i);
    raw_spectrum.y(i) = static_cast<float>(100 - i);
  }
  run_state.display_state = kDisplayImported;
  platform::hooks().invalidate(nullptr, true);
  platform::hooks().update_now();
  EXPECT_FALSE(platform::frame_state().has_button(207));
  EXPECT_EQ(surface().texts_containing("Measurement: sample").size(), 1u);
  EXPECT_EQ(surface().of_kind(platform::DrawOp::Kind::Rectangle).size(), 3u);
  EXPECT_EQ(run_state.display_state, kDisplayImported);   // the view stays until a command changes it
  EXPECT_EQ((platform::frame_state().menu_state(101) & platform::kMenuGrayed), 0);   // Print
}

TEST_F(WindowPainting, TheSeriesSummaryCommandShowsATileASpectrumWithoutTheLevelBar) {
  platform::frame_state().add_button(207, "100%", {}, true);   // left by Modify mode
  state_flags.modify_mode = true;
  fit_control.spectrum_count = 3;
  fit_control.point_count = 2;
  for (int k = 1; k <= 3; ++k) {
    series_files.titles(k) = "member " + std::to_string(k);
    for (int j = 1; j <= 2; ++j) {
      spectrum_points.x(k, j) = static_cast<float>(j);
      spectrum_points.measured(k, j) = spectrum_points.model(k, j) = static_cast<float>(j + k);
    }
  }
  ASSERT_TRUE(run_command(146));
  EXPECT_EQ(run_state.display_state, kDisplaySeriesSummary);
  EXPECT_FALSE(platform::frame_state().has_button(207));
  EXPECT_FALSE(state_flags.modify_mode);
  EXPECT_EQ(surface().texts_containing("member ").size(), 3u);
  EXPECT_EQ(surface().of_kind(platform::DrawOp::Kind::Polyline).size(), 3u);
  fit_control.spectrum_count = 1;
}

TEST_F(WindowPainting, TheBackupQuestionWaitsForTheLoopAndAFailedCopySaysSo) {
  const std::string data = dir.file("task.exp");
  std::ofstream(data) << "repaired";
  series_files.data_files(1) = data;
  series_files.data_folder = dir.path().string() + "/";
  series_files.task_names(1) = "task";
  fit_control.stop_code = 3;
  state_flags.experiment_only_mode = false;
  int command = 0;

  // One scripted user for the whole test: a box shown while no answer is expected (inside a
  // paint) fails it.
  testing_support::ScriptedBoxes boxes;

  // No backup file: the copy fails, the message names the data file, and nothing is posted.
  state_flags.data_backup_pending = true;
  repaint_main_window();
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_FALSE(state_flags.data_backup_pending);
  EXPECT_EQ(surface().texts_containing("Stopped due to object. function test.").size(), 1u);
  boxes.expect("Question", "Continue?\nBackup in the file task.bkd.", platform::kIdNo)
      .expect("Error", "Error in file " + data);
  run_work_after_paint();
  EXPECT_EQ(boxes.shown().size(), 2u);
  EXPECT_FALSE(platform::take_posted_command(command));

  // With the backup: it replaces the data file, Zero and Fitting are enabled and Zero is posted.
  std::ofstream(dir.file("task.bkd")) << "original";
  state_flags.data_backup_pending = true;
  repaint_main_window();
  EXPECT_EQ(boxes.shown().size(), 2u);
  boxes.expect("Question", "Continue?", platform::kIdNo);
  run_work_after_paint();
  std::ifstream in(data);
  std::string content;
  in >> content;
  EXPECT_EQ(content, "original");
  ASSERT_TRUE(platform::take_posted_command(command));
  EXPECT_EQ(command, 204);
  EXPECT_TRUE(platform::frame_state().button_enabled(204));
  EXPECT_TRUE(platform::frame_state().button_enabled(201));

  // Yes keeps the data; a second paint asks nothing.
  state_flags.data_backup_pending = true;
  repaint_main_window();
  boxes.expect("Question", "Continue?", platform::kIdYes);
  run_work_after_paint();
  repaint_main_window();
  run_work_after_paint();
  EXPECT_EQ(boxes.shown().size(), 4u);
  EXPECT_FALSE(platform::take_posted_command(command));
}

// No to the backup question while another program holds the data file, and the wait given up:
// the repaired file stays, the same file on the disk, and nothing is posted.
TEST_F(WindowPainting, NoToTheBackupQuestionWithTheDataFileHeldWritesNothing) {
  const std::string data = dir.file("task.exp");
  testing_support::write_bytes(data, "repaired\r\n");
  testing_support::write_bytes(dir.file("task.bkd"), "original\r\n");
  series_files.data_files(1) = data;
  series_files.data_folder = dir.path().string() + "/";
  series_files.task_names(1) = "task";
  fit_control.stop_code = 3;
  state_flags.experiment_only_mode = false;
  struct stat before {};
  ASSERT_EQ(::stat(data.c_str(), &before), 0);
  const int holder = ::open(data.c_str(), O_RDONLY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  {
    testing_support::ScriptedBoxes boxes;
    state_flags.data_backup_pending = true;
    repaint_main_window();
    boxes.expect("Question", "Continue?\nBackup in the file task.bkd.", platform::kIdNo)
        .expect("Error", data + " is in use by another application!", platform::kIdCancel);
    run_work_after_paint();
    EXPECT_EQ(boxes.shown().size(), 2u);
  }
  ::close(holder);
  EXPECT_EQ(testing_support::read_bytes(data), "repaired\r\n");
  EXPECT_EQ(testing_support::read_bytes(dir.file("task.bkd")), "original\r\n");
  struct stat after {};
  ASSERT_EQ(::stat(data.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  int command = 0;
  EXPECT_FALSE(platform::take_posted_command(command));
}

TEST_F(WindowPainting, ModifyModeDrawsTheBackgroundMarkersOverSavedSquaresAndPutsThemBack) {
  state_flags.experiment_only_mode = false;
  state_flags.component_mode = true;
  state_flags.modify_mode = true;
  current_component_state.current_kind = -1;
  background_model.background_shape = 3;
  for (int j = 1; j <= 8; ++j) {
    spectrum_points.x(1, j) = static_cast<float>(j);
    model_value_cache.background_factor(1, j) = 1.0;
  }
  plot_ranges.y_min = 0.0f;
  plot_ranges.y_max = 2.0f;
  repaint_main_window();
  const auto saves = surface().of_kind(DrawOp::Kind::Save);
  ASSERT_EQ(saves.size(), 2u);
  const int half_height_row =
      value_to_pixel(0.0f, 2.0f, plot_frame.frame_bottom - 5, plot_frame.frame_top, 1.0f);
  EXPECT_EQ(saves[0].rect, (platform::Rect{plot_frame.table_width, half_height_row - 8, plot_frame.table_width + 16,
                                           half_height_row + 8}));
  EXPECT_EQ(saves[1].rect.right, plot_frame.plot_right);
  EXPECT_TRUE(state_flags.markers_drawn);
  EXPECT_TRUE(platform::frame_state().button_enabled(204));
  // Each marker fills its square after saving it: a black frame, light green inside.
  const auto fills = surface().of_kind(DrawOp::Kind::Fill);
  ASSERT_GE(fills.size(), 4u);
  EXPECT_EQ(fills[fills.size() - 1].fill, kMarkerColour);
  EXPECT_EQ(fills[fills.size() - 2].fill, 0x000000u);

  surface().clear();
  restore_marker_backgrounds();
  const auto restores = surface().of_kind(DrawOp::Kind::Restore);
  ASSERT_EQ(restores.size(), 2u);
  EXPECT_EQ(restores[0].rect, saves[0].rect);
  EXPECT_EQ(restores[1].rect, saves[1].rect);
  EXPECT_FALSE(state_flags.markers_drawn);
  surface().clear();
  restore_marker_backgrounds();   // nothing on the screen: nothing to do
  EXPECT_TRUE(surface().ops().empty());
}

}  // namespace
}  // namespace pelmar
