// The renaming, renumbering, conversion, addition and removal of a sextet's parameters when the
// Edit sextet dialog changes its structure: the ties of its intensity, line ratios and widths to
// a determining sextet (one restructuring per OK, chosen by which relations changed), the
// hyperfine-field distribution switch, and then, in every case, a change of the width split and
// of the quadrupole shift and the removal of the blanked names.
//
// The order the model relies on holds afterwards: the sextets without a distribution first and
// those with one last, a tied sextet directly behind its determining sextet and the run already
// tied to it, and a determining parameter carries its determining mode letter (J, T) exactly as
// long as some sextet follows it.  Every slot move carries the data and links of every spectrum;
// intensities are converted in every spectrum of the series by that spectrum's own reference.
#pragma once

#include "components/accepted_field.h"

namespace pelmar {

// The structural choices of the dialog.
struct SextetModes {
  bool intensity_ratio = false;   // the intensity is a ratio to a determining sextet (HR1S)
  bool ratio_same = false;        // the line ratios of the determining sextet (no HP2S, HP3S)
  bool width_same = false;        // the widths of the determining sextet (no S01S)
  bool split = false;             // lines 2 to 5 have a width of their own (S02S)
  bool quadrupole = false;        // a quadrupole shift (P01S..Q)
  bool distribution = false;      // a hyperfine-field distribution (DS1S, DK1S)
  bool operator==(const SextetModes&) const = default;
};

// The restructurings, tried in this order; the first whose condition holds runs.
enum class SextetBlock {
  kA,         // the intensity becomes a ratio
  kB,         // the intensity becomes independent
  kC,         // intensity as a ratio and tied widths
  kD,         // intensity and widths become the sextet's own
  kE,         // intensity as a ratio and tied line ratios
  kAlpha,     // intensity and line ratios become the sextet's own
  kBeta,      // the line ratios become tied
  kGamma,     // the line ratios become the sextet's own
  kDelta,     // line ratios and widths become tied (no sextet determines an intensity)
  kEpsilon,   // line ratios and widths, taken from one sextet, become the sextet's own
  kZeta,      // all three relations become tied
  kF,         // all three relations become the sextet's own
  kG,         // the widths become tied
  kH,         // the widths become the sextet's own
  kK,         // the distribution switch, when nothing else changed; else nothing
};

// The block for the choices at opening and at OK.  `intensity_determiner`: some sextet determines
// the intensity of others; `same_ratio_and_width_reference`: the sextet takes its line ratios and
// its widths from the same sextet (or from none).
SextetBlock select_sextet_block(const SextetModes& before, const SextetModes& after,
                                bool intensity_determiner, bool same_ratio_and_width_reference);

// What OK hands over: the sextet, its group, the choices, and the fields as accepted (values in
// stored units; the values of existing parameters are already written back into spectrum k).
struct SextetChange {
  int n = 0;                 // the edited sextet's number (= its global number)
  int k = 1;                 // the current spectrum
  int first = 1, last = 1;   // the sextet's group: the sextets it may be related to
  SextetModes before, after;
  AcceptedField intensity, ratio2, ratio3, width, width2;
  AcceptedField quadrupole;  // the stored (half) quadrupole shift with its stored bounds
  AcceptedField distribution_width, shift_coefficient, splitting_coefficient;
};

enum SextetRestructure {
  kSextetRefused = 0,   // a message was shown; the caller restores the model
  kSextetDone = 1,
};

// The parameter slots the change adds at most (checked against the model's limit first).
int sextet_added_parameters(const SextetChange& change);

// Runs the block of the change, then the width-split and quadrupole changes of the tail, and
// drops the blanked names.  A cancelled choice of the determining sextet drops the tie and goes
// on with the tail.  Refused (after a message) when no sextet can be the determining one, when
// the determining sextet has no intensity of its own or a reference value is 0 in a spectrum.
int restructure_sextet(const SextetChange& change, const DeterminingChooser& choose);

// The tail alone: the width split and the quadrupole shift of the sextet now numbered n, as the
// choices changed (nothing for tied widths), then the blanked names dropped.
void sextet_tail(const SextetChange& change, int n);

}  // namespace pelmar
