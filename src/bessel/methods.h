// The evaluation methods behind the kernels, and their contract.
//
// Every method evaluates J_nu(x) or Y_nu(x) for an order nu >= 0 (nu = |n|,
// up to 2^31) and a finite x > 0, in round-to-nearest, and returns an
// approximation v with a rigorous bound err >= |exact - v|.  Fast methods
// work in binary64, slow ones in double-double and aim at err around 2^-100
// times the local envelope (the modulus sqrt(J^2 + Y^2)), which is what
// decides the rounding next to a zero.
//
// Results outside the binary32 range need no accuracy: when |exact| < 2^-152
// a method may return any v of the exact value's sign with 0 < |v| <= 2^-152
// and err = 0, and when |exact| > 2^130 any v of its sign with
// 2^130 < |v| < 2^1000 and err = 0.  Rounding such a v to binary32 gives the
// right result, with the right underflow or overflow flag, in every mode.
#pragma once

#include <cstdint>

#include "fp/round.h"

namespace besself::detail {

// Orders up to this are covered completely by power series, Miller's backward
// recurrence, forward recurrences from order 0 and 1, and Hankel's expansion
// (bessel/small_order*.cpp).  Their cost grows with nu and x up to a fixed
// bound.
inline constexpr std::uint32_t kRecurrenceMaxOrder = 1000;

approx j_small_fast(std::uint32_t nu, double x) noexcept;
approx_dd j_small_slow(std::uint32_t nu, double x) noexcept;
approx y_small_fast(std::uint32_t nu, double x) noexcept;
approx_dd y_small_slow(std::uint32_t nu, double x) noexcept;

// Large orders, nu >= kAsymptoticMinOrder, by Debye's expansions, the
// transition-region expansion and Hankel's expansion (bessel/large_order*.cpp),
// at a cost independent of nu.  They return false where their bound is not
// useful (for example too close to the turning point for the terms at hand);
// for nu <= kRecurrenceMaxOrder the caller then uses the recurrence methods.
// For nu > kRecurrenceMaxOrder the fast methods always return true.
inline constexpr std::uint32_t kAsymptoticMinOrder = 50;

bool j_large_fast(std::uint32_t nu, double x, approx& out) noexcept;
bool j_large_slow(std::uint32_t nu, double x, approx_dd& out) noexcept;
bool y_large_fast(std::uint32_t nu, double x, approx& out) noexcept;
bool y_large_slow(std::uint32_t nu, double x, approx_dd& out) noexcept;

}  // namespace besself::detail
