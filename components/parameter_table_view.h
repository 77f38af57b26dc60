// The table of the current component's parameters beside the spectrum graph, and the title line
// that names the component and its relations.  This unit lays the table out as positioned,
// coloured texts; the main window draws them with the table font.  Before the table is laid out,
// the lists of determining components are rebuilt from the names of the current spectrum.
#pragma once

#include <string>
#include <vector>

#include "platform/dialog.h"

namespace pelmar {

inline constexpr platform::Colour kTableLabelColour = 0x00007F;   // dark red
inline constexpr platform::Colour kFixedColour = 0x000000;
inline constexpr platform::Colour kFreeColour = 0x0000FF;         // red
inline constexpr platform::Colour kLinkedColour = 0xFF0000;       // blue
inline constexpr platform::Colour kDerivedColour = 0xBFBFBF;      // light grey
inline constexpr platform::Colour kShareColour = 0x007F00;        // green

// One text of the table: its left end and top in pixels, its colour.
struct TableText {
  int x = 0;
  int y = 0;
  std::string text;
  platform::Colour colour = kTableLabelColour;
};

struct ParameterTableLayout {
  int font_height = 0;   // the table font: "Calibri" (or a sans font), weight 400
  int font_width = 0;    // average character width asked of the font
  std::vector<TableText> rows;
};

// Rebuilds, from the names of the component parameters, the determining lists of every kind, the
// determining-parameter slots of the current component, the slots of the source parameters, the
// distribution components and the isotope of the hyperfine-field distribution.
void refresh_determining_lists();

// The table of the current component (the background for component 0) in spectrum k, in the
// frame rows frame_top..frame_bottom of a column table_width pixels wide.  Sets current_kind and
// the link modes of the kind.
ParameterTableLayout parameter_table_layout(int k, int frame_top, int frame_bottom,
                                            int table_width);

// The title line of the current component: its label, ", transmission", what it determines and
// what it depends on, "; distribution".  Empty for the background.
std::string component_title_line();

}  // namespace pelmar
