// The files of a task in the data folder: the task name of a series member with an extension,
// and the name of the calibration file as the reports show it.
#pragma once

#include <string>
#include <string_view>

namespace pelmar {

// data_folder + task name of member k + suffix (".pr", ".csv", ".m", ...).
std::string task_file(int k, std::string_view suffix);

// The characters of the calibration file path after its last "/" or "\" (the whole path when it
// has neither), up to its NUL; empty when the path field holds no NUL.
std::string calibration_file_name();

// The letter of component kind K (character 2K of the kind letters of the model), blank for a
// kind outside 1..26.
char kind_letter(int kind);

}  // namespace pelmar
