// Sequential record files on stdio streams (bytes kept as they are, CR-LF written, CR-LF or LF
// read), the unit table, and the direct-access scratch file on positioned reads and writes.
#include "common/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace pelmar {
namespace {

// Looks the path up: 1 an existing file, 0 missing, -1 a folder or not reachable.
int file_state(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : -1;
  return S_ISDIR(st.st_mode) ? -1 : 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// RecordFile

RecordFile::~RecordFile() { close(); }

int RecordFile::open(const std::string& path, FileStatus status, FileAction action, bool append) {
  close();
  if (never_opens_) return kIoError;
  const int state = file_state(path);
  if (state < 0) return kIoError;
  if (status == FileStatus::Old && state == 0) return kIoNotFound;
  if (status == FileStatus::New && state == 1) return kIoExists;
  const bool create = state == 0 || status == FileStatus::Replace;
  const char* mode = create ? "w+b" : (action == FileAction::Read ? "rb" : "r+b");
  std::FILE* f = std::fopen(path.c_str(), mode);
  if (f == nullptr) return kIoError;
  if (append && fseeko(f, 0, SEEK_END) != 0) {
    std::fclose(f);
    return kIoError;
  }
  file_ = f;
  path_ = path;
  can_read_ = action != FileAction::Write;
  can_write_ = action != FileAction::Read;
  last_was_write_ = false;
  at_end_ = false;
  return kIoOk;
}

// Before the first write after opening or repositioning: the file ends here from now on, and a
// record left without its line end (the last one, when appending) gets one.
int RecordFile::prepare_write() {
  if (file_ == nullptr) return kIoNotOpen;
  if (!can_write_) return kIoError;
  if (last_was_write_) return kIoOk;
  const off_t pos = ftello(file_);
  if (pos < 0) return kIoError;
  bool line_end_missing = false;
  if (pos > 0) {
    if (fseeko(file_, pos - 1, SEEK_SET) != 0) return kIoError;
    line_end_missing = std::fgetc(file_) != '\n';
  }
  if (fseeko(file_, pos, SEEK_SET) != 0) return kIoError;
  if (ftruncate(fileno(file_), pos) != 0) return kIoError;
  if (line_end_missing && std::fwrite("\r\n", 1, 2, file_) != 2) return kIoError;
  last_was_write_ = true;
  at_end_ = false;
  return kIoOk;
}

int RecordFile::write_record(std::string_view text) {
  if (const int status = prepare_write(); status != kIoOk) return status;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() ||
      std::fwrite("\r\n", 1, 2, file_) != 2)
    return kIoError;
  return kIoOk;
}

int RecordFile::read_record(std::string& text) {
  text.clear();
  if (file_ == nullptr) return kIoNotOpen;
  if (!can_read_) return kIoError;
  if (last_was_write_) {   // a stream switches from writing to reading only through a seek
    if (fseeko(file_, 0, SEEK_CUR) != 0) return kIoError;
    last_was_write_ = false;
  }
  bool any = false, cut = false;
  int c = EOF;
  while ((c = getc_unlocked(file_)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (text.size() < kMaxRecordLength) text.push_back(static_cast<char>(c));
    else cut = true;
  }
  if (std::ferror(file_)) return kIoError;
  if (!any) {
    at_end_ = true;
    return kIoEnd;
  }
  if (!cut && !text.empty() && text.back() == '\r') text.pop_back();
  at_end_ = false;
  return kIoOk;
}

int RecordFile::rewind() {
  if (file_ == nullptr) return kIoNotOpen;
  if (fseeko(file_, 0, SEEK_SET) != 0) return kIoError;
  std::clearerr(file_);
  last_was_write_ = false;
  at_end_ = false;
  return kIoOk;
}

int RecordFile::backspace() {
  if (file_ == nullptr) return kIoNotOpen;
  std::clearerr(file_);
  if (at_end_) {
    at_end_ = false;
    return kIoOk;
  }
  off_t end = ftello(file_);
  if (end < 0) return kIoError;
  last_was_write_ = false;
  if (end == 0) return kIoOk;
  // The previous record ends just before `end`, with its LF when it has one.
  if (fseeko(file_, end - 1, SEEK_SET) != 0) return kIoError;
  if (std::fgetc(file_) == '\n') --end;
  std::array<char, 4096> block;
  off_t start = 0;
  for (off_t q = end; q > 0 && start == 0;) {
    const off_t n = std::min<off_t>(static_cast<off_t>(block.size()), q);
    if (fseeko(file_, q - n, SEEK_SET) != 0) return kIoError;
    if (std::fread(block.data(), 1, static_cast<std::size_t>(n), file_) !=
        static_cast<std::size_t>(n))
      return kIoError;
    for (off_t i = n; i > 0; --i) {
      if (block[static_cast<std::size_t>(i - 1)] == '\n') {
        start = q - n + i;
        break;
      }
    }
    q -= n;
  }
  if (fseeko(file_, start, SEEK_SET) != 0) return kIoError;
  return kIoOk;
}

int RecordFile::close(bool delete_file) {
  if (file_ == nullptr) return kIoOk;
  int status = std::fclose(file_) == 0 ? kIoOk : kIoError;
  file_ = nullptr;
  if (delete_file && std::remove(path_.c_str()) != 0) status = kIoError;
  path_.clear();
  last_was_write_ = false;
  at_end_ = false;
  return status;
}

RecordFile& unit(int number) {
  static std::array<RecordFile, kMaxUnits> units;
  if (number >= 1 && number <= kMaxUnits) return units[static_cast<std::size_t>(number - 1)];
  static RecordFile outside;
  outside.never_opens_ = true;
  return outside;
}

// ---------------------------------------------------------------------------------------------
// DirectAccessFile

DirectAccessFile::~DirectAccessFile() { close(); }

int DirectAccessFile::open(const std::string& path, std::size_t record_bytes) {
  close();
  if (record_bytes == 0 || record_bytes > kMaxDirectRecordBytes) return kIoError;
  if (file_state(path) < 0) return kIoError;
  file_ = std::fopen(path.c_str(), "w+b");
  if (file_ == nullptr) return kIoError;
  path_ = path;
  record_bytes_ = record_bytes;
  records_written_ = 0;
  written_.clear();
  return kIoOk;
}

// Records are moved with pread/pwrite on the stream's descriptor; the stream's own buffer is
// never used.
int DirectAccessFile::write(std::int64_t record, const void* bytes) {
  if (file_ == nullptr) return kIoNotOpen;
  if (record < 1 || record > kMaxDirectRecords || bytes == nullptr) return kIoError;
  const auto offset = static_cast<off_t>(record - 1) * static_cast<off_t>(record_bytes_);
  const auto* p = static_cast<const char*>(bytes);
  std::size_t done = 0;
  while (done < record_bytes_) {
    const ssize_t n = ::pwrite(fileno(file_), p + done, record_bytes_ - done,
                               offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return kIoError;
    done += static_cast<std::size_t>(n);
  }
  const auto index = static_cast<std::size_t>(record - 1);
  if (written_.size() <= index) written_.resize(index + 1, false);
  written_[index] = true;
  records_written_ = std::max(records_written_, record);
  return kIoOk;
}

int DirectAccessFile::read(std::int64_t record, void* bytes) {
  if (file_ == nullptr) return kIoNotOpen;
  if (record < 1 || record > kMaxDirectRecords || bytes == nullptr) return kIoError;
  const auto index = static_cast<std::size_t>(record - 1);
  if (index >= written_.size() || !written_[index]) return kIoEnd;
  const auto offset = static_cast<off_t>(record - 1) * static_cast<off_t>(record_bytes_);
  auto* p = static_cast<char*>(bytes);
  std::size_t done = 0;
  while (done < record_bytes_) {
    const ssize_t n = ::pread(fileno(file_), p + done, record_bytes_ - done,
                              offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return kIoError;
    done += static_cast<std::size_t>(n);
  }
  return kIoOk;
}

int DirectAccessFile::close(bool delete_file) {
  if (file_ == nullptr) return kIoOk;
  int status = std::fclose(file_) == 0 ? kIoOk : kIoError;
  file_ = nullptr;
  if (delete_file && std::remove(path_.c_str()) != 0) status = kIoError;
  path_.clear();
  written_.clear();
  records_written_ = 0;
  return status;
}

}  // namespace pelmar
