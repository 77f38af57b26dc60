#include "common/record_reset.h"

#include <algorithm>
#include <vector>

namespace pelmar {
namespace {

std::vector<RecordReset>& registered_resets() {
  static std::vector<RecordReset> resets;
  return resets;
}

}  // namespace

bool register_record_reset(RecordReset reset) {
  auto& resets = registered_resets();
  if (reset != nullptr && std::find(resets.begin(), resets.end(), reset) == resets.end())
    resets.push_back(reset);
  return true;
}

void reset_shared_records() {
  for (RecordReset reset : registered_resets()) reset();
}

}  // namespace pelmar
