// The character chart of the coefficient matrix in the model description file: the columns in
// blocks with their submatrix, segment, name and exponent, one row per line of the model with the
// symbol of each coefficient, and the legend of the coefficient values.
#pragma once

#include <span>

#include "common/parameter_table.h"
#include "model/matrix_generator.h"

namespace pelmar {

inline constexpr int kChartWidth = 128;

// Writes the chart of `matrix` (columns in sorted order) to unit_no with rows of at most
// chart_width characters.  component_names holds the parameter-file columns in file order (the
// first component parameter first); they name the actual parameter of a non-standard column.
void write_model_chart(int unit_no, int chart_width, const MatrixModel& matrix,
                       std::span<const ParameterName> component_names);

}  // namespace pelmar
