#include "treatment/file_replacement.h"

#include <cstdio>

namespace pelmar {

ReplacementFile::ReplacementFile(std::string target, int unit_no)
    : target_(std::move(target)),
      temporary_(target_ + ".new"),
      file_(unit_no != 0 ? &unit(unit_no) : &own_) {}

ReplacementFile::~ReplacementFile() {
  if (file_->is_open() && file_->path() == temporary_) file_->close();
  if (!committed_) std::remove(temporary_.c_str());
}

int ReplacementFile::open() {
  written_ = false;
  return file_->open(temporary_, FileStatus::Replace, FileAction::Write);
}

int ReplacementFile::close() {
  const int status = file_->close();
  written_ = status == kIoOk;
  return status;
}

int ReplacementFile::commit() {
  if (!written_ || committed_) return kIoError;
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) return kIoError;
  committed_ = true;
  return kIoOk;
}

}  // namespace pelmar
