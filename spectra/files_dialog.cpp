/*
 * Runs the Files dialog of spectrum member k, where a binary spectrometer file, a text data file
 * or an EXP file is named and imported. on_init fills the three fields from the last files and
 * derives the EXP name, and leave_field and browse keep the fields consistent as the user types or
 * picks. on_ok drives an OkRun, which writes series_files, file_dialog_paths, edit_title and
 * raw_spectrum as it goes. The window command states that OkRun decides wait in WindowChanges.
 * on_ok applies them only after an import; otherwise it puts back the names that Names::take saved
 * before run started.
 */
#include "spectra/files_dialog.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/fit_control.h"
#include "common/record_file.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "platform/file_times.h"
#include "platform/hooks.h"
#include "resources/files_dialog.h"
#include "spectra/channel_checks.h"
#include "spectra/exp_file.h"
#include "spectra/file_dialogs.h"
#include "spectra/file_utils.h"
#include "spectra/mcs_reader.h"
#include "spectra/ms_reader.h"
#include "spectra/record_items.h"
#include "spectra/text_data_reader.h"
#include "spectra/title_dialogs.h"
#include "spectra/web_reader.h"

namespace pelmar {

namespace {

using platform::Dialog;
using resources::kFilesBinaryBrowse;
using resources::kFilesBinaryField;
using resources::kFilesExpBrowse;
using resources::kFilesExpField;
using resources::kFilesTextBrowse;
using resources::kFilesTextField;

// This is the fixed screen point for the help popups of the browse file dialogs, whose help
// handlers receive no position.
constexpr platform::Point kFileDialogHelpPoint{750, 500};
constexpr const char* kQuestionCaption = "M\xC3\xB6ssbauer spectra processing";

// Main-window commands and push buttons the dialog greys or enables.
enum Command {
  kTouchUp = 82, kFold = 83, kSplit = 84, kReverse = 85, kQuality = 86, kDroppedPoints = 96,
  kFitting = 99, kTransform = 113, kClean = 114
};
enum Button { kFittingButton = 201, kLogfileButton = 202, kEditButton = 203, kZeroButton = 204 };

// What the dialog remembers while it is open.
struct Memory {
  // These are the binary and text paths shown when the dialog opened. A title proposal keeps the
  // current title only while the chosen file is still this one, compared ignoring case.
  std::string binary_at_opening;
  std::string text_at_opening;
};

// The states of the main window's commands an OK decides on; they take effect only when the
// import went through, so that a failed OK leaves the window as it was.
class WindowChanges {
 public:
  // A command change sets both the menu item and the toolbar button of that id when applied.
  void command(int id, bool enabled) { changes_.push_back({true, id, enabled}); }
  void commands(std::initializer_list<int> ids, bool enabled) {
    for (int id : ids) command(id, enabled);
  }
  void button(int id, bool enabled) { changes_.push_back({false, id, enabled}); }
  // Changes are applied in the order recorded, so a later change of the same id wins: run disables
  // kTouchUp for a binary file and import_binary enables it again.
  void apply() const {
    platform::Hooks& h = platform::hooks();
    for (const Change& c : changes_) {
      if (c.menu) {
        h.set_menu_enabled(c.id, c.enabled);
        h.set_toolbar_enabled(c.id, c.enabled);
      } else {
        h.set_button_enabled(c.id, c.enabled);
      }
    }
  }

 private:
  struct Change {
    // True for a main-window command, false for a push button.
    bool menu;
    int id;
    bool enabled;
  };
  std::vector<Change> changes_;
};

// The names an OK may change, kept to be put back when the import does not go through.
struct Names {
  SeriesFiles series;
  PathText last_binary_file, binary_folder, text_folder;
  TitleText title;

  // This is taken before run starts, because run writes series_files, the folders and the title
  // directly and a failed OK must undo them.
  static std::unique_ptr<Names> take() {
    auto n = std::make_unique<Names>();
    n->series = series_files;
    n->last_binary_file = file_dialog_paths.last_binary_file;
    n->binary_folder = file_dialog_paths.binary_folder;
    n->text_folder = file_dialog_paths.text_folder;
    n->title = edit_title;
    return n;
  }
  void restore() const {
    series_files = series;
    file_dialog_paths.last_binary_file = last_binary_file;
    file_dialog_paths.binary_folder = binary_folder;
    file_dialog_paths.text_folder = text_folder;
    edit_title = title;
  }
};

// An empty path is false without asking the file system. With the error_code overload, a missing
// folder or a failed query gives false instead of throwing, and a directory gives false as well.
bool exists(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

bool has_extension(std::string_view path) { return extension_dot(path) != std::string_view::npos; }

// The extension is lowered so that the checks for "ms", "b", "txt", "wis" and "ws5" ignore case.
std::string extension(std::string_view path) { return lower_case(extension_of(path)); }

bool same_path_ignoring_case(std::string_view a, std::string_view b) {
  return lower_case(a) == lower_case(b);
}

void error_box(const std::string& text, int icon) {
  platform::message_box(text, "Error", platform::kOk, icon);
}

// Whether the dialog imports for one member of a series: then it changes that member's names
// alone, and every other member keeps its task, data and parameter files.
bool member_of_series() { return fit_control.spectrum_count > 1; }

// The task name of the import: member k's in a series, else every member's.
void set_task_name(int k, const std::string& task) {
  for (int m = 1; m <= kMaxSpectra; ++m)
    if (m == k || !member_of_series()) series_files.task_names(m) = task;
}

// The title of an existing EXP file for a proposal: its first record as 64 characters, the text
// after the first blank that follows column 1 (the point count dropped), trailing blanks cut.
std::string exp_file_title(const std::string& path) {
  // The result is empty when the file cannot be opened or read, or when no blank follows column 1.
  RecordFile file;
  std::string record;
  if (file.open(path, FileStatus::Old, FileAction::Read) != kIoOk || file.read_record(record) != kIoOk)
    return {};
  file.close();
  record = record.substr(0, 64);
  // The search starts at index 1, so the record "512 IRON FOIL   " gives blank 3 and the title
  // "IRON FOIL".
  const std::size_t blank = record.find(' ', 1);
  if (blank == std::string::npos) return {};
  std::string title = record.substr(blank + 1);
  while (!title.empty() && title.back() == ' ') title.pop_back();
  return title;
}

// The title proposal of a binary import.
std::string binary_title_proposal(int k, const std::string& binary, const Memory& memory, bool ms,
                                  bool exp_exists) {
  // The proposals are tried in order: a non-blank MCS sample id, then the current title (for the
  // same binary with a non-blank title, or for any MS file), and then the forms built from the
  // task name.
  const std::string_view sample = series_files.mcs_sample_id.view();
  if (!sample.empty() && sample.front() != ' ') return std::string(sample);
  const std::string_view current = edit_title.view();
  if ((same_path_ignoring_case(binary, memory.binary_at_opening) && !current.empty() &&
       current.front() != ' ') ||
      ms)
    return std::string(current);
  const std::string task(series_files.task_names(k).view());
  if (!exp_exists) return "??\?-" + upper_case(task);
  const std::string old = exp_file_title(series_files.data_files(k).str());
  const std::size_t dash = old.rfind('-');
  // With an old title "IRON FOIL-fe57" and the task "FE57", rfind gives "-fe57", which matches
  // "-FE57" ignoring case, so the old title is kept.
  if (dash != std::string::npos && lower_case(old.substr(dash)) == lower_case("-" + task)) return old;
  return "-" + upper_case(task);
}

// The title proposal of a TXT, WIS or WS5 import: the file's own title when the file is the one
// shown at opening; otherwise the task name in upper case, or the file's title up to its first
// blank when its last part after a "-" is the task name.
std::string text_title_proposal(int k, const std::string& text, const Memory& memory) {
  if (same_path_ignoring_case(text, memory.text_at_opening)) return std::string(edit_title.view());
  const std::string task = upper_case(series_files.task_names(k).view());
  std::string title(edit_title.view());
  // For example, edit_title "FOIL-FE57 run 2" with the task "fe57" gives "FOIL-FE57", whose last
  // part "FE57" matches, so "FOIL-FE57" is proposed.
  title = title.substr(0, title.find(' '));
  const std::size_t dash = title.rfind('-');
  const std::string last = dash == std::string::npos ? title : title.substr(dash + 1);
  return upper_case(last) == task ? title : task;
}

// Imported applies the window changes and ends the dialog with 1. StayOpen restores the names and
// moves the focus to the field in error. GivenUp restores the names and ends the dialog with 0.
enum class Outcome { Imported, StayOpen, GivenUp };

struct OkRun {
  Dialog& dialog;
  const Memory& memory;
  int k;
  WindowChanges window;
  int focus = 0;   // the field that gets the focus; the first one chosen wins
  // This is the file the Edit button opens and its write time at import; on_ok hands them to
  // series_files and shell only on success.
  std::string watched_file;
  FileTime watched_time = 0;
  // This is set when no file was imported and no error chose a field; OK then still ends the
  // dialog but disables Edit and returns the display to its start state.
  bool nothing_named = false;

  void want_focus(int id) {
    if (focus == 0) focus = id;
  }

  // Asks before an existing EXP file is replaced and waits while another program holds it.
  // False when the user answered No or cancelled the wait.
  bool may_write(const std::string& exp) {
    if (!exists(exp)) return true;
    if (platform::message_box("File " + exp + " exists!\n\nOverwrite it?", kQuestionCaption,
                              platform::kYesNo, platform::kIconQuestion) != platform::kIdYes)
      return false;
    // Only a result of -1 from the wait counts as a cancel.
    return wait_file_not_in_use(exp) != -1;
  }

  // Writes RawSpectrum (counts) as the EXP file with the title; false after the message.
  bool write_exp(const std::string& exp, const TitleText& title, const double* counts) {
    const RawSpectrum& raw = raw_spectrum;
    RecordFile out;
    bool ok = out.open(exp, FileStatus::Replace, FileAction::Write) == kIoOk;
    if (ok) {
      // A binary import passes its counts in double precision; a text import passes nullptr and
      // writes the float y values that its reader left in raw_spectrum.
      if (counts != nullptr)
        write_exp_counts(out, title, raw.point_count, raw.x.begin(), counts);
      else
        write_exp_counts(out, title, raw.point_count, raw.x.begin(), raw.y.begin());
      // The measuring time is written only for a calibration spectrum; import_binary clears that
      // flag first, so a binary import always writes 0 here.
      out.write_record(exp_second_end_record(state_flags.calibration_spectrum ? shell.measuring_time : 0.0));
      // The status of close counts too, so a failure while the file is finished still gives the
      // error box.
      ok = out.close() == kIoOk;
    }
    if (!ok) error_box("Error in file " + exp, platform::kIconWarning);
    return ok;
  }

  Outcome import_binary(const std::string& binary) {
    const std::string ext = extension(binary);
    // For example, ".MS3" lowered to "ms3" is an MS file and ".b" is a web file; every other
    // extension goes to the MCS reader.
    const bool ms = ext.compare(0, 2, "ms") == 0;
    const bool web = ext == "b";
    int read = 0;
    std::string comment;
    // The readers mark a reversed task on member 1's names: for another member of a series its
    // names stand there while the file is read, and member 1 keeps its own.
    SeriesFiles& s = series_files;
    // Member 1's own task and data file are saved here and put back once the reader's results for
    // member k have been copied out.
    const TaskText task1 = s.task_names(1);
    const PathText data1 = s.data_files(1);
    if (k != 1) {
      s.task_names(1) = s.task_names(k);
      s.data_files(1) = s.data_files(k);
    }
    if (ms) {
      // The reader leaves the comment of the companion file in the title of member 1.
      const TitleText before = s.titles(1);
      s.titles(1) = "";
      read = read_ms_file(binary);
      // Only member 1 keeps the comment as its title; for another member, member 1's old title
      // returns, but the comment still becomes the proposal below.
      comment = s.titles(1).str();
      if (comment.empty() || k != 1) s.titles(1) = before;
    } else {
      read = web ? read_web_file(binary) : read_mcs_file(binary);
    }
    if (k != 1) {
      s.task_names(k) = s.task_names(1);
      s.data_files(k) = s.data_files(1);
      s.task_names(1) = task1;
      s.data_files(1) = data1;
    }
    // The reader returns 0 on failure; on_ok then restores the saved names and focuses the binary
    // field.
    if (read == 0) {
      want_focus(kFilesBinaryField);
      error_box("Error in file " + binary, platform::kIconError);
      return Outcome::StayOpen;
    }
    // Going through set_task_name spreads the name that the reader left for member k to every
    // member outside a series.
    set_task_name(k, s.task_names(k).str());  // a task marked as reversed
    const std::string exp = series_files.data_files(k).str();
    const bool exp_exists = exists(exp);
    // After a No or a cancelled wait, the dialog closes with 0 and nothing has been written.
    if (!may_write(exp)) return Outcome::GivenUp;

    std::string proposal = binary_title_proposal(k, binary, memory, ms, exp_exists);
    if (ms && !comment.empty()) proposal = comment;
    title_buffer = proposal;
    int confirmed = 0;
    // A web file shows its six header lines, an MS file a plain title box, and an MCS file its
    // sample and detector ids; any answer other than 1 keeps the dialog open.
    if (web) {
      std::array<std::string_view, 6> lines;
      for (int j = 1; j <= 6; ++j) lines[static_cast<std::size_t>(j - 1)] = series_files.web_header_lines(j).view();
      confirmed = web_title_box(lines);
    } else if (ms) {
      confirmed = title_box();
    } else {
      confirmed = name_box(series_files.mcs_sample_id.view(), series_files.mcs_detector_id.view());
    }
    if (confirmed != 1) {
      want_focus(kFilesBinaryField);
      return Outcome::StayOpen;
    }
    edit_title = title_buffer.view();
    series_files.titles(k) = title_buffer.view();

    RawSpectrum& raw = raw_spectrum;
    // The channel count is clamped so that a negative or oversized count cannot reach past the raw
    // arrays. The x values are the channel numbers 1..n, while the double counts go to the EXP
    // file and float copies go to raw y.
    const int n = std::clamp<int>(imported_channels.channel_count, 0, kMaxRawPoints);
    std::vector<double> counts(static_cast<std::size_t>(n));
    raw.point_count = n;
    for (int i = 1; i <= n; ++i) {
      raw.x(i) = static_cast<float>(i);
      raw.y(i) = static_cast<float>(imported_channels.counts(i));
      counts[static_cast<std::size_t>(i - 1)] = imported_channels.counts(i);
    }
    state_flags.calibration_spectrum = false;
    if (!write_exp(exp, edit_title, counts.data())) return Outcome::GivenUp;
    // These re-enable the commands that run disabled when it found the binary file.
    window.commands({kTouchUp, kFold, kDroppedPoints, kSplit}, true);
    watched_file = exp;
    watched_time = platform::last_write_time(exp);
    return Outcome::Imported;
  }

  Outcome import_text(const std::string& text, bool txt_kind) {
    RawSpectrum& raw = raw_spectrum;
    // The reader fills edit_title and the raw x and y values; any result other than 1 counts as
    // failure.
    if (read_data_file_info(k, text, edit_title, raw.point_count, raw.x, raw.y, true) != 1) {
      want_focus(kFilesTextField);
      error_box("Error in file " + text, platform::kIconError);
      return Outcome::StayOpen;
    }
    set_task_name(k, series_files.task_names(k).str());  // a task marked as reversed
    const std::string exp = series_files.data_files(k).str();
    if (!may_write(exp)) return Outcome::GivenUp;
    // The title is confirmed before the EXP file is written, so that the file carries it.
    title_buffer = txt_kind ? text_title_proposal(k, text, memory) : std::string(edit_title.view());
    if (title_box() != 1) {
      want_focus(kFilesTextField);
      return Outcome::StayOpen;
    }
    edit_title = title_buffer.view();
    series_files.titles(k) = title_buffer.view();
    if (!write_exp(exp, edit_title, nullptr)) return Outcome::GivenUp;
    window.commands({kTouchUp, kFold, kDroppedPoints, kSplit}, true);
    // TXT, WIS and WS5 imports leave Reverse disabled.
    if (txt_kind) window.command(kReverse, false);
    // The editor opens the text file; its own write time tells when the user changed it.
    watched_file = text;
    watched_time = platform::last_write_time(text);
    return Outcome::Imported;
  }

  Outcome import_exp(const std::string& exp) {
    RawSpectrum& raw = raw_spectrum;
    // An EXP file is read directly into the raw spectrum, so nothing is written and no overwrite
    // question is asked.
    if (read_exp_file(exp, edit_title, raw.point_count, raw.x.begin(), raw.y.begin(), kMaxRawPoints) != 1) {
      want_focus(kFilesExpField);
      error_box("Error in file " + exp, platform::kIconError);
      return Outcome::StayOpen;
    }
    series_files.titles(k) = edit_title.view();
    watched_file = exp;
    watched_time = platform::last_write_time(exp);
    return Outcome::Imported;
  }

  Outcome run() {
    SeriesFiles& s = series_files;
    FileDialogPaths& f = file_dialog_paths;
    // Fitting and Clean and the zero, fitting and logfile buttons are disabled by every OK that
    // imports.
    window.commands({kFitting, kClean}, false);
    window.button(kZeroButton, false);
    window.button(kFittingButton, false);
    window.button(kLogfileButton, false);

    f.last_binary_file = "";
    s.last_text_file = "";
    // Outside a series, every member's data file is cleared; member k's is then taken from the EXP
    // field.
    for (int m = 1; m <= kMaxSpectra; ++m)
      if (!member_of_series()) s.data_files(m) = "";
    std::string binary = dialog.item_text(kFilesBinaryField, kPathLength - 1);
    std::string text = dialog.item_text(kFilesTextField, kPathLength - 1);
    const std::string exp_field = dialog.item_text(kFilesExpField, kPathLength - 1);
    s.data_files(k) = exp_field;
    // The folders last used by the browse dialogs become the import and data folders.
    f.binary_folder = f.binary_browse_folder;
    f.text_folder = f.text_browse_folder;
    s.data_folder = f.exp_browse_folder;
    // For example, with both a binary and a text file named, only the text file is considered, and
    // the binary checks below are skipped.
    if (!text.empty()) binary.clear();   // the text file takes precedence

    bool binary_exists = false;
    if (!binary.empty()) {
      // A binary with an extension overrides the EXP field with its derived name, so "x.ms3" gives
      // "x_3.exp". A binary without an extension gets ".mcs" and keeps the EXP field as typed.
      if (has_extension(binary)) s.data_files(k) = binary_exp_name(binary);
      else binary += ".mcs";
      f.last_binary_file = binary;
      // A missing binary sets the focus, which makes run return StayOpen after the checks below.
      if (!exists(binary)) {
        error_box("Binary file of spectrometer data not found!", platform::kIconWarning);
        want_focus(kFilesBinaryField);
      } else {
        binary_exists = true;
        set_task_name(k, bare_file_name(binary));
        window.commands({kTouchUp, kFold, kSplit, kReverse}, false);
        window.command(kQuality, true);
      }
    }

    bool text_exists = false;
    bool txt_kind = false;
    if (text.empty()) {
      window.commands({kTouchUp, kFold, kSplit, kReverse, kTransform}, false);
    } else {
      const std::string ext = extension(text);
      // The kind is decided before ".dat" is added, so a name without an extension is not treated
      // as TXT, WIS or WS5.
      txt_kind = ext == "txt" || ext == "wis" || ext == "ws5";
      if (!has_extension(text)) text += ".dat";
      s.last_text_file = text;
      if (!exists(text)) {
        window.commands({kTouchUp, kFold, kSplit, kReverse}, false);
        error_box("Text file of spectrometer data not found!", platform::kIconWarning);
        want_focus(kFilesTextField);
      } else {
        text_exists = true;
        window.commands({kTouchUp, kFold, kDroppedPoints, kSplit}, true);
        if (!txt_kind) window.command(kReverse, true);
        set_task_name(k, bare_file_name(text));
      }
    }

    bool exp_exists = false;
    if (exp_field.empty()) {
      window.commands({kReverse, kQuality}, false);
      // With the EXP field empty, a found text file names the EXP file beside it; a binary has
      // already set its name above.
      if (text_exists) s.data_files(k) = text_exp_name(text);
    } else {
      if (!has_extension(s.data_files(k).view())) s.data_files(k) = s.data_files(k).str() + ".exp";
      exp_exists = exists(s.data_files(k).str());
      // When a binary is named, its import replaces the EXP file, so Reverse and Quality go off
      // even if that file exists. The error is shown only when no other file was named.
      if (!binary.empty() || !exp_exists) {
        window.commands({kReverse, kQuality}, false);
        if (!exp_exists && binary.empty() && text.empty()) {
          error_box("File of experimental data not found!", platform::kIconWarning);
          want_focus(kFilesExpField);
        }
      }
      if (exp_exists && binary.empty()) {
        window.commands({kReverse, kQuality}, true);
        // The task comes from the EXP name only when no text file was named, because a found text
        // file has already set it.
        if (text.empty()) set_task_name(k, bare_file_name(s.data_files(k).view()));
      }
    }

    // A found binary is imported at once; otherwise any error above keeps the dialog open before
    // the text or EXP file is tried.
    if (binary_exists) return import_binary(binary);
    if (focus != 0) return Outcome::StayOpen;
    if (text_exists) return import_text(text, txt_kind);
    if (exp_exists) return import_exp(s.data_files(k).str());
    nothing_named = true;
    return Outcome::Imported;
  }
};

// An empty field is left unchanged. A binary "d\x" becomes "d\x.mcs", clears the text field and
// sets the EXP field to "d\x.exp". A text file also rewrites the EXP field, and an EXP file only
// gains ".exp" when it has no extension.
void leave_field(Dialog& d, int id) {
  FileDialogPaths& f = file_dialog_paths;
  std::string text = d.item_text(id, kPathLength - 1);
  if (text.empty()) return;
  const auto with_default = [&](const char* ext) {
    if (!has_extension(text)) {
      text += ext;
      d.set_item_text(id, text);
    }
  };
  if (id == kFilesBinaryField) {
    with_default(".mcs");
    f.chosen_binary_file = text;
    d.set_item_text(kFilesTextField, "");
    f.chosen_text_file = "";
    f.chosen_exp_file = binary_exp_name(text);
    d.set_item_text(kFilesExpField, f.chosen_exp_file.view());
  } else if (id == kFilesTextField) {
    with_default(".txt");
    f.chosen_text_file = text;
    f.chosen_exp_file = text_exp_name(text);
    d.set_item_text(kFilesExpField, f.chosen_exp_file.view());
  } else if (id == kFilesExpField) {
    with_default(".exp");
    f.chosen_exp_file = text;
  }
}

void browse(Dialog& d, int id) {
  // The help handler captures the button id, so each file dialog shows the help of its own browse
  // button.
  const FileDialogHelp help = [id] { show_help_popup(files_browse_help(id), kFileDialogHelpPoint); };
  const FileDialogPaths& f = file_dialog_paths;
  if (id == kFilesExpBrowse) {
    if (open_exp_file_dialog(help) == 1) d.set_item_text(kFilesExpField, f.chosen_exp_file.view());
    return;
  }
  // After a binary or text choice, all three chosen paths are copied into the fields, so the EXP
  // field and the other file field take what that dialog left.
  const int chosen = id == kFilesBinaryBrowse ? open_binary_files_dialog(help) : open_text_data_dialog(help);
  if (chosen != 1) return;
  d.set_item_text(kFilesBinaryField, f.chosen_binary_file.view());
  d.set_item_text(kFilesTextField, f.chosen_text_file.view());
  d.set_item_text(kFilesExpField, f.chosen_exp_file.view());
}

void on_ok(Dialog& d, const Memory& memory, int k) {
  const std::unique_ptr<Names> before = Names::take();
  // The window changes start empty and the focus at 0, so the first error that run meets chooses
  // the field.
  OkRun ok{d, memory, k, {}, 0, {}, 0, false};
  const Outcome outcome = ok.run();
  if (outcome != Outcome::Imported) {
    before->restore();
    if (outcome == Outcome::StayOpen) {
      d.set_focus(ok.focus);
    } else {
      d.end_dialog(0);
    }
    return;
  }
  // Command states change only here, after an import, so a failed OK leaves the main window as it
  // was.
  ok.window.apply();
  platform::Hooks& h = platform::hooks();
  h.focus_main_window(0);
  if (ok.nothing_named) {
    h.set_button_enabled(kEditButton, false);
    run_state.display_state = kDisplayStart;
  } else {
    // The imported spectrum is a new task with no parameter file chosen yet: Settings offers the
    // one beside its data file, not the last task's.
    for (int m = 1; m <= kMaxSpectra; ++m)
      if (m == k || !member_of_series()) series_files.par_files(m) = "";
    shell.watched_data_time = ok.watched_time;
    series_files.watched_data_file = ok.watched_file;
    // The command line is the editor path, a blank, the watched file and a trailing blank.
    series_files.editor_command_line = series_files.editor_path.str() + " " + ok.watched_file + " ";
    h.set_button_enabled(kEditButton, true);
    state_flags.experiment_only_mode = true;
    run_state.display_state = kDisplayImported;
  }
  // The whole main window is repainted at once, before the dialog ends with 1.
  h.invalidate(nullptr, true);
  h.update_now();
  d.end_dialog(1);
}

void on_init(Dialog& d, Memory& memory, int k) {
  SeriesFiles& s = series_files;
  FileDialogPaths& f = file_dialog_paths;
  const std::string binary(f.last_binary_file.view());
  const std::string text(s.last_text_file.view());
  memory.binary_at_opening = binary;
  memory.text_at_opening = text;
  // The folders are taken from the last files, with the separator kept, so that browsing starts
  // beside them.
  if (!binary.empty()) f.binary_folder = folder_with_separator_of(binary);
  if (!text.empty()) f.text_folder = folder_with_separator_of(text);
  if (!s.data_files(k).empty()) s.data_folder = folder_with_separator_of(s.data_files(k).view());
  // Without a data file, the EXP name comes from the last binary file first, then from the last
  // text file, and the data folder follows that file.
  if (s.data_files(k).empty()) {
    if (!binary.empty()) {
      s.data_files(k) = binary_exp_name(binary);
      s.data_folder = f.binary_folder;
    } else if (!text.empty()) {
      s.data_files(k) = text_exp_name(text);
      s.data_folder = f.text_folder;
    }
  }
  d.set_item_text(kFilesBinaryField, binary);
  d.set_item_text(kFilesTextField, text);
  d.set_item_text(kFilesExpField, s.data_files(k).view());
  // The browse folders start as these folders; run copies them back on OK, and the browse dialogs
  // may change them meanwhile.
  f.binary_browse_folder = f.binary_folder;
  f.text_browse_folder = f.text_folder;
  f.exp_browse_folder = s.data_folder;
}

}  // namespace

std::string_view files_dialog_help(int control) {
  switch (control) {
    case kFilesBinaryField:
      return "Path and name of the file containing binary data.\rUsing the Open File dialogue under "
             "the \xE2\x80\x9C" "Browse...\xE2\x80\x9D button opens the possibility to make a multiple "
             "select of file names for the folding process.";
    case kFilesTextField:
      return "Path and name of the experimental data file in various text formats, if binary file "
             "is not available.";
    case kFilesExpField:
      return "Path and name of the experimental data file *.EXP containing the final values for "
             "fitting procedure.";
    case kFilesExpBrowse:
    case kFilesTextBrowse:
    case kFilesBinaryBrowse:
      return "Allows you  to browse folders to find suitable file.";
    case platform::kIdOk:
      return "Closes this dialogue window saving the realized changes.";
    case platform::kIdCancel:
      return "Closes this dialogue window without saving the realized changes.";
    default:
      return "No help subject is associated with this item.";
  }
}

std::string_view files_browse_help(int browse_button) {
  switch (browse_button) {
    case kFilesBinaryBrowse:
      return "Opens binary file with spectrum data. You can make a multiple select for the folding "
             "proces.";
    case kFilesTextBrowse:
      return "Opens text file with spectrum data, if binary file is not available.";
    case kFilesExpBrowse:
      return "Opens text file with final values for fitting procedure.";
    default:
      // Any other control gets empty help text.
      return {};
  }
}

platform::DialogProc files_dialog_proc(int k) {
  // The Memory object is shared, so that it outlives on_init and every callback of this dialog run
  // sees the same paths.
  auto memory = std::make_shared<Memory>();
  platform::DialogProc p;
  p.on_init = [memory, k](Dialog& d) { on_init(d, *memory, k); };
  p.on_command = [memory, k](Dialog& d, int id, int notify) {
    // Leaving one of the three path fields completes it; button clicks browse, import or cancel,
    // and other notifications are ignored.
    if (notify == platform::kEnKillFocus &&
        (id == kFilesBinaryField || id == kFilesTextField || id == kFilesExpField)) {
      leave_field(d, id);
    } else if (notify == platform::kBnClicked) {
      if (id == kFilesBinaryBrowse || id == kFilesTextBrowse || id == kFilesExpBrowse) browse(d, id);
      else if (id == platform::kIdOk) on_ok(d, *memory, k);
      else if (id == platform::kIdCancel) d.end_dialog(0);
    }
  };
  p.on_help = [](Dialog&, int id, platform::Point screen) { show_help_popup(files_dialog_help(id), screen); };
  return p;
}

int files_dialog(int k) {
  // A member number outside 1..kMaxSpectra returns 0 without showing the dialog.
  if (k < 1 || k > kMaxSpectra) return 0;
  return platform::run_dialog(resources::files_box_template(), files_dialog_proc(k));
}

}  // namespace pelmar
