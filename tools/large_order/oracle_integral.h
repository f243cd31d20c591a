// J_nu(x) and Y_nu(x) for orders up to 2^31 by the Schlafli-Sommerfeld
// integrals along steepest-descent paths, with Arb's rigorous quadrature
// (see oracle_integral.cpp).  About 10-100 ms per value, whatever the order.
#pragma once

#include <mpfr.h>

#include <cstdint>

// fn = 'j' or 'y', x > 0.  Sets out to the midpoint of a ball whose radius is
// below 2^-(prec(out) + 16) of the envelope and returns true, or returns
// false when the ball is wider.
bool oracle_bessel_integral(char fn, std::uint32_t nu, double x, mpfr_t out);
