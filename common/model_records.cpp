// The single instances of the records of the current model.
#include "common/model_records.h"

namespace pelmar {

BackgroundModel background_model;
ComponentCounts component_counts;
ComponentSlots component_slots;
int first_ratio_doublet = 0;

}  // namespace pelmar
