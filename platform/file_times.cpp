#include "platform/file_times.h"

#include <filesystem>
#include <system_error>

namespace pelmar::platform {

std::int64_t last_write_time(const std::string& path) {
  std::error_code error;
  const auto time = std::filesystem::last_write_time(path, error);
  if (error) return 0;
  const std::int64_t count = time.time_since_epoch().count();
  return count == 0 ? 1 : count;   // a real time is never "none"
}

}  // namespace pelmar::platform
