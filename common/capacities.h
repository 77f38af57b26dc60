// Fixed capacities of the system's records.
#pragma once

namespace pelmar {

inline constexpr int kMaxSpectra = 16;         // spectra fitted together
inline constexpr int kMaxPoints = 2048;        // points per spectrum
inline constexpr int kMaxRawPoints = 4096;     // points of an imported or treated spectrum
inline constexpr int kMaxSlots = 205;          // parameter slots per spectrum
inline constexpr int kMaxModelParameters = 200;
inline constexpr int kMaxComponentsOfKind = 99;
inline constexpr int kMaxSelectedFiles = 256;
inline constexpr int kTitleLength = 64;
inline constexpr int kTaskNameLength = 100;
inline constexpr int kPathLength = 512;
inline constexpr int kParameterNameLength = 8;

// "Empty field" marker of the component dialogs.
inline constexpr double kEmptyValue = -99999.0;

}  // namespace pelmar
