/*
 * Defines the one shared handle table and placement state that the graph code reads and writes.
 */
#include "graphs/handle_positions.h"

namespace pelmar {

HandlePositions handle_positions;
PlacementState placement_state;

}  // namespace pelmar
