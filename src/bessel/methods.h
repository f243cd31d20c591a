// SPDX-License-Identifier: MIT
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

#include "fp/bounded.h"
#include "fp/dd.h"

namespace besself::detail {

// The shape of every method: true, with out set, when it answers for
// (nu, x); false when it does not apply there.
template <class T>
using method = bool (*)(std::uint32_t nu, double x, bounded<T>& out) noexcept;

// Orders up to this are covered completely by power series, Miller's backward
// recurrence, forward recurrences from order 0 and 1, and Hankel's expansion
// (bessel/small_order.cpp dispatches among them).  Their cost grows with nu
// and x up to a fixed bound.  They always answer for nu <= kRecurrenceMaxOrder.
inline constexpr std::uint32_t kRecurrenceMaxOrder = 1000;

template <class T>
bool j_small(std::uint32_t nu, double x, bounded<T>& out) noexcept;
template <class T>
bool y_small(std::uint32_t nu, double x, bounded<T>& out) noexcept;

// Large orders, nu >= kAsymptoticMinOrder, by Debye's expansions, the
// transition-region expansion and Hankel's expansion (bessel/large_order.cpp),
// at a cost independent of nu.  They return false where their bound is not
// useful (for example too close to the turning point for the terms at hand);
// for nu <= kRecurrenceMaxOrder the caller then uses the recurrence methods.
// For nu > kRecurrenceMaxOrder the fast methods always return true.
inline constexpr std::uint32_t kAsymptoticMinOrder = 50;

template <class T>
bool j_large(std::uint32_t nu, double x, bounded<T>& out) noexcept;
template <class T>
bool y_large(std::uint32_t nu, double x, bounded<T>& out) noexcept;
// Their part whose bound holds in every rounding mode and which raises no
// flag but inexact (the driver runs it first, bessel/any_mode.h): the early
// returns below the turning point and the binary64 Debye 10.19.6 above it
// (bessel/debye_fast.cpp), false elsewhere.  From kAsymptoticMinOrder on,
// j_large<double> and y_large<double> leave these to it.
bool j_large_any_mode(std::uint32_t nu, double x, bounded<double>& out) noexcept;
bool y_large_any_mode(std::uint32_t nu, double x, bounded<double>& out) noexcept;

// The last methods, after every other one, for any nu >= kAsymptoticMinOrder:
// Debye's 10.19.6 with the phase in triple-double (x > nu, rho >=
// kRhoDebye), where the double-double phase's error grows like nu 2^-100 of
// the envelope; elsewhere (x < nu short of the early returns, x > nu with
// rho < kRhoDebye) the uniform expansion or Debye's on the triple-double
// geometry (rho, B, the Airy argument: bessel/geometry.h).  False at x = nu,
// at the early returns, and up to kRecurrenceMaxOrder where the bound is
// above 2^-90 of the envelope (the recurrences do better there).
bool j_large_last(std::uint32_t nu, double x, bounded<dd>& out) noexcept;
bool y_large_last(std::uint32_t nu, double x, bounded<dd>& out) noexcept;

// The last methods for nu <= kRecurrenceMaxOrder, after the large-order one:
// Hankel's expansion and the forward recurrence once more in triple-double
// (x >= 64), the power series in ball arithmetic (bessel/rising.h) below,
// with bounds near 2^-130 of the envelope or better (bessel/small_last.cpp);
// false above kRecurrenceMaxOrder.
bool j_small_last(std::uint32_t nu, double x, bounded<dd>& out) noexcept;
bool y_small_last(std::uint32_t nu, double x, bounded<dd>& out) noexcept;

extern template bool j_small<double>(std::uint32_t, double, bounded<double>&) noexcept;
extern template bool j_small<dd>(std::uint32_t, double, bounded<dd>&) noexcept;
extern template bool y_small<double>(std::uint32_t, double, bounded<double>&) noexcept;
extern template bool y_small<dd>(std::uint32_t, double, bounded<dd>&) noexcept;
extern template bool j_large<double>(std::uint32_t, double, bounded<double>&) noexcept;
extern template bool j_large<dd>(std::uint32_t, double, bounded<dd>&) noexcept;
extern template bool y_large<double>(std::uint32_t, double, bounded<double>&) noexcept;
extern template bool y_large<dd>(std::uint32_t, double, bounded<dd>&) noexcept;

}  // namespace besself::detail
