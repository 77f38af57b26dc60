// The list of a measurement series (".srs"): for each member, in member order, a record with its
// data path and a record with its parameter path.  Each record is the whole path field: the
// path, a NUL and blanks up to kPathLength characters; the records end in CR-LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/capacities.h"
#include "common/record_file.h"

namespace pelmar {

struct SeriesListMember {
  std::string data;   // the data path (ExpFileNames)
  std::string par;    // the parameter path; empty when the list gave none
};

// The record of a path: the path, a NUL and blank filler up to kPathLength characters (a path
// that fills the field has no NUL).
std::string series_list_record(std::string_view path);

// The path a record holds: its text up to the first NUL; a record without one (a list written
// by hand) up to its last non-blank character.  False when the path is longer than the field.
bool series_list_path(std::string_view record, std::string& path);

// The two records of each member.
std::vector<std::string> series_list_records(const std::vector<SeriesListMember>& members);

// The result of reading a list.
struct SeriesListRead {
  int status = 0;                          // 0 read; -1 the file could not be opened
  std::vector<SeriesListMember> members;   // at most kMaxSpectra
  bool more_members = false;               // the list names more members than the series holds
};

// Reads the pairs of a list until the first data record that cannot be read or holds no path (a
// path longer than its field ends the list there, too).  A missing last parameter record leaves
// that member's parameter path empty.  Pairs beyond kMaxSpectra are not stored; more_members
// tells that there were some.
SeriesListRead read_series_list(const std::string& path);
// The same from an open file (closed at the end).
SeriesListRead read_series_list_records(RecordFile& file);

}  // namespace pelmar
