// SPDX-License-Identifier: MIT
// Zeros of J_n and Y_n located with the oracle, for test inputs.
#pragma once

#include <vector>

namespace besself::oracle {

// The first count positive zeros of J_n (fn = 'j') or Y_n (fn = 'y'),
// n >= 0, each to about double precision (a bracket of relative width
// 2^-50 around a sign change of the oracle's values).  The search scans
// from x = n (no zeros below, DLMF 10.21.3) with a step shorter than half
// the smallest gap between consecutive zeros, then refines by the Illinois
// variant of regula falsi on values from oracle_bessel at 64 bits.
std::vector<double> bessel_zeros(char fn, long n, int count);

}  // namespace besself::oracle
