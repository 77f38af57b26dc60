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
class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();

  // Opens the file (closing what the object had open).  Unknown creates a missing file;
  // Replace creates or truncates.  Append positions after the last record (a last record
  // without its line end gets one before the next record is written).  Returns an I/O status;
  // a folder is kIoError.
  int open(const std::string& path, FileStatus status, FileAction action, bool append = false);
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
  int close(bool delete_file = false);   // a unit that is not open closes with kIoOk

 private:
  friend RecordFile& unit(int number);
  int prepare_write();

  std::FILE* file_ = nullptr;
  std::string path_;
  bool last_was_write_ = false;
  bool can_read_ = false;
  bool can_write_ = false;
  bool at_end_ = false;            // the last read met the end of the file
  bool needs_line_end_ = false;    // appending after a last record without its line end
  bool never_opens_ = false;       // the unit for numbers outside 1..kMaxUnits
};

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
