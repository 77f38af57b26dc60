// A fresh temporary folder per test, removed at the end; helpers to write and read whole files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pelmar::testing_support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  std::string file(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

void write_bytes(const std::string& path, std::string_view bytes);
std::string read_bytes(const std::string& path);

}  // namespace pelmar::testing_support
