// The physical quantities of the components of a fitted spectrum, each with its errors: isomer
// shift, quadrupole shift or splitting, magnetic splitting and hyperfine induction, distribution
// width, line widths, area fractions and area ratios, and per component kind its share of the
// total area and, for sextets, the area-weighted mean splitting and induction.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/capacities.h"
#include "common/compiled_model.h"
#include "common/model_records.h"
#include "common/tesla_factor.h"
#include "fit/fit_statistics.h"
#include "results/fraction_errors.h"
#include "results/line_areas.h"
#include "results/parameter_conversion.h"
#include "treatment/calibration_file.h"

namespace pelmar {

// Status of a derivation.
inline constexpr int kQuantitiesDerived = 1;
inline constexpr int kQuantitiesNone = 0;   // calibration file unreadable, or no usable model

// The line areas at the end of a fit run: calibration values, line areas with their derivatives
// and kind sums of spectrum k, left in result_work (cleared first).  A calibration file that
// cannot be opened stops it without a message, one that cannot be read with the message of the
// calibration reader; result_work then stays cleared.
int compute_physical_quantities(int n, int k);

// A quantity given by one parameter (or two line positions), with its error.
struct Quantity {
  bool present = false;
  float value = 0.0f;
  float error = 0.0f;
  bool undetermined = false;  // its error depends on a slot whose error is undetermined
};

struct ComponentQuantities {
  int kind = 0;         // component kind 1..26
  int component = 0;    // number within its kind
  int lines = 0;        // lines per component of the kind (6 sextet, 2 doublet, 1 singlet)
  Quantity isomer_shift;              // or the position of a singlet
  Quantity quadrupole;                // twice the parameter: quadrupole shift or splitting
  Quantity magnetic_splitting;        // mm/s
  Quantity hyperfine_induction;       // tesla
  Quantity distribution_width;        // mm/s
  Quantity distribution_width_tesla;  // for a component with a magnetic splitting
  std::array<Quantity, 2> width;      // line width 1 and 2 (sextet: lines 1 and 6, lines 2 to 5)
  Fraction fraction_of_total;         // A_c / T
  Fraction fraction_of_kind;          // A_c / A_K
  bool has_ratios = false;            // 2 or 6 lines per component
  Fraction ratio_21;                  // a2/a1, or (a2 + a5)/(a1 + a6)
  Fraction ratio_31;                  // (a3 + a4)/(a1 + a6), 6 lines only
};

struct KindQuantities {
  int kind = 0;
  int lines = 0;
  int first_component = 0;   // index into PhysicalQuantities::components, from 1
  int component_count = 0;
  Fraction fraction_of_total;   // A_K / T
  bool has_mean = false;        // the area-weighted mean of the sextets
  Fraction mean_splitting;      // mm/s, value with its two errors
  Fraction mean_induction;      // tesla
};

// Every component owns at least one compiled line, so there are at most kMaxLines.
inline constexpr int kMaxResultComponents = kMaxLines;

struct PhysicalQuantities {
  CalibrationValues calibration;
  ConvertedParameters converted;
  MagneticSplittingSlots magnetic_splitting_slot;
  int component_total = 0;
  std::vector<ComponentQuantities> components;   // entries 0..total-1 (at most kMaxResultComponents)
  int kind_total = 0;                                                 // kinds with components
  std::array<KindQuantities, kMaxComponentKinds> kinds;              // entries 0..total-1
  double total_area = 0.0;
};

// The quantities of a component's row, or of a kind's own row, whose errors depend on a slot whose
// error is undetermined: the row's label (the kind letter and the component number in two
// columns, blank for the kind's own row), the quantities' names in the tables of the protocol
// ("IS", "MS", "AREA:TOT", ...) and their headings in the spreadsheet, in the order of the columns.
struct UndeterminedQuantities {
  std::string label;
  std::vector<std::string_view> names;
  std::vector<std::string_view> headings;
  bool empty() const { return names.empty(); }
};

// The rows of the tables with such quantities, in the order of the tables (each kind's
// components, then the kind's own row); a row without any is left out.
std::vector<UndeterminedQuantities> undetermined_table_rows(const PhysicalQuantities& q);

// The same rows, each a record "LETTER NUMBER: NAME NAME ...": the label, ":" and the names with
// a blank before each.
std::vector<std::string> undetermined_rows(const PhysicalQuantities& q);

// The whole derivation for spectrum k with its covariance matrix c, afresh from the fitted
// values, the compiled model and the calibration file: kind by kind, each kind's components in
// order and then the kind's own values, as the writers take them.  Also leaves result_work
// filled as compute_physical_quantities does.  A calibration file that cannot be opened or read
// shows the calibration message; then, as for an unusable model or a covariance matrix of an
// order below n, kQuantitiesNone is returned and q holds no components.  A model without
// components gives kQuantitiesDerived with none.
int derive_physical_quantities(int n, int k, const CovarianceMatrix& c, PhysicalQuantities& q);

}  // namespace pelmar
