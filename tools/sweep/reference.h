// SPDX-License-Identifier: MIT
// A fast reference for exhaustive sweeps: Taylor models of J_nu and Y_nu on
// short grid cells, sharing no code with the library.
//
// On a cell [c - h/2, c + h/2] the function is the Taylor series
// C(c + t) = sum a_k t^k.  a_0 = C_nu(c) and a_1 = C_nu'(c) =
// C_{nu-1}(c) - (nu/c) C_nu(c) (DLMF 10.6.2) come from the oracle at 128
// bits; the higher coefficients from Bessel's equation
// (c+t)^2 C'' + (c+t) C' + ((c+t)^2 - nu^2) C = 0, which gives
//   c^2 (k+1)(k+2) a_{k+2} = -[(k+1)(2k+1) c a_{k+1} + (k^2 + c^2 - nu^2) a_k
//                              + 2c a_{k-1} + a_{k-2}],
// run in MPFR at 128 bits.  The coefficients are scaled by a power of two
// (J_nu can be 2^-3000) and rounded to binary64; a value is one Horner pass
// in binary64 with the bound
//   |error| <= (2K + 2) 2^-53 sum |a_k| |t|^k  (rounding, Higham 3.1)
//              + the truncation estimate (the next four terms, doubled)
// which the sweep checks against MPFR on a random sample (--validate).
#pragma once

#include <vector>

namespace besself::sweep {

struct cell_model {
  double c = 0, radius = 0;  // centre and half-width (a power of two)
  int scale = 0;             // a[k] = a_k radius^k 2^-scale: a polynomial in t/radius
  std::vector<double> a;
  double truncation = 0;     // scaled
};

// Builds the model of fn ('j' or 'y') of order nu >= 0 on [c - r, c + r],
// 0 < r <= c/32.  Returns false if the series would need too many terms.
bool build_cell(char fn, long nu, double c, double r, cell_model& m);

// The value at x = c + t (t exact) as an interval [lo, hi] of doubles that
// contains C_nu(x), clamped to +-2^-1000 / +-2^1000 beyond the binary32
// range (same binary32 rounding in every mode).
void evaluate(const cell_model& m, double t, double& lo, double& hi);

// Rounds a double to binary32 in the given fenv mode, computing in
// round-to-nearest (the caller's mode must be round-to-nearest).
float round_binary32(double d, int mode);

}  // namespace besself::sweep
