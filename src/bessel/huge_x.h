// SPDX-License-Identifier: MIT
// J_nu(x) and Y_nu(x) for binary32 x >= 2^24 and small orders, by Hankel's
// expansion (DLMF 10.17.3, 10.17.4) in binary64 after the binary32-specific
// reduction in turns (elementary/reduce_binary32.h) and a table of 512
// angles: a few dozen operations, none of them a data-dependent branch,
// instead of a 256-bit Payne-Hanek reduction and a general series.
//
// With omega = x - (nu/2 + 1/4) pi, A = (2/(pi x))^(1/2) and (P, Q) of
// 10.17.3 (P + iQ = sum_k i^k a_k(nu) / x^k, 10.17.1),
//   J_nu(x) = A (P cos(omega) - Q sin(omega)),
//   Y_nu(x) = A (P sin(omega) + Q cos(omega)) = A (P cos(omega') - Q sin(omega')),
// omega' = omega - pi/2, so both are one evaluation at the phase x - c pi/4,
// c = 2 nu + 1 (J) or 2 nu + 3 (Y).  The reduction gives that phase as a
// table angle a = 2 pi index/512 plus t = kappa tau, |t| <= pi/512
// (kappa = 2 pi 2^-73, tau the 64-bit remainder), and
//   P cos(a + t) - Q sin(a + t) = alpha cos t - beta sin t,
//   alpha = C P - S Q,  beta = C Q + S P,  (C, S) = (cos a, sin a),
// from the quarter-turn table (elementary/turn_table.h) with the quadrant
// applied by swapping and negating, which is exact.
//
// Nothing branches on the data: the quadrant, the number of terms and the
// error bound are the same arithmetic for every input, so neither a
// mispredicted branch nor a data-dependent loop sits on the path from x to
// the result.  That path is the integer reduction, two polynomials of five
// operations in tau and two products; the division 1/x, the terms of P and
// Q, the table and the square root for A run beside it, and A is folded
// into alpha and beta before the polynomials are done.  Inline, so that the
// kernel keeps the result in registers and knows c at compile time.
//
// Error budget, valid in every rounding mode: each binary64 operation errs
// by less than kU = 2^-52 relative (a directed rounding errs by less than
// one ulp); constants rounded to nearest (the table, the coefficients) by
// 2^-53.  The bounds of every rounding error are computed at compile time
// by op_bound (fp/op_bound.h) from the expressions the code evaluates, with
// the largest magnitude each input takes in the domain (nu <= 64,
// x >= 2^24), so one constant, below 2^-49, times A bounds the error of
// every call: relative to the envelope, so the rounding test fails only next
// to the zeros of the phase, which the slow path then decides.  No
// intermediate result leaves the normal binary64 range, so no flag other
// than inexact is raised, and the caller may run it in its own environment.
//
// Domain: nu <= kHugeMaxOrder and x a binary32 value in [2^24, 2^128);
// false (out unspecified) elsewhere.
#pragma once

#include <cmath>
#include <cstdint>

#include "elementary/reduce_binary32.h"
#include "elementary/turn_table.h"
#include "fp/bits.h"
#include "fp/bounded.h"
#include "fp/constants.h"
#include "fp/op_bound.h"
#include "fp/precision.h"

namespace besself::detail {

inline constexpr double kHugeMinX = 0x1p24;
inline constexpr std::uint32_t kHugeMaxOrder = 64;

namespace huge_x {


constexpr double kU = precision<double>::op_any_mode;
constexpr double kSlack = 1.0 + 0x1p-40;

// P - 1 and Q to the terms a_4/x^4 and a_3/x^3 (DLMF 10.17.3, 10.17.1):
//   P - 1 = -a_2/x^2 + a_4/x^4,  Q = a_1/x - a_3/x^3,
//   a_k(nu)/x^k = w^k/k! prod_{j=1}^{k} (mu - (2j-1)^2),  mu = 4 nu^2,
//   w = 1/(8x),
// from m1 = mu - 1, k2 = m1 (mu - 9), k3 = k2 (mu - 25) (exact integers
// below 2^42) and k4 = k3 (mu - 49) (rounded).  Horner in w^2.
template <class T>
struct pq {
  T pm1, q;
};
// (The quotients are constants, rounded to nearest at compile time; written
// in the expression, they would be divisions at run time under
// -frounding-math.)
constexpr double kInv6 = 1.0 / 6.0, kInv24 = 1.0 / 24.0;
template <class T>
constexpr pq<T> hankel_pq(T w, T m1, T k2, T k3, T k4) {
  const T w2 = w * w;
  return {w2 * (w2 * (k4 * lift(kInv24, w)) - k2 * lift(0.5, w)), w * (m1 - w2 * (k3 * lift(kInv6, w)))};
}

// The exact constant 1 in the type of tau (no rounding error, unlike lift).
constexpr double exact_one(double) { return 1.0; }
constexpr op_bound exact_one(op_bound) { return {1.0, 0.0}; }

// cos(kappa tau) to its term in tau^4 and sin(kappa tau) to its term in
// tau^5 (Taylor, coefficients kTurnCos, kTurnSin), z = tau^2: dependency
// chains of five operations each, with one rounding at the magnitude of
// the leading term.
template <class T>
constexpr T cos_turn(T tau) {
  const T z = tau * tau;
  return exact_one(tau) + (lift(kTurnCos[0], tau) * z + lift(kTurnCos[1], tau) * (z * z));
}
template <class T>
constexpr T sin_turn(T tau) {
  const T z = tau * tau;
  return lift(kTurnSin[0], tau) * tau + (tau * z) * (lift(kTurnSin[1], tau) + lift(kTurnSin[2], tau) * z);
}

// alpha = C P - S Q and beta = C Q + S P as C + (C (P - 1) - S Q) and
// S + (S (P - 1) + C Q): the leading term is the table value itself, and
// only the last addition rounds at its magnitude.
template <class T>
constexpr T alpha_of(T c, T s, T pm1, T q) {
  return c + (c * pm1 - s * q);
}
template <class T>
constexpr T beta_of(T c, T s, T pm1, T q) {
  return s + (s * pm1 + c * q);
}

template <class T>
constexpr T hankel_value(T alpha, T beta, T tau) {
  return alpha * cos_turn(tau) - beta * sin_turn(tau);
}

constexpr double power(double r, int n) { return n == 0 ? 1.0 : r * power(r, n - 1); }
constexpr double factorial(int n) { return n == 0 ? 1.0 : n * factorial(n - 1); }
constexpr double abs_of(double a) { return a < 0 ? -a : a; }
constexpr double max_abs(double a, double b) { return abs_of(a) > abs_of(b) ? abs_of(a) : abs_of(b); }

// The bound of |v - J| / A over the domain, v the result and J the exact
// value (the same for Y), as a constant: see the steps below.
constexpr double error_factor() {
  // Largest magnitudes for nu <= 64: |mu - (2j-1)^2| <= 16384 - (2j-1)^2
  // or (2j-1)^2, whichever is larger; w <= 2^-27 (x >= 2^24), rounded (one
  // division by x: 1/8 is exact).
  constexpr double kMu = 4.0 * kHugeMaxOrder * kHugeMaxOrder;
  const double d1 = max_abs(kMu - 1, 1), d9 = max_abs(kMu - 9, 9), d25 = max_abs(kMu - 25, 25),
               d49 = max_abs(kMu - 49, 49), d81 = max_abs(kMu - 81, 81);
  const op_bound w{0x1p-27, 0x1p-27 * kU};
  const op_bound k4{d1 * d9 * d25 * d49 * (1 + kU), d1 * d9 * d25 * d49 * (1 + kU) * kU};
  const pq<op_bound> s = hankel_pq(w, op_bound{d1, 0}, op_bound{d1 * d9, 0}, op_bound{d1 * d9 * d25, 0}, k4);
  // Remainder of the series after a_4 (DLMF 10.17(iv), see bessel/hankel.cpp):
  // the vector of the neglected terms is below 2 |a_5/x^5| exp(|nu^2 -
  // 1/4|/x), and exp(4096/2^24) < 1.001.
  const double remainder = 2.0 * 1.001 * d1 * d9 * d25 * d49 * d81 / factorial(5) * power(0x1p-27, 5);
  const op_bound pm1{s.pm1.m, s.pm1.e + remainder}, q{s.q.m, s.q.e + remainder};
  // The table: |C| <= 1, |S| <= 1, each within 2^-53 relative.
  const op_bound c{1.0, 0x1p-53}, sn{1.0, 0x1p-53};
  const op_bound alpha = alpha_of(c, sn, pm1, q), beta = beta_of(c, sn, pm1, q);
  // tau: the remainder offset converted (|offset| <= 2^63, error < 2^-52
  // |offset| <= 2^11 in any mode) against offset + d, 0 <= d < 1 + 2^-31.
  const op_bound tau{0x1p63, 0x1p11 + 1.001};
  // In units of the envelope A* = (2/(pi x))^(1/2): A = sqrt((2/pi)/x) with
  // 2/pi rounded to nearest (2^-53), the division and the square root (kU
  // each; the square root halves the first two) is within 1.75 kU of A* to
  // first order, 1.76 kU with the rest; alpha and beta are multiplied by it
  // before the polynomials (a rounding each), and the bound, computed in
  // units of A*, is converted with A* <= A (1 + 1.77 kU).
  const op_bound amp{1 + 1.76 * kU, 1.76 * kU};
  const op_bound v = hankel_value(amp * alpha, amp * beta, tau);
  // Taylor truncation at t = kappa (offset + d), |t| <= kappa 2^63 (1 + 2^-62):
  // the series alternate with decreasing terms, so |R_cos| <= t^6/6! and
  // |R_sin| <= t^7/7!, times |alpha| and |beta|.
  const double t = kTurnUnitUp * 0x1p63 * (1 + 0x1p-62);
  const double e_v = v.e + (alpha.m + alpha.e) * power(t, 6) / factorial(6) +
                     (beta.m + beta.e) * power(t, 7) / factorial(7);
  return e_v * (1 + 1.77 * kU) * kSlack;
}
constexpr double kErrFactor = error_factor();
// About 2^-49 of the envelope.
static_assert(kErrFactor < 7.7 * kU);

// The table entry of index in [0, 512): (cos, sin) of 2 pi index/512 from
// the quarter table, rotated by the quadrant q: (c, s), (-s, c), (-c, -s),
// (s, -c) for q = 0 .. 3.  Sign flips on the bits: exact, no flag, no branch.
inline void table_angle(unsigned index, double& c, double& s) noexcept {
  const unsigned q = index >> 7, j = index & 127u, odd = q & 1u;
  const std::uint64_t flip_c = static_cast<std::uint64_t>((q ^ (q >> 1)) & 1u) << 63;
  const std::uint64_t flip_s = static_cast<std::uint64_t>(q >> 1) << 63;
  c = double_from_bits(to_bits(kTurnCosSin[j][odd]) ^ flip_c);
  s = double_from_bits(to_bits(kTurnCosSin[j][odd ^ 1u]) ^ flip_s);
}

// The signed 64-bit offset as binary64, rounded once (< 1 ulp in any mode):
// directly where the platform converts 64-bit integers in hardware, else
// as two exact 32-bit halves and one addition.
inline double to_double(std::int64_t v) noexcept {
#if defined(__x86_64__) || defined(__aarch64__) || defined(__powerpc64__)
  return static_cast<double>(v);
#else
  const double hi = static_cast<double>(static_cast<std::int32_t>(v >> 32)) * 0x1p32;
  return hi + static_cast<double>(static_cast<std::uint32_t>(v));
#endif
}

}  // namespace huge_x

inline bool hankel_huge(std::uint32_t nu, double x, bool want_y, bounded<double>& out) noexcept {
  using namespace huge_x;
  if (!(nu <= kHugeMaxOrder && x >= kHugeMinX && x < 0x1p128)) return false;
  const turn_phase ph = reduce_turns_binary32(static_cast<float>(x), 2 * nu + (want_y ? 3u : 1u));
  // Beside the reduction: 1/(8x), the order's coefficients, A and the bound.
  const double w = 0.125 / x;
  const double mu = 4.0 * static_cast<double>(nu * nu);
  const double m1 = mu - 1.0, k2 = m1 * (mu - 9.0), k3 = k2 * (mu - 25.0), k4 = k3 * (mu - 49.0);
  const pq<double> s = hankel_pq(w, m1, k2, k3, k4);
  const double amp = std::sqrt(kTwoOverPi.hi / x);  // (2/(pi x))^(1/2)
  double c, sn;
  table_angle(ph.index, c, sn);
  const double alpha = amp * alpha_of(c, sn, s.pm1, s.q), beta = amp * beta_of(c, sn, s.pm1, s.q);
  out.err = amp * kErrFactor;
  out.v = hankel_value(alpha, beta, to_double(ph.offset));
  return true;
}

}  // namespace besself::detail
