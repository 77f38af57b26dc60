// The Files dialog driven headlessly as a user meets it: an MCS, an MS with its companion, a WS5 and
// an EXP file imported (names, titles, the EXP bytes, the commands enabled afterwards), the names
// the fields take when they are left, the refusals that keep the dialog open, the series left
// as it was by a failed OK, and a binary sweep imported for a later member of a series.
#include "spectra/files_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/fit_control.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "platform/dialog.h"
#include "platform/file_dialog.h"
#include "platform/file_times.h"
#include "platform/frame.h"
#include "platform/hooks.h"
#include "resources/files_dialog.h"
#include "resources/main_menu.h"
#include "resources/title_dialogs.h"
#include "resources/toolbar.h"
#include "spectra/binary_fixtures.h"
#include "spectra/file_dialogs.h"
#include "spectra/title_dialogs.h"
#include "support/scripted_boxes.h"
#include "support/examples.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using namespace testing_support;
using platform::Dialog;
using platform::push_dialog_user;
using resources::kFilesBinaryField;
using resources::kFilesExpField;
using resources::kFilesTextField;

// An Ortec MCS file: the channel count at bytes 10-11, the sample identification at 128/129, the
// counts from byte 256.
std::string mcs_bytes(const std::string& sample, const std::vector<std::int32_t>& counts) {
  std::string b(256, '\0');
  b[10] = static_cast<char>(counts.size() & 0xFF);
  b[11] = static_cast<char>((counts.size() >> 8) & 0xFF);
  b[62] = static_cast<char>(0xAA);
  b[128] = static_cast<char>(sample.size());
  b.replace(129, sample.size(), sample);
  for (std::int32_t c : counts) put_le_i32(b, c);
  return b;
}

bool menu_on(int id) { return (platform::frame_state().menu_state(id) & platform::kMenuGrayed) == 0; }
bool button_on(int id) { return platform::frame_state().button_enabled(id); }

class FilesDialog : public testing::Test {
 protected:
  TempDir dir;

  void SetUp() override {
    platform::reset_hooks();
    platform::frame_state().add_menu(resources::main_menu());
    platform::frame_state().add_toolbar(resources::main_toolbar());
    for (int id = 200; id <= 205; ++id) platform::frame_state().add_button(id, "", {}, true);
    series_files.editor_path = "gedit";
    state_flags.experiment_only_mode = false;
    edit_title = "";
    title_buffer = "";
    shell.watched_data_time = 0;
  }
  void TearDown() override {
    EXPECT_EQ(platform::unexpected_dialogs(), 0);
    EXPECT_EQ(platform::pending_dialog_users(), 0);
    platform::clear_dialog_users();
    platform::reset_hooks();
  }

  // The user names a file in one field, leaves it and clicks OK.
  static platform::DialogUser name_and_ok(int field, std::string path) {
    return [field, path](Dialog& d) {
      d.user_focus(field);
      d.user_type(field, path);
      d.user_focus(1);   // leaving the field
      d.user_click(1);
    };
  }
  // The title dialog that follows: checks the proposal and confirms the title typed.
  static void confirm_title(const char* dialog, int field, std::string proposal, std::string title) {
    push_dialog_user(dialog, [=](Dialog& d) {
      EXPECT_EQ(d.item_text(field), proposal);
      d.user_type(field, title);
      d.user_click(1);
    });
  }
};

TEST_F(FilesDialog, AnMcsFileBecomesTheExpFileBesideItWithTheConfirmedTitle) {
  const std::string mcs = dir.file("probe.mcs");
  write_bytes(mcs, mcs_bytes("hematite 300K", {17, 2147483000, 5}));
  push_dialog_user("FileBox", name_and_ok(kFilesBinaryField, mcs));
  confirm_title("NameBox", resources::kNameTitle, "hematite 300K", "Co/Rh - hematite 300K");
  EXPECT_EQ(files_dialog(1), 1);

  const std::string exp = dir.file("probe.exp");
  // Counts beyond the 24 bits of a single-precision number are written exactly.
  EXPECT_EQ(read_bytes(exp),
            " 3 Co/Rh - hematite 300K\r\n 1\r\n 1 1 17\r\n 2 2 2147483000\r\n 3 3 5\r\n 0\r\n 0\r\n");
  EXPECT_EQ(series_files.data_files(1).view(), exp);
  for (int m = 1; m <= kMaxSpectra; ++m) EXPECT_EQ(series_files.task_names(m).view(), "probe");
  EXPECT_EQ(series_files.titles(1).view(), "Co/Rh - hematite 300K");
  EXPECT_EQ(edit_title.view(), "Co/Rh - hematite 300K");
  EXPECT_EQ(file_dialog_paths.last_binary_file.view(), mcs);
  EXPECT_EQ(raw_spectrum.point_count, 3);
  EXPECT_EQ(raw_spectrum.x(3), 3.0f);
  EXPECT_EQ(raw_spectrum.y(3), 5.0f);
  EXPECT_TRUE(state_flags.experiment_only_mode);
  EXPECT_EQ(run_state.display_state, kDisplayImported);
  EXPECT_EQ(series_files.watched_data_file.view(), exp);
  EXPECT_EQ(series_files.editor_command_line.view(), "gedit " + exp + " ");
  EXPECT_EQ(shell.watched_data_time, platform::last_write_time(exp));
  // A raw sweep: touch up, fold, split and repair; nothing of a model or of a folded spectrum.
  for (int id : {82, 83, 84, 96}) EXPECT_TRUE(menu_on(id)) << id;
  for (int id : {85, 86, 99, 114}) EXPECT_FALSE(menu_on(id)) << id;
  EXPECT_TRUE(button_on(203));
  for (int id : {201, 202, 204}) EXPECT_FALSE(button_on(id)) << id;
}

TEST_F(FilesDialog, MsFilesTakeTheNumberOfTheirExtensionAndTheCommentOfTheirCompanion) {
  // 4 channels from 8 big-endian values: two values a channel.
  std::string values;
  for (int v = 1; v <= 8; ++v) put_be_i32(values, v);
  struct Case {
    const char* data;
    const char* companion;
    const char* exp;
    const char* task;
  } cases[] = {{"run7.ms1", "run7.ini", "run7_1.exp", "run7"}, {"RUN8.MS3", "RUN8.ini", "RUN8_3.exp", "RUN8"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    write_bytes(dir.file(c.companion), "[run]\r\ncomment=Fe sample 80K\r\nchannels=4\r\n");
    write_bytes(dir.file(c.data), values);
    push_dialog_user("FileBox", [&](Dialog& d) {
      d.user_focus(kFilesBinaryField);
      d.user_type(kFilesBinaryField, dir.file(c.data));
      d.user_focus(kFilesExpField);
      EXPECT_EQ(d.item_text(kFilesExpField), dir.file(c.exp));
      d.user_click(1);
    });
    confirm_title("TitleBox", resources::kTitleField, "Fe sample 80K", "Fe sample 80K");
    EXPECT_EQ(files_dialog(1), 1);
    EXPECT_EQ(read_bytes(dir.file(c.exp)),
              " 4 Fe sample 80K\r\n 1\r\n 1 1 3\r\n 2 2 7\r\n 3 3 11\r\n 4 4 15\r\n 0\r\n 0\r\n");
    EXPECT_EQ(series_files.task_names(1).view(), c.task);
    EXPECT_EQ(series_files.titles(1).view(), "Fe sample 80K");
  }
}

TEST_F(FilesDialog, AWs5SweepIsImportedAndTheEditorWatchFollowsTheTextFile) {
  const std::string ws5 = dir.file("sweep.ws5");
  std::filesystem::copy_file(testing_support::example("alpha-fe-sweep.ws5"), ws5);
  ScriptedBoxes boxes;   // the example's counts raise no question
  push_dialog_user("FileBox", name_and_ok(kFilesTextField, ws5));
  // Another file than the one at opening: the task name, in upper case.
  confirm_title("TitleBox", resources::kTitleField, "SWEEP", "alpha-Fe sweep");
  EXPECT_EQ(files_dialog(1), 1);

  const std::string exp = dir.file("sweep.exp");
  EXPECT_EQ(series_files.data_files(1).view(), exp);
  EXPECT_EQ(series_files.task_names(1).view(), "sweep");
  EXPECT_EQ(raw_spectrum.point_count, 512);
  const std::string bytes = read_bytes(exp);
  EXPECT_EQ(bytes.substr(0, 25), " 512 alpha-Fe sweep\r\n 1\r\n");
  EXPECT_EQ(bytes.substr(bytes.size() - 10), "\r\n 0\r\n 0\r\n");
  EXPECT_EQ(series_files.watched_data_file.view(), ws5);
  EXPECT_EQ(shell.watched_data_time, platform::last_write_time(ws5));
  EXPECT_EQ(series_files.last_text_file.view(), ws5);
  EXPECT_TRUE(file_dialog_paths.last_binary_file.empty());
  for (int id : {82, 83, 84, 96}) EXPECT_TRUE(menu_on(id)) << id;
  EXPECT_FALSE(menu_on(85));   // a WS5 sweep is not reversed
  EXPECT_EQ(run_state.display_state, kDisplayImported);
}

TEST_F(FilesDialog, AnExistingExpFileIsShownAsItIs) {
  const std::string exp = dir.file("folded.exp");
  write_bytes(exp, " 3 FE FOIL-FOLDED\r\n 1\r\n 1 1 100\r\n 2 2 90\r\n 3 3 100\r\n 0\r\n 0\r\n");
  push_dialog_user("FileBox", name_and_ok(kFilesExpField, exp));
  EXPECT_EQ(files_dialog(1), 1);
  EXPECT_EQ(raw_spectrum.point_count, 3);
  EXPECT_EQ(raw_spectrum.y(2), 90.0f);
  EXPECT_EQ(series_files.titles(1).view(), "FE FOIL-FOLDED");
  EXPECT_EQ(series_files.task_names(1).view(), "folded");
  EXPECT_EQ(series_files.watched_data_file.view(), exp);
  EXPECT_TRUE(menu_on(85));
  EXPECT_TRUE(menu_on(86));
  EXPECT_EQ(run_state.display_state, kDisplayImported);
}

TEST_F(FilesDialog, NamesTakeTheirDefaultExtensionWhenAFieldIsLeft) {
  push_dialog_user("FileBox", [this](Dialog& d) {
    d.user_focus(kFilesBinaryField);
    d.user_type(kFilesBinaryField, dir.file("x.ms3"));
    d.user_focus(kFilesTextField);
    EXPECT_EQ(d.item_text(kFilesExpField), dir.file("x_3.exp"));
    d.user_type(kFilesBinaryField, dir.file("plain"));
    d.user_focus(kFilesBinaryField);
    d.user_focus(kFilesTextField);
    EXPECT_EQ(d.item_text(kFilesBinaryField), dir.file("plain.mcs"));
    EXPECT_EQ(d.item_text(kFilesExpField), dir.file("plain.exp"));
    d.user_type(kFilesTextField, dir.file("counts"));
    d.user_focus(kFilesExpField);
    EXPECT_EQ(d.item_text(kFilesTextField), dir.file("counts.txt"));
    EXPECT_EQ(d.item_text(kFilesExpField), dir.file("counts.exp"));
    d.user_type(kFilesExpField, dir.file("final"));
    d.user_focus(kFilesTextField);
    EXPECT_EQ(d.item_text(kFilesExpField), dir.file("final.exp"));
    EXPECT_EQ(file_dialog_paths.chosen_exp_file.view(), dir.file("final.exp"));
    d.user_click(2);
  });
  EXPECT_EQ(files_dialog(1), 0);
}

TEST_F(FilesDialog, AFailedOkFollowedByCancelKeepsTheSeries) {
  series_files.member_count = 3;
  for (int m = 1; m <= 3; ++m) {
    series_files.data_files(m) = dir.file("member" + std::to_string(m) + ".exp");
    series_files.task_names(m) = "member" + std::to_string(m);
  }
  ScriptedBoxes boxes;
  boxes.expect("Error", "Binary file of spectrometer data not found!");
  push_dialog_user("FileBox", [this](Dialog& d) {
    d.user_type(kFilesBinaryField, dir.file("missing.mcs"));
    d.user_click(1);
    EXPECT_TRUE(d.is_open());
    EXPECT_EQ(d.focus(), kFilesBinaryField);
    d.user_click(2);
  });
  EXPECT_EQ(files_dialog(1), 0);
  for (int m = 1; m <= 3; ++m) {
    EXPECT_EQ(series_files.data_files(m).view(), dir.file("member" + std::to_string(m) + ".exp")) << m;
    EXPECT_EQ(series_files.task_names(m).view(), "member" + std::to_string(m)) << m;
  }
  EXPECT_EQ(boxes.shown().front().icon, platform::kIconWarning);
  EXPECT_TRUE(menu_on(99));   // nothing of the window changed either
  EXPECT_TRUE(button_on(204));
}

TEST_F(FilesDialog, RefusalsKeepTheDialogOpenOnTheirField) {
  write_bytes(dir.file("bad.mcs"), "short");
  write_bytes(dir.file("bad.exp"), "no header\r\n");
  struct Case {
    int field;
    std::string path;
    std::vector<std::string> messages;
  } cases[] = {
      {kFilesTextField, dir.file("missing.ws5"), {"Text file of spectrometer data not found!"}},
      {kFilesTextField, dir.file("missing.dat"), {"Text file of spectrometer data not found!"}},
      {kFilesExpField, dir.file("missing.exp"), {"File of experimental data not found!"}},
      {kFilesBinaryField, dir.file("bad.mcs"), {"Error in file " + dir.file("bad.mcs"), "Error in file " + dir.file("bad.mcs")}},
      {kFilesExpField, dir.file("bad.exp"), {"Error in file " + dir.file("bad.exp")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ScriptedBoxes boxes;
    for (const std::string& m : c.messages) boxes.expect("Error", m);
    push_dialog_user("FileBox", [&c](Dialog& d) {
      d.user_type(c.field, c.path);
      d.user_click(1);
      EXPECT_TRUE(d.is_open());
      EXPECT_EQ(d.focus(), c.field);
      d.user_click(2);
    });
    EXPECT_EQ(files_dialog(1), 0);
    EXPECT_NE(run_state.display_state, kDisplayImported);
  }
}

TEST_F(FilesDialog, NoToTheOverwriteQuestionWritesNothingAndClosesTheDialog) {
  const std::string mcs = dir.file("probe.mcs");
  write_bytes(mcs, mcs_bytes("", {1, 2, 3}));
  const std::string old = " 1 OLD\r\n 1\r\n 1 1 9\r\n 0\r\n 0\r\n";
  write_bytes(dir.file("probe.exp"), old);
  series_files.data_files(2) = dir.file("second.exp");
  ScriptedBoxes boxes;
  boxes.expect("M\xC3\xB6ssbauer spectra processing", "File " + dir.file("probe.exp") + " exists!\n\nOverwrite it?",
               platform::kIdNo);
  push_dialog_user("FileBox", name_and_ok(kFilesBinaryField, mcs));
  EXPECT_EQ(files_dialog(1), 0);
  EXPECT_EQ(read_bytes(dir.file("probe.exp")), old);
  EXPECT_EQ(series_files.data_files(2).view(), dir.file("second.exp"));
  EXPECT_EQ(run_state.display_state, kDisplayStart);
}

TEST_F(FilesDialog, TitleProposalsOfABinaryImport) {
  // No sample identification, another file than at opening: "???-" and the task; an existing EXP
  // whose title ends in the task offers that title, any other title "-" and the task.
  struct Case {
    const char* existing;
    const char* proposal;
  } cases[] = {{nullptr, "??\?-RUN5"}, {" 2 Fe foil-Run5   \r\n", "Fe foil-Run5"}, {" 2 Fe foil-RUN6\r\n", "-RUN5"}};
  const std::string mcs = dir.file("run5.mcs");
  write_bytes(mcs, mcs_bytes("", {1, 2}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proposal);
    std::filesystem::remove(dir.file("run5.exp"));
    ScriptedBoxes boxes;
    if (c.existing) {
      write_bytes(dir.file("run5.exp"), c.existing);
      boxes.expect("M\xC3\xB6ssbauer spectra processing", "exists!", platform::kIdYes);
    }
    push_dialog_user("FileBox", name_and_ok(kFilesBinaryField, mcs));
    confirm_title("NameBox", resources::kNameTitle, c.proposal, "t");
    EXPECT_EQ(files_dialog(1), 1);
    file_dialog_paths.last_binary_file = "";
  }
}

TEST_F(FilesDialog, CancelRightAfterOpeningKeepsTheExpNameOfTheLastImport) {
  file_dialog_paths.last_binary_file = dir.file("run9.ms4");
  push_dialog_user("FileBox", [this](Dialog& d) {
    EXPECT_EQ(d.item_text(kFilesBinaryField), dir.file("run9.ms4"));
    EXPECT_EQ(d.item_text(kFilesExpField), dir.file("run9_4.exp"));
    d.user_escape();
  });
  EXPECT_EQ(files_dialog(1), 0);
  EXPECT_EQ(series_files.data_files(1).view(), dir.file("run9_4.exp"));
}

TEST_F(FilesDialog, WithBothABinaryAndATextFileNamedTheTextFileIsImported) {
  write_bytes(dir.file("probe.mcs"), mcs_bytes("", {1, 2, 3}));
  write_bytes(dir.file("plain.dat"), "2\r\n1 5\r\n2 6\r\n");
  push_dialog_user("FileBox", [this](Dialog& d) {
    d.user_type(kFilesBinaryField, dir.file("probe.mcs"));
    d.user_type(kFilesTextField, dir.file("plain.dat"));
    d.user_click(1);
  });
  push_dialog_user("TitleBox", [](Dialog& d) { d.user_click(1); });
  ScriptedBoxes boxes;
  EXPECT_EQ(files_dialog(1), 1);
  EXPECT_TRUE(file_dialog_paths.last_binary_file.empty());
  EXPECT_EQ(series_files.task_names(1).view(), "plain");
  EXPECT_EQ(series_files.data_files(1).view(), dir.file("plain.exp"));
  EXPECT_TRUE(std::filesystem::exists(dir.file("plain.exp")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("probe.exp")));
}

TEST_F(FilesDialog, AWebFileShowsItsHeaderLinesAndIsOfferedTheTitleOfItsTask) {
  // Six header lines of 72 characters, ten integers (the channel count first), ten reals (offset
  // third, scale fourth), then the values: counts 4, 5, 6.
  std::string b;
  for (int j = 1; j <= 6; ++j) {
    std::string line = "WEB line " + std::to_string(j);
    line.resize(72, ' ');
    b += line;
  }
  put_le_i32(b, 3);
  for (int j = 2; j <= 10; ++j) put_le_i32(b, 0);
  for (float r : {0.0f, 0.0f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}) put_le_f32(b, r);
  for (float v : {4.0f, 5.0f, 6.0f}) put_le_f32(b, v);
  const std::string web = dir.file("run5.b");
  write_bytes(web, b);
  write_bytes(dir.file("run5.exp"), " 3 Fe3O4 4.2K-RUN5\r\n 1\r\n 1 1 1\r\n 2 2 1\r\n 3 3 1\r\n 0\r\n 0\r\n");
  ScriptedBoxes boxes;
  boxes.expect("M\xC3\xB6ssbauer spectra processing", "exists!", platform::kIdYes);
  push_dialog_user("FileBox", name_and_ok(kFilesBinaryField, web));
  push_dialog_user("WEBTitBox", [](Dialog& d) {
    EXPECT_EQ(d.item_text(resources::kWebFirstLine + 5).substr(0, 10), "WEB line 6");
    EXPECT_EQ(d.item_text(resources::kWebTitle), "Fe3O4 4.2K-RUN5");
    d.user_click(1);
  });
  EXPECT_EQ(files_dialog(1), 1);
  EXPECT_EQ(read_bytes(dir.file("run5.exp")),
            " 3 Fe3O4 4.2K-RUN5\r\n 1\r\n 1 1 4\r\n 2 2 5\r\n 3 3 6\r\n 0\r\n 0\r\n");
  EXPECT_EQ(edit_title.view(), "Fe3O4 4.2K-RUN5");
}

TEST_F(FilesDialog, HelpTexts) {
  std::vector<std::string> shown;
  platform::hooks().help_popup = [&](std::string_view text, platform::Point) {
    shown.emplace_back(text);
    return 1;
  };
  platform::hooks().file_dialog = [](const platform::FileDialogRequest& r) {
    r.on_help();   // the Help button of the file dialog
    return platform::FileDialogResult{};
  };
  push_dialog_user("FileBox", [](Dialog& d) {
    d.user_help(kFilesBinaryField, {10, 10});
    d.user_help(311, {10, 10});
    d.user_help(-1, {10, 10});
    d.user_click(313);
    d.user_click(2);
  });
  EXPECT_EQ(files_dialog(1), 0);
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0].substr(0, 50), "Path and name of the file containing binary data.\r");
  EXPECT_EQ(shown[1], "Allows you  to browse folders to find suitable file.");
  EXPECT_EQ(shown[2], "No help subject is associated with this item.");
  EXPECT_EQ(shown[3], "Opens text file with spectrum data, if binary file is not available.");
}

// A binary sweep imported for a later member of a series (the dialog opened for member k): that
// member becomes the new task (its name, its EXP file beside the binary file with the confirmed
// title, no parameter file yet), also when the reader marks the sweep as reversed, and member 1
// and every other member keep their names, files and titles.
TEST_F(FilesDialog, ABinarySweepForALaterMemberOfASeriesLeavesTheOtherMembersAsTheyWere) {
  // 256 channels with more counts near channel 64 than near channel 192: a reversed sweep.
  std::vector<std::int32_t> reversed(256, 100);
  for (int i = 48; i <= 80; ++i) reversed[static_cast<std::size_t>(i - 1)] = 200;
  std::string values;  // an MS file: 3 channels of two big-endian values each
  for (int v = 1; v <= 6; ++v) put_be_i32(values, v);
  struct Case {
    const char* what;
    int members, k;
    std::string file, bytes;
    const char* box;  // the title dialog
    int title_field;
    const char *proposal, *task, *exp;
    std::vector<std::int32_t> counts;
  };
  const std::vector<Case> cases = {
      {"MCS into member 2", 2, 2, "probe.mcs", mcs_bytes("probe 4K", {17, 40, 5}), "NameBox", resources::kNameTitle, "probe 4K", "probe", "probe.exp", {17, 40, 5}},
      {"reversed MCS into member 2", 2, 2, "sweep.mcs", mcs_bytes("", reversed), "NameBox", resources::kNameTitle,
       "??\?-SWEEPR", "sweepr", "sweepr.exp", reversed},
      {"MS into member 3", 3, 3, "run4.ms2", values, "TitleBox", resources::kTitleField, "Fe sample 4K", "run4", "run4_2.exp", {3, 7, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fit_control.spectrum_count = c.members;
    series_files.member_count = c.members;
    for (int m = 1; m <= kMaxSpectra; ++m) {
      const std::string name = m <= c.members ? "member" + std::to_string(m) : "";
      series_files.task_names(m) = name;
      series_files.data_files(m) = name.empty() ? "" : dir.file(name + ".exp");
      series_files.par_files(m) = name.empty() ? "" : dir.file(name + ".par");
      series_files.titles(m) = name.empty() ? "" : "title " + name;
    }
    file_dialog_paths.last_binary_file = "";
    write_bytes(dir.file(c.file), c.bytes);
    write_bytes(dir.file("run4.ini"), "[run]\r\ncomment=Fe sample 4K\r\nchannels=3\r\n");
    ScriptedBoxes boxes;
    if (c.counts.size() == 256)
      boxes.expect("Attention!", "Do you agree to be marked as 'reversed'?", platform::kIdYes);
    push_dialog_user("FileBox", name_and_ok(kFilesBinaryField, dir.file(c.file)));
    confirm_title(c.box, c.title_field, c.proposal, "new title");
    ASSERT_EQ(files_dialog(c.k), 1);

    std::string expected = " " + std::to_string(c.counts.size()) + " new title\r\n 1\r\n";
    for (std::size_t i = 1; i <= c.counts.size(); ++i)
      expected += " " + std::to_string(i) + " " + std::to_string(i) + " " + std::to_string(c.counts[i - 1]) + "\r\n";
    expected += " 0\r\n 0\r\n";
    EXPECT_EQ(read_bytes(dir.file(c.exp)), expected);
    for (int m = 1; m <= kMaxSpectra; ++m) {
      SCOPED_TRACE(m);
      const std::string name = m <= c.members ? "member" + std::to_string(m) : "";
      if (m == c.k) {
        EXPECT_EQ(series_files.task_names(m).view(), c.task);
        EXPECT_EQ(series_files.data_files(m).view(), dir.file(c.exp));
        EXPECT_EQ(series_files.par_files(m).view(), "");
        EXPECT_EQ(series_files.titles(m).view(), "new title");
      } else {
        EXPECT_EQ(series_files.task_names(m).view(), name);
        EXPECT_EQ(series_files.data_files(m).view(), name.empty() ? "" : dir.file(name + ".exp"));
        EXPECT_EQ(series_files.par_files(m).view(), name.empty() ? "" : dir.file(name + ".par"));
        EXPECT_EQ(series_files.titles(m).view(), name.empty() ? "" : "title " + name);
      }
    }
    EXPECT_EQ(series_files.watched_data_file.view(), dir.file(c.exp));
  }
}

}  // namespace
}  // namespace pelmar
