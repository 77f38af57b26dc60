// Moving the current component one place up or down within its kind (Shift Up, Shift Down).  The
// number of a component is part of its parameter names, so the move renumbers the names of the
// component and of those it passes; an independent component passes a whole group (a determining
// component with the components tied to it) at once, so that groups stay together.  Only names,
// the relation tables and the selection change; the caller rewrites the parameter file with the
// names sorted, which puts the slots into the new order.
#pragma once

namespace pelmar {

// Shift is off in a series of more than one spectrum: the move renumbers the names of one
// parameter file, and the members would then give one name to different components.  The status
// line of the component view says so.
inline constexpr const char* kShiftOffInSeriesText = "  (Shift Up/Down is off in a series)";

// The note for the status line: kShiftOffInSeriesText in a series, else empty.
const char* shift_status_note();

// Whether the current component may move up and down without breaking a group (never in a series
// of more than one spectrum, nor while a parameter of spectrum k is linked across the series).  A current component that is no
// component of a kind may move both ways (the moves themselves then do nothing).
struct ShiftOffer {
  bool up = true;
  bool down = true;
};
ShiftOffer shift_offer(int k);

// 1 when the component moved, 0 (nothing changed) when it is the first (last) of its kind or when
// the move is not offered.
int shift_component_up(int k);
int shift_component_down(int k);

}  // namespace pelmar
