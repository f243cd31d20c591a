// SPDX-License-Identifier: MIT
// The fast method of the turning region: Olver's uniform expansion (DLMF
// 10.20.4-5) in binary64 with the piecewise coefficients of
// bessel/turning_table.h, for rho <= 30.5 (|t_A| <= 12.8) on both sides of
// x = nu, where Debye's expansions do not reach (bessel/turning.cpp).
// Orders 11-49 take it from the kernels (turning_fast), orders from 50 on
// from the large-order methods (turning_large), where the Maclaurin sums of
// bessel/uniform.h reach only |zeta| <= 1/2; before it, both fell to the
// recurrences, whose length grows with nu.
#pragma once

#include <cstdint>

#include "bessel/geometry.h"
#include "fp/bounded.h"

namespace besself::detail {

inline constexpr std::uint32_t kTurningMinOrder = 11, kTurningMaxOrder = 49;

// nu^(-1/3) for the orders of the method, formed at compile time by
// Newton's iteration for nu^(1/3) run to its fixed point and one quotient;
// turning_powers_of gives nu^(-1/3), nu^(-2/3), nu^(-5/3) from it, each
// within kTurningPowerRel relative (checked against MPFR by
// tests/large_order/large_order_oracle_test.cpp).
struct turning_cbrt_table {
  double n13[kTurningMaxOrder - kTurningMinOrder + 1]{};
  constexpr turning_cbrt_table() {
    for (std::uint32_t n = kTurningMinOrder; n <= kTurningMaxOrder; ++n) {
      const double nd = n;
      double y = 3.0;
      for (int k = 0; k < 60; ++k) y = y - (y * y * y - nd) / (3.0 * y * y);
      n13[n - kTurningMinOrder] = 1.0 / y;
    }
  }
};
inline constexpr turning_cbrt_table kTurningCbrt{};
inline constexpr double kTurningPowerRel = 0x1p-49;
struct turning_powers {
  double n13, n23, n53;
};
inline turning_powers turning_powers_of(std::uint32_t nu) noexcept {
  const double n13 = kTurningCbrt.n13[nu - kTurningMinOrder], n23 = n13 * n13;
  return {n13, n23, n23 * n23 * n13};
}

// a^(-1/3) for 2^-1000 <= a <= 2^1000 (where a z^3 and its factors stay
// normal), within kInvCbrtRel relative: a polynomial seed and two steps of
// Newton's iteration (turning.cpp).
inline constexpr double kInvCbrtRel = 0x1.4p-52;  // 2.5 u
double inv_cbrt(double a) noexcept;

// The same powers at run time for any order (16.5 u relative: turning.cpp).
inline constexpr double kTurningPowerRelLarge = 0x1p-48;
turning_powers turning_powers_large(std::uint32_t nu) noexcept;

// J_nu(x) (y false) or Y_nu(x) for kTurningMinOrder <= nu <=
// kTurningMaxOrder and finite x > 0, round-to-nearest, with a rigorous
// bound (but for the uniform expansion's truncation estimate, bessel/
// uniform.h's turning_sums); false outside the turning region.
bool turning_fast(std::uint32_t nu, double x, bool y, bounded<double>& out) noexcept;

// The same expansion for nu >= kAsymptoticMinOrder (bessel/methods.h) on
// the large-order geometry g of (nu, x) (bessel/geometry.h), with the
// same kind of bound, and env an estimate of the envelope (the Airy
// factor's modulus times phi nu^(-1/3), as the uniform expansion's in
// bessel/uniform.h); false where rho > 30.5.
bool turning_large(std::uint32_t nu, const large_order::geometry& g, bool y, bounded<double>& out,
                   double& env) noexcept;

}  // namespace besself::detail
