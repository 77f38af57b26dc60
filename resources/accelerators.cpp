/*
 * Builds the main window's accelerator table once: each entry pairs a key and its flags with the
 * command number it sends.
 */
#include "resources/accelerators.h"

namespace pelmar::resources {

const std::vector<platform::Accelerator>& main_accelerators() {
  using namespace platform;
  // V marks the key as a virtual-key code; entries add kControl and kAlt to it.
  constexpr int V = kVirtKey;
  // A function-local static, so the returned reference stays valid. One key can send several
  // commands by modifier: kVkNext alone sends 109 (next component), with Control 129 (shift down),
  // with Control+Alt 151 (next spectrum).
  static const std::vector<Accelerator> table = {
      {kVkHome, V, 207},
      {kVkEscape, V, 200},
      {kVkReturn, V, 201},
      {'.', 0, 205},   // the character, not a virtual key
      {'E', V | kAlt, 203},
      {'O', V | kAlt, 202},
      {'Z', V | kAlt, 204},
      {kVkAdd, V | kControl, 117},
      {'D', V | kAlt, 124},
      {'S', V | kAlt, 123},
      {'L', V | kAlt, 125},
      {'Z', V | kControl, 115},
      {'O', V | kControl, 107},
      {'S', V | kControl, 112},
      {kVkNext, V | kControl | kAlt, 151},
      {'I', V | kAlt, 84},
      {'T', V | kControl, 120},
      {'G', V | kControl | kAlt, 146},
      {kVkNext, V | kControl, 129},
      {kVkPrior, V | kControl, 128},
      {kVkDelete, V, 127},
      {kVkNext, V, 109},
      {'F', V | kControl, 126},
      {'T', V | kAlt, 82},
      {'F', V | kAlt, 83},
      {'Y', V | kControl, 116},
      {'G', V | kAlt, 145},
      {kVkF1, V, 302},
      {'P', V | kControl, 101},
      {'Q', V | kAlt, 86},
      {'R', V | kAlt, 85},
      {kVkSpace, V, 110},
      {kVkPrior, V | kControl | kAlt, 150},
      {kVkSubtract, V | kControl, 118},
      {kVkPrior, V, 108},
  };
  return table;
}

}  // namespace pelmar::resources
