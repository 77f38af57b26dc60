// The open and save dialogs per file kind: each fills the request of its kind (title, filter
// list, default extension, folder, file, options), runs the dialog and stores the chosen path,
// and what is derived from it, in file_dialog_paths for its caller.
#pragma once

#include <functional>

#include "common/capacities.h"
#include "common/fixed_array.h"
#include "common/series_files.h"
#include "common/text_field.h"

namespace pelmar {

using ExtensionText = CText<8>;

// The paths and folders of the file dialogs.  The data, work and calibration folders are those
// of series_files (data_folder, par_folder, calibration_folder).
struct FileDialogPaths {
  PathText last_binary_file;             // the spectrometer file imported last
  ExtensionText binary_default_ext;      // default extensions of the open dialogs
  ExtensionText text_default_ext;
  ExtensionText exp_default_ext;
  PathText binary_folder, text_folder;   // initial folders of the import dialogs
  PathText chosen_binary_file, chosen_text_file, chosen_exp_file, chosen_par_file;
  PathText binary_browse_folder, text_browse_folder, exp_browse_folder, par_browse_folder;
  PathText chosen_calibration_file, calibration_browse_folder;
  PathText chosen_editor;
  PathText calibration_save_file;
  PathText intermediate_results_file;
  PathText series_list_file;
  PathText reference_file;
  Array1<PathText, kMaxSelectedFiles> raw_file_list;   // names without folder; "" after the last
  // The data files of a series chosen together: the name of a file in the folder of the first,
  // the whole path of a file in another; "" after the last.
  Array1<PathText, kMaxSpectra> exp_file_list;
  PathText picture_file;                 // the BMP picture or RTF report saved last
};

extern FileDialogPaths file_dialog_paths;

// The owner's handler of the Help button (the help text is the owner's).
using FileDialogHelp = std::function<void()>;

// Each returns 1 when a file was chosen and 0 when the dialog was cancelled or failed;
// open_exp_files_dialog returns the number of files kept (at most 16).
int open_binary_files_dialog(const FileDialogHelp& help);
int open_text_data_dialog(const FileDialogHelp& help);
int open_exp_file_dialog(const FileDialogHelp& help);
int open_exp_files_dialog(const FileDialogHelp& help);
int open_job_par_dialog(const FileDialogHelp& help);
// The history copies of the task named (those of member 1 above), opened in the folder of the
// parameter file given, which is proposed.
int open_job_par_dialog(const std::string& task, const std::string& par_file, const FileDialogHelp& help);
int open_par_file_dialog(const FileDialogHelp& help);
int open_calibration_file_dialog(const FileDialogHelp& help);
int choose_editor_program_dialog(const FileDialogHelp& help);
// 1 when a file was chosen, 0 after Cancel, -1 when the dialog failed (after its error text).
int save_calibration_file_dialog(const FileDialogHelp& help);
int save_graph_data_dialog(const FileDialogHelp& help);
int save_intermediate_results_dialog(const FileDialogHelp& help);
int open_series_list_dialog(const FileDialogHelp& help);
int save_series_list_dialog(const FileDialogHelp& help);
int open_reference_file_dialog(const FileDialogHelp& help);
// The BMP picture and the RTF report of spectrum k (the name proposed is its task's, in the folder
// of its task); the path chosen goes to picture_file.
int save_bmp_file_dialog(const FileDialogHelp& help, int k);
int save_rtf_report_dialog(const FileDialogHelp& help, int k);

// Path helpers of the dialogs ("/" or "\" separate folders).
std::string folder_of(std::string_view path);          // up to the last separator, without it
std::string extension_of(std::string_view path);       // after the last "." of the name, or ""
// The path up to and including its last "." (the whole path and a "." when the name has none).
std::string path_to_last_dot(std::string_view path);
std::string folder_with_separator_of(std::string_view path);   // up to and with the last separator

// The EXP file of an imported file, beside it: the path up to the extension's "." and ".exp"; for
// an 'MS' file (an extension of three or more characters beginning with "ms" in any case) "_" and
// the extension's third character come before ".exp" (x.ms3 gives x_3.exp).  The case of the
// path is kept.
std::string binary_exp_name(std::string_view path);
std::string text_exp_name(std::string_view path);

}  // namespace pelmar
