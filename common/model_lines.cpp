// The single instance of the line layout of the model.
#include "common/model_lines.h"

namespace pelmar {

ModelLines model_lines;

}  // namespace pelmar
