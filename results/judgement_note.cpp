#include "results/judgement_note.h"

namespace pelmar {

bool judgement_put_off = false;

}  // namespace pelmar
