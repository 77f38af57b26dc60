/*
 * Runs the file dialogs of the program and records their choices in the shared file_dialog_paths
 * and series_files. request turns a Mode into the dialog's flags. run_single and run_multi run the
 * dialog, report failures and reject paths that do not fit a path field. The open_ and save_
 * functions first derive the initial folder and file from the last file used. They store the
 * chosen path and its folder, and often propose a matching file: the EXP file next to a binary
 * file, or the PAR file next to an EXP file. Each returns 0 after Cancel.
 */
#include "spectra/file_dialogs.h"

#include <cctype>
#include <string>
#include <vector>

#include "platform/file_dialog.h"
#include "platform/hooks.h"
#include "spectra/file_utils.h"

namespace pelmar {

// Shared state: the dialogs read their initial folders from here and leave their choices here for
// the commands that called them.
FileDialogPaths file_dialog_paths;

namespace {

// The common dialog's code for a selection that does not fit the caller's buffer.
constexpr std::uint32_t kBufferTooSmall = 0x3003;

// OpenSingle and OpenMulti need an existing file; OpenAny and the two Save modes also accept a new
// name.
enum class Mode { OpenSingle, OpenAny, OpenMulti, Save, SaveWritable };

std::size_t last_separator(std::string_view path) { return path.find_last_of("/\\"); }

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "data" becomes "data/", while "data/" and "data\" stay as they are.
std::string with_separator(std::string_view folder) {
  if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
    return std::string(folder);
  return std::string(folder) + "/";
}

// Stores text in a field; false (and nothing stored) when it does not fit with its NUL.
template <std::size_t N>
bool fits(std::string_view text) { return text.size() < N; }

platform::FileDialogRequest request(Mode mode, std::string title, std::string filters,
                                    std::string extension, std::string folder, std::string file,
                                    const FileDialogHelp& help) {
  platform::FileDialogRequest r;
  r.save = mode == Mode::Save || mode == Mode::SaveWritable;
  r.title = std::move(title);
  r.filter_list = std::move(filters);
  r.default_extension = std::move(extension);
  r.initial_folder = std::move(folder);
  r.initial_file = std::move(file);
  r.multi_select = mode == Mode::OpenMulti;
  // OpenAny sets neither existence check, so a name that does not exist can be returned.
  r.file_must_exist = mode == Mode::OpenSingle || mode == Mode::OpenMulti;
  r.path_must_exist = r.file_must_exist;
  // The overwrite prompt is set for OpenAny as well as for saving.
  r.overwrite_prompt = mode == Mode::OpenAny || r.save;
  // Only SaveWritable refuses a read-only file.
  r.no_read_only_return = mode == Mode::SaveWritable;
  r.on_help = help;
  return r;
}

// Runs the dialog; the chosen path, or an empty text after Cancel or a failure (reported).
std::string run_single(const platform::FileDialogRequest& r) {
  const platform::FileDialogResult result = platform::run_file_dialog(r);
  // Cancel and failure both go to show_common_dialog_error with the result's error code.
  if (!result.chosen || result.paths.empty()) {
    show_common_dialog_error(result.error);
    return {};
  }
  // The path must be shorter than kPathLength, leaving room for its NUL in a path field.
  if (!fits<kPathLength>(result.paths.front())) {
    show_common_dialog_error(kBufferTooSmall);
    return {};
  }
  return result.paths.front();
}

// A multiple selection: the folder, the names in order (at most `limit` kept, with the
// message), the chosen path.  Returns the number of names selected, 0 after Cancel or failure.
struct Selection {
  std::string chosen;
  std::string folder;
  std::vector<std::string> names;   // empty for a single file
  // As names, but the whole path of a file outside the folder of the first (a selection may
  // gather files of several folders).
  std::vector<std::string> entries;
  int count = 0;
};

// The first path sets the folder that later entries are compared with. One path too long rejects
// the whole selection, with count 0.
Selection run_multi(const platform::FileDialogRequest& r, int limit, const char* overflow) {
  Selection s;
  const platform::FileDialogResult result = platform::run_file_dialog(r);
  if (!result.chosen || result.paths.empty()) {
    show_common_dialog_error(result.error);
    return s;
  }
  for (const auto& p : result.paths) {
    if (!fits<kPathLength>(p)) {
      show_common_dialog_error(kBufferTooSmall);
      return s;
    }
  }
  std::string name;
  platform::split_path(result.paths.front(), s.folder, name);
  s.chosen = result.paths.front();
  s.count = 1;
  // A single chosen file leaves names and entries empty, so callers can tell it from a list of
  // one.
  if (result.paths.size() == 1) return s;
  // Going over the limit is reported once; the first `limit` names are still kept.
  if (static_cast<int>(result.paths.size()) > limit)
    platform::message_box(overflow, "Error", platform::kOk, platform::kIconWarning);
  for (const auto& p : result.paths) {
    if (static_cast<int>(s.names.size()) == limit) break;
    std::string folder;
    platform::split_path(p, folder, name);
    s.names.push_back(name);
    s.entries.push_back(folder == s.folder ? name : p);
  }
  s.count = static_cast<int>(s.names.size());
  // The chosen path is rebuilt from the folder and the first name kept, with a separator added if
  // needed.
  s.chosen = with_separator(s.folder) + s.names.front();
  return s;
}

// Writes the names into the 1-based list. If there is room, an empty entry follows the last name
// to end the list: three names in a list of 256 fill entries 1..3 and clear entry 4.
template <int N>
void store_list(Array1<PathText, N>& list, const std::vector<std::string>& names) {
  for (int i = 1; i <= static_cast<int>(names.size()) && i <= N; ++i)
    list(i) = names[static_cast<std::size_t>(i - 1)];
  if (static_cast<int>(names.size()) < N) list(static_cast<int>(names.size()) + 1) = "";
}

// The path without its extension. "a/b.exp" gives "a/b", and "a.d/b" stays whole because its dot
// is in the folder.
std::string stem_of(std::string_view path) {
  const std::size_t slash = last_separator(path);
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return std::string(path);
  return std::string(path.substr(0, dot));
}

// Names the file after member 1's task. With no task there is no proposed name, so the save dialog
// starts without one.
std::string task_file(std::string_view suffix) {
  const std::string_view task = series_files.task_names(1).view();
  return task.empty() ? std::string() : std::string(task) + std::string(suffix);
}

// --- Filter lists ---

const char* binary_list(std::string_view extension) {
  static constexpr const char* kOrtec =
      "binary data files 'Ortec' (*.MCS)|*.MCS|binary data files 'MS' (*.MS*)|*.MS*|"
      "binary data files 'WEB' (*.B)|*.B|all files (*.*)|*.*||";
  static constexpr const char* kMs =
      "binary data files 'MS' (*.MS*)|*.MS*|binary data files 'Ortec' (*.MCS)|*.MCS|"
      "binary data files 'WEB' (*.B)|*.B|all files (*.*)|*.*||";
  static constexpr const char* kWeb =
      "binary data files 'WEB' (*.B)|*.B|binary data files 'Ortec' (*.MCS)|*.MCS|"
      "binary data files 'MS' (*.MS*)|*.MS*|all files (*.*)|*.*||";
  // The extension is compared as given, without changing its case; "ms…" puts the MS filter first
  // and "b…" the WEB filter.
  if (extension.substr(0, 2) == "ms") return kMs;
  if (extension.substr(0, 1) == "b") return kWeb;
  return kOrtec;   // "mcs" in any case, no last file, and any other extension
}

const char* text_list(std::string_view extension) {
  // Case is ignored, so "WIS" and "wis" both put the WissEl text filter first.
  const std::string e = lower(extension);
  if (e == "wis")
    return "text files 'WissEl' (*.WIS)|*.WIS|text data files (*.TXT)|*.TXT|"
           "XML data files 'WissEl' (*.WS5)|*.WS5|all files (*.*)|*.*||";
  if (e == "ws5")
    return "XML data files 'WissEl' (*.WS5)|*.WS5|text data files (*.TXT)|*.TXT|"
           "text files 'WissEl' (*.WIS)|*.WIS|all files (*.*)|*.*||";
  return "text data files (*.TXT)|*.TXT|text files 'WissEl' (*.WIS)|*.WIS|"
         "XML data files 'WissEl' (*.WS5)|*.WS5|all files (*.*)|*.*||";
}

// The filter matching the extension comes first, then the others in table order, then all files.
// "WIS" gives wis, exp, txt, ws5; an unknown or empty extension gives exp first.
std::string series_list(std::string_view extension) {
  struct Item {
    const char* key;
    const char* text;
  };
  static constexpr Item kItems[] = {
      {"exp", "experiment. data files (*.EXP)|*.EXP|"},
      {"txt", "text experimental data files (*.TXT)|*.TXT|"},
      {"wis", "text experimental data files 'WissEl' (*.WIS)|*.WIS|"},
      {"ws5", "XML experimental data files 'WissEl' (*.WS5)|*.WS5|"},
  };
  const std::string e = lower(extension);
  std::string first = "exp";
  for (const auto& item : kItems)
    if (e == item.key) first = item.key;
  std::string list;
  for (const auto& item : kItems)
    if (first == item.key) list += item.text;
  for (const auto& item : kItems)
    if (first != item.key) list += item.text;
  return list + "all files (*.*)|*.*||";
}

}  // namespace

// The folder without its final separator; a bare name has no folder.
std::string folder_of(std::string_view path) {
  const std::size_t slash = last_separator(path);
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

// The text after the last dot, without the dot; empty when the dot is in a folder name or missing.
std::string extension_of(std::string_view path) {
  const std::size_t slash = last_separator(path);
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return std::string(path.substr(dot + 1));
}

// "a/b.exp" becomes "a/b."; a name without an extension gets a dot appended.
std::string path_to_last_dot(std::string_view path) { return stem_of(path) + "."; }

std::string folder_with_separator_of(std::string_view path) {
  const std::size_t slash = last_separator(path);
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string binary_exp_name(std::string_view path) {
  const std::string ext = lower(extension_of(path));
  std::string exp = stem_of(path);
  // An MS extension keeps its third character: "spec.MS2" becomes "spec_2.exp", while "x.mcs"
  // becomes "x.exp".
  if (ext.size() >= 3 && ext.substr(0, 2) == "ms") exp += "_" + extension_of(path).substr(2, 1);
  return exp + ".exp";
}

std::string text_exp_name(std::string_view path) { return stem_of(path) + ".exp"; }

int open_binary_files_dialog(const FileDialogHelp& help) {
  FileDialogPaths& f = file_dialog_paths;
  const std::string last(f.last_binary_file.view());
  std::string extension = extension_of(last);
  if (extension.empty()) extension = "mcs";
  f.binary_default_ext = extension;
  // With no earlier binary file, the dialog starts in the folder of the last text import.
  if (!last.empty()) f.binary_folder = folder_of(last);
  else f.binary_folder = f.text_folder.view();
  const Selection s = run_multi(
      request(Mode::OpenMulti, "Open binary spectrometer data file", binary_list(extension),
              std::string(f.binary_default_ext.view()), std::string(f.binary_folder.view()), last,
              help),
      kMaxSelectedFiles, "Number of files is greater than 256! Overflowing files will be ignored.");
  if (s.count == 0) return 0;
  f.chosen_binary_file = s.chosen;
  // A single file clears the whole raw list; a multiple selection stores its names in order.
  if (s.names.empty()) {
    for (auto& entry : f.raw_file_list) entry = "";
  } else {
    store_list(f.raw_file_list, s.names);
  }
  f.binary_browse_folder = folder_with_separator_of(s.chosen);
  const std::string exp = binary_exp_name(s.chosen);
  // A proposed EXP name that would not fit a path field is dropped rather than cut.
  f.chosen_exp_file = fits<kPathLength>(exp) ? exp : "";
  // Choosing a binary file clears the text choice, so exactly one source of data stays chosen.
  f.chosen_text_file = "";
  return 1;
}

int open_text_data_dialog(const FileDialogHelp& help) {
  FileDialogPaths& f = file_dialog_paths;
  const std::string last(series_files.last_text_file.view());
  std::string extension = extension_of(last);
  if (extension.empty()) extension = "txt";
  f.text_default_ext = extension;
  // With no earlier text file, the stored text folder is kept as the starting folder.
  if (!last.empty()) f.text_folder = folder_of(last);
  const std::string chosen = run_single(
      request(Mode::OpenAny, "Open text spectrometer data file", text_list(extension_of(last)),
              std::string(f.text_default_ext.view()), std::string(f.text_folder.view()), last,
              help));
  if (chosen.empty()) return 0;
  f.chosen_text_file = chosen;
  f.text_browse_folder = folder_with_separator_of(chosen);
  const std::string exp = text_exp_name(chosen);
  f.chosen_exp_file = fits<kPathLength>(exp) ? exp : "";
  // The text choice clears the binary choice, as the binary dialog clears this one.
  f.chosen_binary_file = "";
  return 1;
}

namespace {

// The initial folder and file of both EXP dialogs: the data folder (with its final separator)
// taken from member 1's data file.
std::string prepare_exp_folder() {
  const std::string data(series_files.data_files(1).view());
  // Updates the shared data folder as a side effect, before the dialog reads it.
  if (!data.empty()) series_files.data_folder = folder_with_separator_of(data);
  return data;
}

}  // namespace

int open_exp_file_dialog(const FileDialogHelp& help) {
  FileDialogPaths& f = file_dialog_paths;
  const std::string data = prepare_exp_folder();
  const std::string chosen = run_single(
      request(Mode::OpenAny, "Open experimental data file",
              "experimental data files (*.EXP)|*.EXP|all files (*.*)|*.*||", "exp",
              std::string(series_files.data_folder.view()), data, help));
  if (chosen.empty()) return 0;
  f.chosen_exp_file = chosen;
  f.exp_browse_folder = folder_with_separator_of(chosen);
  return 1;
}

int open_exp_files_dialog(const FileDialogHelp& help) {
  FileDialogPaths& f = file_dialog_paths;
  const std::string data = prepare_exp_folder();
  std::string extension(f.exp_default_ext.view());
  // The filter list is built before the "exp" default is set; an empty extension already puts EXP
  // first.
  const std::string list = series_list(extension);
  if (extension.empty()) extension = "exp";
  const Selection s = run_multi(
      request(Mode::OpenMulti, "Open experimental data file", list, extension,
              std::string(series_files.data_folder.view()), data, help),
      kMaxSpectra, "Number of files is greater than 16! Overflowing files will be ignored.");
  if (s.count == 0) return 0;
  f.chosen_exp_file = s.chosen;
  // The old list is cleared first, so a single choice leaves it empty and a shorter list leaves no
  // old entries behind.
  for (auto& entry : f.exp_file_list) entry = "";
  if (!s.entries.empty()) store_list(f.exp_file_list, s.entries);
  f.exp_browse_folder = folder_with_separator_of(s.chosen);
  // The proposed parameter file is the chosen EXP file with its extension replaced by "par".
  const std::string par = path_to_last_dot(s.chosen) + "par";
  f.chosen_par_file = fits<kPathLength>(par) ? par : "";
  f.par_browse_folder = f.exp_browse_folder.view();
  // The number of spectra chosen, at most kMaxSpectra.
  return s.count;
}

namespace {

// The folder of the parameter files ends with its separator, as every other holder of the folder
// writes it and every user of it (a task's files, the members of a series) reads it.
std::string prepare_work_folder() {
  const std::string par(series_files.par_files(1).view());
  if (!par.empty()) series_files.par_folder = folder_with_separator_of(par);
  return par;
}

}  // namespace

int open_job_par_dialog(const FileDialogHelp& help) {
  const std::string par = prepare_work_folder();
  // Uses member 1's task and parameter file.
  return open_job_par_dialog(std::string(series_files.task_names(1).view()), par, help);
}

int open_job_par_dialog(const std::string& task, const std::string& par_file, const FileDialogHelp& help) {
  FileDialogPaths& f = file_dialog_paths;
  // Called again here, so a direct call with another task also refreshes par_folder from member 1.
  prepare_work_folder();
  const std::string chosen = run_single(request(
      Mode::OpenSingle, "Open fitting parameter file",
      "fitting parameter files (" + task + ".P*)|" + task + ".P*|all files (*.*)|*.*||", "",
      par_file.empty() ? std::string(series_files.par_folder.view()) : folder_with_separator_of(par_file), par_file,
      help));
  if (chosen.empty()) return 0;
  f.chosen_par_file = chosen;
  f.par_browse_folder = folder_with_separator_of(chosen);
  return 1;
}

int open_par_file_dialog(const FileDialogHelp& help) {
  FileDialogPaths& f = file_dialog_paths;
  const std::string par = prepare_work_folder();
  const std::string chosen = run_single(
      request(Mode::OpenAny, "Open fitting parameter file",
              "fitting parameter files (*.PAR)|*.PAR|file of intermediate results (*.P)|*.P|"
              "all files (*.*)|*.*||",
              "par", std::string(series_files.par_folder.view()), par, help));
  if (chosen.empty()) return 0;
  f.chosen_par_file = chosen;
  f.par_browse_folder = folder_with_separator_of(chosen);
  // The matching EXP file is proposed next to the chosen parameter file, in the same folder.
  const std::string exp = path_to_last_dot(chosen) + "exp";
  f.chosen_exp_file = fits<kPathLength>(exp) ? exp : "";
  f.exp_browse_folder = f.par_browse_folder.view();
  return 1;
}

int open_calibration_file_dialog(const FileDialogHelp& help) {
  FileDialogPaths& f = file_dialog_paths;
  const std::string chosen = run_single(request(
      Mode::OpenSingle, "Open calibration file",
      "calibration files (*.CAL)|*.CAL|all files (*.*)|*.*||", "cal",
      std::string(f.calibration_browse_folder.view()), "", help));
  if (chosen.empty()) return 0;
  f.chosen_calibration_file = chosen;
  f.calibration_browse_folder = folder_with_separator_of(chosen);
  return 1;
}

// Programs on this system carry no extension, so the list shows every file, starting in the
// usual folder of programs.
int choose_editor_program_dialog(const FileDialogHelp& help) {
  FileDialogPaths& f = file_dialog_paths;
  const std::string chosen =
      run_single(request(Mode::OpenSingle, "Open editor file", "programs|*||", "", "/usr/bin",
                         std::string(series_files.editor_path.view()), help));
  if (chosen.empty()) return 0;
  f.chosen_editor = chosen;
  return 1;
}

int save_calibration_file_dialog(const FileDialogHelp& help) {
  FileDialogPaths& f = file_dialog_paths;
  // With no calibration folder yet, saving starts in the parameter folder and keeps it for next
  // time.
  if (series_files.calibration_folder.empty())
    series_files.calibration_folder = series_files.par_folder.view();
  const platform::FileDialogResult result = platform::run_file_dialog(
      request(Mode::Save, "Save in the calibration file",
              "calibration files (*.CAL)|*.CAL|all files (*.*)|*.*||", "cal",
              std::string(series_files.calibration_folder.view()), task_file(".cal"), help));
  if (!result.chosen || result.paths.empty()) {
    show_common_dialog_error(result.error);
    // Unlike the other dialogs, this one tells a failure (−1, nonzero error) from a plain Cancel
    // (0).
    return result.error != 0 ? -1 : 0;
  }
  if (!fits<kPathLength>(result.paths.front())) {
    show_common_dialog_error(kBufferTooSmall);
    return -1;
  }
  f.calibration_save_file = result.paths.front();
  return 1;
}

int save_graph_data_dialog(const FileDialogHelp& help) {
  const std::string chosen = run_single(
      request(Mode::Save, "Save in the graph data file",
              "output graph files (*.BLN)|*.BLN|all files (*.*)|*.*||", "bln",
              std::string(series_files.par_folder.view()), task_file(".bln"), help));
  if (chosen.empty()) return 0;
  // The chosen graph data file becomes the last text file of the series.
  series_files.last_text_file = chosen;
  return 1;
}

namespace {

// The folder of spectrum k's task, where the name proposed for its picture or report belongs: that
// of its parameter file (which names the task), else of its data file, else the folder of the last
// text import.
std::string task_folder(int k) {
  // A k outside 1..kMaxSpectra skips both member files and goes straight to the text folder.
  if (k >= 1 && k <= kMaxSpectra) {
    // The first of the two paths that has a folder wins, so the parameter file's folder comes
    // before the data file's.
    for (std::string_view path : {series_files.par_files(k).view(), series_files.data_files(k).view()}) {
      const std::string folder = folder_with_separator_of(path);
      if (!folder.empty()) return folder;
    }
  }
  return std::string(file_dialog_paths.text_folder.view());
}

int save_picture_dialog(const FileDialogHelp& help, int k, const char* title, const char* filters,
                        const char* extension) {
  // A member outside range, or one without a task, gets no proposed name.
  const std::string_view task = k >= 1 && k <= kMaxSpectra ? series_files.task_names(k).view() : "";
  const std::string chosen =
      run_single(request(Mode::Save, title, filters, extension, task_folder(k),
                         task.empty() ? std::string() : std::string(task) + "." + extension, help));
  if (chosen.empty()) return 0;
  file_dialog_paths.picture_file = chosen;
  return 1;
}

}  // namespace

// The names on the disk may be in either case: both patterns are offered.
int save_bmp_file_dialog(const FileDialogHelp& help, int k) {
  return save_picture_dialog(help, k, "Save spectrum in BMP file",
                             "BMP files (*.BMP)|*.bmp;*.BMP|all files (*.*)|*.*||", "bmp");
}

int save_rtf_report_dialog(const FileDialogHelp& help, int k) {
  return save_picture_dialog(help, k, "Save report in RTF file",
                             "RTF files (*.RTF)|*.rtf;*.RTF|all files (*.*)|*.*||", "rtf");
}

int save_intermediate_results_dialog(const FileDialogHelp& help) {
  // SaveWritable makes the dialog refuse a read-only file for the intermediate results.
  const std::string chosen = run_single(
      request(Mode::SaveWritable, "Save intermediate results as",
              "text file (*.*)|*.*|file of intermediate results (*.P)|*.P||", "p",
              std::string(series_files.par_folder.view()), task_file(".p"), help));
  if (chosen.empty()) return 0;
  file_dialog_paths.intermediate_results_file = chosen;
  return 1;
}

int open_series_list_dialog(const FileDialogHelp& help) {
  const std::string chosen = run_single(
      request(Mode::OpenSingle, "Open file with the list of measurement series",
              "list file with measurement series (*.SRS)|*.SRS|text file (*.*)|*.*||", "srs",
              std::string(series_files.par_folder.view()), "", help));
  if (chosen.empty()) return 0;
  // Opening and saving the series list both store their path in series_list_file.
  file_dialog_paths.series_list_file = chosen;
  return 1;
}

int save_series_list_dialog(const FileDialogHelp& help) {
  const std::string chosen = run_single(
      request(Mode::SaveWritable, "Save measurement series as",
              "list file with measurement series (*.SRS)|*.SRS|text file (*.*)|*.*||", "srs",
              std::string(series_files.par_folder.view()), task_file(".srs"), help));
  if (chosen.empty()) return 0;
  // The proposed name is member 1's task with ".srs".
  file_dialog_paths.series_list_file = chosen;
  return 1;
}

int open_reference_file_dialog(const FileDialogHelp& help) {
  const std::string chosen = run_single(
      request(Mode::OpenSingle, "Open reference file",
              "output graph files (*.GR)|*.GR|all files (*.*)|*.*||", "gr",
              std::string(series_files.data_folder.view()), "", help));
  if (chosen.empty()) return 0;
  // The reference file dialog starts in the data folder, with no file proposed.
  file_dialog_paths.reference_file = chosen;
  return 1;
}

}  // namespace pelmar
