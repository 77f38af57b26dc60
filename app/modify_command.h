// Modify (126): the model of the current spectrum compiled again, a current component chosen
// (the background when there is none), and the Modify layout switched on: the drag handles of
// the current component, the parameter table column, the level bar and the "100%" button.
#pragma once

namespace pelmar {

void modify_command();

}  // namespace pelmar
