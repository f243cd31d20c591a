// SPDX-License-Identifier: MIT
// Bessel functions of large integer order from their contour integrals
// (integral.cpp), for orders up to 2^31 at a cost nearly independent of the
// order (about 10-100 ms per value).
#pragma once

#include <arb.h>
#include <mpfr.h>

#include <cstdint>

namespace besself::oracle {

// A rigorous ball for J_nu(x) (fn = 'j') or Y_nu(x) (fn = 'y'), integer
// nu >= 0 (exact in a double), x > 0, at working precision prec.  The ball
// may be wide (even infinite) when prec is too small: callers refine.
void integral_enclose(char fn, double nu, double x, long prec, arb_t out);

}  // namespace besself::oracle

// fn = 'j' or 'y', x > 0.  Sets out to the midpoint of a ball whose radius is
// below 2^-(prec(out) + 16) of the envelope and returns true, or returns
// false when no working precision up to eight times the first reaches that.
bool oracle_bessel_integral(char fn, std::uint32_t nu, double x, mpfr_t out);
