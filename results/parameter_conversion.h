// The conversion of the fitted parameters of a spectrum from channels to mm/s: the table of name
// patterns that gives each component parameter its factor, offset and role, and the converted
// values and errors.
#pragma once

#include <array>
#include <string_view>

#include "common/capacities.h"
#include "common/fixed_array.h"
#include "common/parameter_table.h"
#include "fit/fit_statistics.h"
#include "treatment/calibration_file.h"

namespace pelmar {

// Roles of a converted parameter: which quantity it gives.
inline constexpr int kRoleLinePosition = -1;       // independent line position of a doublet
inline constexpr int kRoleLineWidth = 0;
inline constexpr int kRoleIsomerShift = 3;         // also the position of a singlet
inline constexpr int kRoleQuadrupole = 4;          // quadrupole shift, or half splitting
inline constexpr int kRoleMagneticSplitting = 5;
inline constexpr int kRoleDistributionWidth = 9;
inline constexpr int kRoleNoQuantity = 15;
inline constexpr int kNoRole = 1000;               // matches no pattern

struct NamePattern {
  std::string_view pattern;   // 8 characters: "/" any character, any other (blank too) itself
  bool factor_c;              // factor c (else 1)
  bool offset_m;              // offset m (else 0)
  int role;
};

inline constexpr int kNamePatternCount = 15;

// Tested in this order; the first pattern that matches a name decides.
inline constexpr std::array<NamePattern, kNamePatternCount> kNamePatternTable = {{
    {"P/1S//Q/", true, false, kRoleQuadrupole},          // quadrupole shift of a sextet
    {"P/1D//Q/", true, false, kRoleQuadrupole},          // half quadrupole splitting of a doublet
    {"P/1S//F/", true, false, kRoleMagneticSplitting},   // sextet, 57Fe line pattern
    {"P/1S//C/", true, false, kRoleMagneticSplitting},   // sextet, 119Sn line pattern
    {"P/1S//I ", true, true, kRoleIsomerShift},          // isomer shift of a sextet
    {"P/1S//J ", true, true, kRoleIsomerShift},          // the same, determining sextet
    {"P/1D//S ", true, true, kRoleIsomerShift},          // centre of a doublet
    {"P/1D//T ", true, true, kRoleIsomerShift},          // the same, determining doublet
    {"P//D//N ", false, false, kRoleLinePosition},       // line position of a doublet
    {"P//D//O ", false, false, kRoleLinePosition},       // the same, determining doublet
    {"P//L//N ", true, true, kRoleIsomerShift},          // position of a singlet
    {"P//L//O ", true, true, kRoleIsomerShift},          // the same, determining singlet
    {"S///////", true, false, kRoleLineWidth},           // a line width
    {"/S//////", true, false, kRoleDistributionWidth},   // a distribution width
    {"/T//////", true, false, kRoleNoQuantity},          // yields no quantity
}};

// The two-digit component number in positions 5-6 of a name; 0 when they are not digits.
int name_component_number(const ParameterName& name);

// The digit in position 3 of a name (a line number); 0 when it is not a digit.
int name_line_digit(const ParameterName& name);

// Per slot the converted value, converted error and role.
struct ConvertedParameters {
  Array1<float, kMaxSlots> value;
  Array1<float, kMaxSlots> error;
  Array1<int, kMaxSlots> role;
};

// The slot of the magnetic-splitting parameter of each sextet number (1..99), 0 when none.
using MagneticSplittingSlots = Array1<int, kMaxComponentsOfKind>;

// The first and last converted slot: the component parameters, b + 1 .. n less the source
// parameters (3 with a transmission integral) and SCORR.
int first_converted_slot();
int last_converted_slot(int n);

// Converts slots 1..n of spectrum k.  Every slot first gets its fitted value, the raw error
// √C(i, i) and role kNoRole; a converted slot whose name matches a pattern gets
// F1·(v − F2) and √(C(i, i)·F1² + ((v − F2)·E1)² + (F1·E2)²), with F1 = c or 1, F2 = m or 0 and
// their errors E1 = σc or 0, E2 = σm or 0, and the pattern's role.  A magnetic splitting also
// enters `splitting_slots` at its sextet number.
void convert_parameters(int n, int k, const CalibrationValues& calibration,
                        const CovarianceMatrix& c, ConvertedParameters& out,
                        MagneticSplittingSlots& splitting_slots);

}  // namespace pelmar
