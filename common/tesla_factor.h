// Tesla of hyperfine induction per mm/s of magnetic splitting, for each isotope of the program,
// and where the lines of a sextet lie.
#pragma once

namespace pelmar {

inline constexpr float kTeslaPerMmsFe57 = 8.427827f;
inline constexpr float kTeslaPerMmsSn119 = 1.2074f;

// The tesla per mm/s of magnetic splitting of the isotope switch.
float tesla_per_mms();

// The distance from the centre of a 57Fe sextet, per unit of its magnetic splitting, of the
// outer lines (1 and 6), of lines 2 and 5 and of the inner lines (3 and 4); lines 1 to 3 lie
// below the centre.  The magnetic splitting is the distance of lines 2 and 4.
inline constexpr double kFe57OuterLineFactor = 1.35667;
inline constexpr double kFe57MiddleLineFactor = 0.78556;
inline constexpr double kFe57InnerLineFactor = 0.21444;

}  // namespace pelmar
