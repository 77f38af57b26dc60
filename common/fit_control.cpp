// The single instance of the fit control record.
#include "common/fit_control.h"

namespace pelmar {

FitControl fit_control;

}  // namespace pelmar
