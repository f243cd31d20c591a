// SPDX-License-Identifier: MIT
// The geometry of (nu, x) for the large-order expansions: q = |1 - (x/nu)^2|,
// its root, the Debye exponent rho and the reduced Debye phase, all in
// double-double (regions in bessel/large_order.h).  The exponent and the
// phase need a small ABSOLUTE error: rho is the logarithm of the result's
// scale on the side x < nu, and xi = rho - pi/4 its phase on the side x > nu.
#pragma once

#include <cstdint>

#include "fp/dd.h"
#include "fp/td.h"

namespace besself::detail::large_order {

// The geometry of (nu, x), in double-double.
struct geometry {
  bool below = false;  // x < nu
  dd q;                // |1 - (x/nu)^2|: t^2 (below) or T^2 (above)
  dd t;                // sqrt(q)
  double q_rel = 0;    // relative error bounds of q and t
  double t_rel = 0;
  dd rho;                  // nu (atanh t - t) or nu (T - atan T)
  double rho_err = 0;      // absolute error bound of rho
  // x > nu with T > 1/4: rho = x + big_b - [quarter] nu pi/2 (see
  // make_geometry), with |error of big_b| <= big_b_err.
  bool big_b_valid = false;
  bool quarter = false;
  dd big_b;
  double big_b_err = 0;
};

geometry make_geometry(std::uint32_t nu, double x) noexcept;
// The same in binary64 where that is accurate enough for the fast methods
// (x < nu, except q > 1/4 for nu > kRecurrenceMaxOrder; x > nu with
// q <= 1/16 and rho <= 8); false elsewhere.
bool make_geometry_fast(std::uint32_t nu, double x, geometry& g) noexcept;
// x > nu beyond that core, for x < 2^32 (false elsewhere): rho as a
// double-double from the exact x^2 - nu^2 and a table-driven arctangent,
// with an absolute error about nu 2^-71.5 (geometry_fast.cpp).
bool make_geometry_above_fast(std::uint32_t nu, double x, geometry& g) noexcept;

// The last method's geometry (precise_geometry.cpp): q, t and rho formed in
// triple-double and rounded once, rho to within 2^-104 |rho| + 2^-130 nu
// (make_geometry: about nu 2^-100 from its closed forms, 2^-98 |rho| from
// its series).  For x < nu with rho <= kRhoOverflowY and for x > nu with
// rho < kRhoDebye (x + B cancels into rho; the bound is absolute).  *p
// receives the triple-double q (within 2^-142.9) and rho before their
// rounding, and the Airy argument t_A = (3 rho / 2)^(2/3) (within ta_rel,
// about 2^-147 plus (2/3) of rho's relative error), for the last method's
// uniform expansion.
struct geometry_td {
  td q, rho, ta;
  double ta_rel = 0;
};
geometry make_geometry_precise(std::uint32_t nu, double x, geometry_td& p) noexcept;

// Debye's B for x > nu (see make_geometry) in triple-double, with s = nu T,
// quarter = [T > 1] and |error of b| <= err = 2^-138 (|d| + |nu atan|)
// (precise_geometry.cpp).
struct big_b_td {
  td s, b;
  bool quarter = false;
  double err = 0;
};
big_b_td debye_big_b_precise(std::uint32_t nu, double x) noexcept;

// Cosine and sine of xi = nu (T - atan T) - pi/4 (x > nu), with one absolute
// error bound for both; fast: binary64 sine and cosine of the double-double
// reduced argument (absolute error about 2^-48), else double-double (2^-96
// plus the error of the argument).
struct phase {
  dd c, s;
  double err = 0;
};
phase debye_phase(std::uint32_t nu, double x, const geometry& g, bool fast) noexcept;
// The same in triple-double throughout, given debye_big_b_precise's B (the
// reduction, sine and cosine; bessel/precise_geometry.cpp), for x > nu:
// absolute error of the angle at most 2^-136.4 nu + 2^-141.9 (2^-105.4 at
// nu = 2^31), where debye_phase's grows like nu 2^-100.  The last method's
// phase.
struct phase_td {
  td c, s;
  double err = 0;
};
phase_td debye_phase_td(std::uint32_t nu, double x, const big_b_td& b) noexcept;
// cos and sin of k pi/2 + r1 (+ r2 when two) - pi/4, |r1|, |r2| <= 0.8,
// given err, the absolute error of the angle: debye_phase's last steps.
phase phase_of_parts(dd r1, bool two, dd r2, int k, double err, bool fast) noexcept;
// The fast phase where rho is one double-double below 2^32 (not big_b_valid):
// Cody-Waite reduction and binary64 sine and cosine, error rho_err + 2^-50
// (geometry_fast.cpp).
phase debye_phase_fast(const geometry& g) noexcept;

}  // namespace besself::detail::large_order
