// SPDX-License-Identifier: MIT
// Debye's expansions for large orders away from the turning point, in both
// number types: 10.19.3 for x < nu and 10.19.6 for x > nu, with the
// geometry (rho, t, the phase) of bessel/geometry.h.
//
// eps = precision<T>::op is one operation's relative error.
//
// Truncation.  Above the turning point (10.19.6) the remainder has Olver's
// bound (debye_above_remainder below): proven.  Below it (10.19.3) the sum
// is stopped at the first term below the tolerance, accepted only if the
// terms fell at every step and by a ratio of 1/3 or less at that one; the
// remainder then has a proven bound for J (debye_below_j_remainder:
// Olver's bound normalised at x = 0 by Stirling's series) and for Y
// (debye_below_y_remainder: Olver's bound for K_nu on the imaginary axis,
// along a path around z = 0 whose variation a verified computation bounds).
#pragma once

#include <cmath>
#include <cstdint>

#include "bessel/geometry.h"
#include "bessel/large_order.h"
#include "bessel/large_order_tables.h"
#include "bessel/methods.h"
#include "elementary/elementary.h"
#include "fp/bounded.h"
#include "fp/constants.h"
#include "fp/dd.h"
#include "fp/precision.h"

namespace besself::detail::large_order {

// D_k(y) = sum_i d[k][i] y^i (reversed = false) or sum_i d[k][i] y^(k-i),
// with the absolute sum at |y| as a bound for the rounding analysis; the
// same for E_k (table = kDebyeE).
template <class T>
inline T debye_poly(int k, T y, double ay, bool reversed, double& abs_sum, const dd* table = kDebyeD) noexcept {
  const dd* d = table + kDebyeOffset[k];
  if (!reversed) {
    T r = coefficient<T>(d[k]);
    double a = std::fabs(d[k].hi);
    for (int i = k; i-- > 0;) {
      r = r * y + coefficient<T>(d[i]);
      a = a * ay + std::fabs(d[i].hi);
    }
    abs_sum = a * (1 + 0x1p-48);
    return r;
  }
  T r = coefficient<T>(d[0]);
  double a = std::fabs(d[0].hi);
  for (int i = 1; i <= k; ++i) {
    r = r * y + coefficient<T>(d[i]);
    a = a * ay + std::fabs(d[i].hi);
  }
  abs_sum = a * (1 + 0x1p-48);
  return r;
}

// D_k(y) as debye_poly, for y <= 0 where every term d[k][i] y^i has the sign
// of the first (checked below): without cancellation the absolute sum is
// the value itself, and Horner's 2k roundings of eps stay below 2^-44 of it
// (k <= 20), as does the inflation of |y| by 2^-50 per power.
template <class T>
inline T debye_poly_one_sign(int k, T y, bool reversed, double& abs_sum) noexcept {
  const dd* d = kDebyeD + kDebyeOffset[k];
  T r;
  if (!reversed) {
    r = coefficient<T>(d[k]);
    for (int i = k; i-- > 0;) r = r * y + coefficient<T>(d[i]);
  } else {
    r = coefficient<T>(d[0]);
    for (int i = 1; i <= k; ++i) r = r * y + coefficient<T>(d[i]);
  }
  abs_sum = std::fabs(leading(r)) * (1 + 0x1p-43);
  return r;
}
// The coefficients alternate in sign along each D_k, so that D_k(y) for y < 0
// (in either order) sums terms of one sign.
constexpr bool debye_signs_alternate() noexcept {
  for (int k = 1; k < kDebyeTerms; ++k) {
    for (int i = kDebyeOffset[k] + 1; i < kDebyeOffset[k + 1]; ++i) {
      if ((kDebyeD[i].hi > 0) == (kDebyeD[i - 1].hi > 0)) return false;
    }
  }
  return true;
}
static_assert(debye_signs_alternate());

// The double-double sums form a term in binary64 once the previous one is
// below this (relative to the leading 1): its extra rounding, (3k + 4) u
// of it, stays below 2^-107.
inline constexpr double kDebyeLowCap = 0x1p-60;

// Whether a double-double Debye sum would decline (its terms stop falling
// before kTermTol<dd>, fall by less than 3 at the end, or its truncation
// bound, trunc times the last term, misses kUsefulBound<dd>), from the
// binary64 magnitudes of its terms alone: m_k = wa^k S_k, S_k the absolute
// sum of the polynomial at y (|D_k(y)| when its terms have one sign).  A
// tenth of the cost of the sum; it mirrors the sum's own tests on values
// that agree to about 2^-48, and the last one with a factor 2 to spare (the
// bound is relative to the envelope, which the leading term only
// approximates), so a wrong guess near a tie only hands the input to the
// next method.
inline bool debye_sum_declines(double wa, double y, bool one_sign, bool rev, double trunc,
                               const dd* table = kDebyeD) noexcept {
  const double ya = std::fabs(y) * (1 + 0x1p-50);
  double awk = 1.0, m_prev = 1.0, m = 1.0;
  int k = 1;
  for (; k < kDebyeTerms; ++k) {
    m_prev = m;
    awk *= wa;
    double as;
    if (one_sign) {
      debye_poly_one_sign<double>(k, y, rev, as);
    } else {
      debye_poly<double>(k, y, ya, false, as, table);
    }
    m = awk * as;
    if (m > m_prev && k > 1) return true;
    if (m <= kTermTol<dd>) break;
  }
  if (k == kDebyeTerms) --k;
  return (k > 1 && 3 * m > m_prev) || 2 * trunc * m > kUsefulBound<dd>;
}

// The remainder of J's sum below the turning point (10.19.3, x = nu sech
// alpha, t = tanh alpha, p = coth alpha = 1/t), proven.  J is the solution
// recessive at x = 0.  Olver's Liouville-Green theorem with n terms
// (Asymptotics and Special Functions, ch. 10, thm 3.1; the form of DLMF
// 10.41.12), applied as for debye_above_remainder but to the solution
// normalised at x = 0 (p = 1), gives
//   J = A (sum_{s<n} U_s(p)/nu^s + e_n) / (G S_n),
//   |e_n| <= 2 exp(2 Var(U_1)/nu) Var(U_n)/nu^n,  Var over [1, p],
// A = e^-rho / sqrt(2 pi nu t), S_n = sum_{s<n} U_s(1)/nu^s and G =
// Gamma(nu + 1) / ((nu/e)^nu sqrt(2 pi nu)): as x -> 0 the sum tends to
// S_n, e_n to 0, A to (x/2)^nu (e/nu)^nu / sqrt(2 pi nu), and J_nu(x) to
// (x/2)^nu / Gamma(nu + 1) (DLMF 10.7.3).  The variation: U_n(p) =
// sum_i d_ni p^(3n-2i) = sum_i e_ni p^(3n) (1 - p^-2)^i (kDebyeD, kDebyeE),
// each p^(3n-2i) or p^(3n) (1 - p^-2)^i increases on [1, p] from 1 or 0,
// so Var(U_n)/nu^n <= w^n sum_i |c_ni| y^i = m_n, the magnitude the sum
// forms (w = 1/(nu t^3), y = q or s as below).  The normalisation:
// |G S_n - 1| <= C |U_n(1)|/nu^n for n <= 20 with C = 3.3224 for nu >= 50
// and C = 13.481 for nu >= 11 (Stirling's series for ln G with its
// remainder bound, DLMF 5.11.1 and 5.11(ii), and the Maclaurin series of
// exp(ln G) S_n, exactly: tools/large_order/verify_debye_normalisation.py,
// run as a test for both), and |U_n(1)|/nu^n <= m_n (the terms of S_n's
// polynomials at p = 1 are within the absolute sums, t^-3n >= 1).  With
// the terms 0..k summed (n = k, e_k minus the included term k), for bounds
// m1 >= m_1, mk >= m_k and msum >= sum_s m_s >= |sum|: with delta =
// C mk <= 2^-16, |1/(G S_k) - 1| <= delta / (1 - delta) <= c mk, c = 3.33
// or 13.49, and with e^y <= 1 + 2y (y = 2 m1 <= 1)
//   |J - A sum| <= A mk ((3 + 8 m1)(1 + 2^-16) + c msum),
// rounded up below.  Below order 11 there is no bound (no caller).
inline double debye_below_j_remainder(double m1, double mk, double msum, double nd) noexcept {
  if (!(m1 <= 0.5 && mk <= 0x1p-20 && nd >= 11.0)) return HUGE_VAL;
  const double c = nd >= 50.0 ? 3.34 : 13.5;
  return ((3.0 + 8.0 * m1) * (1 + 0x1p-16) + c * msum) * mk * (1 + 0x1p-50);
}

// The remainder of Y's sum below the turning point (10.19.3), proven.  Y
// is dominant at x = 0, so the bound comes from the Hankel function, which
// is recessive in the complex plane: with z = i s, s = x/nu (DLMF 10.27.8),
// H^(2)_nu(x) = (2i/pi) e^(i nu pi/2) K_nu(nu z), and Debye's expansion of
// K with Olver's bound (DLMF 10.41.11-12; Olver, Asymptotics and Special
// Functions, ch. 10, sec. 7, complex z), at 1 + z^2 = t^2, p = 1/t, eta =
// t - atanh t + i pi/2 = -rho/nu + i pi/2, reads
//   H^(2)_nu(x) = i sqrt(2/(pi nu t)) e^rho (sum_{k<n} (-1)^k U_k(p)/nu^k + e_n),
//   |e_n| <= 2 exp(2 V(U_1)/nu) V(U_n)/nu^n.
// Y = -Im H^(2), so the sum of 10.19.3 errs by at most its prefactor times
// |e_n|.  V is the variation of U_n along any path from z to +inf on which
// Re eta does not decrease (the reference point z = +inf, where the
// normalisation is exact).  In q = 1/p = (1 + z^2)^(1/2), eta = q + (1/2)
// Log((q - 1)/(q + 1)), eta' = q^2/(q^2 - 1): conformal on the upper half
// q-plane, the image of the quadrant Re z, Im z > 0 (q = 0 is the turning
// point z = i, q = 1 the point z = 0).  The path: the half circle q = 1 -
// d e^(-i phi), d = 1 - t, phi from 0 to pi, on which d Re eta / d phi =
// d sin phi (1 - 1/|q + 1|^2) >= 0 since |q + 1| >= 2 - d >= 1; then the real
// q from 2 - t to +inf (z > 0: eta real and increasing), i.e. p from
// 1/(2 - t) to 0.  On the half circle |1 - q^2| <= s^2 (3 - t)/(1 + t),
// so U_n(1/q) = q^-3n E_n(1 - q^2) stays near the sum's own terms (the
// straight path up from q = t is progressive too, but at n = 20 its
// variation exceeds 10^7 times the term from t = 0.95 on).
// tools/large_order/gen_debye_below_y.c bounds the variation by a verified
// computation (Arb: the half circle by disks with a mean-value bound, the
// real part exactly between the zeros of U_n'): V(U_n)/nu^n <= C_n M_n for
// every t of a piece, M_n = (nu t^3)^-n times the absolute sum of the form
// the sum takes (D below t^2 = 1/4, E above, the smaller of the two next to
// it), which the magnitude m_n the sum forms bounds.  C_n = A B^(n-1) from
// kDebyeBelowVar[piece] (within a factor 1.3 of the verified constants for
// n >= 6, 3.4 next to t = 1), over pieces of t from 2^-9 to 1 - 2^-11,
// widened by 2^-30 (the caller takes the bound only where the geometry's t
// errs by less than 2^-40 of it).  C_n is 1.9 to 22 for t <= 0.984, grows
// towards t = 1 (x << nu, orders below about 100): at n = 20, 180 for t
// near 0.99 and 1.6 10^7 near 1 - 2^-11.  With the terms 0..k summed (n =
// k: e_k minus the included term k, |term| <= m_k) and 2 C_1 m_1 <= 1
// (e^y <= 1 + 2y there)
//   |Y - A sum| <= A m_k (1 + 2 C_k (1 + 4 C_1 m_1)),
// rounded up below.  Outside the pieces there is no bound: infinity.
//
// The piece of t (-1 outside them), C_k of a piece (k = 1..20) and the
// bound above, out of line (bessel/large_order.cpp).
int debye_below_piece(double t) noexcept;
double debye_below_variation(int piece, int k) noexcept;
double debye_below_y_remainder(double t, int k, double m1, double mk) noexcept;

// Debye 10.19.3, x < nu: with w = 1/(nu t^3) and q = t^2,
//   J = e^-rho / sqrt(2 pi nu t) sum_k w^k D_k(q),
//   Y = -e^rho / sqrt(pi nu t / 2) sum_k (-1)^k w^k D_k(q).
// For q >= 1/4 the polynomials are E_k(s) = D_k(q), s = (x/nu)^2 (x^2 exact,
// a division and a product: 3 eps, or 37u^2 in double-double), without the
// cancellation of D_k near q = 1 (kDebyeE).  With y = q or s, term k
// carries ((3k + 2) eps + k (w_rel + y_rel)) M_k of rounding error,
// M_k = |w|^k sum_i |c_ki| y^i, and the summation (K + 1) eps sum M_k.
// Truncation: debye_below_j_remainder for J, debye_below_y_remainder for Y.
// Where the recurrences also answer, the double-double sum first checks
// that it can be accepted (debye_sum_declines).
template <class T>
bool debye_below(const geometry& g, double nd, double x, bool is_j, bounded<T>& out, double& env) noexcept {
  constexpr double eps = precision<T>::op;
  const T q = narrow<T>(g.q);
  const T t = narrow<T>(g.t);
  const T w = 1.0 / ((t * q) * nd);
  const double w_rel = g.t_rel + g.q_rel + 4 * eps + 2 * precision<T>::conv;
  const bool use_s = g.q.hi >= 0.25;
  const T xs = T(x) / nd;
  const T y = use_s ? xs * xs : q;
  const dd* table = use_s ? kDebyeE : kDebyeD;
  const double y_rel = use_s ? 3 * eps + precision<dd>::op : g.q_rel + precision<T>::conv;
  const double ya = std::fabs(leading(y)) * (1 + 0x1p-50);
  const double wa = std::fabs(leading(w)) * (1 + 0x1p-50);
  if constexpr (!is_binary64<T>) {
    // J's truncation bound is about 6.5 times the last term (m1 tiny, the
    // sum near 1), Y's 5 to 45 times it for t <= 0.984 (more towards t = 1,
    // where a sum that reaches kTermTol<dd> still meets kUsefulBound<dd>).
    if (nd <= kRecurrenceMaxOrder && debye_sum_declines(wa, leading(y), false, false, is_j ? 6.5 : 45.0, table))
      return false;
  }
  T sum = T(1.0);
  T wk = T(1.0);
  double awk = 1.0, m_prev = 1.0, m = 1.0, m_sum = 1.0, err = 0.0, m1 = 1.0, m_true = 1.0;
  int k = 1;
  for (; k < kDebyeTerms; ++k) {
    m_prev = m;
    wk = wk * w;
    awk *= wa;
    double as, rel = (3 * k + 2) * eps + k * (w_rel + y_rel);
    T term;
    if (!is_binary64<T> && m_prev <= kDebyeLowCap) {
      // Double-double: a term whose absolute sum is below kDebyeLowCap
      // (the terms fall from there on, or the sum declines) in binary64
      // from the leading words: (3k + 4) u more of M_k (Horner's 2k
      // roundings, y's leading word k u, the coefficients' and w^k's
      // leading words and the product), below 2^-106 for k <= 20.
      term = leading(wk) * debye_poly<double>(k, leading(y), ya, false, as, table);
      rel += (3 * k + 4) * precision<double>::u;
    } else {
      term = wk * debye_poly<T>(k, y, ya, false, as, table);
    }
    m = awk * as;
    // The term's rounding error is below rel of it, so m_k <= m_true.
    m_true = m * (1 + 2 * rel);
    if (k == 1) m1 = m_true;
    sum = (is_j || (k & 1) == 0) ? sum + term : sum - term;
    m_sum += m;
    err += m * rel;
    if (m > m_prev && k > 1) return false;  // past the smallest term
    if (m <= kTermTol<T>) break;
  }
  if (k == kDebyeTerms) --k;
  if (k > 1 && 3 * m > m_prev) return false;  // terms that fall slowly: another method is more accurate
  err += (k + 1) * eps * m_sum + (is_j ? debye_below_j_remainder(m1, m_true, m_sum * (1 + 0x1p-40), nd)
                       : g.t_rel <= 0x1p-40 ? debye_below_y_remainder(g.t.hi, k, m1, m_true)
                                            : HUGE_VAL);

  // Prefactor: exp errs by eps_elem plus the absolute error of rho; the
  // square root by half the relative error of its argument plus eps.
  // In binary64, e^(-+rho) = e^(-+rho.hi) (1 -+ rho.lo) to within rho.lo^2
  // < 2^-100: the low part of rho is not lost.
  T ex;
  double rho_abs_err = g.rho_err;
  if constexpr (is_binary64<T>) {
    ex = is_j ? exp(-g.rho.hi) * (1.0 - g.rho.lo) : exp(g.rho.hi) * (1.0 + g.rho.lo);
    rho_abs_err += 2 * eps + 0x1p-100;
  } else {
    ex = exp(is_j ? -g.rho : g.rho);
  }
  const T pre = is_j ? ex / sqrt_of((t * nd) * coefficient<T>(kPi) * 2.0)
                     : -ex / sqrt_of((t * nd) * coefficient<T>(kPi) * 0.5);
  const double pre_rel = precision<T>::elem + rho_abs_err + (g.t_rel + precision<T>::conv + 4 * eps) / 2 + 3 * eps;
  out.v = pre * sum;
  env = std::fabs(leading(out.v));
  out.err = std::fabs(leading(pre)) * (err + std::fabs(leading(sum)) * (pre_rel + eps)) * (1 + 0x1p-40);
  return true;
}

// Olver's bound for the remainder of Debye's 10.19.6 (x = nu sec beta > nu),
// from his Liouville-Green theorem with n terms (Asymptotics and Special
// Functions, ch. 10, thm 3.1; the form of DLMF 10.41.11).  With
// W = (x/nu)^(1/2) H^(1)_nu(x), Bessel's equation is W'' = (-nu^2 + psi) W in
// the variable xi = tan beta - beta, and the theorem, on the real xi-path
// from xi to +inf (x to +inf: progressive, Re(i nu xi) is constant), gives
//   H^(1)_nu(x) = A e^(i phase) (sum_{s<n} U_s(-i c) / nu^s + e_n),
//   |e_n| <= 2 exp(2 Var(U_1) / nu) Var(U_n) / nu^n,
// c = cot beta = 1/T, A = sqrt(2 / (pi nu T)), phase = nu (T - atan T) -
// pi/4, Var the variation of U_s(-i t) over t in [0, c].  The normalisation
// is exact: at x = +inf, U_s(0) = 0 for s >= 1 and H^(1) matches Hankel's
// leading term (DLMF 10.17.5).  U_s(-i t) = (-i)^s V_s(t) with
// V_s(t) = sum_j |u_sj| t^(s+2j) (the coefficients alternate in sign,
// debye_signs_alternate), so V_s increases from V_s(0) = 0 and
// Var(U_s) = V_s(c): the terms the sum forms.  J = Re H^(1), Y = Im H^(1)
// (real x, integer nu) each err by at most A |e_n|.
//
// The sum holds the terms s = 0..k: with n = k its remainder is e_k minus
// the included term k, so it is at most (1 + 2 exp(2 v1)) vk for bounds
// v1 >= V_1(c)/nu, vk >= V_k(c)/nu^k.  For 0 <= y <= 1, e^y <= 1 + 2y
// (convexity: e^1 < 3), so with y = 2 v1 <= 1 the bound is
// (3 + 8 v1) vk, rounded up by the factor (1 + 2^-50).  Where v1 > 1/2
// (never where the sum is accurate) there is no bound: infinity.
inline double debye_above_remainder(double v1, double vk) noexcept {
  if (!(v1 <= 0.5)) return HUGE_VAL;
  return (3.0 + 8.0 * v1) * vk * (1 + 0x1p-50);
}

// Debye 10.19.6 in binary64 where few terms suffice: x > nu, x < 2^24,
// T <= 2 and w = 1/(nu T^3) (T <= 1) or 1/(nu T) (T > 1) at most 2^-7.68;
// the phase from a table and integer arithmetic (bessel/debye_fast.cpp).
// The bound holds in every rounding mode, and no flag but inexact is
// raised; it is about 2^-44.3 of the envelope up to nu = 2^10 (mostly the
// sums' truncation, bounded in advance), and R's part of it
// (nu (T - c)^2 2^-47) takes it to 2^-44 .. 2^-42 at nu = 10^6 and about
// 2^-40 at nu = 2^24.  False outside that domain.
bool debye_above_fast(std::uint32_t nu, double x, bool is_j, bounded<double>& out) noexcept;
// The same beyond T = 2 (x > sqrt5 nu) for nu <= 1024 and x < 2^24, where
// w = 1/(nu T) <= 2^-6.6; the phase from exact parts of s 2/pi, nu and
// nu atan(1/T) 2/pi (bessel/debye_beyond.cpp).  False outside that domain.
bool debye_beyond_fast(std::uint32_t nu, double x, bool is_j, bounded<double>& out, double& env) noexcept;
// Where it answers for certain: x^2 >= 5.0001 nu^2 keeps the computed 1/T
// below 1/2 (its rounding error is 3u), and s^2 = x^2 - nu^2 >= 98^2 keeps
// the computed w = 1/s below the sums' limit 2^-6.6 (1/97.5).
inline bool debye_beyond_answers(std::uint32_t nu, double x) noexcept {
  const double nd = nu, x2 = x * x, n2 = nd * nd;
  return nu <= 1024 && x < 0x1p24 && x2 >= 5.0001 * n2 && x2 - n2 >= 9604.0;
}

// Debye 10.19.6, x > nu: U_k(i cot beta) = i^k V_k with V_k > 0, and
//   V_k / nu^k = (-1)^k w^k D_k(-T^2),  w = 1/(nu T^3)     (T <= 1),
//              = w^k Drev_k(-1/T^2),    w = 1/(nu T)       (T > 1),
// no cancellation inside (all terms of one sign).  With P = sum (-1)^m V_2m,
// Q = sum (-1)^m V_(2m+1) and A = sqrt(2 / (pi nu T)):
//   J = A (P cos xi + Q sin xi),  Y = A (P sin xi - Q cos xi).
// The binary64 phase comes from debye_phase_fast where the fast geometry
// gives rho as one double-double below 2^32.  (The last method's form, in
// triple-double: debye_above_precise below.)
template <class T>
bool debye_above(std::uint32_t nu, double x, const geometry& g, bool is_j, bounded<T>& out, double& env) noexcept {
  constexpr double eps = precision<T>::op;
  const double nd = nu;
  const T q = narrow<T>(g.q);
  const T t = narrow<T>(g.t);
  const bool rev = g.t.hi > 1.0;
  const T w = rev ? 1.0 / (t * nd) : 1.0 / ((t * q) * nd);
  const T y = rev ? -1.0 / q : -q;
  const double w_rel = g.t_rel + g.q_rel + 4 * eps + 2 * precision<T>::conv;
  const double y_rel = g.q_rel + eps + precision<T>::conv;
  if constexpr (!is_binary64<T>) {
    const double wa = std::fabs(leading(w)) * (1 + 0x1p-50);
    // The truncation bound below is (3 + 8 v1) times the last term, v1 tiny
    // where the sum is accepted.
    if (nd <= kRecurrenceMaxOrder && debye_sum_declines(wa, leading(y), true, rev, 3.0)) return false;
  }
  T p = T(1.0), qs = T(0.0), wk = T(1.0);
  double err = 0.0, v_prev = 1.0, v = 1.0, v_sum = 1.0, v_true = 1.0, v1 = 1.0;
  int k = 1;
  for (; k < kDebyeTerms; ++k) {
    v_prev = v;
    wk = wk * w;
    double as, rel = (3 * k + 2) * eps + k * (w_rel + y_rel);
    T vk;
    if (!is_binary64<T> && v_prev <= kDebyeLowCap) {
      // A small term in binary64, as in debye_below: (3k + 4) u more of it.
      vk = leading(wk) * debye_poly_one_sign<double>(k, leading(y), rev, as);
      rel += (3 * k + 4) * precision<double>::u;
    } else {
      vk = wk * debye_poly_one_sign<T>(k, y, rev, as);
    }
    if (!rev && (k & 1)) vk = -vk;
    v = std::fabs(leading(vk)) * (1 + 0x1p-50) + 0x1p-1000;
    // The term's rounding error is below rel of it, so V_k/nu^k <= v_true.
    v_true = v * (1 + 2 * rel);
    if (k == 1) v1 = v_true;
    // Signs: (-1)^m for V_2m and V_(2m+1).
    const bool neg = ((k >> 1) & 1) != 0;
    if (k & 1) {
      qs = neg ? qs - vk : qs + vk;
    } else {
      p = neg ? p - vk : p + vk;
    }
    v_sum += v;
    err += v * rel;
    if (v > v_prev && k > 1) return false;
    if (v <= kTermTol<T>) break;
  }
  if (k == kDebyeTerms) --k;
  // Terms that fall slowly at the end: another method is more accurate.
  if (k > 1 && 3 * v > v_prev) return false;
  err += (k + 1) * eps * v_sum + debye_above_remainder(v1, v_true);

  const phase ph = is_binary64<T> && !g.big_b_valid && g.rho.hi < 0x1p32 ? debye_phase_fast(g)
                                                                         : debye_phase(nu, x, g, is_binary64<T>);
  const T c = narrow<T>(ph.c), s = narrow<T>(ph.s);
  const double ph_err = ph.err + 2 * precision<T>::conv;
  const T amp = sqrt_of(2.0 / ((t * nd) * coefficient<T>(kPi)));
  const double amp_rel = (g.t_rel + precision<T>::conv + 4 * eps) / 2 + eps;
  out.v = is_j ? amp * (p * c + qs * s) : amp * (p * s - qs * c);
  const double pq = std::fabs(leading(p)) + std::fabs(leading(qs));
  const double aa = std::fabs(leading(amp));
  env = aa * pq;
  out.err = aa * (err + pq * (ph_err + amp_rel + 4 * eps)) * (1 + 0x1p-40);
  return true;
}

// Debye 10.19.6 for the last method (bessel/precise_sums.cpp): the same
// sums and bound in triple-double, from the geometry of debye_big_b_precise
// and the phase of debye_phase_td, with up to kDebyeHighLast + 1 terms to a
// tolerance of 2^-120; the result rounded once to double-double.  Always
// answers for x > nu (the bound infinite where Olver's needs v1 <= 1/2).
bool debye_above_precise(std::uint32_t nu, double x, bool is_j, bounded<dd>& out, double& env) noexcept;

}  // namespace besself::detail::large_order
