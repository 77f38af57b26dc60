// The renaming, renumbering, conversion, addition and blanking of a singlet's parameters when
// the edit dialog changes its intensity mode (independent or given by ratio to a determining
// singlet) or its width mode (own, or the same as the determining singlet's).  A tied singlet
// has its intensity as a ratio (HR1L) and stands behind its determining singlet, whose HI1L
// carries the mode letter O; a singlet of the same width has no S01L of its own and stands behind
// the determining singlet, whose S01L carries O.  The relation tables are left to the next
// compilation.
#pragma once

#include "components/accepted_field.h"

namespace pelmar {

struct SingletChange {
  int j = 0;                    // the singlet's number within the singlets
  bool ratio_before = false;    // intensity given by ratio at opening
  bool ratio_after = false;
  bool same_width_before = false;   // width the determining singlet's at opening
  bool same_width_after = false;
  bool intensity_fixed = false;     // the fix boxes of the dialog
  bool width_fixed = false;
  float width = 0.0f;               // the width and its bound pair typed in the dialog
  float width_lower = 0.0f, width_upper = 0.0f;
  int k = 1;                        // the current spectrum
};

enum SingletRestructure {
  kRestructureRefused = 0,   // a message was shown; no name and no value changed
  kRestructureDone = 1,      // the names express the new modes (or nothing had to change)
  kRestructureKept = 2,      // the choice of the determining singlet was cancelled: names kept
};

// Restructures the singlet's parameters for the change (after the values were written back into
// spectrum k).  Values are converted in every spectrum of the series by that spectrum's own
// determining intensity; a determining intensity of 0 in any spectrum refuses the tie.
int restructure_singlet(const SingletChange& change, const DeterminingChooser& choose);

// The slot of the width singlet q uses: its own S01L, else the S01L with mode letter O of the
// nearest singlet before it (0 when none).
int singlet_width_in_use(int q);

}  // namespace pelmar
