// The Compute commands: Fitting (99) and the Fitting button (201), Transform (113), Zero (204)
// and STOP (200), and the Attention dialog that lets the user start despite warnings.
#pragma once

#include <string>

#include "platform/dialog.h"

namespace pelmar {

// The dialog "Attention": the composed message, Start (1), Show (483) and Cancel (2).
const platform::DialogTemplate& test_box_template();
const platform::DialogProc& test_box_procedure();
inline constexpr int kTestBoxText = 484;
inline constexpr int kTestBoxShow = 483;

// The message after a compilation with diagnostics, up to "Computation " (counts in two columns,
// "**" above 99).
std::string compile_counts_message(int errors, int warnings, int comments);

// The compile-check-start sequence of Fitting (99) and Transform (113).
void run_compute_command(int command);

void install_compute_commands();

}  // namespace pelmar
