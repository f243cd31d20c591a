// SPDX-License-Identifier: MIT
// Olver's uniform expansion of large orders near the turning point
// (DLMF 10.20.4-5), in both number types, with the Airy functions of
// bessel/airy.h and the Maclaurin coefficients of A_k, B_k
// (bessel/large_order_tables.h).  eps = precision<T>::op is one operation's
// relative error.  Truncation: Olver's bound (bessel/olver_bounds.h, with
// the theorem and its constants): the first omitted A_K nu^-2K times the
// Airy function, an error e1 or e2 of order nu^-(2K+1) relative to the
// Airy weight, and J's normalisation; with K terms of SA and of SB no B_K
// term enters (tests/large_order/uniform_remainder_test.cpp measures the
// true remainders against it).  The Maclaurin tails of
// A_k, B_k at |zeta| <= kZetaMax = 1/2: in binary64 (and for the first
// omitted A_K, B_K) 2 |c_N z^N|, proven for every cut the library makes:
// the coefficients below 80 exactly (the generator's arithmetic), beyond
// them Cauchy's estimate |c_n| <= M_k / r^n on a disk |zeta| < r0 = 0.9279
// where Arb bounds |A_k|, |B_k| by M_k (the image of a circle in w = 1 - z,
// tools/large_order/uniform_circle.c); the sum of both is at most 0.708 of
// the estimate (tools/large_order/verify_uniform_tails.py, run as a test).
// In double-double (and triple-double, precise_sums.cpp) the first omitted
// term over 1 - r |z|, r the largest ratio of consecutive coefficients over
// the rest of the table (the last three at least, uniform_ratio_bounds):
// proven the same way for every cut from 4 to 39, with the coefficients
// exact to 128 terms (the same script with 128, by hand: 3 minutes; the
// test's 80 terms cover the cuts up to 10 to 18 by series).  Every answer
// is checked against the oracle by
// tests/large_order and the oracle tier (docs/accuracy.md, "What is
// proven").
#pragma once

#include <array>
#include <cmath>

#include "bessel/airy.h"
#include "bessel/geometry.h"
#include "bessel/large_order.h"
#include "bessel/large_order_tables.h"
#include "bessel/turning_table.h"
#include "bessel/methods.h"
#include "bessel/olver_bounds.h"
#include "elementary/elementary.h"
#include "fp/bounded.h"
#include "fp/constants.h"
#include "fp/dd.h"
#include "fp/precision.h"

namespace besself::detail::large_order {

// Cube root of a > 0 (finite, normal), relative error <= 2^-50 (binary64) or
// 2^-99 (double-double).  The seed exp(log(a)/3) is within 2^-49; one Newton
// step y + (a - y^3)/(3 y^2) squares the relative error (2^-98, below the
// rounding of the step itself: 2^-51.5 in binary64, where y^3 is rounded
// twice), and in double-double a second step computes a - y^3 exactly enough
// (two products of relative error 2u^2) to reach 2^-99.
inline double cbrt_t(double a) noexcept {
  double y = exp(log(a) * (1.0 / 3.0));
  return y + (a - y * y * y) / (3.0 * y * y);
}
inline dd cbrt_t(dd a) noexcept {
  double y = cbrt_t(a.hi);
  dd y2 = two_prod(y, y);
  dd r = a - y2 * y;
  return fast_two_sum(y, r.hi / (3.0 * y * y));
}


// sum_{n<N} c_n z^n with the table c of A_k or B_k, in binary64; rounding
// 2N eps of the absolute sum (plus eps for binary64 coefficients), the tail
// 2 |c_N z^N| (proven for |z| <= 1/2 and the cuts the library makes, see
// the header), and the error of z through the absolute derivative.
template <class T>
inline T uniform_coef(const dd* c, int N, T z, double z_abs_err, double& err) noexcept {
  static_assert(is_binary64<T>, "double-double: uniform_coef_dd");
  constexpr double eps = precision<T>::op;
  const double az = std::fabs(leading(z)) * (1 + 0x1p-50);
  double a = std::fabs(c[N - 1].hi), da = 0.0;
  double pw = 1.0;  // az^(N-1)
  for (int n = 0; n < N - 1; ++n) pw *= az;
  const double tail = 2.0 * std::fabs(c[N].hi) * pw * az;
  T r = c[N - 1].hi;
  for (int n = N - 1; n-- > 0;) {
    r = r * z + coefficient<T>(c[n]);
    da = da * az + a;
    a = a * az + std::fabs(c[n].hi);
  }
  err = (2 * N + 2) * eps * a + tail + da * z_abs_err;
  return r;
}

// The same in double-double, given az >= |z| and az_n = az^N (from
// uniform_terms).  Tail: the first omitted term over 1 - ratio_bound[N] az
// (kUniformRatioA/B below).  The terms n >= n0 whose absolute sum (at az)
// stays below cap are summed in binary64 first (Horner on z.hi and the
// leading words: coefficients u, z.hi^(n - n0) (n - n0) u, two roundings a
// step: (3 (N - n0) + 2) u of their absolute sum, u = 2^-53, which reaches
// the result times az^n0), then carried on in double-double; the caller
// scales cap to what the series contributes after its factor nu^-2k.  One
// pass from the top: the absolute sum of the terms from n up, a_n =
// sum_{m >= n} |c_m| az^(m - n), is Horner's on |c_m| at az, and the test
// a_n az^n <= cap reads a_n <= cap / az^n.
inline dd uniform_coef_dd(const dd* c, int N, const dd& z, double z_abs_err, double cap, const double* ratio_bound,
                          double az, double az_n, double& err) noexcept {
  constexpr double eps = precision<dd>::op;
  const double fall = 1.0 - ratio_bound[N] * az;  // > 0.22 for N >= 4, |zeta| <= 1/2
  const double tail = fall > 0.0 ? std::fabs(c[N].hi) * az_n / fall * (1 + 0x1p-40) : 0x1p1000;
  const double zh = z.hi;
  double cap_n = az_n > 0.0 ? cap * az / az_n : 0.0;  // cap / az^(N-1); z = 0: all in double-double
  double a = 0.0, da = 0.0, rh = 0.0, low_sum = 0.0, az_n0 = 1.0;
  int n0 = 0;
  dd r = 0.0;
  int n = N - 1;
  for (; n >= 0; --n) {
    const double a_next = a * az + std::fabs(c[n].hi);
    if (!(a_next <= cap_n)) break;
    rh = rh * zh + c[n].hi;
    da = da * az + a;
    a = a_next;
    cap_n *= az;
  }
  low_sum = a;
  r = dd(rh);
  if (n >= 0) {
    // Terms n0 = n + 1 .. N - 1 in binary64, az^n0 = az cap / cap_n (cap_n
    // has been multiplied by az once per term; the roundings, < 2^-48
    // relative, sit inside the 2^-40 below).
    n0 = n + 1;
    az_n0 = low_sum > 0.0 ? az * (cap / cap_n) : 0.0;
    for (; n >= 0; --n) {
      r = r * z + coefficient<dd>(c[n]);
      da = da * az + a;
      a = a * az + std::fabs(c[n].hi);
    }
  }
  const double low_err = (3 * (N - n0) + 2) * precision<double>::u * low_sum * az_n0 * (1 + 0x1p-40);
  err = (2 * N + 2) * eps * a + tail + da * z_abs_err + low_err;
  return r;
}

// Binary64: the same sum for |z| <= kZetaMax (the caller's range), with
// the absolute sums that bound the rounding and the propagated error of z
// replaced by their values at kZetaMax over the whole table (a_cap, da_cap:
// upper bounds for every N <= kUniformDegree, the sums growing with |z|),
// and zn = |z|^N from the caller (within 2^-45, covered by the tail's
// factor): rounding (2N + 2) eps a_cap, the tail 2 |c_N| zn, z's error
// da_cap z_abs_err, as above.
struct uniform_coef_caps {
  double a = 0.0, da = 0.0;
};
constexpr uniform_coef_caps uniform_coef_caps_of(const dd* c) noexcept {
  const double zmax = kZetaMax * (1 + 0x1p-40);
  uniform_coef_caps r;
  double p = 1.0;
  for (int n = 0; n < kUniformDegree; ++n, p *= zmax) {
    const double ac = c[n].hi < 0 ? -c[n].hi : c[n].hi;
    r.a += ac * p;
    if (n + 1 < kUniformDegree) r.da += (n + 1) * (c[n + 1].hi < 0 ? -c[n + 1].hi : c[n + 1].hi) * p;
  }
  r.a *= 1 + 0x1p-40;
  r.da *= 1 + 0x1p-40;
  return r;
}

inline double uniform_coef_fast(const dd* c, int N, double z, double z_abs_err, double zn,
                                const uniform_coef_caps& cap, double& err) noexcept {
  double r = c[N - 1].hi;
  for (int n = N - 1; n-- > 0;) r = r * z + c[n].hi;
  err = (2 * N + 2) * precision<double>::op * cap.a + 2.0 * std::fabs(c[N].hi) * zn * (1 + 0x1p-44) +
        cap.da * z_abs_err;
  return r;
}

// For each series of the tables and each n, an upper bound of the ratios
// |c_(m+1) / c_m| for m >= n (the largest over the table from n on, 1.56
// at most from n = 4 on, falling to about 0.2 at its end; beyond the table
// the ratios stay below the largest of the last three: proven by
// tools/large_order/verify_uniform_tails.py with 128 exact coefficients).  With |zeta| <= 1/2 the terms from c_N on
// then fall at least by ratio_bound[N] |zeta| < 0.78, and the tail of the
// series is below its first term over 1 - ratio_bound[N] |zeta|.
using uniform_ratios = std::array<std::array<double, kUniformDegree>, kUniformTerms>;
constexpr uniform_ratios uniform_ratio_bounds(const dd (&c)[kUniformTerms][kUniformDegree]) noexcept {
  uniform_ratios r{};
  for (int k = 0; k < kUniformTerms; ++k) {
    double m = 0.0;
    for (int n = kUniformDegree - 2; n >= 0; --n) {
      const double a = c[k][n].hi < 0 ? -c[k][n].hi : c[k][n].hi;
      const double b = c[k][n + 1].hi < 0 ? -c[k][n + 1].hi : c[k][n + 1].hi;
      if (a != 0.0 && b / a * (1 + 0x1p-40) > m) m = b / a * (1 + 0x1p-40);
      r[k][n] = m;
    }
    // The ratios repeat with period 3 (the three nearest singularities have
    // one modulus, (3 pi/2)^(2/3)) and their maxima fall slowly: the last
    // entries take the largest of the last three ratios, not of fewer,
    // which the ratios beyond the table would exceed.
    for (int n = kUniformDegree - 3; n < kUniformDegree; ++n) r[k][n] = r[k][kUniformDegree - 4];
  }
  return r;
}
inline constexpr uniform_ratios kUniformRatioA = uniform_ratio_bounds(kUniformA);
inline constexpr uniform_ratios kUniformRatioB = uniform_ratio_bounds(kUniformB);

// The fewest terms N in [4, N_max] whose tail bound (as in
// uniform_coef_dd) is at most tol at |zeta| <= az; N_max when none is.
// az_n receives az^N.
inline int uniform_terms(const dd* c, const double* ratio_bound, double az, double tol, int n_max,
                         double& az_n) noexcept {
  double pw = az * az * az * az;
  int n = 4;
  for (; n < n_max; ++n, pw *= az) {
    if (std::fabs(c[n].hi) * pw <= tol * (1.0 - ratio_bound[n] * az)) break;
  }
  az_n = pw;
  return n;
}

template <class T>
inline constexpr int kUniformK = is_binary64<T> ? 3 : 5;  // A_0..A_{K-1}

// The fast path's tables for A_k, B_k, k < kUniformK<double>: the caps of
// uniform_coef_fast, and |A_k's c_n| + |B_k's c_n|, which picks the terms.
struct uniform_fast_tables {
  uniform_coef_caps a[kUniformK<double>], b[kUniformK<double>];
  double ab[kUniformK<double>][kUniformDegree]{};
  constexpr uniform_fast_tables() {
    for (int k = 0; k < kUniformK<double>; ++k) {
      a[k] = uniform_coef_caps_of(kUniformA[k]);
      b[k] = uniform_coef_caps_of(kUniformB[k]);
      for (int n = 0; n < kUniformDegree; ++n) {
        const double x = kUniformA[k][n].hi, y = kUniformB[k][n].hi;
        ab[k][n] = (x < 0 ? -x : x) + (y < 0 ? -y : y);
      }
    }
  }
};
inline constexpr uniform_fast_tables kUniformFast{};

template <class T>
inline constexpr int kUniformN = is_binary64<T> ? 20 : 39;

// The Airy argument t_A = +-(3 rho / 2)^(2/3), zeta = t_A / nu^(2/3) and
// phi = (4 zeta/(1-z^2))^(1/4), with their error bounds; false when |zeta|
// exceeds kZetaMax or |t_A| the Airy table.
template <class T>
struct airy_argument {
  T ta{}, zeta{}, phi{};
  double ta_err = 0.0, zeta_err = 0.0, phi_rel = 0.0;
};

template <class T>
bool airy_argument_of(const geometry& g, const T& n13, double n_rel, airy_argument<T>& a) noexcept {
  constexpr double eps = precision<T>::op;
  a.ta = T(0.0);
  a.zeta = T(0.0);
  a.phi = coefficient<T>(kCbrt2);
  a.phi_rel = eps;
  if (g.q.hi != 0.0) {
    // t_A carries the phase of the Airy functions on the oscillatory side:
    // an error delta in t_A moves it by |t_A|^(1/2) delta = (3/2) rho times
    // the relative error, so t_A is formed in double-double in both
    // precisions (cube root 2^-99, square 5u^2) and rounded once.
    const double rho_rel = g.rho_err / std::fabs(g.rho.hi);
    const dd cb = cbrt_t(g.rho * 1.5);
    a.ta = narrow<T>(cb * cb);
    const double ta_rel = (2.0 / 3.0) * rho_rel + 2 * 0x1p-99 + 0x1p-100 + precision<T>::conv;
    a.zeta = a.ta * n13 * n13;
    const double zeta_rel = ta_rel + 2 * n_rel + 2 * eps;
    if (std::fabs(leading(a.zeta)) > kZetaMax) return false;
    // phi^4 = 4 zeta / q (below) or 4 |zeta| / T^2 (above).
    a.phi = sqrt_of(sqrt_of(a.zeta * 4.0 / narrow<T>(g.q)));
    a.phi_rel = (zeta_rel + g.q_rel + precision<T>::conv + 2 * eps) / 4 + 3 * eps;
    if (!g.below) {
      a.ta = -a.ta;
      a.zeta = -a.zeta;
    }
    a.ta_err = std::fabs(leading(a.ta)) * ta_rel;
    a.zeta_err = std::fabs(leading(a.zeta)) * zeta_rel;
  }
  return std::fabs(leading(a.ta)) <= kAiryMaxArg;
}

// SA = sum A_k(zeta) nu^-2k and SB = sum B_k(zeta) nu^-2k, k < K.  nu^-2 <=
// 2^-16.7, so terms beyond k = 2 (fast) or 4 (slow) are far below the
// target.  Truncation (olver_bounds.h): sa.err holds the first omitted
// |A_K| nu^-2K, sb.err no truncation term, and the caller applies the
// rest of Olver's bound (olver_total_error with K and apw >= nu^-2K).
template <class T>
struct uniform_sums {
  bounded<T> sa, sb;
  T inv2{};  // nu^-2
  double apw = 0.0;  // >= nu^-2K
};

template <class T>
uniform_sums<T> uniform_sums_of(double nd, const T& zeta, double zeta_err) noexcept {
  constexpr double eps = precision<T>::op;
  constexpr int K = kUniformK<T>;
  constexpr int N = kUniformN<T>;
  uniform_sums<T> s;
  s.inv2 = 1.0 / (T(nd) * nd);
  const double ainv2 = std::fabs(leading(s.inv2)) * (1 + 0x1p-50);
  T sa = T(1.0), sb = T(0.0), pw = T(1.0);
  double sa_err = 0.0, sb_err = 0.0, apw = 1.0;
  // Maclaurin terms: up to N, fewer once the first omitted term of A_k and
  // of B_k, |c_n| |zeta|^n nu^-2k, has dropped below the target (the
  // coefficients' tail bound is part of uniform_coef).  |zeta| <= kZetaMax
  // (airy_argument_of).
  const double azeta = std::fabs(leading(zeta));
  const double z2 = azeta * azeta;
  for (int k = 0; k < K; ++k) {
    double ea = 0.0, eb = 0.0;
    T a = T(0.0), b = T(0.0);
    if constexpr (is_binary64<T>) {
      int n = 4;
      double zn = z2 * z2;  // |zeta|^n
      for (; n < N; ++n, zn *= azeta) {
        if (!(apw * zn * kUniformFast.ab[k][n] > kTermTol<T>)) break;
      }
      if (k > 0) a = uniform_coef_fast(kUniformA[k], n, zeta, zeta_err, zn, kUniformFast.a[k], ea);
      b = uniform_coef_fast(kUniformB[k], n, zeta, zeta_err, zn, kUniformFast.b[k], eb);
    } else {
      // Double-double: per series, the terms until the tail is below
      // kTermTol of the sum's leading term (1 for SA, B_0(0) for SB) after
      // the factor nu^-2k, and binary64 for the part whose absolute sum is
      // below 2^-56 of it: (3N + 2) u 2^-56 < 2^-102 of the leading term
      // per series beyond the double-double bound, 2^-98.8 for all nine.
      const double az = azeta * (1 + 0x1p-50);
      const double lead_b = std::fabs(kUniformB[0][0].hi);
      double az_n;
      if (k > 0) {
        const double* ra = kUniformRatioA[k].data();
        const int na = uniform_terms(kUniformA[k], ra, az, kTermTol<T> / apw, N, az_n);
        a = uniform_coef_dd(kUniformA[k], na, zeta, zeta_err, 0x1p-56 / apw, ra, az, az_n, ea);
      }
      const double* rb = kUniformRatioB[k].data();
      const int nb = uniform_terms(kUniformB[k], rb, az, kTermTol<T> * lead_b / apw, N, az_n);
      b = uniform_coef_dd(kUniformB[k], nb, zeta, zeta_err, 0x1p-56 * lead_b / apw, rb, az, az_n, eb);
    }
    if (k > 0) {
      sa = sa + a * pw;
      sa_err += (ea + std::fabs(leading(a)) * (4 * k + 2) * eps) * apw;
    }
    sb = sb + b * pw;
    sb_err += (eb + std::fabs(leading(b)) * (4 * k + 2) * eps) * apw;
    pw = pw * s.inv2;
    apw *= ainv2;
  }
  if constexpr (is_binary64<T>) {
    // The first omitted A_K without evaluating it: its bound on the real
    // line.
    sa_err += kOlverA3 * apw;
  } else {
    double ea;
    T a = uniform_coef<double>(kUniformA[K], 12, leading(zeta), 0.0, ea) * 1.0;
    sa_err += (std::fabs(leading(a)) + ea) * apw;
  }
  s.apw = apw;
  s.sa = {sa, sa_err};
  s.sb = {sb, sb_err};
  return s;
}

// Binary64 sums from the piecewise polynomials of turning_table.h, for
// nu >= kTurningSumsMinOrder and zeta in [kTurningZetaMin, kTurningZetaMax]
// (false elsewhere): SA = 1 + sum_{k=1..5} A_k nu^-2k and SB = sum_{k=0..5}
// B_k nu^-2k, each A_k, B_k by Horner in w = zeta - centre.  Errors (the
// generator's per-piece bounds, which assume nu >= 11): the fits and their
// Horner roundings nu^-2 err_a (err_b for SB; the fits' errors proven over
// every real zeta of each piece by tools/large_order/prove_turning_fits.cpp,
// a test that recomputes err_a, err_b from Arb Taylor models of the fits'
// differences from DLMF 10.20.10-11 and checks the committed ones are not
// smaller), the error of zeta through the bounds der_a, der_b of the fits'
// derivatives (w's own rounding adds 2^-54, |w| < 1/2), the first omitted
// A_6 by kOlverA6 nu^-12 (its bound on the real line) and the rest of
// Olver's bound (K = 6, olver_bounds.h: no B_6 term) for the caller, and the
// sum over k by Horner in nu^-2: ten roundings and the relative error 2u of
// nu^-2 through sum k |A_k| nu^-2k, below 24 u of the absolute sum.
inline constexpr double kTurningSumsMinOrder = 11.0;

// The polynomials of one piece in turn, Deg[I] + 1 coefficients each.
template <const int* Deg, int I, int N>
[[gnu::always_inline]] inline void turning_polys(const double* c, double w, double* out) noexcept {
  if constexpr (I < N) {
    constexpr int d = Deg[I];
    double r = c[d];
    for (int m = d; m-- > 0;) r = r * w + c[m];
    out[I] = r;
    // One polynomial after the other: interleaved, the compiler loads all
    // coefficients ahead and spills them.
    asm volatile("" ::: "memory");
    turning_polys<Deg, I + 1, N>(c + d + 1, w, out);
  }
}

inline bool turning_sums(double nd, double zeta, double zeta_err, uniform_sums<double>& s) noexcept {
  constexpr double u = precision<double>::op;
  constexpr double inv_width = 1.0 / kTurningWidth;
  const double pos = (zeta - kTurningZetaMin) * inv_width;
  if (!(nd >= kTurningSumsMinOrder && pos >= 0.0 && pos < kTurningPieces)) return false;
  // pos is rounded: next to a boundary it may name the neighbour, whose fit
  // reaches 2^-6 past it.
  const turning_piece& p = kTurning[static_cast<int>(pos)];
  const double w = zeta - p.centre;
  const double dz = zeta_err + 0x1p-54;
  double a[5], b[6];
  turning_polys<kTurningDegA, 0, 5>(p.c, w, a);
  constexpr int nb0 = kTurningDegA[0] + kTurningDegA[1] + kTurningDegA[2] + kTurningDegA[3] + kTurningDegA[4] + 5;
  turning_polys<kTurningDegB, 0, 6>(p.c + nb0, w, b);
  const double p2 = 1.0 / (nd * nd);
  double sa = a[4], aa = std::fabs(a[4]);
  for (int k = 3; k >= 0; --k) {
    sa = sa * p2 + a[k];
    aa = aa * p2 + std::fabs(a[k]);
  }
  sa = 1.0 + sa * p2;
  aa = 1.0 + aa * p2;
  double sb = b[5], ab = std::fabs(b[5]);
  for (int k = 4; k >= 0; --k) {
    sb = sb * p2 + b[k];
    ab = ab * p2 + std::fabs(b[k]);
  }
  const double p4 = p2 * p2, p12 = p4 * p4 * p4;
  s.inv2 = p2;
  s.sa = {sa, (p2 * (p.err_a + p.der_a * dz) + kOlverA6 * p12 + 24 * u * aa) * (1 + 0x1p-40)};
  s.sb = {sb, (p.err_b + p.der_b * dz + 24 * u * ab) * (1 + 0x1p-40)};
  s.apw = p12;  // within 14 u of nu^-12: inside olver_remainder_of's factor 1 + 2^-40
  return true;
}

// Olver 10.20.4-5 with zeta = t_A / nu^(2/3), t_A = +-(3 rho / 2)^(2/3):
//   J =  phi [Ai(t_A) nu^(-1/3) SA + Ai'(t_A) nu^(-5/3) SB],
//   Y = -phi [Bi(t_A) nu^(-1/3) SA + Bi'(t_A) nu^(-5/3) SB].
// env: the Airy factor, on the oscillatory side an estimate of the Airy
// modulus (below), times phi nu^(-1/3).
template <class T>
bool uniform(const geometry& g, double nd, bool is_j, bounded<T>& out, double& env) noexcept {
  constexpr double eps = precision<T>::op;
  constexpr double cbrt_rel = is_binary64<T> ? 0x1p-50 : 0x1p-99;
  const T cn = cbrt_t(T(nd));  // nu^(1/3)
  const T n13 = 1.0 / cn;
  const double n_rel = cbrt_rel + eps;
  airy_argument<T> arg;
  if (!airy_argument_of(g, n13, n_rel, arg)) return false;
  if constexpr (!is_binary64<T>) {
    // Where the recurrences also answer (nu <= kRecurrenceMaxOrder), the
    // slow method is only accepted within kUsefulBound<dd> of the envelope.
    // The first omitted term of SA, 2 |A_K(zeta)| nu^-2K, is part of the
    // bound relative to the Airy factor it multiplies, which is the envelope
    // on the side t_A >= 0 and comparable to it beyond: when it alone
    // exceeds the threshold, decline before the Airy functions and the sums
    // (most of the cost).  Declining only hands the input to the next method.
    // On the oscillatory side the envelope's estimate (below) can be half
    // the Airy factor, and the sums' other errors add to it:
    // the test asks for a factor 4 to spare, so that a sum it lets through
    // is not declined after all.
    if (nd <= kRecurrenceMaxOrder) {
      constexpr int K = kUniformK<T>;
      double ea;
      const double a = uniform_coef<double>(kUniformA[K], 12, leading(arg.zeta), 0.0, ea);
      const double inv2 = 1.0 / (nd * nd);
      double apw = 1.0;
      for (int k = 0; k < K; ++k) apw *= inv2;
      if (4 * 2 * std::fabs(a) * apw > kUsefulBound<dd>) return false;
    }
  }
  // Only the pair the function needs (half the Airy cost).
  const airy_values<T> ai = airy_pair(arg.ta, !is_j);
  // The error of t_A enters through y' (values) and y'' = t y (derivatives).
  const int f = is_j ? 0 : 2;
  const T y0 = ai[f].v, y1 = ai[f + 1].v;
  const double ay0 = std::fabs(leading(y0)), ay1 = std::fabs(leading(y1));
  const double ta_err = arg.ta_err;
  const double e0 = ai[f].err + (ay1 + ai[f + 1].err) * ta_err * 1.01;
  const double e1 = ai[f + 1].err + (std::fabs(leading(arg.ta)) + ta_err) * (ay0 + ai[f].err) * ta_err * 1.01;
  const uniform_sums<T> s = uniform_sums_of(nd, arg.zeta, arg.zeta_err);
  const T n53 = cn * s.inv2;
  const T r = (y0 * n13 * s.sa.v + y1 * n53 * s.sb.v) * arg.phi;
  out.v = is_j ? r : -r;
  const double an13 = std::fabs(leading(n13)), an53 = std::fabs(leading(n53));
  const double asa = std::fabs(leading(s.sa.v)), asb = std::fabs(leading(s.sb.v));
  const double aphi = std::fabs(leading(arg.phi));
  const double body = an13 * ay0 * asa + an53 * ay1 * asb;
  out.err = aphi *
            (an13 * (ay0 * s.sa.err + e0 * (asa + s.sa.err)) + an53 * (ay1 * s.sb.err + e1 * (asb + s.sb.err)) +
             body * (arg.phi_rel + n_rel + 3 * eps + 6 * eps)) *
            (1 + 0x1p-40);
  out.err = olver_total_error(out.err, std::fabs(leading(out.v)), aphi * an13 * (1 + 0x1p-50), leading(arg.ta),
                              ay0 + e0, kUniformK<T>, nd, s.apw);
  double env_airy = ay0;
  if (leading(arg.ta) < 0) {
    // One pair only: with y = M cos(theta), y' ~ -|t|^(1/2) M sin(theta)
    // (DLMF 9.8.3, 9.8.20-22), (|y| + |y'| / max(1, |t|)^(1/2)) / 2 is
    // within a factor of about 2 of M.  The envelope only decides whether
    // the bound is useful (err is rigorous whatever it is), so an estimate
    // serves.
    const double ta = -leading(arg.ta);
    env_airy = 0.5 * (ay0 + ay1 / std::sqrt(ta > 1.0 ? ta : 1.0));
  }
  env = aphi * an13 * env_airy;
  return true;
}

// The same in triple-double for the last method, on make_geometry_precise's
// triple-double q and t_A (bessel/precise_sums.cpp): false where uniform
// declines (|zeta| > kZetaMax or |t_A| beyond the Airy table).
bool uniform_precise(const geometry_td& gt, bool below, double nd, bool is_j, bounded<dd>& out, double& env) noexcept;

}  // namespace besself::detail::large_order
