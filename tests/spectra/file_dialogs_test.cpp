// The open and save dialogs per file kind, with the desktop dialog replaced by a script: what
// each asks for, where the chosen paths go, the multi-selection limits and the failures.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/file_dialog.h"
#include "platform/hooks.h"
#include "spectra/file_dialogs.h"
#include "support/scripted_boxes.h"

namespace pelmar {
namespace {

using platform::FileDialogRequest;
using platform::FileDialogResult;
using testing_support::ScriptedBoxes;

// The fixture routes the desktop dialog to a lambda that records each request and returns answer.
// Left as constructed, answer makes the dialog return 0, which the first test counts as a cancel.
class FileDialogs : public ::testing::Test {
 protected:
  std::vector<FileDialogRequest> requests;
  FileDialogResult answer;   // what the next dialog returns

  // Task 1 supplies the defaults the dialogs start from: the run7 name for proposed files and
  // filters, /data/ as the folder of its data file, and /work/run7.par as its parameter file.
  void SetUp() override {
    series_files.task_names(1) = "run7";
    series_files.data_files(1) = "/data/run7.exp";
    series_files.par_files(1) = "/work/run7.par";
    platform::hooks().file_dialog = [this](const FileDialogRequest& r) {
      requests.push_back(r);
      return answer;
    };
  }
  // The fields are: accepted, error code 0, and the chosen paths.
  void choose(std::vector<std::string> paths) {
    answer = FileDialogResult{true, 0, std::move(paths)};
  }
  const FileDialogRequest& last() const { return requests.back(); }
};

// Every member asks for its own title, filters, default extension, folder, file and options.
TEST_F(FileDialogs, EachKindAsksForItsOwnSettings) {
  // Every setting a dialog reads is filled in, so each case below can show which setting its
  // folder, file and extension come from.
  series_files.last_text_file = "/text/m1.wis";
  file_dialog_paths.last_binary_file = "/bin/s.ms2";
  file_dialog_paths.exp_default_ext = "txt";
  file_dialog_paths.calibration_browse_folder = "/cal/";
  series_files.editor_path = "/usr/bin/vi";
  series_files.par_folder = "/work/";
  struct Case {
    int (*member)(const FileDialogHelp&);
    const char* title;
    const char* filter_start;
    const char* extension;
    const char* folder;
    const char* file;
    bool save, multi, must_exist, overwrite, read_only_refused;
  } cases[] = {
      {open_binary_files_dialog, "Open binary spectrometer data file",
       "binary data files 'MS' (*.MS*)|*.MS*|binary data files 'Ortec'", "ms2", "/bin",
       "/bin/s.ms2", false, true, true, false, false},
      {open_text_data_dialog, "Open text spectrometer data file",
       "text files 'WissEl' (*.WIS)|*.WIS|text data files (*.TXT)", "wis", "/text",
       "/text/m1.wis", false, false, false, true, false},
      {open_exp_file_dialog, "Open experimental data file",
       "experimental data files (*.EXP)|*.EXP|all files (*.*)|*.*||", "exp", "/data/",
       "/data/run7.exp", false, false, false, true, false},
      {open_exp_files_dialog, "Open experimental data file",
       "text experimental data files (*.TXT)|*.TXT|experiment. data files (*.EXP)|*.EXP|"
       "text experimental data files 'WissEl' (*.WIS)|*.WIS|XML experimental data files "
       "'WissEl' (*.WS5)|*.WS5|all files (*.*)|*.*||",
       "txt", "/data/", "/data/run7.exp", false, true, true, false, false},
      {open_job_par_dialog, "Open fitting parameter file",
       "fitting parameter files (run7.P*)|run7.P*|all files (*.*)|*.*||", "", "/work/",
       "/work/run7.par", false, false, true, false, false},
      {open_par_file_dialog, "Open fitting parameter file",
       "fitting parameter files (*.PAR)|*.PAR|file of intermediate results (*.P)|*.P|", "par",
       "/work/", "/work/run7.par", false, false, false, true, false},
      {open_calibration_file_dialog, "Open calibration file",
       "calibration files (*.CAL)|*.CAL|all files (*.*)|*.*||", "cal", "/cal/", "", false,
       false, true, false, false},
      {choose_editor_program_dialog, "Open editor file", "programs|*||", "", "/usr/bin",
       "/usr/bin/vi", false, false, true, false, false},
      {save_calibration_file_dialog, "Save in the calibration file",
       "calibration files (*.CAL)|*.CAL|all files (*.*)|*.*||", "cal", "/work/", "run7.cal", true,
       false, false, true, false},
      {save_graph_data_dialog, "Save in the graph data file",
       "output graph files (*.BLN)|*.BLN|all files (*.*)|*.*||", "bln", "/work/", "run7.bln",
       true, false, false, true, false},
      {save_intermediate_results_dialog, "Save intermediate results as",
       "text file (*.*)|*.*|file of intermediate results (*.P)|*.P||", "p", "/work/", "run7.p",
       true, false, false, true, true},
      {open_series_list_dialog, "Open file with the list of measurement series",
       "list file with measurement series (*.SRS)|*.SRS|text file (*.*)|*.*||", "srs", "/work/",
       "", false, false, true, false, false},
      {save_series_list_dialog, "Save measurement series as",
       "list file with measurement series (*.SRS)|*.SRS|text file (*.*)|*.*||", "srs", "/work/",
       "run7.srs", true, false, false, true, true},
      {open_reference_file_dialog, "Open reference file",
       "output graph files (*.GR)|*.GR|all files (*.*)|*.*||", "gr", "/data/", "", false, false,
       true, false, false},
  };
  // Each dialog must pass on the help callback it was given. The 14 cases must therefore count 14
  // calls.
  int helped = 0;
  const FileDialogHelp help = [&helped] { ++helped; };
  for (const auto& c : cases) {
    requests.clear();
    EXPECT_EQ(c.member(help), 0) << c.title;   // cancelled
    ASSERT_EQ(requests.size(), 1u);
    const FileDialogRequest& r = last();
    SCOPED_TRACE(c.title);
    EXPECT_EQ(r.title, c.title);
    // rfind at position 0 is a prefix test: only the start of the filter list is compared.
    EXPECT_EQ(r.filter_list.rfind(c.filter_start, 0), 0u) << r.filter_list;
    EXPECT_EQ(r.default_extension, c.extension);
    EXPECT_EQ(r.initial_folder, c.folder);
    EXPECT_EQ(r.initial_file, c.file);
    EXPECT_EQ(r.save, c.save);
    EXPECT_EQ(r.multi_select, c.multi);
    EXPECT_EQ(r.file_must_exist, c.must_exist);
    EXPECT_EQ(r.overwrite_prompt, c.overwrite);
    EXPECT_EQ(r.no_read_only_return, c.read_only_refused);
    ASSERT_TRUE(r.on_help);
    r.on_help();
  }
  EXPECT_EQ(helped, 14);
}

// With no last binary file, the folder comes from text_folder, and Ortec comes first with the
// default extension mcs. Both settings are stored in file_dialog_paths before the dialog opens.
TEST_F(FileDialogs, BinaryDialogWithoutALastFileOpensInTheTextFolderWithOrtecFirst) {
  file_dialog_paths.text_folder = "/text";
  open_binary_files_dialog({});
  EXPECT_EQ(last().initial_folder, "/text");
  EXPECT_EQ(last().default_extension, "mcs");
  EXPECT_EQ(last().filter_list.rfind("binary data files 'Ortec' (*.MCS)|*.MCS|", 0), 0u);
  // The folder and extension prepared before the dialog stay after Cancel.
  EXPECT_EQ(file_dialog_paths.binary_folder.view(), "/text");
  EXPECT_EQ(file_dialog_paths.binary_default_ext.view(), "mcs");
}

// The first filter follows the last file's extension. .MCS, an unknown extension, and .MS3 in
// upper case give Ortec; .ms3 gives MS; .b gives WEB.
TEST_F(FileDialogs, BinaryFilterOrderFollowsTheLastExtension) {
  struct Case {
    const char* last;
    const char* first_item;
  } cases[] = {
      {"/b/a.MCS", "binary data files 'Ortec'"}, {"/b/a.ms3", "binary data files 'MS'"},
      {"/b/a.MS3", "binary data files 'Ortec'"},   // "ms" compared in lower case only
      {"/b/a.b", "binary data files 'WEB'"},      {"/b/a.xyz", "binary data files 'Ortec'"},
  };
  for (const auto& c : cases) {
    file_dialog_paths.last_binary_file = c.last;
    open_binary_files_dialog({});
    EXPECT_EQ(last().filter_list.rfind(c.first_item, 0), 0u) << c.last;
  }
}

// A choice of x.ms2 gives x_2.exp; the mcs and B choices give a plain .exp. A single choice clears
// chosen_text_file, leaves raw_file_list(1) empty, and sets the browse folder with its trailing
// slash.
TEST_F(FileDialogs, BinaryChoiceDerivesTheExpName) {
  struct Case {
    const char* chosen;
    const char* exp;
  } cases[] = {{"/d/x.ms2", "/d/x_2.exp"}, {"/d/y.mcs", "/d/y.exp"}, {"/d/z.B", "/d/z.exp"}};
  for (const auto& c : cases) {
    file_dialog_paths.chosen_text_file = "/old.txt";
    choose({c.chosen});
    EXPECT_EQ(open_binary_files_dialog({}), 1);
    EXPECT_EQ(file_dialog_paths.chosen_binary_file.view(), c.chosen);
    EXPECT_EQ(file_dialog_paths.chosen_exp_file.view(), c.exp);
    EXPECT_EQ(file_dialog_paths.binary_browse_folder.view(), "/d/");
    EXPECT_EQ(file_dialog_paths.chosen_text_file.view(), "");
    EXPECT_EQ(file_dialog_paths.raw_file_list(1).view(), "");
  }
}

// Builds the paths /series/s1.exp to /series/sN.exp.
std::vector<std::string> numbered_files(int n) {
  std::vector<std::string> out;
  for (int i = 1; i <= n; ++i) out.push_back("/series/s" + std::to_string(i) + ".exp");
  return out;
}

// Sixteen files give no box. The list holds bare names without their folder. The chosen data and
// parameter files are derived from the first path, with .par replacing .exp.
TEST_F(FileDialogs, SixteenExpFilesAreKeptWithoutAMessage) {
  file_dialog_paths.exp_file_list(16) = "stale";
  choose(numbered_files(16));
  EXPECT_EQ(open_exp_files_dialog({}), 16);
  EXPECT_EQ(file_dialog_paths.exp_file_list(1).view(), "s1.exp");
  EXPECT_EQ(file_dialog_paths.exp_file_list(16).view(), "s16.exp");
  EXPECT_EQ(file_dialog_paths.chosen_exp_file.view(), "/series/s1.exp");
  EXPECT_EQ(file_dialog_paths.chosen_par_file.view(), "/series/s1.par");
  EXPECT_EQ(file_dialog_paths.exp_browse_folder.view(), "/series/");
  EXPECT_EQ(file_dialog_paths.par_browse_folder.view(), "/series/");
}

// With 17 files, one box with the title Error and a warning icon is shown. The 17th file is
// dropped, and the count returned is 16.
TEST_F(FileDialogs, SeventeenExpFilesWarnAndKeepSixteen) {
  ScriptedBoxes boxes;
  boxes.expect("Error", "Number of files is greater than 16! Overflowing files will be ignored.");
  choose(numbered_files(17));
  EXPECT_EQ(open_exp_files_dialog({}), 16);
  EXPECT_EQ(file_dialog_paths.exp_file_list(16).view(), "s16.exp");
  EXPECT_EQ(boxes.shown().front().icon, platform::kIconWarning);
}

// The stale entries 4 and 9 both come back empty, so the whole list is cleared before the three
// names are stored.
TEST_F(FileDialogs, ThreeExpFilesEndTheListWithAnEmptyEntry) {
  file_dialog_paths.exp_file_list(4) = "stale";
  file_dialog_paths.exp_file_list(9) = "stale";
  choose(numbered_files(3));
  EXPECT_EQ(open_exp_files_dialog({}), 3);
  EXPECT_EQ(file_dialog_paths.exp_file_list(3).view(), "s3.exp");
  EXPECT_EQ(file_dialog_paths.exp_file_list(4).view(), "");
  EXPECT_EQ(file_dialog_paths.exp_file_list(9).view(), "");   // emptied as a whole
}

// One file returns 1 but stores nothing in the list: the stale entry 1 is cleared, and only
// chosen_exp_file holds the path.
TEST_F(FileDialogs, OneExpFileReturnsOneAndLeavesTheListEmpty) {
  file_dialog_paths.exp_file_list(1) = "stale";
  choose({"/one/only.exp"});
  EXPECT_EQ(open_exp_files_dialog({}), 1);
  EXPECT_EQ(file_dialog_paths.exp_file_list(1).view(), "");
  EXPECT_EQ(file_dialog_paths.chosen_exp_file.view(), "/one/only.exp");
}

// The binary dialog returns 1 even for 300 files. It keeps 256 names, warns once, and derives the
// data file name from the first path.
TEST_F(FileDialogs, TooManyBinaryFilesWarnAndKeep256) {
  ScriptedBoxes boxes;
  boxes.expect("Error", "Number of files is greater than 256! Overflowing files will be ignored.");
  std::vector<std::string> paths;
  for (int i = 1; i <= 300; ++i) paths.push_back("/raw/r" + std::to_string(i) + ".mcs");
  choose(paths);
  EXPECT_EQ(open_binary_files_dialog({}), 1);
  EXPECT_EQ(file_dialog_paths.raw_file_list(256).view(), "r256.mcs");
  EXPECT_EQ(file_dialog_paths.chosen_binary_file.view(), "/raw/r1.mcs");
  EXPECT_EQ(file_dialog_paths.chosen_exp_file.view(), "/raw/r1.exp");
}

// For a chosen r1.p00, the data file name is the task name with .exp in the same folder, and that
// folder becomes the data browse folder.
TEST_F(FileDialogs, ParFileGivesTheExpNameOfItsTask) {
  choose({"/w/run7.p00"});
  EXPECT_EQ(open_par_file_dialog({}), 1);
  EXPECT_EQ(file_dialog_paths.chosen_par_file.view(), "/w/run7.p00");
  EXPECT_EQ(file_dialog_paths.chosen_exp_file.view(), "/w/run7.exp");
  EXPECT_EQ(file_dialog_paths.exp_browse_folder.view(), "/w/");
}

// The answer is left as constructed, so this is a cancel. The stored calibration path must survive
// it.
TEST_F(FileDialogs, CancelChangesNoResultAndShowsNothing) {
  file_dialog_paths.chosen_calibration_file = "/kept.cal";
  ScriptedBoxes boxes;   // any box would fail the test
  EXPECT_EQ(open_calibration_file_dialog({}), 0);
  EXPECT_EQ(file_dialog_paths.chosen_calibration_file.view(), "/kept.cal");
}

// A failed dialog with code 0x3002 shows that code's text in a box with an empty title and returns
// 0.
TEST_F(FileDialogs, FailuresAreReportedAndReturnZero) {
  ScriptedBoxes boxes;
  boxes.expect("", "Invalide filename passed to FileOpen or FileSave");
  answer = FileDialogResult{false, 0x3002, {}};
  EXPECT_EQ(open_reference_file_dialog({}), 0);

  // A path that does not fit the 512-character field is refused like a too small buffer.
  boxes.expect("", "Buffer passed to CD too small");
  // The path is 604 characters long, over the 512-character field. It is reported, nothing is
  // stored, and 0 is returned.
  choose({"/" + std::string(600, 'p') + ".gr"});
  EXPECT_EQ(open_reference_file_dialog({}), 0);
  EXPECT_EQ(file_dialog_paths.reference_file.view(), "");
}

// The graph-data path chosen is kept as the last text file. The calibration save sets the
// calibration folder to /work/ and keeps the full path in calibration_save_file.
TEST_F(FileDialogs, SaveGraphDataStoresTheLastTextFileAndCalibrationFallsBackToWork) {
  series_files.par_folder = "/work/";
  choose({"/work/run7.bln"});
  EXPECT_EQ(save_graph_data_dialog({}), 1);
  EXPECT_EQ(series_files.last_text_file.view(), "/work/run7.bln");

  choose({"/work/run7.cal"});
  EXPECT_EQ(save_calibration_file_dialog({}), 1);
  EXPECT_EQ(series_files.calibration_folder.view(), "/work/");
  EXPECT_EQ(file_dialog_paths.calibration_save_file.view(), "/work/run7.cal");

  // With an empty task name, the series-list dialog proposes no file name.
  series_files.task_names(1) = "";   // no task: no proposed name
  save_series_list_dialog({});
  EXPECT_EQ(last().initial_file, "");
}

}  // namespace
}  // namespace pelmar
