// Adding a doublet to the model, as one transaction.  The doublets keep one order: those
// without a quadrupole-splitting distribution first, those with one after them; within either
// group a doublet tied to a determining doublet stands behind it and the run of doublets already
// tied to it.  The relation of the new doublet decides whether a determining doublet must be
// chosen; the choice, the limits and the place are settled before anything changes, and then the
// renumbering, the determining mode letters, the relation tables, the new parameters of every
// spectrum and the hand-off to the two placement clicks are written in one go.  A cancelled
// choice or a refusal changes nothing.
#pragma once

#include <string_view>
#include <vector>

#include "components/accepted_field.h"
#include "components/component_insertion.h"

namespace pelmar {

// The parameters a tie of doublets concerns.
inline constexpr TieCodes kDoubletTieCodes{'D', "HI1D", 'T', "HP2D", "", 'N', 'O'};
// The names of a doublet's widths (one for all lines, or two) and of its distribution parameters.
inline constexpr WidthNames kDoubletWidthNames{"S01D", "S02D", 'S', 'N', 'N'};
inline constexpr DistributionNames kDoubletDistributionNames{"DS1D", "DK1D", 'S'};

// The width a new quadrupole-splitting distribution starts with: ten times that of the line, as
// for a sextet.  A fit from so wide a start may end in a method failure; its stop reason says so.
inline float doublet_distribution_start_width(float line_width) { return 10.0f * line_width; }

// The line intensities of the new doublet.
enum class DoubletLines {
  kSame,       // one intensity for both lines
  kAbsolute,   // line 2 has its own intensity HI2D
  kRelative,   // line 2 as a ratio to line 1 (HP2D, or the determining doublet's)
};

// The choices and fields of the Add doublet dialog as OK accepted them.
struct DoubletRequest {
  bool by_ratio = false;           // intensity given by ratio to a determining doublet (HR1D)
  DoubletLines lines = DoubletLines::kSame;
  bool ratio_same = false;         // the line ratio of the determining doublet (no own HP2D)
  bool width_same = false;         // the widths of the determining doublet (no own width)
  bool individual_widths = false;  // S01D and S02D (with an own width)
  bool independent_lines = false;  // P01D..N and P02D..N, else centre P01D..S and P01D..Q
  bool distribution = false;       // a quadrupole-splitting distribution (DS1D, DK1D)
  AcceptedField intensity;         // of line 1 or both lines, or the ratio to the determining one
  AcceptedField intensity2;        // of line 2, or the ratio line 2 : line 1
  AcceptedField width;             // of both lines or of line 1 (always a value)
  AcceptedField width2;
  AcceptedField position;          // centre (isomer shift) or position of line 1
  AcceptedField position2;         // the full quadrupole splitting, or position of line 2
  AcceptedField distribution_width;
  AcceptedField shift_coefficient;
  AcceptedField splitting_coefficient;
};

// The doublets that give a quantity to others, read from the determining mode letters of their
// parameters, in slot order: the intensity (HI1D with T or O), the line ratio (HP2D with O), the
// widths (S01D with T or O).
std::vector<int> intensity_determining_doublets();
std::vector<int> ratio_determining_doublets();
std::vector<int> width_determining_doublets();
// Doublet 1 is the only doublet in the list.
bool only_doublet_one(const std::vector<int>& determiners);

// The first doublet with a quadrupole-splitting distribution (the doublets behind it have one
// too), 0 when the model has none.
int first_distribution_doublet();

// The doublet (a number within the kind) has a parameter with the quantity code.
bool doublet_has(std::string_view code, int doublet);

// The relation letter of a request on the current model: 'H' intensity, 'W' intensity and
// width, 'X' ratio and width, 'Y' all three, 'Z' intensity and ratio, 'R' ratio, 'S' width; ' '
// none (an independent doublet, or one that takes the ratio or width of doublet 1 when doublet 1
// is the only doublet determining it).
char doublet_relation_letter(const DoubletRequest& request);

// The number of new parameter slots the request needs on the current model.
int doublet_parameter_count(const DoubletRequest& request);

// Adds the doublet for spectrum k (the current spectrum; every spectrum of the series gets its
// values).  Returns 1 when it was inserted, 0 when nothing changed (the choice was cancelled,
// no doublet could be determining, or a limit refused it, after its message).
int add_doublet(const DoubletRequest& request, int k, const DeterminingChooser& choose);

}  // namespace pelmar
