// The transmission nonlinearity and its slope.
#include "fit/transmission.h"

#include <algorithm>
#include <cmath>

#include "common/model_description.h"

namespace pelmar {

// Mode 1 leaves s unwritten. The other modes branch on the model description's transmission mode
// and replace s with the slope.
double transmission_function(int mode, double& s) {
  if (mode == 1) return s;
  switch (model_description.transmission_mode) {
    case 0:
      {
        const double t = s;
        s = 1.0;
        return t;
      }
    case 1:
      {
        // Example: s = −100 caps the exponent at 88, giving e^88; s = 1000 skips exp, so T = 1 and
        // the slope is 0.
        const double e = s > kTransmissionExponentCut ? 0.0 : std::exp(std::min(-s, kTransmissionExponentCap));
        s = e;
        return 1.0 - e;
      }
    case -1:
      {
        const double e = s < -kTransmissionExponentCut ? 0.0 : std::exp(std::min(s, kTransmissionExponentCap));
        s = e;
        return e - 1.0;
      }
    default:
      return 0.0;
  }
}

}  // namespace pelmar
