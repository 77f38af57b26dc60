// The single instance of the parameter table.
#include "common/parameter_table.h"

namespace pelmar {

ParameterTable parameter_table;

bool name_matches(std::string_view pattern, const ParameterName& name) {
  if (pattern.size() != name.size()) return false;
  for (std::size_t p = 0; p < pattern.size(); ++p)
    if (pattern[p] != '/' && pattern[p] != name[p]) return false;
  return true;
}

}  // namespace pelmar
