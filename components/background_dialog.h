// The background dialog BGBOX: one of eight background shapes.  Before a model exists it starts
// one (the main window then asks for clicks on the background level); with a model it renames
// the background parameters, re-slots the component parameters behind them when the number of
// background parameters changes, and turns the old background into start values of the new one.
#pragma once

#include <array>

#include "platform/canvas.h"
#include "platform/dialog.h"

namespace pelmar {

// Clicks on the spectrum that place each background shape 1..8.
inline constexpr std::array<int, 8> BACKGROUND_CLICK_COUNTS = {1, 1, 2, 1, 1, 2, 1, 1};

// The start values B1..B4 of shape `to` from the values o1..o4 of shape `from` (o beyond the old
// shape's count are 0): B1 keeps o1 unless a rule sets it, the others are 0 unless one does.
std::array<float, 4> converted_background(int to, int from, const std::array<float, 4>& o);

// Changes the model to shape r (1..8), as OK does: in experiment-only mode it only names the
// parameters, sets clicks_pending and switches component mode on.  With a model, every spectrum
// of the series gets its converted values.  Nothing changes when r is the shape the model has.
void apply_background_shape(int r);

// The picture of shape 1..8 beside its radio button: the shape's own background function, with
// parameters that show its character, drawn in black across a white picture of width × height
// pixels (the spectrum's ends at the left and right, the middle in the middle); a shape whose
// halves do not meet in the middle is drawn as two pieces.
void draw_background_sketch(int shape, platform::Canvas& c, int width, int height);

platform::DialogProc background_box_proc();

// Runs BGBOX: 1 after OK (also when nothing changed), 0 after Cancel.  OK with no shape chosen
// keeps the dialog open.
int background_dialog();

}  // namespace pelmar
