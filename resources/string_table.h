// The string table: the tooltip texts of the toolbar, by command number.
#pragma once

#include <string_view>

namespace pelmar::resources {

// The entry, or an empty text when the table has none for the number.
std::string_view string_table(int id);

}  // namespace pelmar::resources
