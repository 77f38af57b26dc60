// The commands that take results out of the program: page setup and printing, the BMP spectrum
// file and the RTF report of the spectrum shown, the summary graph of the whole series, the
// intermediate results (the parameters in the layout of a parameter file) and the curves of the
// marked components.
#pragma once

namespace pelmar {

void install_output_commands();

}  // namespace pelmar
