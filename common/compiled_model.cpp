// The single instance of the compiled model.
#include "common/compiled_model.h"

namespace pelmar {

CompiledModel compiled_model;

}  // namespace pelmar
