// SPDX-License-Identifier: MIT
// The truncation bound of Olver's uniform expansion (DLMF 10.20.4-5) for the
// sums uniform.h and turning.cpp form, and its constants (proven by
// tools/large_order/olver_bounds.c with Arb, run as a test that fails
// unless every constant here is at least its bound).
//
// Theorem (Olver, Asymptotics and Special Functions, ch. 11: the Airy-type
// expansion of W'' = (u^2 zeta + psi(zeta)) W with its error bounds, and
// its section on Bessel functions of large order; DLMF 10.20(iii)).  With
// t = nu^(2/3) zeta, phi = (4 zeta / (1 - z^2))^(1/4), x = nu z, and K terms
// of each sum, SA = sum_{k<K} A_k nu^-2k, SB = sum_{k<K} B_k nu^-2k:
//   G S J_nu(x) =  phi [Ai(t) nu^(-1/3) (SA + A_K nu^-2K) + Ai'(t) nu^(-5/3) SB + nu^(-1/3) e1],
//   Y_nu(x)     = -phi [Bi(t) nu^(-1/3) (SA + A_K nu^-2K) + Bi'(t) nu^(-5/3) SB + nu^(-1/3) e2],
//   |e1| <= 2 M(t) E(t)^-1 exp(2 lambda V_0 / nu) V_K / nu^(2K+1),
//   |e2| <= 2 M(t) E(t)    exp(2 lambda V_0 / nu) V_K / nu^(2K+1),
// e1, e2 Olver's errors of the expansion with A_0..A_K and B_0..B_(K-1)
// (ours plus the first omitted A_K), whose solutions are normalised at
// zeta = +inf (e1, recessive there like J) and zeta = -inf (e2).  V_k is
// the variation of the error control function |zeta|^(1/2) B_k(zeta) over
// the whole real line, which bounds the variations over (zeta, +inf) and
// (-inf, zeta) the theorem takes, for every zeta: the bound holds for every
// z > 0 and every order, whatever range a method uses it on.
// M, E are the Airy modulus and weight (DLMF 2.8(iv)): with c = -0.36605
// the root of Ai = Bi, M E^-1 = sqrt2 Ai and M E = sqrt2 Bi for t >= c,
// and E = 1, M = (Ai^2 + Bi^2)^(1/2) <= (lambda / pi)^(1/2) |t|^(-1/4) for
// t < c, lambda = sup_x pi |x|^(1/2) M(x)^2 = 1.0395 (Olver; Arb checks
// 1.0421 as an upper bound over boxes of [-64, 64]); kOlverLambda = 1.05.
// We take 2 lambda for the factor 2 in front as well: the first-order form
// of the theorem has lambda there, and the margin is 5% of a term that
// is nu^-1 below the first omitted one.
// Normalisation of J: W1 (the bracket) is recessive at z = 0 like J, so J
// is a constant multiple of it.  As z -> 0, e1 / (M E^-1) -> 0 (V over
// (zeta, inf) -> 0), A_s -> U_2s(1) and zeta^(1/2) B_s -> -U_(2s+1)(1)
// (DLMF 10.20.10-11: only j = 0 survives), and the leading forms of Ai and
// Ai' (DLMF 9.7.5-6) turn the bracket into Debye's leading term times S =
// sum_{s<=2K} U_s(1) nu^-s, while J_nu(x) ~ (x/2)^nu / Gamma(nu + 1) gives
// that term over G = Gamma(nu + 1) / ((nu/e)^nu sqrt(2 pi nu)): the
// constant is 1 / (G S), and |G S - 1| <= 13.481 |U_(2K+1)(1)| / nu^(2K+1)
// for nu >= 11 (tools/large_order/verify_debye_normalisation.py, a test).
// Y: as z -> inf, A_s -> 0 for s > 0, |zeta|^(1/2) B_s -> 0 and e2 / M ->
// 0, so the bracket of Y tends to Hankel's leading form of Y (DLMF
// 10.17.4) with no constant and no part of J; Y is charged the same |G S -
// 1| all the same (a margin of the order of nu^-(2K+1)).
// What the methods add, with X their value: the first omitted term phi
// nu^(-1/3) |Ai or Bi| |A_K| nu^-2K (kOlverA<K> bounds |A_K| on the whole
// line, or the method evaluates A_K), phi nu^(-1/3) w(t) env_rel (below;
// w(t) the weight M E^-+1), and norm_rel (|X| + err); then J - X is within
// their sum over 1 - |G S - 1| <= 1 + 2^-30 (|G S - 1| < 2^-31 for K >= 3
// and nu >= 11), covered by the factor 1 + 2^-29.
#pragma once

namespace besself::detail::large_order {

// Upper bounds (tools/large_order/olver_bounds.c): V_k (variation of
// |zeta|^(1/2) B_k over the real line), sup |A_k| over the real line, and
// |U_n(1)| (the Debye polynomials at p = 1).
inline constexpr double kOlverLambda = 1.05;
inline constexpr double kOlverV0 = 0.1117;
inline constexpr double kOlverV3 = 2.2e-3;
inline constexpr double kOlverV5 = 8.28e-3;
inline constexpr double kOlverV6 = 2.94e-2;
inline constexpr double kOlverA3 = 4.0e-4;
inline constexpr double kOlverA5 = 9.27e-4;
inline constexpr double kOlverA6 = 2.72e-3;
inline constexpr double kOlverU7 = 5.93e-4;
inline constexpr double kOlverU11 = 1.92e-3;
inline constexpr double kOlverU13 = 6.41e-3;
// Normalisation constant of J for nu >= 11 (debye.h uses the same).
inline constexpr double kOlverNormC = 13.481;
inline constexpr double kOlverMinOrder = 11.0;

// exp(2 lambda V_0 / nu) <= 1 + 1.022 (2 lambda V_0) / nu for nu >= 11
// (the exponent is at most 0.0214 there, and e^x <= 1 + x e^x).
inline constexpr double kOlverExpSlope = 1.022 * 2 * kOlverLambda * kOlverV0;

// The weight bound for t < -0.3655: M <= (lambda / pi)^(1/2) |t|^(-1/4)
// <= 0.7436 there, and on (c, -0.3655), where E > 1, M E = sqrt2 Bi <=
// sqrt2 Bi(-0.3655) = 0.632 (Bi increases on (-2.29, inf)); for t >=
// -0.3655 > c the method uses sqrt2 times its own |Ai| or |Bi| (plus its
// error).
inline constexpr double kOlverWeightOsc = 0.75;
inline constexpr double kOlverWeightEdge = -0.3655;

template <int K>
struct olver_constants;
template <>
struct olver_constants<3> {
  static constexpr double v = kOlverV3, a = kOlverA3, u = kOlverU7;
};
template <>
struct olver_constants<5> {
  static constexpr double v = kOlverV5, a = kOlverA5, u = kOlverU11;
};
template <>
struct olver_constants<6> {
  static constexpr double v = kOlverV6, a = kOlverA6, u = kOlverU13;
};

// env_rel = 2 lambda exp(2 lambda V_0/nu) V_K / nu^(2K+1) and norm_rel =
// 13.481 |U_(2K+1)(1)| / nu^(2K+1), given nu >= 11 and apw >= nu^-2K; the
// binary64 roundings (a few units of 2^-53) sit in the factor 1 + 2^-40.
struct olver_remainder {
  double env_rel = 0.0, norm_rel = 0.0;
};
template <int K>
inline olver_remainder olver_remainder_of(double nd, double apw) noexcept {
  const double p = apw / nd * (1 + 0x1p-40);
  return {2 * kOlverLambda * olver_constants<K>::v * (1.0 + kOlverExpSlope / nd) * p,
          kOlverNormC * olver_constants<K>::u * p};
}

// The Airy weight M E^-1 (J) or M E (Y) at t, from the method's |Ai| or |Bi|
// bound y (value plus its error) where t >= kOlverWeightEdge.
inline double olver_weight(double t, double y) noexcept {
  return t >= kOlverWeightEdge ? 0x1.6a09e667f3bcdp+0 * y * (1 + 0x1p-50) : kOlverWeightOsc;
}

// The error of a method's value X with err its other errors (rounding, the
// sums' own terms and the first omitted A_K): Olver's e1 or e2 and the
// normalisation, as above, for K = 3, 5 or 6 terms at nu with apw >=
// nu^-2K.  scale = phi nu^(-1/3) (bounds).  Out of line
// (olver_bounds.cpp): five methods share it.
double olver_total_error(double err, double x_abs, double scale, double t, double y, int K, double nd,
                         double apw) noexcept;

}  // namespace besself::detail::large_order
