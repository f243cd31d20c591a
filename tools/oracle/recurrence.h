// SPDX-License-Identifier: MIT
// A reference for J_nu(x) and Y_nu(x) at large orders, independent of the
// library: MPFR three-term recurrences (DLMF 10.6.1), Miller's backward
// recurrence normalised by 1 = J_0 + 2 sum J_2k (DLMF 10.12.4) for J, forward
// recurrence from mpfr_y0 / mpfr_y1 for Y, each run twice (different working
// precision and start index) and accepted only when both agree to the
// precision of out plus 16 bits, relative to the local envelope.  Cost O(nu + x)
// multiprecision steps: fine up to orders and arguments of about 10^5.  For
// x > 2 10^5 and x >= 100 nu, mpfr_jn / mpfr_yn are fast (asymptotic) and used
// instead.
#pragma once

#include <mpfr.h>

#include <cstdint>

// fn = 'j' or 'y'; nu >= 0, x > 0.  Sets out (at its own precision) and
// returns true, or returns false when the two runs disagree.
bool oracle_bessel_large(char fn, std::uint32_t nu, double x, mpfr_t out);
