// SPDX-License-Identifier: MIT
// The test oracle: correctly rounded binary32 values of J_n(x) and Y_n(x)
// computed with GNU MPFR and Arb, sharing no code with the library.
//
// Method per (n, x), cheapest first:
//   - mpfr_jn / mpfr_yn at precision 24 (correctly rounded by MPFR itself)
//     where MPFR is known to be fast: small orders, or x far from the
//     turning point;
//   - Arb's arb_hypgeom_bessel_j / _y, precision doubled until the ball
//     rounds to a single binary32 value (moderate orders);
//   - for large orders the Schlaefli/Sommerfeld integrals (DLMF 10.9.17,
//     10.9.18) along a polygon that follows the steepest-descent path, with
//     acb_calc_integrate (rigorous balls) and rigorous bounds for the
//     infinite tails, again with increasing precision.
// Every ball is checked for a unique rounding; when the precision cap is
// reached the oracle reports failure instead of guessing.
#pragma once

#include <mpfr.h>

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace besself::oracle {

enum class method { special, mpfr, arb, integral };

struct limits {
  long max_prec = 1 << 14;     // bits; beyond this the oracle gives up
  double max_seconds = 120.0;  // checked between two precisions
};

struct result {
  float value = 0.0f;
  method how = method::special;
  long prec = 0;  // working precision that decided the rounding
};

// fn is 'j' or 'y'; rounding is FE_TONEAREST, FE_UPWARD, FE_DOWNWARD or
// FE_TOWARDZERO.  Returns nothing when the precision or time cap is
// reached.
std::optional<result> evaluate(char fn, int n, float x, int rounding, const limits& lim = {});

struct oracle_failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The method evaluate() picks for (fn, n, x), without evaluating.
method choose_method(char fn, int n, float x);

// A ball for J_n(x) or Y_n(x) at working precision prec, by the chosen
// method (not 'special'); lo <= value <= hi.  With clamp, a ball beyond
// 2^200 or below 2^-200 in magnitude is replaced by one just past that
// threshold (same binary32 rounding, and safe from MPFR's exponent range).
void enclose(char fn, long n, const mpfr_t x, long prec, mpfr_t lo, mpfr_t hi, method how, bool clamp = false);

// Binary32 rounding of an MPFR value in the given fenv rounding mode, with
// the binary32 exponent range and subnormals (emin = -148, emax = 128).
// ternary is the ternary value of the computation that produced v (0 if v
// is exact).
float round_to_binary32(const mpfr_t v, int ternary, int rounding);

mpfr_rnd_t mpfr_rounding(int fenv_rounding);

}  // namespace besself::oracle

// Correctly rounded J_n(x), Y_n(x) in the given rounding mode, IEEE special
// values as the kernels define them.  Throws besself::oracle::oracle_failure
// when the oracle cannot decide the rounding.
float oracle_jnf(int n, float x, int rounding);
float oracle_ynf(int n, float x, int rounding);

// J_n(x) (fn = 'j') or Y_n(x) (fn = 'y') for x > 0 (any sign for J) rounded
// to nearest at out's precision (correctly rounded: Ziv's loop on balls).
void oracle_bessel(char fn, long n, const mpfr_t x, mpfr_t out);

// The same for a binary64 x, rounded to 64 bits and then to binary64.
double oracle_value(char fn, long n, double x);

// Number of binary32 values strictly between a and b plus one (0 when equal,
// 1 for neighbours, +0 and -0 are the same point); NaNs are equal to each
// other and at infinite distance from anything else (returns INT64_MAX).
std::int64_t ulp_distance(float a, float b);

