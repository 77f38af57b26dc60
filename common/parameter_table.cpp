// The single instance of the parameter table.
#include "common/parameter_table.h"

namespace pelmar {

ParameterTable parameter_table;

}  // namespace pelmar
