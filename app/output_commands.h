// The commands that take results out of the program: page setup and printing, the BMP spectrum
// file and the RTF report of the spectrum shown, and the summary graph of the whole series.
#pragma once

namespace pelmar {

void install_output_commands();

}  // namespace pelmar
