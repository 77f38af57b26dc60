// The record-oriented file facility: text files read and written record by record (records end in
// CR-LF when written; CR-LF and LF are accepted when read), numbered units, and the direct-access
// scratch file of fixed-length records.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/record_format.h"

namespace pelmar {

enum class FileStatus { Old, New, Unknown, Replace };   // existing, new, either, new or truncated
enum class FileAction { Read, Write, ReadWrite };

// Status of an I/O statement: 0 success, -1 end of file, positive an error.
inline constexpr int kIoOk = 0;
inline constexpr int kIoEnd = -1;
inline constexpr int kIoError = 1;
inline constexpr int kIoNotFound = 2;      // Old: the file does not exist
inline constexpr int kIoExists = 3;        // New: the file exists already
inline constexpr int kIoNotOpen = 4;

// A sequential file of text records.  Bytes are kept as they are (no character conversion).
// As in Fortran, a record written after opening, rewinding, backspacing or reading becomes the
// last record of the file: whatever followed it is cut off.  A record longer than
// kMaxRecordLength is cut to that length when read (the rest of it is skipped).
//
// A file opened with Replace is written to a temporary file in the same folder, which close()
// renames over the old file only when every write succeeded: a kill at any moment leaves the old
// file or the new one, never a part of either.  A failed write keeps the old file, removes the
// temporary one, makes close() return kIoError and is remembered for take_failed_writes().  Only
// close() puts a replacement in place: one still open when its object is destroyed (a numbered
// unit at the end of the program) is discarded, and the old file stays.
class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();

  // Opens the file (closing what the object had open).  Unknown creates a missing file;
  // Replace creates or truncates (through a temporary file, see above); an existing file that
  // may not be written, or that is not a regular file, is kIoError.  Append positions after the last record (a last record
  // without its line end gets one before the next record is written).  Returns an I/O status;
  // a folder is kIoError.
  int open(const std::string& path, FileStatus status, FileAction action, bool append = false);
  // Opens a copy of the bytes for reading, as a file holding them (the readers of outside data
  // take their input this way in the fuzz tests).  The path is "(bytes)".
  int open_bytes(std::string_view bytes);
  bool is_open() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }

  int write_record(std::string_view text);   // the text, then CR-LF
  // The record without its end (LF, CR-LF, or the end of the file after a last record without
  // one); -1 at end of file.
  int read_record(std::string& text);
  int rewind();
  // Back to the start of the previous record; after a read that met the end of the file, back
  // to the end of the last record, so that the next read meets the end again.
  int backspace();
  // A unit that is not open closes with kIoOk.  A replacement is renamed over the old file here.
  int close(bool delete_file = false);
  // Closes a replacement without renaming it: the old file stays as it was.
  void discard();
  // The replacement is flushed to the disk before it is renamed (for the user's own files).
  void sync_on_close() { sync_ = true; }
  // The records written until the file is closed are text for people to read (protocols,
  // listings): written as UTF-8 (see readable_text).  Files the program reads back keep their
  // bytes.
  void write_readable_text() { readable_ = true; }

 private:
  friend RecordFile& unit(int number);
  friend int copy_file_replacing(const std::string& from, const std::string& to);
  friend int write_file_replacing(const std::string& path, std::string_view bytes);
  int prepare_write();
  int fail_write();
  int finish_replacement();

  std::string temp_path_;          // the temporary file of a replacement, while one is written
  std::string memory_;             // the bytes of open_bytes
  bool write_failed_ = false;      // a write since opening failed
  int error_ = 0;                  // the system's error number of the first failure since opening
  bool sync_ = false;
  bool readable_ = false;

  std::FILE* file_ = nullptr;
  std::string path_;
  bool last_was_write_ = false;
  bool can_read_ = false;
  bool can_write_ = false;
  bool at_end_ = false;            // the last read met the end of the file
  bool needs_line_end_ = false;    // appending after a last record without its line end
  bool never_opens_ = false;       // the unit for numbers outside 1..kMaxUnits
};

// A record as UTF-8 text: what is UTF-8 already stays as it is (titles typed on this system);
// every other byte above 7F is read as Latin-1, the single-byte text the program's own tables
// hold (the plus-minus sign B1), and becomes its UTF-8 form.
std::string readable_text(std::string_view bytes);

// The files whose writing failed since the last call (each once, in the order met): the
// messages of a run name them.
std::vector<std::string> take_failed_writes();

// The system's error number of the last failure to open or write the file at `path` (as the
// writer was given it): ENOSPC for a full disk, EACCES, ENAMETOOLONG and the like; 0 when none
// is known (nothing failed there, or nothing but the checks before a write refused it).
int write_error_of(const std::string& path);

// Whether the last open or write of the file at `path` failed: it is among the failed writes still
// to be named, or the reason of its failure is kept.
bool write_failed(const std::string& path);

// Copies a file over another through a temporary file (see RecordFile).  kIoOk, kIoNotFound
// when `from` is not a regular file, else kIoError (the old `to` kept, remembered as failed).
int copy_file_replacing(const std::string& from, const std::string& to);

// Writes the bytes as the whole file through a temporary file (see RecordFile): kIoOk, else
// kIoError (the old file kept, remembered as failed).
int write_file_replacing(const std::string& path, std::string_view bytes);

// Removes the temporary files of `target` (`target` + ".~" + process id + "-" + anything) that a
// stopped process left behind, named with the id of a process that no longer runs, so that kills
// do not fill the folder.  Each replacement of a file does so first; the folder is looked at once
// per process.
void remove_stale_temporaries(const std::string& target);

// Whether the path names a regular file (following links).
bool is_regular_file(const std::string& path);

// The numbered units of the system (1..kMaxUnits).  unit(n) of a number outside the range
// returns a unit that is never open (opening it gives kIoError).
inline constexpr int kMaxUnits = 128;
RecordFile& unit(int number);

// A scratch file of fixed-length records, numbered from 1 up to kMaxDirectRecords, each of
// 1..kMaxDirectRecordBytes bytes.
inline constexpr std::int64_t kMaxDirectRecords = std::int64_t{1} << 24;
inline constexpr std::size_t kMaxDirectRecordBytes = std::size_t{1} << 24;

class DirectAccessFile {
 public:
  DirectAccessFile() = default;
  DirectAccessFile(const DirectAccessFile&) = delete;
  DirectAccessFile& operator=(const DirectAccessFile&) = delete;
  ~DirectAccessFile();

  int open(const std::string& path, std::size_t record_bytes);   // created or truncated
  bool is_open() const { return file_ != nullptr; }
  // A record number outside 1..kMaxDirectRecords is kIoError.
  int write(std::int64_t record, const void* bytes);
  int read(std::int64_t record, void* bytes);   // a record never written reads as kIoEnd
  int close(bool delete_file = true);

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  std::size_t record_bytes_ = 0;
  std::int64_t records_written_ = 0;   // the highest record number written
  std::vector<bool> written_;          // index r - 1: record r has been written
};

}  // namespace pelmar
