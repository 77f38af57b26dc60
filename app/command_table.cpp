#include "app/command_table.h"

#include <algorithm>
#include <map>

#include "app/exit_sequence.h"
#include "resources/command_ids.h"

namespace pelmar {

namespace {

// The numbers of the menu items, accelerators, toolbar and push buttons, and the commands that
// are only posted (81 reload the data file, 119 model of the selected components).
constexpr int kIds[] = {
    80,  81,  82,  83,  84,  85,  86,  91,  92,  93,  94,  95,  96,  97,  98,  99,  100, 101,
    102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119,
    120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 135, 136, 140, 141, 142, 143,
    144, 145, 146, 150, 151, 155, 156, 200, 201, 202, 203, 204, 205, 207, 300, 302,
};

std::map<int, CommandHandler>& handlers() {
  static std::map<int, CommandHandler> table;
  return table;
}

std::map<int, std::function<bool()>>& guards() {
  static std::map<int, std::function<bool()>> table;
  return table;
}

}  // namespace

bool is_command(int id) { return std::binary_search(std::begin(kIds), std::end(kIds), id); }

const std::vector<int>& command_ids() {
  static const std::vector<int> ids(std::begin(kIds), std::end(kIds));
  return ids;
}

bool set_command_handler(int id, CommandHandler handler) {
  if (!is_command(id)) return false;
  handlers()[id] = std::move(handler);
  return true;
}

bool set_command_guard(int id, std::function<bool()> guard) {
  if (!is_command(id)) return false;
  guards()[id] = std::move(guard);
  return true;
}

bool run_command(int id) {
  if (!is_command(id)) return false;
  if (const auto g = guards().find(id); g != guards().end() && g->second && g->second()) return true;
  const auto it = handlers().find(id);
  if (it != handlers().end() && it->second) it->second();
  return true;
}

void reset_command_handlers() {
  handlers().clear();
  guards().clear();
  handlers()[kCommandExit] = [] { run_exit_sequence(); };
}

}  // namespace pelmar
