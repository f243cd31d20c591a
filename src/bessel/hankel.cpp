// SPDX-License-Identifier: MIT
// Hankel's large-argument expansions (DLMF 10.17.3, 10.17.4) with a
// rigorous bound for every truncation point.
//
// Why Hankel's form and not the modulus-phase series (10.18.17, 10.18.18):
// its coefficients have the closed ratio
//   a_k(nu) / a_(k-1)(nu) = (4 nu^2 - (2k-1)^2) / (8k)               (10.17.1)
// for every order, and its remainder has a bound valid for every truncation
// index, not only beyond k = nu - 1/2.  Its absolute error relative to the
// envelope M is what the modulus-phase form achieves too: an error e in P or
// Q moves J by at most sqrt(2) e (pi x)^(-1/2) whatever the phase, so the
// values next to zeros, where J = M cos(theta) is small, keep an error that
// is tiny against M.
//
// Remainder.  With H^(1)_nu(x) = (2/(pi x))^(1/2) e^(i omega)
// (sum_{k<n} i^k a_k(nu) / x^k + R_n), DLMF 10.17(iv) (10.17.13-10.17.15)
// gives, for real nu and x > 0 (the variation of t^-n along [x, +inf) is
// x^-n):
//   |R_n| <= 2 |a_n(nu)| x^-n exp(|nu^2 - 1/4| / x).
// It follows from the Volterra equation for the remainder of
// L(t) = (pi t/2)^(1/2) e^(-i omega(t)) H^(1)_nu(t), which solves
// L'' + 2i L' = ((nu^2 - 1/4)/t^2) L (Olver, Asymptotics and Special
// Functions, ch. 7 sec. 13): the truncated series leaves the forcing term
// 2i n i^n a_n t^(-n-1), the kernel (1 - e^(2i(s-t)))/(2i) is bounded by 1
// on the real axis, and Gronwall's lemma brings the exponential.  J = Re,
// Y = Im of the same complex expression, so the bound holds for both.
// tests/hankel checks it against MPFR, including truncation points below
// nu - 1/2, where the simpler rule of 10.17(iii) does not apply.
//
// Notation in the error budgets: u = 2^-53 (binary64, round-to-nearest),
// U = u^2 = 2^-106 (double-double, dd.h's bounds), r_k = i^k-signed term
// a_k(nu)/x^k as computed, W = sum_{1 <= k < n} k |r_k|, N >= |P + iQ|.
#include "fp/cold.h"
#include "bessel/hankel.h"

#include <cmath>

#include "elementary/elementary.h"
#include "fp/constants.h"
#include "fp/dd.h"
#include "fp/precision.h"

namespace besself::detail {
namespace {

constexpr double kU = precision<double>::u;
constexpr double kUU = precision<dd>::u;

// kInvPi: 1/pi = hi + lo + e with |e| < 2^-109, relative 2^-107.9; hi
// alone: relative error < 0.56u.

// An upper bound for exp(v), 0 <= v <= 4, without a division: with
// w = v/16 <= 1/4, exp(w) = 1 + w + (w^2/2) exp(xi) <= 1 + w + 0.642 w^2
// (xi <= 1/4), so exp(v) <= (1 + w + c w^2)^16 with c = 0x1.4ap-1 > 0.642.
// The four roundings of the base and the four squarings move the result by
// less than 16 (4u) + 15u relative; 2^-45 covers them.
double exp_upper(double v) noexcept {
  const double w = v * 0x1p-4;
  double z = 1.0 + (w + 0x1.4ap-1 * (w * w));
  z *= z;
  z *= z;
  z *= z;
  z *= z;
  return z * (1.0 + 0x1p-45);
}

// The budget of the expansion in T: terms, targets and the error constants
// of its steps, in units of the toolkit's u (fp/precision.h).
template <class T>
struct hankel_budget;

// Binary64.  a, b below are exact integers (< 2^33) and d = 8kx is exact
// (x has 24 significant bits, k < 2^7), so the ratio a b / d costs two
// roundings (one when a b < 2^53) and the product r_(k-1) f_k a third:
// |r_k - exact| <= ((1+u)^(3k) - 1) |exact| <= 3.02 k u |r_k| for k < 64.
// Reverse summation: a term r_k takes part in at most ceil(k/2) of the
// roundings of its sum (P' = r_2 - ..., Q = r_1 + ...), each bounded by u
// times the sum of the magnitudes it adds, so together <= u (W + T)/2 <= u W
// (T = sum |r_k| <= W).  P = 1 + P' adds u |P|.
template <>
struct hankel_budget<double> {
  static constexpr int kMaxTerms = 64;
  static constexpr double kTruncTarget = 0x1p-53;
  static constexpr double kErrOne = kU;           // rounding of 1 + P'
  static constexpr double kErrW = 4.03 * kU;      // (3.02 + 1) u per unit of W
  static double ratio(double a, double b, double d) noexcept { return a * b / d; }

  // Phase and assembly (units of A = (pi x)^(-1/2)):
  //  - rem_pio2 gives r as a double-double within 2^-100 |r|; using r.hi
  //    alone adds |r.lo| <= 2^-54 (|r| < 1): angle error <= 0.5u + 2^-100.
  //    sincos_reduced: sin and cos within 1.63u relative each, so the
  //    vector (s, c) within 1.63u.  The sum and the difference round by u
  //    each, u sqrt(2) as a vector.  A rotation by e moves (s, c) by <= e.
  //    (sigma, delta) is (s, c) rotated and scaled by sqrt(2): its error
  //    vector is <= sqrt(2) (0.5u + 1.63u + u) = 4.43u (2^-100 included),
  //    which moves P sigma - Q delta by <= 4.43u N.
  //  - The products P sigma, Q delta: u (|P sigma| + |Q delta|) <= 1.4143u N;
  //    their sum: u |J'|.  Total for J': 1.4143 s.err + 5.85u N + u |J'|.
  //  - A = sqrt(hi(1/pi) / x): 0.56u (constant) and u (division), halved by
  //    the square root, plus its rounding u: relative <= 1.78u, so
  //    A <= hi(A) (1 + 2u).  J = A J' rounds once more:
  //    err_J <= hi(A) (1 + 2u) err_J' + 2.8u |J|.
  static constexpr double kErrPhase = 5.85 * kU;  // per unit of N
  static constexpr double kErrSum = kU;           // per unit of |J'|
  static constexpr double kErrAmp = 2.8 * kU;     // per unit of |J|
  static constexpr double kAmpScale = 1.0 + 2 * kU;
  static double reduced(const dd& r) noexcept { return r.hi; }
  static double amplitude(double x) noexcept { return std::sqrt(kInvPi.hi / x); }
};

// p / d as a double-double for binary64 p, d (d exact, no underflow), with
// relative error <= U: q1 = fl(p/d); the remainder p - q1 d of a
// round-to-nearest division is a binary64 number, and it is computed
// exactly: two_prod gives q1 d = h + l, p - h is exact by Sterbenz (h is
// within 2.01u of p) and (p - h) - l rounds to the representable remainder.
// q2 = fl(remainder / d) errs by <= u |remainder / d| <= u^2 |p / d|.
inline dd quotient(double p, double d) noexcept {
  const double q1 = p / d;
  const dd h = two_prod(q1, d);
  const double q2 = ((p - h.hi) - h.lo) / d;
  return fast_two_sum(q1, q2);
}

// Double-double.  a b is a binary64 integer below 2^53 for every nu < 2^24
// (|a|, |b| < 2^25 + 2^8), and then the ratio is quotient() (U); otherwise
// a b is exact as two_prod and the double-double division costs 16U.  The
// product costs 5U: |r_k - exact| <= 21.02 k U |r_k| for k < 128 either way.
// Reverse sums of double-doubles cost 3U per addition (<= 3U W as above),
// 1 + P' costs 2U |P|.
//
// The small terms in binary64 (the tail): once a term is below kTailCap,
// it and the later ones are formed and summed in binary64, and their sums
// join the double-double sums at the start of the reverse summation (a tail
// term still counts in W with its index).  From the first binary64 term t_s
// (the double-double term rounded, u) every step costs two roundings (a b
// exact, so only the division and the product): t_k is within
// (2 (k - s) + 1.01) u |t_k| of the exact term.  In the tail's own reverse
// sums t_k takes part in at most k - s + 1 roundings of u times a partial
// sum.  Together: u sum_{k >= s} (3 (k - s) + 2.01) |t_k| =: u W_t, kept
// along the loop (kErrTail).  With kTailCap = 2^-56 and the terms falling at
// least by half there (sum (3j + 2.01) 2^-j = 10.02) it stays below
// 2^-105.6 (units of A); where they fall more slowly W_t says so.  Only
// for nu < 2^24 (a b exact).
template <>
struct hankel_budget<dd> {
  static constexpr int kMaxTerms = 128;
  static constexpr double kTruncTarget = 0x1p-103;
  static constexpr double kErrOne = 2 * kUU;
  static constexpr double kErrW = 24.03 * kUU;
  static constexpr double kTailCap = 0x1p-56;
  static constexpr double kErrTail = kU;
  static dd ratio(double a, double b, double d) noexcept {
    const double p = a * b;
    if (std::fabs(p) < 0x1p53) return quotient(p, d);
    return two_prod(a, b) / dd(d);
  }

  // Phase and assembly, as for binary64 with double-double steps:
  //  - r within 2^-100 |r| <= 0.7855 2^-100 (|r| <= pi/4 (1 + 2^-20)); sin
  //    and cos within 2^-100 relative each (2^-100 as a vector); the sum and
  //    the difference 3U each (3U sqrt(2) as a vector).  Error vector of
  //    (sigma, delta) <= sqrt(2) (1.7855 2^-100 + 3U) = 2.592 2^-100.
  //  - Products 5U each (7.08U N together), difference 3U |J'|.  Total for
  //    J': 1.4143 s.err + 2.71 2^-100 N + 3U |J'|.
  //  - A = sqrt(1/pi / x): constant 0.4U, division 16U, halved, square root
  //    6U: relative <= 14.2U, so A <= hi(A) (1 + u)(1 + 14.2U) <=
  //    hi(A) (1 + 2^-52); the product A J' 5U: err_J <= hi(A) (1 + 2^-52)
  //    err_J' + 19.3U |J|.
  static constexpr double kErrPhase = 2.71 * 0x1p-100;
  static constexpr double kErrSum = 3 * kUU;
  static constexpr double kErrAmp = 19.3 * kUU;
  static constexpr double kAmpScale = 1.0 + 0x1p-52;
  static dd reduced(const dd& r) noexcept { return r; }
  static dd amplitude(double x) noexcept { return sqrt(kInvPi / x); }
};

// The rounding errors of the sums grow with W (the large first terms of
// large orders, |a_k(nu)/x^k| ~ (nu^2/(2x))^k / k!, cancel); accepting only
// W <= 8 keeps them below 8 kErrW, that is the total below about 58u
// (2^-47.1) and 2^-97.1 in units of (pi x)^(-1/2).  W only grows with the
// number of terms and shrinks as x grows, so the accepted set of x is an
// interval [x_min(nu), inf).
constexpr double kMaxW = 8.0;

// P and Q of 10.17.3, P + iQ = sum_{k<n} i^k a_k(nu)/x^k.  Both carry the
// same err, the joint bound |P - exact| + |Q - exact| (truncation included).
template <class T>
struct series {
  bounded<T> p, q;
  double norm;  // >= |P + iQ|
};

// Sums P and Q until the remainder bound falls below the target.  False when
// it cannot: the terms start growing again (past k = nu + 1/2 the ratio
// |f_k| = ((2k-1)^2 - 4 nu^2)/(8kx) increases with k, so once it reaches 1
// every later term is larger), or kMaxTerms terms are not enough.
template <class T>
bool hankel_series(double nu, double x, series<T>& out) noexcept {
  using prec = hankel_budget<T>;
  constexpr bool slow = !is_binary64<T>;
  // exp(|nu^2 - 1/4| / x) of the remainder bound; the four roundings of v
  // (nu^2, the subtraction, 1/x, the product) are covered by 5u.
  const double v = std::fabs(nu * nu - 0.25) * (1.0 / x) * (1.0 + 5 * kU);
  // x < (nu^2 - 1/4)/4: cancellation kills the sums anyway.  Also rejects
  // x <= 0, NaN and anything at or above 2^128 (beyond binary32).
  if (!(v <= 4.0 && x > 0.0 && x < 0x1p128)) return false;
  // 2 ef |exact a_n/x^n| <= rf |r_n| (the relative error of r_n is < 2^-44
  // for n < kMaxTerms, inside the 2^-40).
  const double rf = 2.0 * exp_upper(v) * (1.0 + 0x1p-40);

  T r[prec::kMaxTerms + 1];
  r[0] = T(0.0);
  // a = 2nu + 1 - 2k, b = 2nu - 1 + 2k: a b = 4nu^2 - (2k-1)^2, all exact.
  double a = 2.0 * nu + 1.0, b = 2.0 * nu - 1.0;
  const double x8 = 8.0 * x;
  T t = T(1.0);
  double w = 0.0;  // W; its own rounding (< 2^-46 relative) is covered below
  double m = 0.0;
  // One step n -> n + 1: i^n a_n / x^n = i f_n (i^(n-1) a_(n-1) / x^(n-1)),
  // so the real and the imaginary part swap, with a sign change when the
  // term moves back to the real part (n even).  Returns 1 when r_n is the
  // first neglected term, -1 when the terms cannot get small enough.
  int n = 0;
  auto step = [&] {
    ++n;
    a -= 2.0;
    b += 2.0;
    const T f = prec::ratio(a, b, n * x8);
    t = (n & 1) == 0 ? -(t * f) : t * f;
    m = mag(t);
    if (m * rf <= prec::kTruncTarget) return 1;
    if (a < 0.0 && mag(f) >= 1.0) return -1;
    r[n] = t;
    w += n * m;
    return 0;
  };
  int done = 0;
  // The tail in binary64 (slow only, hankel_budget<dd>): terms s = ns ... n.
  [[maybe_unused]] double rt[prec::kMaxTerms + 1];
  [[maybe_unused]] double wt = 0.0;
  int ns = prec::kMaxTerms + 1;
  do {
    if (n >= prec::kMaxTerms - 2) return false;
    done = step();
    if (w > kMaxW) return false;
    if constexpr (slow) {
      if (done == 0 && m <= prec::kTailCap && nu < 0x1p24) {
        ns = n;
        double tt = leading(t);
        auto tail_step = [&] {
          ++n;
          a -= 2.0;
          b += 2.0;
          const double f = a * b / (n * x8);
          tt = (n & 1) == 0 ? -(tt * f) : tt * f;
          m = std::fabs(tt);
          if (m * rf <= prec::kTruncTarget) return 1;
          if (a < 0.0 && std::fabs(f) >= 1.0) return -1;
          rt[n] = tt;
          w += n * m;
          wt += (3 * (n - ns) + 2.01) * m;
          return 0;
        };
        rt[ns] = tt;
        wt = 2.01 * m;
        do {
          if (n >= prec::kMaxTerms - 2) return false;
          done = tail_step();
          if (w > kMaxW) return false;
        } while (done == 0);
      }
    }
  } while (done == 0);
  if (done < 0) return false;
  double err = rf * m;

  // Reverse order, the small terms first; r[0] = 0 pads the even sum.
  T p = T(0.0), q = T(0.0);
  int k = n - 1;
  if constexpr (slow) {
    if (ns <= k) {
      double pt = 0.0, qt = 0.0;
      for (; k >= ns; --k) ((k & 1) != 0 ? qt : pt) += rt[k];
      p = T(pt);
      q = T(qt);
      err += prec::kErrTail * wt * (1.0 + 0x1p-40);
    }
  }
  if ((k & 1) == 0) {
    p = slow ? p + r[k] : r[k];
    --k;
  }
  for (; k >= 1; k -= 2) {
    q += r[k];
    p += r[k - 1];
  }
  out.p.v = 1.0 + p;
  out.q.v = q;
  const double mp = mag(out.p.v), mq = mag(out.q.v);
  err += (prec::kErrOne * mp + prec::kErrW * w) * (1.0 + 0x1p-40);
  out.p.err = out.q.err = err;
  // sqrt(P^2 + Q^2) <= max + min/2.
  out.norm = mp > mq ? mp + 0.5 * mq : mq + 0.5 * mp;
  return true;
}

// (sigma, delta) = sqrt(2) (cos omega, sin omega) from sin r and cos r, where
// x = k pi/2 + r.  With phi = x - nu pi/2 = r + (k - nu) pi/2 and
// omega = phi - pi/4: sigma = sin phi + cos phi, delta = sin phi - cos phi.
// Quarter turns by m = (k - nu) mod 4 are exact; nu pi/2 needs only nu mod 4.
inline double with_sign(double v, double sign) noexcept { return v * sign; }
inline dd with_sign(const dd& v, double sign) noexcept { return {v.hi * sign, v.lo * sign}; }

// The quarter turn m is as good as random, so it selects by indexing rather
// than by a branch; the multiplications by +-1 are exact.
//   m = 0: phi = r,          sigma = s + c,    delta = s - c
//   m = 1: sin phi = c,  cos phi = -s:  sigma = -(s - c), delta = s + c
//   m = 2: sin phi = -s, cos phi = -c:  sigma = -(s + c), delta = -(s - c)
//   m = 3: sin phi = -c, cos phi = s:   sigma = s - c,    delta = -(s + c)
template <class T>
void phase_vector(int k, std::uint32_t nu, const T& s, const T& c, T& sigma, T& delta) noexcept {
  static constexpr double kSigmaSign[4] = {1.0, -1.0, -1.0, 1.0};
  static constexpr double kDeltaSign[4] = {1.0, 1.0, -1.0, -1.0};
  const T sum_diff[2] = {s + c, s - c};
  const unsigned m = static_cast<unsigned>(k - static_cast<int>(nu & 3)) & 3u;
  sigma = with_sign(sum_diff[m & 1u], kSigmaSign[m]);
  delta = with_sign(sum_diff[(m & 1u) ^ 1u], kDeltaSign[m]);
}

// J = A (P sigma - Q delta), Y = A (P delta + Q sigma).  Error budget in
// units of A until the last step:
//  1. P, Q: s.err (truncation, term and summation roundings).  An error
//     (eP, eQ) moves P sigma - Q delta by at most |(eP, eQ)| |(sigma, delta)|
//     <= kSqrt2Up (eP + eQ), since |(sigma, delta)| = sqrt(2) up to 5u.
//  2. Phase, products, amplitude: hankel_budget<T> above.
//  3. The bound's own arithmetic (a dozen roundings): 2^-40.
// x = k pi/2 + r: k mod 4, sin r, cos r, and A = (pi x)^(-1/2); shared by
// all orders at the same x.
template <class T>
struct reduced_arg {
  int k;
  T s, c, amp;
};

template <class T>
reduced_arg<T> reduce(double x) noexcept {
  using prec = hankel_budget<T>;
  dd rr;
  reduced_arg<T> a;
  a.k = rem_pio2(x, rr);
  sincos_reduced(prec::reduced(rr), a.s, a.c);
  a.amp = prec::amplitude(x);
  return a;
}

template <class T>
void assemble(std::uint32_t nu, const series<T>& s, const reduced_arg<T>& a, bounded<T>& j, bounded<T>& y) noexcept {
  using prec = hankel_budget<T>;
  T sigma, delta;
  phase_vector(a.k, nu, a.s, a.c, sigma, delta);
  const T jp = s.p.v * sigma - s.q.v * delta;
  const T yp = s.p.v * delta + s.q.v * sigma;
  // s.p.err is the joint bound of P and Q (see series).
  const double base = kSqrt2Up * s.p.err + prec::kErrPhase * s.norm;
  const double ej = base + prec::kErrSum * mag(jp), ey = base + prec::kErrSum * mag(yp);
  j.v = a.amp * jp;
  y.v = a.amp * yp;
  const double scale = mag(a.amp) * prec::kAmpScale;
  j.err = (scale * ej + prec::kErrAmp * mag(j.v)) * (1.0 + 0x1p-40);
  y.err = (scale * ey + prec::kErrAmp * mag(y.v)) * (1.0 + 0x1p-40);
}

}  // namespace

template <class T>
bool hankel(std::uint32_t nu, double x, bounded<T>& j, bounded<T>& y) noexcept {
  series<T> s;
  if (!hankel_series(static_cast<double>(nu), x, s)) return false;
  assemble(nu, s, reduce<T>(x), j, y);
  return true;
}

template <class T>
bool hankel_pair(std::uint32_t nu, double x, bounded<T>& j0, bounded<T>& y0, bounded<T>& j1,
                 bounded<T>& y1) noexcept {
  series<T> s0, s1;
  if (!hankel_series(static_cast<double>(nu), x, s0) || !hankel_series(nu + 1.0, x, s1)) return false;
  const reduced_arg<T> a = reduce<T>(x);
  assemble(nu, s0, a, j0, y0);
  assemble(nu + 1, s1, a, j1, y1);
  return true;
}

// The double-double instances serve the slow path alone: cold, built for size.
template bool hankel<double>(std::uint32_t, double, bounded<double>&, bounded<double>&) noexcept;
template BESSELF_COLD_INSTANCE bool hankel<dd>(std::uint32_t, double, bounded<dd>&, bounded<dd>&) noexcept;
template bool hankel_pair<double>(std::uint32_t, double, bounded<double>&, bounded<double>&, bounded<double>&,
                                  bounded<double>&) noexcept;
template BESSELF_COLD_INSTANCE bool hankel_pair<dd>(std::uint32_t, double, bounded<dd>&, bounded<dd>&, bounded<dd>&,
                                            bounded<dd>&) noexcept;

}  // namespace besself::detail
