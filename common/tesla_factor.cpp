/*
 * Picks the tesla-per-mm/s factor of the isotope switched on.
 */
#include "common/tesla_factor.h"

#include "common/state_records.h"

namespace pelmar {

float tesla_per_mms() { return state_flags.isotope_fe57 ? kTeslaPerMmsFe57 : kTeslaPerMmsSn119; }

}  // namespace pelmar
