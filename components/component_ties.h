// The ties of a new component to a determining component of its kind, as the Add dialogs of
// doublets and sextets make them.  A relation letter names the relations a tie concerns ('H'
// intensity, 'W' intensity and widths, 'X' ratio and widths, 'Y' all three, 'Z' intensity and
// ratio, 'R' ratio, 'S' widths).  The model ties a dependent component to the nearest determining
// component before it, so the new one goes behind the determining component and the run of
// components already tied to it.
#pragma once

namespace pelmar {

struct TiedRelations {
  bool intensity = false;
  bool ratio = false;
  bool width = false;
};

// The relations the letter ties.
TiedRelations tied_relations(char letter);
// The letter of a set of tied relations (' ' for none).
char relation_letter(bool intensity, bool ratio, bool width);

// Component j of the kind can give the tie: its entries in the tied relations are below 1 (own
// or determining).
bool free_for_tie(int kind, int j, char letter);

// The place of a new component of the kind tied to d, in a group ending before f: behind d and
// the run of components tied to it.  A ratio-only or width-only tie also ends the run at the
// first component that lacks a tie in the other of the two.
int place_behind(int kind, int d, int f, char letter);

}  // namespace pelmar
