/*
 * Defines the single shared parameter table that the fit reads and writes.
 */
#include "fit/parameter_table_interim.h"

namespace pelmar {

ParameterTable parameter_table;

}  // namespace pelmar
