// The model specification of a parameter file (columns 1-20 of its first record): an optional
// supplementary specification file named before a "/", the count digits giving the number of
// components of each kind, and "&TR" for the transmission integral.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "common/model_records.h"

namespace pelmar {

inline constexpr int kModelCodeLength = 20;
inline constexpr int kModelSpecificationLength = 44;

struct ModelCode {
  // The 44-character specification field; after a supplementary file name its columns from the
  // "/" on are NUL.
  std::array<char, kModelSpecificationLength> field{};
  bool supplementary_named = false;   // a file was named before a "/"
  bool supplementary_open = false;
  ComponentCounts counts;
  int transmission_mode = 0;          // 0, +1, or -1 for an emission spectrum
};

// Scans the 20 characters of the model code (diagnostics 30 and 32 in scanner form go to the
// scanner's listing).  A supplementary file name that is not absolute is taken in `folder`
// (empty: the current folder).  A count code that the scanner cannot take as an integer is
// refused with diagnostic 32.
ModelCode scan_model_code(std::string_view code, bool emission, const std::string& folder);

}  // namespace pelmar
