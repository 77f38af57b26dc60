// Where the work files of a series member lie: those kept with its parameter file (the backups,
// the history copies, the redo files) beside its parameter file, those of its spectrum (the
// protocol, the model description, the results table, the spreadsheet, the data backup) beside
// its data file, each named by the member's task.  Member 1's folders are the series' folders
// (data_folder, par_folder); another member's are taken from its files when the series is opened,
// so that two members with one file name in two folders keep their work files apart.
#pragma once

#include <string>
#include <string_view>

namespace pelmar {

// A folder and a name; a separator is put between them when the folder does not end with one.
std::string in_folder(std::string_view folder, std::string_view name);

// The folder of member k's parameter-side work files, with its separator ("./" for the current
// folder).  The series' folder while none was taken for the member.
std::string member_par_folder(int k);
// The folder of member k's spectrum-side work files, as member_par_folder.
std::string member_data_folder(int k);

// Member k's work file beside its parameter file: its folder + task name + suffix.
std::string member_par_side_file(int k, std::string_view suffix);
// Member k's work file beside its data file: its folder + task name + suffix.
std::string member_data_side_file(int k, std::string_view suffix);

// Takes the folders of members 2..count from their data and parameter files (and forgets those of
// members beyond): called when a series is opened, with the task names it gets.
void take_member_folders(int count);

}  // namespace pelmar
