// Last-write times of files, to notice that a file was changed: a 64-bit count compared for
// equality only; 0 means that the file is absent or its time cannot be read.
#pragma once

#include <cstdint>
#include <string>

namespace pelmar::platform {

std::int64_t last_write_time(const std::string& path);

}  // namespace pelmar::platform
