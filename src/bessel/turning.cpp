// SPDX-License-Identifier: MIT
// Olver's uniform expansion over the turning region, in binary64
// (round-to-nearest, u = 2^-53; elementary functions within elem = 2^-51),
// for orders 11-49 on its own geometry and from order 50 on on the
// large-order one (turning_large below):
//   J =  phi [Ai(t) nu^(-1/3) SA + Ai'(t) nu^(-5/3) SB],
//   Y = -phi [Bi(t) nu^(-1/3) SA + Bi'(t) nu^(-5/3) SB],
// t = nu^(2/3) zeta = +-(3 rho / 2)^(2/3), phi = (4 zeta / (1 - (x/nu)^2))^(1/4)
// (DLMF 10.20.2-5), SA, SB from turning_sums (bessel/uniform.h), the Airy
// pair from airy_pair_fast below.  The region: rho <= kTurningMaxRho, where
// |t| <= (3/2 30.5)^(2/3) = 12.79 stays inside airy_pair_fast's range and
// zeta = t / nu^(2/3) >= -2.59 inside the table above x = nu.  Below it
// the table stops at zeta = 1 (rho = (2/3) nu zeta^(3/2) = 2 nu / 3
// there) and the method declines beyond: a thin band of Y just above its
// power series at the smaller orders (x < 3.9 at nu = 11) keeps its
// recurrence.  From order 50 on zeta stays within [-0.95, 0.95] and the
// table covers all of rho <= 30.5.
//
// The Airy functions' argument carries an absolute error dt, which moves
// them by |y'| dt and |y''| dt = |t y| dt; dt = |t| (2/3) (relative error
// of rho) plus the cube root's: for rho from its series near x = nu the
// relative error stays at a few u, so dt shrinks with |t|, and beyond the
// closed forms' absolute error of rho (cancellation at most a factor 50)
// gives dt <= 2^-44 at worst.  On the large-order geometry dt follows from
// the rho_err it states, whichever form made it (the largest: the
// logarithm below x = nu for q > 1/4, which meets rho <= 30.5 up to
// nu = 618 only, about nu 2^-48 absolute).
#include "bessel/turning.h"

#include <cmath>
#include <cstdint>

#include "bessel/airy_table.h"
#include "bessel/large_order_tables.h"
#include "bessel/geometry.h"
#include "bessel/turning_table.h"
#include "bessel/uniform.h"
#include "elementary/elementary.h"
#include "fp/bits.h"
#include "fp/constants.h"
#include "fp/precision.h"

namespace besself::detail {
namespace {

using large_order::uniform_sums;

constexpr double u = precision<double>::u;
constexpr double elem = precision<double>::elem;

// Up to here the expansion answers (rho = 30.5 is also where Debye's
// expansions start for these orders: large_order.h's kRhoDebyeFast).
constexpr double kTurningMaxRho = 30.5;

// The Airy pair the method needs: y, y' = Ai, Ai' (bi false) or Bi, Bi'
// at |t| <= 13 (false beyond), by a Taylor expansion from the centres of
// airy_table.h with a fixed number of terms and bounds from a comparison
// argument instead of airy.cpp's running absolute sums (cheaper, a little
// wider).
struct airy_fast_pair {
  double v = 0, dv = 0;      // y(t), y'(t)
  double err = 0, derr = 0;  // their bounds, t taken as exact
};

// y(c + h) = sum_{k <= K} a_k h^k, K = 15, |h| <= 1/8, |c| <= 13, the
// coefficients formed first (a_{k+2} = (c a_k + a_{k-1}) / ((k+1)(k+2)),
// airy.h) and summed by Horner: the rounding budget of airy.cpp's
// airy_taylor, (2k + 4) u ab_k for a_k and 2K more roundings in the sum,
// so (4K + 4) u of sum ab_k |h|^k, and the same with k ab_k |h|^(k-1) for
// y'.  The absolute sums without running them: with ab_k the recurrence
// on A0 >= |a_0|, A1 >= |a_1| and |c|, Y(r) = sum ab_k r^k solves Y'' =
// (|c| + r) Y, Y(0) = A0, Y'(0) = A1, so on 0 <= r <= R, with kappa^2 =
// |c| + R, Y'' <= kappa^2 Y, and D = Z - Y for Z = A0 cosh(kappa r) + A1
// sinh(kappa r) / kappa has D(0) = D'(0) = 0 and D'' >= kappa^2 D: D and
// D' stay >= 0 (a standard comparison), Y <= Z and Y' <= Z'.  At R = 1/8
// (kappa <= 3.63): sum ab_k |h|^k <= 1.106 A0 + 0.13 A1 and sum k ab_k
// |h|^(k-1) <= 1.74 A0 + 1.106 A1.  At R = 2 (kappa <= 3.88), ab_k 2^k <=
// Y(2) <= 1220 A0 + 316 A1 =: C, so the tail beyond K is below C sum_{k >
// K} 16^-k < 1.07 C 2^-64 for the value and below 8 C sum_{k > K} k 16^-k
// < 137.2 C 2^-64 <= 9 (K + 1) C 2^-64 for the derivative.  The table
// entries' high words are within 1.01 u of the functions at c
// (airy_table.h); A0, A1 cover that.
bool airy_pair_fast(double t, bool bi, airy_fast_pair& out) noexcept {
  constexpr int K = 15;
  constexpr double u = precision<double>::u;
  if (!(std::fabs(t) <= 13.0)) return false;
  const int i = static_cast<int>(std::nearbyint((t - large_order::kAiryTableMin) * (1.0 / large_order::kAiryTableStep)));
  const double c = large_order::kAiryTableMin + large_order::kAiryTableStep * i;  // exact
  const double h = t - c;                               // exact (Sterbenz, or c = 0)
  const int f = bi ? 2 : 0;
  double a[K + 1];
  a[0] = large_order::kAiryTable[i][f].hi;
  a[1] = large_order::kAiryTable[i][f + 1].hi;
  a[2] = c * a[0] * large_order::kRecipPair[0].hi;
  for (int k = 1; k + 2 <= K; ++k) a[k + 2] = (c * a[k] + a[k - 1]) * large_order::kRecipPair[k].hi;
  double y = a[K], dy = K * a[K];
  for (int k = K; k-- > 1;) {
    y = y * h + a[k];
    dy = dy * h + k * a[k];
  }
  y = y * h + a[0];
  const double A0 = std::fabs(a[0]) * (1 + 0x1.1p-52), A1 = std::fabs(a[1]) * (1 + 0x1.1p-52);
  const double C = 1220.0 * A0 + 316.0 * A1;
  out.v = y;
  out.dv = dy;
  out.err = ((4 * K + 4) * u * (1.106 * A0 + 0.13 * A1) + 1.07 * 0x1p-64 * C) * (1 + 0x1p-40);
  out.derr = ((4 * K + 4) * u * (1.74 * A0 + 1.106 * A1) + 9 * (K + 1) * 0x1p-64 * C) * (1 + 0x1p-40);
  return true;
}

}  // namespace

// a^(-1/3), a = 2^(3k + r) m (m in [1, 2), r in {0, 1, 2}): the seed
// p(m) 2^(-r/3) 2^-k, p the binary64 minimax polynomial of degree 4 for
// m^(-1/3) on [1, 2) (Sollya's fpminimax, relative error below 3.767e-5
// by its supnorm), its Horner roundings below 100 u (absolute sums at most
// 11 times p) and 2^(-r/3)'s u: e0 < 3.8e-5.  Then two steps of Newton's
// z' = z + z (1 - a z^3) / 3, no division: for z = a^(-1/3) (1 + e),
// z' = a^(-1/3) (1 - 2e^2 - (4/3) e^3 - e^4/3), within 2 e^2 (1 + e); in
// binary64, a z^3 (three roundings, 3.01 u) is within 2^-13 of 1, so 1 -
// a z^3 is exact (Sterbenz), its 3.01 u reach z' as 1.01 u, the three
// roundings of the correction (at most 3.8e-5 of z) nothing worth naming,
// and the sum one more u: 2.02 u a step.  Step 1 leaves 2 e0^2 (1 + e0) +
// 2.02 u < 2^-28.3, step 2 2^-55.6 + 2.02 u < 2.4 u.  kInvCbrtRel below.
double inv_cbrt(double a) noexcept {
  constexpr double c[5] = {0x1.ab859043fa5a5p0, -0x1.2c41e23e1e43cp0, 0x1.6416505a18e9fp-1, -0x1.c5186105fc79cp-3,
                           0x1.d46f7d335b43fp-6};
  constexpr double inv_cbrt2[3] = {1.0, 0x1.965fea53d6e3dp-1, 0x1.428a2f98d728bp-1};  // 2^(-r/3)
  const std::uint64_t b = to_bits(a);
  const int e = static_cast<int>(b >> 52) - 1023;
  const double m = double_from_bits((b & 0x000fffffffffffffu) | 0x3ff0000000000000u);
  const int k = (e + 3 * 400) / 3 - 400, r = e - 3 * k;
  double z = (((c[4] * m + c[3]) * m + c[2]) * m + c[1]) * m + c[0];
  z = z * inv_cbrt2[r] * double_from_bits(static_cast<std::uint64_t>(1023 - k) << 52);
  constexpr double third = 1.0 / 3.0;
  for (int i = 0; i < 2; ++i) z = z + z * ((1.0 - a * (z * z * z)) * third);
  return z;
}

namespace {

// The expansion on a geometry: rho with an absolute error bound rho_err, q
// = |1 - (x/nu)^2| within q_rel relative, the side, and nu^(-1/3),
// nu^(-2/3), nu^(-5/3) within pw_rel relative.  env, when given, receives
// an estimate of the envelope (as uniform's in bessel/uniform.h: phi
// nu^(-1/3) times the Airy factor, on the oscillatory side an estimate of
// its modulus), which only decides whether the bound is useful.
bool turning_expansion(double nd, double rho, double rho_err, double q, double q_rel, bool below,
                       const turning_powers& pw, double pw_rel, bool is_y, bounded<double>& out,
                       double* env) noexcept {
  const double n13 = pw.n13, n23 = pw.n23, n53 = pw.n53;
  double ta = 0.0, zeta = 0.0, phi = kCbrt2.hi, ta_err = 0.0, zeta_err = 0.0, phi_rel = u;
  if (q != 0.0) {
    // |t| = (3 rho / 2)^(2/3) = w w^(-1/3), w = 1.5 rho rounded (u, of
    // which t keeps two thirds), w^(-1/3) within kInvCbrtRel, the product
    // u; plus two thirds of rho's relative error.  zeta = |t| nu^(-2/3).
    const double rho_rel = rho_err / rho;
    const double w = 1.5 * rho;
    const double ta_rel = (2.0 / 3.0) * rho_rel + kInvCbrtRel + 2 * u;
    ta = w * inv_cbrt(w);
    zeta = ta * n23;
    const double zeta_rel = ta_rel + pw_rel + u;
    // phi^4 = 4 zeta / q (below) or 4 |zeta| / T^2 (above).
    phi = std::sqrt(std::sqrt(zeta * 4.0 / q));
    phi_rel = (zeta_rel + q_rel + 2 * u) / 4 + 2 * u;
    if (!below) {
      ta = -ta;
      zeta = -zeta;
    }
    ta_err = std::fabs(ta) * ta_rel;
    zeta_err = std::fabs(zeta) * zeta_rel;
  }
  uniform_sums<double> s;
  airy_fast_pair ai;
  if (!large_order::turning_sums(nd, zeta, zeta_err, s) || !airy_pair_fast(ta, is_y, ai)) return false;
  // The error of t enters through y' (values) and y'' = t y (derivatives).
  const double ay0 = std::fabs(ai.v), ay1 = std::fabs(ai.dv);
  const double e0 = ai.err + (ay1 + ai.derr) * ta_err * 1.01;
  const double e1 = ai.derr + (std::fabs(ta) + ta_err) * (ay0 + ai.err) * ta_err * 1.01;
  const double r = (ai.v * n13 * s.sa.v + ai.dv * n53 * s.sb.v) * phi;
  out.v = is_y ? -r : r;
  const double asa = std::fabs(s.sa.v), asb = std::fabs(s.sb.v);
  const double body = n13 * ay0 * asa + n53 * ay1 * asb;
  // Roundings: two products and the sum inside, the factor phi; the powers
  // of nu within pw_rel.
  out.err = phi *
            (n13 * (ay0 * s.sa.err + e0 * (asa + s.sa.err)) + n53 * (ay1 * s.sb.err + e1 * (asb + s.sb.err)) +
             body * (phi_rel + pw_rel + 6 * u)) *
            (1 + 0x1p-40);
  // Olver's e1 or e2 and J's normalisation (bessel/olver_bounds.h).
  out.err = large_order::olver_total_error(out.err, std::fabs(out.v), phi * n13 * (1 + 0x1p-50), ta, ay0 + e0, 6,
                                           nd, s.apw);
  if (env) {
    // With y = M cos(theta), y' ~ -|t|^(1/2) M sin(theta) (DLMF 9.8.3,
    // 9.8.20-22), (|y| + |y'| / max(1, |t|)^(1/2)) / 2 is within a factor
    // of about 2 of M where t < 0.
    const double env_airy = ta < 0 ? 0.5 * (ay0 + ay1 / std::sqrt(ta < -1.0 ? -ta : 1.0)) : ay0;
    *env = phi * n13 * env_airy;
  }
  return true;
}

}  // namespace

bool turning_fast(std::uint32_t nu, double x, bool is_y, bounded<double>& out) noexcept {
  // Outside the x where rho = 30.5 (rounded outward: the test of rho below
  // decides next to them) the method declines before any work.
  const float* range = large_order::kTurningXRange[nu - kTurningMinOrder];
  if (!(x > range[0] && x < range[1])) return false;
  const double nd = nu;
  // rho and q = |1 - (x/nu)^2| from the binary64 geometry: below x = nu,
  // and above it for q <= 1/16, rho <= 8; beyond, rho = nu (T - atan T)
  // here, T = sqrt(q) (x - nu and x + nu exact): T within 2.5 u plus q's
  // error/2, atan within elem and T's error, the difference and the product
  // two roundings; T - atan T >= T^3 / 3 / (1 + T^2) > T / 50 for T >= 1/4,
  // so its absolute error (elem + 8 u) T covers all but the roundings.
  large_order::geometry g;
  double rho, rho_err, q, q_rel;
  if (large_order::make_geometry_fast(nu, x, g)) {
    rho = g.rho.hi;
    rho_err = g.rho_err;
    q = g.q.hi;
    q_rel = g.q_rel;
  } else {
    if (g.below) return false;  // not for these orders (make_geometry_fast)
    q = ((x - nd) / nd) * ((x + nd) / nd);
    q_rel = 6 * u;
    const double T = std::sqrt(q);
    rho = (T - atan(T)) * nd;
    rho_err = (nd * (elem + 8 * u + q_rel) * T + 2 * u * rho) * (1 + 0x1p-40);
  }
  if (!(rho <= kTurningMaxRho)) return false;
  return turning_expansion(nd, rho, rho_err, q, q_rel, g.below, turning_powers_of(nu), kTurningPowerRel, is_y, out,
                           nullptr);
}

// From kAsymptoticMinOrder on, on the caller's geometry (exact to within
// its stated rho_err and q_rel, whichever of bessel/geometry.h's forms made
// it; a double-double rho or q is used by its leading word, whose distance
// to the pair, |rho.lo| and at most u q, joins the bounds).  The table's
// fits and their bounds hold for every nu >= 11 (turning_table.h), rho <=
// kTurningMaxRho keeps |t| <= 12.79 inside airy_pair_fast's range whatever
// nu, and zeta = t nu^(-2/3) then lies within [-0.95, 0.95] for nu >= 50,
// inside the table; Olver's truncation bound (olver_bounds.h) holds for
// every z and every nu >= 11, and its power nu^-12 is 2^-67.7 at nu = 50
// (2^-41.5 at nu = 11).
bool turning_large(std::uint32_t nu, const large_order::geometry& g, bool is_y, bounded<double>& out,
                   double& env) noexcept {
  const double rho = g.rho.hi;
  if (!(rho <= kTurningMaxRho)) return false;
  const double q = g.q.hi;
  const double rho_err = (g.rho_err + std::fabs(g.rho.lo)) * (1 + 0x1p-50);
  const double q_rel = g.q_rel + 0x1p-52;
  return turning_expansion(nu, rho, rho_err, q, q_rel, g.below, turning_powers_large(nu), kTurningPowerRelLarge, is_y,
                           out, &env);
}

// nu^(-1/3) within kInvCbrtRel = 2.5 u; its square adds u, and n23^2 n13
// two more: 5 (2.5 u) + 4u = 16.5 u in all, within kTurningPowerRelLarge.

turning_powers turning_powers_large(std::uint32_t nu) noexcept {
  const double n13 = inv_cbrt(static_cast<double>(nu)), n23 = n13 * n13;
  return {n13, n23, n23 * n23 * n13};
}

}  // namespace besself::detail
