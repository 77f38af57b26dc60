#include "common/record_reset.h"

#include <algorithm>
#include <vector>

namespace pelmar {
namespace {

struct RegisteredReset {
  RecordReset reset;
  RecordScope scope;
};

std::vector<RegisteredReset>& registered_resets() {
  static std::vector<RegisteredReset> resets;
  return resets;
}

// True once a task was started since the records were last reset.
bool task_begun = false;

void reset_scope(RecordScope scope) {
  for (const RegisteredReset& r : registered_resets())
    if (r.scope == scope) r.reset();
}

}  // namespace

bool register_record_reset(RecordReset reset, RecordScope scope) {
  auto& resets = registered_resets();
  const bool known = std::any_of(resets.begin(), resets.end(), [&](const RegisteredReset& r) {
    return r.reset == reset && r.scope == scope;
  });
  if (reset != nullptr && !known) resets.push_back({reset, scope});
  return true;
}

void reset_shared_records() {
  reset_scope(RecordScope::kProgram);
  reset_scope(RecordScope::kTask);
  task_begun = false;
}

void start_new_task() {
  if (task_begun) reset_scope(RecordScope::kTask);
  task_begun = true;
}

}  // namespace pelmar
