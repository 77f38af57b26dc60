// The renaming, renumbering, conversion, addition and removal of a doublet's parameters when the
// edit dialog changes one of its modes: the ties of its intensity, line ratio and widths to a
// determining doublet, its distribution of the quadrupole splitting, one width or two, its line
// intensities and its positions.  The order of the doublets holds afterwards: those with a
// distribution last, a tied doublet directly behind its determining doublet and the run already
// tied to it, the doublets with a line ratio (HP2D) behind the others.  Removed names become
// blank (the caller compacts the list); every move carries the data of every spectrum.  Values are
// converted in every spectrum of the series by that spectrum's own reference values, so that the
// columns of all spectra keep the meaning of the names.
#pragma once

#include "components/accepted_field.h"

namespace pelmar {

struct DoubletModes {
  bool intensity_ratio = false;        // intensity given by ratio to a determining doublet
  int lines = 0;                       // 0 same for both lines, 1 absolute, 2 second relative
  bool ratio_same = false;             // line ratio of the determining doublet
  bool width_same = false;             // widths of the determining doublet
  bool two_widths = false;
  bool independent_positions = false;  // P01D..N and P02D..N, else shift P01D..S and P01D..Q
  bool distribution = false;
};

// What OK hands over: the doublet, the modes at opening and now, and the fields as accepted (the
// values already written back into spectrum k).
struct DoubletChange {
  int d = 0;               // the doublet's number within the doublets
  int k = 1;               // the current spectrum
  int first = 1, last = 1; // the doublet's group (the doublets it may be related to)
  DoubletModes before, after;
  AcceptedField intensity, intensity2, width, width2;
  AcceptedField distribution_width, shift_coefficient, splitting_coefficient;
};

enum DoubletRestructure {
  kDoubletRefused = 0,   // a message was shown; the caller restores the model
  kDoubletDone = 1,
};

// A bound pair (0: no bound on that side).
struct BoundPair {
  float lower = 0.0f;
  float upper = 0.0f;
};

// From the two line positions and their pairs: the pairs of the isomer shift (the mean of two set
// bounds, else the one set) and of the full quadrupole splitting (from the position bounds, a
// missing bound taken as its position; 0 and 0 when all four are missing).
void shift_and_splitting_bounds(float p1, BoundPair b1, float p2, BoundPair b2, BoundPair& shift,
                                BoundPair& splitting);
// From the isomer shift and the full splitting and their pairs: the pairs of line 1 (shift − half
// splitting) and line 2 (shift + half splitting), a missing bound taken as its value; 0 and 0 when
// all four are missing.
void line_position_bounds(float shift, BoundPair bs, float splitting, BoundPair bq, BoundPair& line1,
                          BoundPair& line2);

// The parameters the change adds at most (checked against the model's limit before anything).
int doublet_added_parameters(const DoubletChange& change);

// Restructures the doublet for the change.  A cancelled choice of the determining doublet drops
// the tie and goes on with the other changes; no candidate or a reference of 0 that a value would
// be divided by refuses the change.
int restructure_doublet(const DoubletChange& change, const DeterminingChooser& choose);

}  // namespace pelmar
