// The "&" marks of menu and button texts.  On the desktop a mark makes Alt+letter a shortcut of
// its own; where that key is also an accelerator of the window neither would fire, so such a
// mark is dropped and the accelerator wins.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/frame.h"

namespace pelmar::platform {

// The marked character, upper case, or 0 when the text has none ("&&" is a plain "&").
char mnemonic_key(std::string_view text);

// The text without its mark ("&&" stays "&&", the desktop's escape of a plain "&").
std::string remove_mnemonic(std::string_view text);

// Whether Alt + the marked character is one of the accelerators.
bool mnemonic_clashes(std::string_view text, const std::vector<Accelerator>& accelerators);

// The text as a menu-bar title is shown: without its mark when the mark clashes.
std::string menu_title_text(std::string_view text, const std::vector<Accelerator>& accelerators);

}  // namespace pelmar::platform
