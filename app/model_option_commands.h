// The main window's commands that change the model through the model-option dialogs and the
// component edit dialogs: Change (111: the edit dialog of the current component, or the
// background dialog), Background (121), Transmission (122), Widths Correction (142), Shift Up
// (128) and Shift Down (129).  A completed change rewrites the parameter file with its backup
// (Undo can take it back) and posts Zero, which recompiles and redraws.
#pragma once

namespace pelmar {

void change_command();
void background_command();
// 122 Transmission or 142 Widths Correction.
void model_option_command(int command);
// 128 Shift Up or 129 Shift Down.
void shift_command(int command);

// Installs the handlers of 111, 121, 122, 142, 128 and 129.
void install_model_option_commands();

}  // namespace pelmar
