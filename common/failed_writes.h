// The report of files that could not be written: each one the record-file engine remembered is
// named in the message "File ... cannot be created!" with what is in the way (see cannot_create_text).
#pragma once

#include <string>
#include <vector>

namespace pelmar {

// The message about a file that could not be written: "File <path> cannot be created! " and what
// is in the way ("It is in use by another application.", "It is a folder.", "It is not a regular
// file.", "It is write-protected.", "Its folder does not exist.", "Its folder is write-protected.")
// or, when nothing is, the reason the system gave when it was written: "Disk full?" for a file
// that could grow no further (or an unknown reason), else the system's text ("File name too
// long.", "Input/output error.", "Is a directory." for a folder where its new copy is written).
std::string cannot_create_text(const std::string& path);

// What is in the way of writing the file, as cannot_create_text says it: "It is write-protected."
// and the like, or the reason of the failed write when nothing is.
std::string write_obstacle(const std::string& path);

// The first of `files` that is the file at `path` under any name (the same file on the disk, however
// the two paths spell it); empty when none is, or when `path` does not exist.  A write to `path`
// would replace that file.
std::string same_file_among(const std::string& path, const std::vector<std::string>& files);

// Shows the message for every file whose writing failed since the last report; the number of
// files named.
int report_failed_writes();

// Shows the message for every file whose writing failed since the last report, and for `path`
// when it is not among them (a file that could not even be opened for writing).
void report_cannot_create(const std::string& path);

// Writes the records (each ended by CR-LF) as the whole file, after waiting while another program
// holds it.  The old file is replaced only when every write succeeded; otherwise it is kept and
// the message names the file.  1 when written, 0 after the message.
int write_records_reporting(const std::string& path, const std::vector<std::string>& records);

// The files named by the reports since the program started (pelmar-cli ends with exit code 1
// when there is one).
int failed_writes_reported();

}  // namespace pelmar
