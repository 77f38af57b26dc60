// Sequential record files on stdio streams (bytes kept as they are, CR-LF written, CR-LF or LF
// read), the unit table, and the direct-access scratch file on positioned reads and writes.
#include "common/record_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>

#include "common/file_wait.h"
#include "common/undo_store.h"
#include "common/write_errors.h"

namespace pelmar {
namespace {

// Looks the path up: 1 an existing regular file, 0 missing, -1 a folder, a device, a pipe or not
// reachable (a pipe or a device would block a read, or never end it).
int file_state(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : -1;
  return S_ISREG(st.st_mode) ? 1 : -1;
}

// The reason the system gives for a path that is no regular file: EISDIR for a folder, the error of
// a path that cannot be reached; 0 for a pipe or a device, whose message says what is in the way.
int no_file_error(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? EISDIR : 0;
}

std::mutex failed_mutex;
std::vector<std::string> failed_paths;
std::map<std::string, int> write_errors;   // by path: the error of its last failure

void note_write_error(const std::string& path, int error) {
  std::lock_guard lock(failed_mutex);
  write_errors[path] = error;
}

void remember_failed(const std::string& path, int error) {
  std::lock_guard lock(failed_mutex);
  write_errors[path] = error;
  if (std::find(failed_paths.begin(), failed_paths.end(), path) == failed_paths.end())
    failed_paths.push_back(path);
}

RenameCall rename_call = ::rename;

// The file a replacement of `path` ends in: the target of a link, so the link stays a link.
std::string replacement_target(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string target(resolved);
  std::free(resolved);
  return target;
}

// The names with ".~" in the folders looked at so far: a folder is read once per process, at its
// first replacement, not once per file written there.
struct FolderCandidates {
  std::string folder;
  std::vector<std::string> names;
};
std::mutex scanned_mutex;
std::vector<FolderCandidates> scanned_folders;

// The folder named as the program sees it now: a relative name stands for another folder after a
// change of the working folder.
std::string absolute_folder(const std::string& folder) {
  if (folder.starts_with('/')) return folder;
  std::array<char, 4096> cwd{};
  if (::getcwd(cwd.data(), cwd.size()) == nullptr) return folder;
  return std::string(cwd.data()) + "/" + folder;
}

std::vector<std::string>& temporary_candidates(const std::string& folder) {
  const std::string key = absolute_folder(folder);
  for (FolderCandidates& f : scanned_folders)
    if (f.folder == key) return f.names;
  FolderCandidates& f = scanned_folders.emplace_back();
  f.folder = key;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name(entry->d_name);
      if (name.find(".~") != std::string_view::npos) f.names.emplace_back(name);
    }
    ::closedir(dir);
  }
  return f.names;
}

}  // namespace

void remove_stale_temporaries(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "./" : target.substr(0, slash + 1);
  const std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + ".~";
  std::lock_guard lock(scanned_mutex);
  std::erase_if(temporary_candidates(folder), [&](const std::string& name) {
    if (!name.starts_with(prefix)) return false;
    const std::string_view rest = std::string_view(name).substr(prefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 9 ||
        rest.substr(0, dash).find_first_not_of("0123456789") != std::string_view::npos)
      return false;
    const pid_t pid = static_cast<pid_t>(std::stol(std::string(rest.substr(0, dash))));
    if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) return false;
    ::unlink((folder + name).c_str());
    return true;
  });
}

namespace {

// Creates the temporary file beside `target` (the permissions of the old file when there is
// one, else those of a new file).  The descriptor, or -1.
int create_temporary(const std::string& target, std::string& temp_path) {
  static std::atomic<unsigned> counter{0};
  remove_stale_temporaries(target);
  struct stat old {};
  const bool has_old = ::stat(target.c_str(), &old) == 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_path = target + ".~" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const int fd = ::open(temp_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      if (has_old) (void)::fchmod(fd, old.st_mode & 07777);
      return fd;
    }
    if (errno != EEXIST) break;
  }
  temp_path.clear();
  return -1;
}

// Flushes the folder's entry of a renamed file to the disk.
void sync_folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

std::vector<std::string> take_failed_writes() {
  std::lock_guard lock(failed_mutex);
  std::vector<std::string> taken;
  taken.swap(failed_paths);
  return taken;
}

void forget_write_error(const std::string& path) {
  std::lock_guard lock(failed_mutex);
  write_errors.erase(path);
}

void forget_failed_write(const std::string& path) {
  std::lock_guard lock(failed_mutex);
  write_errors.erase(path);
  std::erase(failed_paths, path);
}

void keep_write_error(const std::string& path, int error) { note_write_error(path, error); }

void set_rename_call(RenameCall call) { rename_call = call != nullptr ? call : ::rename; }

int rename_file(const char* from, const char* to) { return rename_call(from, to); }

int write_error_of(const std::string& path) {
  std::lock_guard lock(failed_mutex);
  const auto found = write_errors.find(path);
  return found == write_errors.end() ? 0 : found->second;
}

bool write_failed(const std::string& path) {
  std::lock_guard lock(failed_mutex);
  return write_errors.contains(path) || std::find(failed_paths.begin(), failed_paths.end(), path) != failed_paths.end();
}

bool is_regular_file(const std::string& path) { return file_state(path) == 1; }

// ---------------------------------------------------------------------------------------------
// RecordFile

// A replacement still open here was never finished: its temporary file goes, the old file stays
// (a unit left open when the program ends must not put half a file in place of a whole one).
RecordFile::~RecordFile() {
  if (!temp_path_.empty()) discard();
  else close();
}

int RecordFile::open(const std::string& path, FileStatus status, FileAction action, bool append) {
  close();
  if (never_opens_) return kIoError;
  // A file that cannot be opened for writing keeps the reason the system gave (0 when the checks
  // below refused it, and the message looks at what is in the way).
  const bool writes = status != FileStatus::Old || action != FileAction::Read;
  const auto refused = [&](int error) {
    if (writes) note_write_error(path, error);
    return kIoError;
  };
  const int state = file_state(path);
  if (state < 0) return refused(no_file_error(path));
  if (status == FileStatus::Old && state == 0) return kIoNotFound;
  if (status == FileStatus::New && state == 1) return kIoExists;
  std::FILE* f = nullptr;
  if (status == FileStatus::Replace) {
    // A file another run (or another program's lock) holds belongs to it: it is never replaced.
    if (state == 1 && (::access(path.c_str(), W_OK) != 0 || held_by_another_process(path))) return refused(0);
    const int fd = create_temporary(replacement_target(path), temp_path_);
    if (fd < 0) return refused(errno);
    f = ::fdopen(fd, "w+b");
    if (f == nullptr) {
      const int error = errno;
      ::close(fd);
      ::unlink(temp_path_.c_str());
      temp_path_.clear();
      return refused(error);
    }
  } else {
    const char* mode = state == 0 ? "w+b" : (action == FileAction::Read ? "rb" : "r+b");
    f = std::fopen(path.c_str(), mode);
    if (f == nullptr) return refused(errno);
  }
  if (append && fseeko(f, 0, SEEK_END) != 0) {
    const int error = errno;
    std::fclose(f);
    return refused(error);
  }
  file_ = f;
  path_ = path;
  write_failed_ = false;
  error_ = 0;
  sync_ = false;
  readable_ = false;
  can_read_ = action != FileAction::Write;
  can_write_ = action != FileAction::Read;
  last_was_write_ = false;
  at_end_ = false;
  return kIoOk;
}

int RecordFile::open_bytes(std::string_view bytes) {
  close();
  if (never_opens_) return kIoError;
  memory_.assign(bytes);
  memory_.push_back('\0');   // a buffer even for no bytes; the stream ends before the NUL
  std::FILE* f = ::fmemopen(memory_.data(), bytes.size(), "rb");
  if (f == nullptr) return kIoError;
  file_ = f;
  path_ = "(bytes)";
  write_failed_ = false;
  sync_ = false;
  readable_ = false;
  can_read_ = true;
  can_write_ = false;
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
  if (pos < 0) return fail_write();
  bool line_end_missing = false;
  if (pos > 0) {
    if (fseeko(file_, pos - 1, SEEK_SET) != 0) return fail_write();
    line_end_missing = std::fgetc(file_) != '\n';
  }
  if (fseeko(file_, pos, SEEK_SET) != 0) return fail_write();
  // Cut only a file that goes on past here: a truncation of a new file, even to its own length,
  // makes the file system start writing it out at its close, which costs every file a disk request.
  struct stat st {};
  if (::fstat(fileno(file_), &st) != 0) return fail_write();
  if (st.st_size > pos && ftruncate(fileno(file_), pos) != 0) return fail_write();
  if (line_end_missing && std::fwrite("\r\n", 1, 2, file_) != 2) return fail_write();
  last_was_write_ = true;
  at_end_ = false;
  return kIoOk;
}

namespace {

// The length of the well-formed UTF-8 sequence at the start of bytes (shortest form, no
// surrogates, at most U+10FFFF), 0 when there is none.
std::size_t utf8_sequence(std::string_view bytes) {
  const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;   // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

}  // namespace

std::string readable_text(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size() + 8);
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      text += bytes[i++];
    } else if (const std::size_t n = utf8_sequence(bytes.substr(i)); n > 0) {
      text.append(bytes.substr(i, n));
      i += n;
    } else {
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
      ++i;
    }
  }
  return text;
}

int RecordFile::write_record(std::string_view text) {
  if (readable_) {
    const std::string utf8 = readable_text(text);
    readable_ = false;   // the converted record goes the plain way
    const int status = write_record(utf8);
    readable_ = true;
    return status;
  }
  if (const int status = prepare_write(); status != kIoOk) return status;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() ||
      std::fwrite("\r\n", 1, 2, file_) != 2)
    return fail_write();
  return kIoOk;
}

int RecordFile::fail_write() {
  if (!write_failed_) error_ = errno;
  write_failed_ = true;
  return kIoError;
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

// The end of a replacement: everything flushed (and synced when asked) before the rename; any
// failure removes the temporary file and leaves the old one.
int RecordFile::finish_replacement() {
  bool ok = !write_failed_;
  if (ok && (std::fflush(file_) != 0 || std::ferror(file_) != 0 || (sync_ && ::fsync(fileno(file_)) != 0))) {
    ok = false;
    error_ = errno;
  }
  if (std::fclose(file_) != 0 && ok) {
    ok = false;
    error_ = errno;
  }
  file_ = nullptr;
  const std::string target = replacement_target(path_);
  if (ok) {
    const int fd = ::open(temp_path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      pass_run_lock(target, fd);
      ::close(fd);
    }
    ok = rename_call(temp_path_.c_str(), target.c_str()) == 0;
    if (!ok) error_ = errno;
    finish_run_lock_pass(ok);
  }
  if (!ok) {
    ::unlink(temp_path_.c_str());
    remember_failed(path_, error_);
  } else {
    forget_write_error(path_);
    if (sync_) sync_folder_of(target);
  }
  temp_path_.clear();
  return ok ? kIoOk : kIoError;
}

int RecordFile::close(bool delete_file) {
  if (file_ == nullptr) return kIoOk;
  int status = kIoOk;
  const bool written = can_write_ && !delete_file;
  if (!temp_path_.empty() && !delete_file) {
    status = finish_replacement();
  } else {
    if (std::fclose(file_) != 0 && error_ == 0) error_ = errno;
    status = error_ == 0 && !write_failed_ ? kIoOk : kIoError;
    file_ = nullptr;
    if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
    temp_path_.clear();
    if (delete_file) {
      if (std::remove(path_.c_str()) != 0 && errno != ENOENT) status = kIoError;
    } else if (status != kIoOk) {
      remember_failed(path_, error_);
    } else if (can_write_) {
      forget_write_error(path_);
    }
  }
  // The window compares a task file with what it last wrote before it writes the file again.
  if (written && status == kIoOk) note_file_written(path_);
  path_.clear();
  last_was_write_ = false;
  at_end_ = false;
  write_failed_ = false;
  error_ = 0;
  sync_ = false;
  readable_ = false;
  return status;
}

void RecordFile::discard() {
  if (file_ == nullptr) return;
  if (temp_path_.empty()) {
    close();
    return;
  }
  std::fclose(file_);
  file_ = nullptr;
  ::unlink(temp_path_.c_str());
  temp_path_.clear();
  path_.clear();
  last_was_write_ = false;
  at_end_ = false;
  write_failed_ = false;
  error_ = 0;
  sync_ = false;
  readable_ = false;
}

RecordFile& unit(int number) {
  static std::array<RecordFile, kMaxUnits> units;
  if (number >= 1 && number <= kMaxUnits) return units[static_cast<std::size_t>(number - 1)];
  static RecordFile outside;
  outside.never_opens_ = true;
  return outside;
}

int copy_file_replacing(const std::string& from, const std::string& to) {
  if (file_state(from) != 1) return kIoNotFound;
  std::FILE* in = std::fopen(from.c_str(), "rb");
  if (in == nullptr) return kIoNotFound;
  RecordFile out;
  if (out.open(to, FileStatus::Replace, FileAction::Write) != kIoOk) {
    std::fclose(in);
    remember_failed(to, write_error_of(to));
    return kIoError;
  }
  std::array<char, 65536> block;
  bool ok = true;
  for (;;) {
    const std::size_t n = std::fread(block.data(), 1, block.size(), in);
    if (n > 0 && std::fwrite(block.data(), 1, n, out.file_) != n) {
      out.fail_write();
      ok = false;
    }
    if (n < block.size() || !ok) break;
  }
  if (std::ferror(in)) ok = false;
  std::fclose(in);
  if (!ok) out.write_failed_ = true;
  return out.close();
}

int write_file_replacing(const std::string& path, std::string_view bytes) {
  RecordFile out;
  if (out.open(path, FileStatus::Replace, FileAction::Write) != kIoOk) {
    remember_failed(path, write_error_of(path));
    return kIoError;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), out.file_) != bytes.size()) out.fail_write();
  return out.close();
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
