// SPDX-License-Identifier: MIT
// The rising-precision last path (bessel/rising.h): the power series of J_nu
// (DLMF 10.2.2) and Y_nu (10.8.1) in ball arithmetic (fp/mw.h), with pi,
// ln 2, ln(x/2) and Euler's gamma computed at the working precision from
// convergent series with proven remainders, so that no table grows with
// it.  Every rounding is carried in the balls' radii, every truncation is
// added to them, so the result's bound is rigorous at every precision;
// the series converge for every x, and the working precision absorbs
// their cancellation (about x log2(e) bits).  It runs only after every
// fixed-precision method left the rounding undecided: written for a
// simple proof, not for speed.
//
// With x/2 = M 2^E (M < 2^24 an integer, as x is a binary32 value) and
// s = x^2/4, the series' terms follow from the previous ones by products
// with M and divisions by integers below 2^16: O(n) limb operations each.
#include "bessel/rising.h"

#include <cmath>

#include "fp/mw.h"
#include "fp/ziv.h"

namespace besself::detail {
namespace rising_series {
namespace {

using u32 = std::uint32_t;

inline mw_mag pow2(int k) noexcept { return {0.5, k + 1}; }

// Sum_{j>=0} (+-1)^j z^(2j+1) / (2j+1), 0 < z <= 1/2 (atanh, or atan
// when alternating), z2 a ball of z^2, or z^2 = 1/q2 exactly for an
// integer q2 > 0 (a division per term instead of a product).  The terms'
// powers pw_j fall by z^2 <= 1/4, so once pw_j < 2^stop the rest, at most
// pw_j / (1 - z^2), is below 2 pw_j.
ball odd_series(const ball& z, const ball& z2, bool alternating, u32 q2 = 0) noexcept {
  const int n = z.v.n;
  ball pw = z, s = z;
  const int stop = -32 * n - 8;
  for (u32 j = 1;; ++j) {
    pw = q2 ? ball_div_u32(pw, q2) : ball_mul(pw, z2);
    const mw_mag up = ball_upper(pw);
    if (up.e < stop) {
      ball_widen(s, mag_scale(up, 1));
      return s;
    }
    const ball t = ball_div_u32(pw, 2 * j + 1);
    s = alternating && (j & 1) ? ball_sub(s, t) : ball_add(s, t);
  }
}

// pi = 16 atan(1/5) - 4 atan(1/239) (Machin), ln 2 = 2 atanh(1/3).
ball inverse_series(int n, u32 q, bool alternating) noexcept {
  const ball one = ball_from(n, 1.0);
  return odd_series(ball_div_u32(one, q), one, alternating, q * q);
}
ball pi_ball(int n) noexcept {
  return ball_sub(ball_scale(inverse_series(n, 5, true), 4), ball_scale(inverse_series(n, 239, true), 2));
}
ball ln2_ball(int n) noexcept { return ball_scale(inverse_series(n, 3, false), 1); }

// ln(x/2) for x/2 = M 2^E: ln(M/b) + (E + log2 b) ln 2 with b = 2^23 or
// 2^24 so that M/b lies in [2^-1/2, 2^1/2], and ln(M/b) = 2 atanh(z),
// |z| = |M - b| / (M + b) <= 0.1716.
ball ln_half(int n, u32 M, int E, const ball& ln2) noexcept {
  const bool high = M > 11863283u;  // 2^23 sqrt 2
  const u32 b = high ? (1u << 24) : (1u << 23);
  const int lg = E + (high ? 24 : 23);
  ball r = ball_from(n, 0.0);
  if (M != b) {
    const ball z = ball_mul(ball_from(n, high ? b - M : M - b), ball_inv(ball_from(n, M + b)));
    r = ball_scale(odd_series(z, ball_mul(z, z), false), 1);
  }
  if (high) r = ball_neg(r);
  const ball l2 = ball_mul_u32(ln2, static_cast<u32>(lg < 0 ? -lg : lg));
  return lg < 0 ? ball_sub(r, l2) : ball_add(r, l2);
}

// Euler's gamma by Brent and McMillan's algorithm B1, N = 2^m:
//   gamma = U/V - K_0(2N)/I_0(2N),  V = sum_k B_k = I_0(2N),  U = sum_k A_k,
//   B_k = (N^k / k!)^2,  A_k = B_k (H_k - ln N)
// (K_0's series, DLMF 10.31.2, at 2N), by B_k = B_(k-1) N^2/k^2 and
// A_k = (A_(k-1) N^2/k + B_k)/k.  K_0(z) <= e^-z sqrt(pi/(2z))
// (cosh t >= 1 + t^2/2 in 10.32.9) and I_0(z) >= e^(z - 1/2) / (pi sqrt z)
// (10.32.1 over 0 <= theta <= z^-1/2) give 0 < K_0/I_0 < 6.5 e^(-4N)
// < 2^(3 - 5.77 N).  Tails: for k >= 2N the B_k fall by 1/4 or more and
// B_k (H_k + ln N) by 1/2, so past the last k summed they add at most
// B_k to V and B_k (H_k + ln N) <= 2 k B_k to U.
ball euler_gamma(int n, const ball& ln2) noexcept {
  int m = 1;
  while (5.77 * static_cast<double>(1 << m) < 32.0 * n + 16.0) ++m;
  const u32 N = 1u << m;
  const ball ln_n = ball_mul_u32(ln2, static_cast<u32>(m));
  ball A = ball_neg(ln_n), B = ball_from(n, 1.0), U = A, V = B;
  for (u32 k = 1;; ++k) {
    B = ball_div_u32(ball_div_u32(ball_scale(B, 2 * m), k), k);
    A = ball_div_u32(ball_add(ball_div_u32(ball_scale(A, 2 * m), k), B), k);
    U = ball_add(U, A);
    V = ball_add(V, B);
    const mw_mag tail = mag_mul(ball_upper(B), mag_from(2.0 * k));
    if (k >= 2 * N && tail.e < V.v.e - 32 * n - 8) {
      ball_widen(U, tail);
      ball_widen(V, tail);
      break;
    }
  }
  ball g = ball_mul(U, ball_inv(V));
  ball_widen(g, pow2(3 - static_cast<int>(5.77 * N)));
  return g;
}

// x/2 = M 2^E, M < 2^24 (x a positive binary32 value).
struct half_x {
  u32 M;
  int E;
};
half_x split(double x) noexcept {
  int k;
  const double f = std::frexp(0.5 * x, &k);
  return {static_cast<u32>(static_cast<std::int32_t>(f * 0x1p24)), k - 24};
}

// t s / (k1 k2) for integers k1, k2 < 2^16: s = M^2 2^(2E) exactly.
ball times_s_over(const ball& t, half_x h, u32 k1, u32 k2) noexcept {
  return ball_div_u32(ball_div_u32(ball_scale(ball_mul_u32(ball_mul_u32(t, h.M), h.M), 2 * h.E), k1), k2);
}

// The series of 10.2.2 and 10.8.1 with t_k = s^k / (k! (nu+1)_k):
//   J_nu = P S,  S = sum (-1)^k t_k,  P = (x/2)^nu / nu!,
//   pi Y_nu = P (2 (ln(x/2) + gamma) S - G) - F / X,
//   G = sum (-1)^k (H_k + H_(nu+k)) t_k,
//   F = sum_{k<nu} (nu-k-1)!/k! s^k,  X = (x/2)^nu.
// Past k with 4 s <= (k+1)(nu+k+1) the t_k fall by 1/4 or more, and the
// weights h_k = H_k + H_(nu+k) grow by less than 2 (h_k >= 1 for k >= 1),
// so the rest of S is below t_k and that of G below h_k t_k.
bool series(bool is_y, u32 nu, double x, int n, ball& out) noexcept {
  const half_x h = split(x);
  const double s = 0.25 * x * x;
  ball X = ball_from(n, 1.0);
  for (u32 i = 1; i <= nu; ++i) X = ball_scale(ball_mul_u32(X, h.M), h.E);
  ball P = X;
  for (u32 i = 2; i <= nu; ++i) P = ball_div_u32(P, i);
  // G by Abel's summation: with h_k = h_0 + sum_{j<=k} d_j, d_j = 1/j +
  // 1/(nu+j) and S_k the partial sums of S, sum_{k<=K} (-1)^k h_k t_k =
  // h_K S_K - D_K, D_K = sum_{j=1}^K d_j S_(j-1): two divisions per step
  // where h_k t_k would take a product.
  ball t = ball_from(n, 1.0), S = t, D = ball_from(n, 0.0), hk = D, hnk = D;
  if (is_y)
    for (u32 i = 1; i <= nu; ++i) hnk = ball_add(hnk, ball_div_u32(ball_from(n, 1.0), i));
  const int stop = -32 * n - 4;
  mw_mag g_tail;
  for (u32 k = 1;; ++k) {
    if (k > 60000) return false;  // nu + k < 2^16 (not reached for x <= 1024)
    if (is_y) {
      D = ball_add(D, ball_add(ball_div_u32(S, k), ball_div_u32(S, nu + k)));
      hk = ball_add(hk, ball_div_u32(ball_from(n, 1.0), k));
      hnk = ball_add(hnk, ball_div_u32(ball_from(n, 1.0), nu + k));
    }
    t = times_s_over(t, h, k, nu + k);
    S = k & 1 ? ball_sub(S, t) : ball_add(S, t);
    const double kk = k + 1.0;
    g_tail = mag_mul(ball_upper(ball_add(hk, hnk)), ball_upper(t));
    if (4.0 * s <= kk * (nu + kk) && ball_upper(t).e < stop && (!is_y || g_tail.e < stop)) break;
  }
  ball G = ball_sub(ball_mul(ball_add(hk, hnk), S), D);
  ball_widen(G, g_tail);
  ball_widen(S, ball_upper(t));
  if (!is_y) {
    out = ball_mul(P, S);
    return true;
  }
  ball F = ball_from(n, 0.0);
  if (nu >= 1) {
    ball f = ball_from(n, 1.0);
    for (u32 i = 2; i < nu; ++i) f = ball_mul_u32(f, i);  // (nu-1)!
    F = f;
    for (u32 k = 1; k < nu; ++k) {
      f = times_s_over(f, h, k, nu - k);
      F = ball_add(F, f);
    }
    F = ball_mul(F, ball_inv(X));
  }
  const ball ln2 = ln2_ball(n);
  const ball lg = ball_add(ln_half(n, h.M, h.E, ln2), euler_gamma(n, ln2));
  const ball inner = ball_sub(ball_scale(ball_mul(lg, S), 1), G);
  out = ball_mul(ball_sub(ball_mul(P, inner), F), ball_inv(pi_ball(n)));
  return true;
}


// sin r and cos r for |r| <= 1 (DLMF 4.19.1-2) from p_k = r^k / k!: past
// k >= 1 the p_k fall by |r|/(k+1) <= 1/2, so once p_k < 2^stop the rest
// of either sum is below 2 p_k.
void sin_cos(const ball& r, ball& sn, ball& cs) noexcept {
  const int n = r.v.n, stop = -32 * n - 8;
  ball p = ball_from(n, 1.0);
  sn = ball_from(n, 0.0);
  cs = p;
  for (u32 k = 1;; ++k) {
    p = ball_div_u32(ball_mul(p, r), k);
    const mw_mag up = ball_upper(p);
    if (up.e < stop) {
      ball_widen(sn, mag_scale(up, 1));
      ball_widen(cs, mag_scale(up, 1));
      return;
    }
    ball& sum = k & 1 ? sn : cs;
    sum = (k / 2) & 1 ? ball_sub(sum, p) : ball_add(sum, p);
  }
}

// sqrt(w') for every w' > 0 in w: y ~ w^-1/2 by Newton's steps
// y <- y (3 - w y^2)/2 from binary64; with e' = 1 - w' y^2 (the ball
// residual holds it), sqrt(w') = w' y (1 - e')^-1/2, within |e'| of w' y
// for |e'| <= 1/2.
ball ball_sqrt(const ball& w) noexcept {
  const int n = w.v.n;
  mw m = w.v;  // w = m 2^(2 half), m in [1/2, 2)
  const int half = (m.e >= 0 ? m.e : m.e - 1) / 2;
  m.e -= 2 * half;
  mw y = mw_from(n, 1.0 / std::sqrt(mw_approx(m)));
  const mw three = mw_from(n, 3.0);
  for (int bits = 50; bits < 32 * n + 8; bits *= 2)
    y = mw_scale(mw_mul(y, mw_sub(three, mw_mul(m, mw_mul(y, y)))), -1);
  y.e -= half;
  const ball yb{y, {}};
  const mw_mag e = ball_upper(ball_sub(ball_from(n, 1.0), ball_mul(w, ball_mul(yb, yb))));
  ball r = ball_mul(w, yb);
  ball_widen(r, e.m != 0.0 && e.e > -1 ? mw_mag{0.5, 1 << 20} : mag_mul(ball_upper(r), e));
  return r;
}

// Hankel's expansion (DLMF 10.17.3, 10.17.4), x >= kRisingHankelMinX:
//   J = A (P cos w - Q sin w),  Y = A (P sin w + Q cos w),
//   A = (2 / (pi x))^1/2,  w = x - (2 nu + 1) pi/4,
//   P + iQ = sum_{k<K} i^k a_k(nu) x^-k + R_K,
//   a_k / a_(k-1) = (4 nu^2 - (2k-1)^2) / (8k),
// with |R_K| <= 2 |a_K x^-K| exp(|nu^2 - 1/4| / x) (DLMF 10.17(iv), as
// bessel/hankel.cpp derives it), which bounds R's real and imaginary
// parts, so both P and Q are widened by it.  w is reduced by pi/2 with an
// integer k from the midpoint (any k gives a valid r; the nearest keeps
// |r| <= 1); k mod 4 picks the quadrant.  False where the terms stop
// falling (k > 2x) before the bound is small enough.
bool hankel(bool is_y, u32 nu, double x, int n, ball& out) noexcept {
  const ball xb = ball_from(n, x), xinv = ball_inv(xb);
  const int growth = static_cast<int>((nu * static_cast<double>(nu) + 1.0) / x * 1.4427) + 2;
  const int stop = -32 * n - 8;
  ball t = ball_from(n, 1.0), P = t, Q = ball_from(n, 0.0);
  for (u32 k = 1;; ++k) {
    if (k > 2.0 * x || k >= 8192) return false;
    // 4 nu^2 - (2k-1)^2 = a b, a = 2 nu - (2k-1), b = 2 nu + 2k - 1: both
    // exact in binary64 (below 2^33), and so is their product while it is
    // below 2^32, when it is one limb product; else two ball products.
    const double a = 2.0 * nu - (2.0 * k - 1.0), b = 2.0 * nu + (2.0 * k - 1.0), num = std::fabs(a) * b;
    t = num < 0x1p32 ? ball_mul_u32(t, static_cast<u32>(num))
                     : ball_mul(ball_mul(t, ball_from(n, std::fabs(a))), ball_from(n, b));
    t = ball_mul(ball_div_u32(t, 8 * k), xinv);
    if (a < 0.0) t = ball_neg(t);
    const mw_mag rem = mag_scale(ball_upper(t), growth);
    if (rem.e < stop) {
      ball_widen(P, rem);
      ball_widen(Q, rem);
      break;
    }
    ball& sum = k & 1 ? Q : P;
    sum = (k & 2) ? ball_sub(sum, t) : ball_add(sum, t);
  }
  const ball pi = pi_ball(n), half_pi = ball_scale(pi, -1);
  const double odd = 2.0 * nu + 1.0;  // below 2^33, exact
  const ball w = ball_sub(xb, ball_scale(odd < 0x1p32 ? ball_mul_u32(pi, static_cast<u32>(odd))
                                                       : ball_mul(pi, ball_from(n, odd)), -2));
  const ball q = ball_mul(w, ball_inv(half_pi));
  const mw k = mw_trunc(mw_add(q.v, mw_from(n, q.v.neg ? -0.5 : 0.5)));
  const ball r = ball_sub(w, ball_mul(ball{k, {}}, half_pi));
  const unsigned quadrant = k.neg ? (4u - mw_low2(k)) & 3u : mw_low2(k);
  ball sn, cs;
  sin_cos(r, sn, cs);
  for (unsigned i = 0; i < quadrant; ++i) {  // (cos, sin) of r + pi/2 = (-sin, cos)
    const ball c0 = cs;
    cs = ball_neg(sn);
    sn = c0;
  }
  const ball amp = ball_sqrt(ball_scale(ball_mul(xinv, ball_inv(pi)), 1));
  const ball v = is_y ? ball_add(ball_mul(P, sn), ball_mul(Q, cs)) : ball_sub(ball_mul(P, cs), ball_mul(Q, sn));
  out = ball_mul(amp, v);
  return true;
}

}  // namespace
}  // namespace rising_series

bool rising_bessel_ball(bool is_y, std::uint32_t nu, double x, int words, ball& out) noexcept {
  if (!(x > 0.0 && x < HUGE_VAL) || words < 1 || words > kRisingMaxWords) return false;
  // The working precision: the target, 64 words bits, plus the
  // cancellation and a margin of 64.  The series' terms sum to at most e^x
  // against values of the envelope's size; Hankel's terms grow to about
  // e^m, m = nu^2 / (2x), and its phase needs x's bits above the unit.
  // Hankel's terms fall to about e^(m - 2x) at k = 2x, and its bound adds
  // 2 exp(2m): it serves where 2x log2(e) leaves the target with room;
  // else (x near nu, nu large) the series, up to the limbs' maximum.
  if (x >= kRisingHankelMinX) {
    const double m = nu * static_cast<double>(nu) / (2.0 * x);
    const int n = static_cast<int>((64.0 * words + 1.45 * m + std::ilogb(x) + 64.0) / 32.0) + 2;
    if (n <= kMwMaxLimbs && 2.885 * x >= 64.0 * words + 6.0 * m + 192.0 &&
        rising_series::hankel(is_y, nu, x, n, out))
      return true;
  }
  if (nu > kRisingMaxOrder) return false;
  const int n = static_cast<int>((64.0 * words + 1.45 * x + 64.0) / 32.0) + 2;
  return n <= kMwMaxLimbs && rising_series::series(is_y, nu, x, n, out);
}

bool rising_bessel(bool is_y, std::uint32_t nu, double x, int words, bounded<dd>& out) noexcept {
  ball v;
  if (!rising_bessel_ball(is_y, nu, x, words, v)) return false;
  // The contract's tiny and huge results (bessel/methods.h), where the
  // ball's sign is known: |v| < 2^(e+1) and, with r <= 2^(e-3),
  // |v| >= 2^(e-2).
  if (ball_nonzero(v) && !(v.r.m != 0.0 && v.r.e > v.v.e - 3)) {
    const double sign = v.v.neg ? -1.0 : 1.0;
    if (v.v.e + 1 <= -152) {
      out = {dd(sign * 0x1p-152), 0.0};
      return true;
    }
    if (v.v.e - 2 > 130) {
      out = {dd(sign * 0x1p131), 0.0};
      return true;
    }
  }
  if (!ball_to_bounded(v, out)) return false;
  probe_result_rounding(std::fabs(out.v.lo) * 0x1p-52);
  return true;
}

bool rising_decide(fp_env_guard& env, bool is_y, std::uint32_t nu, double x, bool negative, double& point,
                   bounded<dd>& best, bool& have) noexcept {
  return rising_round(
      env, [=](int words, bounded<dd>& out) { return rising_bessel(is_y, nu, x, words, out); }, negative, point,
      best, have);
}

}  // namespace besself::detail
