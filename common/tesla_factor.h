// Tesla of hyperfine induction per mm/s of magnetic splitting, for each isotope of the program.
#pragma once

namespace pelmar {

inline constexpr float kTeslaPerMmsFe57 = 8.427827f;
inline constexpr float kTeslaPerMmsSn119 = 1.2074f;

}  // namespace pelmar
