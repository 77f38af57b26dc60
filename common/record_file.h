// The record-oriented file facility: text files read and written record by record (records end in
// CR-LF when written; CR-LF and LF are accepted when read), numbered units, and the direct-access
// scratch file of fixed-length records.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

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

class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();

  // Opens the file; append positions after the last record.  Returns an I/O status.
  int open(const std::string& path, FileStatus status, FileAction action, bool append = false);
  bool is_open() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }

  int write_record(std::string_view text);   // the text, then CR-LF
  int read_record(std::string& text);        // the record without its end; -1 at end of file
  int rewind();
  int backspace();                           // back to the start of the previous record
  int close(bool delete_file = false);

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  bool last_was_write_ = false;
};

// The numbered units of the system (1..kMaxUnits).  unit(n) of a number outside the range
// returns a unit that is never open.
inline constexpr int kMaxUnits = 128;
RecordFile& unit(int number);

// A scratch file of fixed-length records, numbered from 1.
class DirectAccessFile {
 public:
  DirectAccessFile() = default;
  DirectAccessFile(const DirectAccessFile&) = delete;
  DirectAccessFile& operator=(const DirectAccessFile&) = delete;
  ~DirectAccessFile();

  int open(const std::string& path, std::size_t record_bytes);   // created or truncated
  bool is_open() const { return file_ != nullptr; }
  int write(std::int64_t record, const void* bytes);
  int read(std::int64_t record, void* bytes);   // a record never written reads as kIoEnd
  int close(bool delete_file = true);

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  std::size_t record_bytes_ = 0;
  std::int64_t records_written_ = 0;
};

}  // namespace pelmar
