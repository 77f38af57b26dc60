// The start of the program without a display: defaults, settings restored, the command line,
// the derived extensions and folders, the window in its start state, and the end through Exit
// or the close box.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/app_fixture.h"
#include "app/external_editor.h"
#include "app/main_window.h"
#include "app/settings_file.h"
#include "app/start_up.h"
#include "app/window_painting.h"
#include "platform/recording_canvas.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/state_records.h"
#include "platform/frame.h"
#include "platform/window.h"
#include "spectra/file_dialogs.h"
#include "support/scripted_boxes.h"

namespace pelmar {
namespace {

using platform::frame_state;
using testing_support::read_bytes;
using testing_support::write_bytes;

// Empties the posted-command queue, so a second call in the same test returns nothing.
std::vector<int> posted_commands() {
  std::vector<int> out;
  int c = 0;
  while (platform::take_posted_command(c)) out.push_back(c);
  return out;
}

using StartUp = AppStart;

// The fixture's folder holds no settings file here, so every value below comes from the start-up
// defaults.
TEST_F(StartUp, WithoutSettingsFileEveryDefaultHolds) {
  ASSERT_EQ(start_up({}), 1);
  EXPECT_EQ(fit_control.timlim, 600);
  EXPECT_EQ(model_description.approximations_limit, 50);
  EXPECT_EQ(tool_settings.accuracy_q, 1);
  EXPECT_EQ(tool_settings.accuracy_alpha, 1);
  EXPECT_EQ(series_files.editor_path.str(), default_editor_program());   // the desktop editor
  // The folding points are numbered 1 to 26, and each starts at 512.5.
  for (int i = 1; i <= 26; ++i) EXPECT_EQ(tool_settings.fold_points(i), 512.5f);
  EXPECT_EQ(tool_settings.fold_step, 0.04f);
  EXPECT_EQ(tool_settings.fold_step_count, 1000);
  EXPECT_FALSE(state_flags.decimal_comma);
  EXPECT_EQ(fit_control.spectrum_count, 1);
  EXPECT_EQ(series_files.task_names(1).view(), "");
  EXPECT_EQ(series_files.data_files(1).view(), "");
  EXPECT_EQ(run_state.display_state, 1);
  EXPECT_EQ(run_state.fit_run_state, -1);
  EXPECT_FALSE(state_flags.experiment_only_mode);
  EXPECT_EQ(stop_message(6), "Stopped due to user request.");
  EXPECT_EQ(stop_message(40), "Stopped.");
  EXPECT_EQ(print_setup.paper_width, 21010);
  EXPECT_EQ(print_setup.margins[2], 1000);
  // The settings, start picture, help and matrix paths are all derived into the pelmar subfolder
  // of the test folder.
  EXPECT_EQ(shell_state.settings_file_path.view(), dir.file("pelmar/Mirlex.ini"));
  EXPECT_EQ(shell_state.start_bitmap_path.view(), dir.file("pelmar/Mirlex.bmp"));
  EXPECT_EQ(shell_state.help_file_path.view(), dir.file("pelmar/ZezivizE.dev"));
  EXPECT_EQ(series_files.model_spec_path_settings.view(), dir.file("pelmar/stdmx.qx"));
  EXPECT_EQ(file_dialog_paths.binary_default_ext.view(), "mcs");
  EXPECT_EQ(file_dialog_paths.text_default_ext.view(), "txt");
  EXPECT_EQ(file_dialog_paths.exp_default_ext.view(), "exp");
  EXPECT_TRUE(posted_commands().empty());   // no command line: no Settings
}

TEST_F(StartUp, TheWindowStartsWithOnlyFilesSettingsAndAboutOnTheToolbar) {
  ASSERT_EQ(start_up({}), 1);
  EXPECT_EQ(frame_state().caption(), "Mössbauer Spectra Pelmar, version (0.1.0)");
  // Only three toolbar buttons are enabled at the start; 98 is the Settings command that a command
  // line posts.
  EXPECT_EQ(frame_state().enabled_toolbar_buttons(), (std::vector<int>{80, 98, 300}));
  EXPECT_EQ(frame_state().buttons(), (std::vector<int>{200, 201, 202, 203, 204, 205}));
  for (int id : frame_state().buttons()) EXPECT_FALSE(frame_state().button_enabled(id)) << id;
  EXPECT_EQ(frame_state().menu_state(80), 0);
  EXPECT_EQ(frame_state().menu_state(145), 0);
  EXPECT_EQ(frame_state().menu_state(101), platform::kMenuGrayed);
  EXPECT_EQ(frame_state().menu_state(130), platform::kMenuChecked);
  EXPECT_EQ(frame_state().menu_state(135), platform::kMenuChecked);
  EXPECT_EQ(frame_state().menu_state(136), 0);
  EXPECT_EQ(frame_state().menu_state(111), -1);   // only in the context menu
  EXPECT_TRUE(state_flags.isotope_fe57);
  EXPECT_EQ(ui_handles.program_cursor_name, "NoxelCur");
  EXPECT_EQ(ui_handles.second_cursor_name, "NoxelCur1");
}

TEST_F(StartUp, PushButtonsAreLaidOutFromTheScreenMetrics) {
  // The fixed metrics make the layout checkable by hand: line height L = 16, character width C =
  // 7.
  platform::hooks().window_metrics = [] {
    platform::WindowMetrics m;
    m.line_height = 16;
    m.char_width = 7;
    m.screen_width = 1280;
    m.screen_height = 1024;
    return m;
  };
  ASSERT_EQ(start_up({}), 1);
  // T = 1024 - 5 * 16 = 944; top T - L/2 = 936; height 5L/4 = 20.
  struct Case {
    int id;
    platform::Rect rect;
  } cases[] = {
      {205, {1280 - 63, 936, 1280 - 63 + 56, 956}}, {200, {1280 - 133, 936, 1280 - 70, 956}},
      {201, {1280 - 203, 936, 1280 - 140, 956}},    {202, {1280 - 273, 936, 1280 - 210, 956}},
      {203, {1280 - 343, 936, 1280 - 280, 956}},    {204, {1280 - 413, 936, 1280 - 350, 956}},
  };
  // Button 205 is rightmost, from R - 9C to R - C, 8C wide; each other button starts 10C further
  // left and is 9C wide, e.g. 204 from 1280 - 413 (59C) to 1280 - 350.
  for (const auto& c : cases) EXPECT_EQ(frame_state().button_rect(c.id), c.rect) << c.id;
  EXPECT_EQ(frame_state().button_text(203), "&Edit");
  // 22 + 2 * 16 = 54.
  EXPECT_EQ(plot_frame.frame_top, 22 + 32);   // toolbar height + 2 line heights
}

TEST_F(StartUp, TheFirstPaintFitsTheButtonsToTheClientAndALaterResizeRepaints) {
  platform::Rect client{0, 0, 1000, 700};
  int invalidated = 0;
  // The client rectangle is read through the hook, so changing `client` below acts as a resize.
  platform::hooks().client_rect = [&client] { return client; };
  platform::hooks().invalidate = [&invalidated](const platform::Rect*, bool) { ++invalidated; };
  ASSERT_EQ(start_up({}), 1);
  platform::RecordingCanvas canvas;
  const auto on_paint = [&canvas, &client] { paint_main_window(canvas, client); };
  on_paint();
  // status line 700 - 16; buttons 8C wide at R - 9C, R - 18C, ...
  EXPECT_EQ(frame_state().button_rect(205), (platform::Rect{937, 676, 993, 696}));
  EXPECT_EQ(frame_state().button_rect(204), (platform::Rect{622, 676, 678, 696}));
  // The first paint only places the buttons and asks for no repaint.
  EXPECT_EQ(invalidated, 0);
  on_paint();   // same size: nothing
  EXPECT_EQ(invalidated, 0);
  client.right = 800;
  on_paint();
  // The right edge drops by 200, so every button moves 200 left and one repaint is requested.
  EXPECT_EQ(frame_state().button_rect(205), (platform::Rect{737, 676, 793, 696}));
  EXPECT_EQ(invalidated, 1);
}

TEST_F(StartUp, ACommandLineSetsTheOnlyMemberAndAsksForSettings) {
  // The task name is the file's stem, the parameter file takes the same stem with .par, and both
  // folders keep a final separator.
  ASSERT_EQ(start_up({"/data/sample.exp"}), 1);
  // The saved command line is the argument in double quotes.
  EXPECT_EQ(shell_state.command_line_copy, "\"/data/sample.exp\"");
  EXPECT_EQ(series_files.data_files(1).view(), "/data/sample.exp");
  EXPECT_EQ(series_files.task_names(1).view(), "sample");
  EXPECT_EQ(series_files.par_files(1).view(), "/data/sample.par");
  EXPECT_EQ(series_files.data_folder.view(), "/data/");
  EXPECT_EQ(series_files.par_folder.view(), "/data/");
  EXPECT_EQ(file_dialog_paths.exp_default_ext.view(), "exp");
  EXPECT_EQ(posted_commands(), (std::vector<int>{98}));
}

TEST_F(StartUp, ARestoredSeriesOfTwoIgnoresTheCommandLineButStillAsksForSettings) {
  std::filesystem::create_directories(dir.file("pelmar"));
  // The fixture series has two members, so the path given on the command line below must not
  // replace member 1.
  std::filesystem::copy_file(std::string(PELMAR_FIXTURES) + "/settings/two_members.ini",
                             settings_path());
  ASSERT_EQ(start_up({"/other/x.exp"}), 1);
  EXPECT_EQ(fit_control.spectrum_count, 2);
  EXPECT_EQ(series_files.data_files(1).view(), "/data/sample.exp");
  EXPECT_EQ(series_files.titles(2).view(), "t2");
  EXPECT_EQ(fit_control.timlim, 900);
  EXPECT_EQ(tool_settings.fold_points(2), 256.25f);
  EXPECT_TRUE(state_flags.decimal_comma);
  EXPECT_EQ(frame_state().menu_state(136), platform::kMenuChecked);
  EXPECT_EQ(frame_state().menu_state(135), 0);
  EXPECT_EQ(series_files.calibration_file.view(), "/cal/fe.cal");
  EXPECT_EQ(series_files.calibration_folder.view(), "/cal/");
  // A restored binary file ms2 gives the binary extension "ms*"; with it the text one stays.
  EXPECT_EQ(file_dialog_paths.binary_default_ext.view(), "ms*");
  EXPECT_EQ(file_dialog_paths.text_default_ext.view(), "txt");
  // Settings is still posted, even though the command line was ignored.
  EXPECT_EQ(posted_commands(), (std::vector<int>{98}));
}

TEST_F(StartUp, DialogExtensionsFollowTheRestoredFiles) {
  struct Case {
    const char* binary;
    const char* text;
    const char* data;
    const char* binary_ext;
    const char* text_ext;
    const char* exp_ext;
  } cases[] = {
      {"/b/x.ms3", "", "", "ms*", "txt", "exp"},
      {"/b/x.MS3", "", "", "MS3", "txt", "exp"},
      {"/b/x.mcs", "/t/y.wis", "", "mcs", "txt", "exp"},
      {"", "/t/y.wis", "/d/z.expa", "mcs", "wis", "expa"},
      {"", "/t/y.abcdefghijk", "", "mcs", "abcdefgh", "exp"},
      {"", "/t.d/noext", "", "mcs", "txt", "exp"},
  };
  for (const auto& c : cases) {
    // The paths are set directly and derive_dialog_extensions is called again, without a restart,
    // so each case reads only its own values.
    file_dialog_paths.last_binary_file = c.binary;
    series_files.last_text_file = c.text;
    series_files.data_files(1) = c.data;
    derive_dialog_extensions();
    EXPECT_EQ(file_dialog_paths.binary_default_ext.view(), c.binary_ext) << c.binary;
    EXPECT_EQ(file_dialog_paths.text_default_ext.view(), c.text_ext) << c.text;
    EXPECT_EQ(file_dialog_paths.exp_default_ext.view(), c.exp_ext) << c.data;
  }
}

TEST_F(StartUp, ExitWritesTheSettingsFileAndEndsTheLoop) {
  std::filesystem::create_directories(dir.file("pelmar"));
  std::filesystem::copy_file(std::string(PELMAR_FIXTURES) + "/settings/two_members.ini",
                             settings_path());
  ASSERT_EQ(start_up({}), 1);
  // With the file deleted, the comparison below can only pass if Exit writes the file again.
  std::filesystem::remove(settings_path());
  platform::post_command(105);
  // Command 105 is Exit; the loop returns 0 once it has run.
  EXPECT_EQ(run_message_loop(), 0);
  EXPECT_TRUE(platform::quit_requested());
  // What was restored is written back byte for byte.
  EXPECT_EQ(read_bytes(settings_path()),
            read_bytes(std::string(PELMAR_FIXTURES) + "/settings/two_members.ini"));
}

TEST_F(StartUp, TheCloseBoxRunsTheExitSequenceOnce) {
  ASSERT_EQ(start_up({}), 1);
  // The first close writes the settings file.
  platform::window_procedure().on_destroy();
  ASSERT_TRUE(std::filesystem::exists(settings_path()));
  std::filesystem::remove(settings_path());
  // After the file is removed, a second close and an Exit write nothing, because the exit sequence
  // runs only once.
  platform::window_procedure().on_destroy();
  EXPECT_TRUE(main_window_command(105));
  EXPECT_FALSE(std::filesystem::exists(settings_path()));
}

TEST_F(StartUp, ASettingsFileThatCannotBeWrittenIsReportedAndTheProgramStillEnds) {
  ASSERT_EQ(start_up({}), 1);
  // A folder at the settings path makes the write fail.
  std::filesystem::create_directories(settings_path());   // a folder where the file should be
  testing_support::ScriptedBoxes boxes;
  boxes.expect("Error", "File " + settings_path() + " cannot be created! It is a folder.");
  EXPECT_TRUE(main_window_command(105));
  // The error box is shown, yet the quit is still requested.
  EXPECT_TRUE(platform::quit_requested());
}

TEST_F(StartUp, AFailingWindowEndsTheStartWithZero) {
  // A window that cannot be created makes win_main return 0 before anything is posted, even with a
  // command line given.
  platform::hooks().create_main_window = [](const platform::MainWindowSpec&) { return false; };
  EXPECT_EQ(win_main({"/data/sample.exp"}), 0);
  EXPECT_TRUE(posted_commands().empty());
}

}  // namespace
}  // namespace pelmar
