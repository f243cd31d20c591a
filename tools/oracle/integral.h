// Bessel functions of large integer order from their contour integrals.
#pragma once

#include <arb.h>

namespace besself::oracle {

// A rigorous ball for J_nu(x) (fn = 'j') or Y_nu(x) (fn = 'y'), integer
// nu >= 0 (exact in a double), x > 0, at working precision prec.  The ball
// may be wide (even infinite) when prec is too small: callers refine.
void integral_enclose(char fn, double nu, double x, long prec, arb_t out);

}  // namespace besself::oracle
