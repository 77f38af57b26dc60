/*
 * Maps a toolbar command number to its tooltip text by a linear search of a fixed table.
 */
#include "resources/string_table.h"

namespace pelmar::resources {

std::string_view string_table(int id) {
  struct Entry {
    int id;
    std::string_view text;
  };
  // The table is static and constexpr, so the returned views point at string literals that outlive
  // every call.
  static constexpr Entry kEntries[] = {
      {80, "Basic treatment of spectrometers data..."},
      {98, "Set data and parameters for fitting..."},
      {101, "Results printout..."},
      {115, "Undo last step"},
      {116, "Redo last step"},
      {128, "Shift the component up"},
      {129, "Shift the component down"},
      {140, "Save intermediate data..."},
      {145, "Show the basic graph"},
      {300, "About the MIRLEX 2000 application..."},
  };
  for (const auto& e : kEntries)
    if (e.id == id) return e.text;
  // A number missing from the table, such as the toolbar's 150, gives an empty view.
  return {};
}

}  // namespace pelmar::resources
