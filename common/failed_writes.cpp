#include "common/failed_writes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/file_wait.h"
#include "common/record_file.h"
#include "platform/hooks.h"

namespace pelmar {
namespace {

int reported = 0;

void show_message(const std::string& path) {
  ++reported;
  platform::message_box(cannot_create_text(path), "Error", platform::kOk, platform::kIconWarning);
}

}  // namespace

std::string write_obstacle(const std::string& path) {
  struct stat st {};
  if (held_by_another_process(path)) return "It is in use by another application.";
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return "It is a folder.";
    if (!S_ISREG(st.st_mode)) return "It is not a regular file.";
    if (::access(path.c_str(), W_OK) != 0) return "It is write-protected.";
  }
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  // A folder missing now is named only when the write failed for a missing name, a path through a
  // file, or for no known reason: one removed after another failure does not explain it.
  const int error = write_error_of(path);
  if ((error == 0 || error == ENOENT || error == ENOTDIR) && (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
    return "Its folder does not exist.";
  if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(folder.c_str(), W_OK) != 0)
    return "Its folder is write-protected.";
  // Nothing in the way now: the reason the system gave when the file was written.  A file that
  // can grow no further (a full disk, a quota, the largest size a file may have) asks about the
  // disk; an unknown reason does too.
  if (error == 0 || error == ENOSPC || error == EDQUOT || error == EFBIG) return "Disk full?";
  return std::error_code(error, std::generic_category()).message() + ".";
}

std::string same_file_among(const std::string& path, const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    std::error_code error;
    if (!file.empty() && std::filesystem::equivalent(path, file, error) && !error) return file;
  }
  return {};
}

std::string cannot_create_text(const std::string& path) {
  return "File " + path + " cannot be created! " + write_obstacle(path);
}

void report_cannot_create(const std::string& path) {
  const std::vector<std::string> failed = take_failed_writes();
  for (const std::string& p : failed) show_message(p);
  if (std::find(failed.begin(), failed.end(), path) == failed.end()) show_message(path);
}

int report_failed_writes() {
  const std::vector<std::string> failed = take_failed_writes();
  for (const std::string& path : failed) show_message(path);
  return static_cast<int>(failed.size());
}

int write_records_reporting(const std::string& path, const std::vector<std::string>& records) {
  wait_file_not_in_use(path);
  RecordFile file;
  if (file.open(path, FileStatus::Replace, FileAction::Write) != kIoOk) {
    report_cannot_create(path);
    return 0;
  }
  for (const std::string& record : records) file.write_record(record);
  if (file.close() != kIoOk) {
    report_cannot_create(path);
    return 0;
  }
  return 1;
}

int failed_writes_reported() { return reported; }

}  // namespace pelmar
