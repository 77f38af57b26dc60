/*
 * Describes the main window's toolbar and its bottom push buttons. main_toolbar builds a fresh
 * vector on each call and pairs each entry with its tooltip from string_table. push_buttons
 * returns one static list.
 */
#include "resources/toolbar.h"

#include "resources/string_table.h"

namespace pelmar::resources {

std::vector<platform::ToolbarButton> main_toolbar() {
  struct Entry {
    int command;
    int image;
    bool enabled;
  };
  // Six entries with command 0 and image −1 are separators. The other 13 use images 0..12 in
  // order, and only commands 80, 98 and 300 start enabled.
  static constexpr Entry kEntries[] = {
      {0, -1, false},   {80, 0, true},     {98, 1, true},     {140, 2, false},  {101, 3, false},
      {0, -1, false},   {115, 4, false},   {116, 5, false},   {0, -1, false},   {128, 6, false},
      {129, 7, false},  {0, -1, false},    {150, 8, false},   {151, 9, false},  {0, -1, false},
      {145, 10, false}, {146, 11, false},  {0, -1, false},    {300, 12, true},
  };
  std::vector<platform::ToolbarButton> out;
  for (const auto& e : kEntries)
    out.push_back({e.command, e.image, e.enabled,
                   e.command == 0 ? std::string() : std::string(string_table(e.command))});
  return out;
}

const std::vector<PushButtonSpec>& push_buttons() {
  // The buttons step leftward 10 characters at a time. 205 starts 9 characters left of W and is 8
  // wide, ending at W − C; 204 starts 59 left of W.
  static const std::vector<PushButtonSpec> buttons = {
      {205, "Distr&.", 9, 8},  {200, "STOP", 19, 9}, {201, "Fitting", 29, 9},
      {202, "L&ogfile", 39, 9}, {203, "&Edit", 49, 9}, {204, "&Zero", 59, 9},
  };
  return buttons;
}

}  // namespace pelmar::resources
