// SPDX-License-Identifier: MIT
// Y_0 and Y_1 by Neumann's series (A&S 9.1.88, 9.1.89 with n = 1) from the
// J_k of Miller's sweep (bessel/miller.h), in both number types:
//   (pi/2) Y_0 = (ln(x/2) + gamma) J_0 - 2 sum_{k>=1} (-1)^k J_2k / k,
//   (pi/2) Y_1 = -J_0/x + (ln(x/2) + gamma - 1) J_1
//                - sum_{k>=1} (-1)^k (1/k + 1/(k+1)) J_{2k+1},
// (both checked against MPFR).
//
// Both are linear in the J_k, so the normalisation's error eta (common to
// all p_k / S) makes a relative error eta in them, kept apart in eta: a
// relative error common to Y_0 and Y_1 stays one in every Y_n of the forward
// recurrence.  Beyond it each J_k (k <= N) errs by at most e_ind (scales
// <= 1) plus the rounding of its own division; the series beyond N add
// <= tf beta (tails of J_2j/j and (1/j + 1/(j+1)) J_2j+1 for 2j > N >= 2).
#pragma once

#include <limits>

#include "bessel/miller.h"
#include "elementary/elementary.h"
#include "fp/bounded.h"
#include "fp/constants.h"
#include "fp/precision.h"

namespace besself::detail::small_order {

// J_0, J_1 (with the bound e_all of every J_k, k <= N), Y_0, Y_1 and the
// relative error eta common to Y_0 and Y_1, not in their err.
template <class T>
struct neumann_out {
  bounded<T> j0, j1, y0, y1;
  double eta = 0.0;
};

// The error terms of the inputs of Neumann's sums, normalised.
struct neumann_errors {
  double e_j0, e_j1, e_a0, e_a1;
};

template <class T>
neumann_errors neumann_error_terms(const miller_sweep<T>& w, const miller_scale<T>& c, const T& j0, const T& j1,
                                   const T& a0n, const T& a1n, double e_ind) {
  using E = recurrence_budget<T>;
  const std::uint32_t N = w.N;
  const double h = harmonic_bound(N / 2 + 1);
  // a0, a1 also carry their own summation rounding (<= add per term on
  // partial sums bounded by sum |p_2j|/j <= lambda h sigma) and the
  // products by the weights (mul, and the weights' own rounding e_w: cst
  // for the tables, <= 2 div + add beyond them).
  const double e_w = N > 256 ? 2.0 * E::div + E::add : E::cst;
  const double e_sum = (E::add * (N / 2.0 + 2.0) + E::mul + e_w) * h * c.sigma * c.grow;
  // The steps i >= K also perturb the Neumann sums by their terms above i
  // (escaping the a scaling, <= 3 step W S_high,i / S as for S) and by the
  // b parts on the terms below i (<= 4.5 step W J_i (|el| + 2h) |Y|-weights,
  // as for S): e_nh, with el's bound |el| <= |ln(x/2)| + 0.58.
  const double e_nh = E::step * c.W * (3.0 * w.acc_a + 4.5 * (2.0 * h + 1.0) * w.acc_c) / mag(c.S) * (1.0 + 0x1p-40);
  neumann_errors r;
  r.e_a0 = (e_ind * h + c.tf * c.beta + e_sum + E::div * mag(a0n) + e_nh) * (1.0 + 0x1p-40);
  r.e_a1 = (2.0 * e_ind * h + c.tf * c.beta + 2.0 * e_sum + E::div * mag(a1n) + 2.0 * e_nh) * (1.0 + 0x1p-40);
  // b parts of the steps i >= K on J_0 and J_1 themselves: <= e_b each.
  const double e_b = 4.5 * E::step * c.W * w.acc_c / mag(c.S) * (1.0 + 0x1p-40);
  r.e_j0 = e_ind + E::div * mag(j0) + e_b;
  r.e_j1 = e_ind + E::div * mag(j1) + e_b;
  return r;
}

// Flattened as miller_j is.
template <class T>
[[gnu::flatten]] neumann_out<T> neumann_y01(double x) {
  using E = recurrence_budget<T>;
  neumann_out<T> out;
  if (!(x < 4096.0)) {  // as miller_j: an infinite bound rather than an overflowing index
    out.y0.err = out.y1.err = std::numeric_limits<double>::infinity();
    return out;
  }
  const miller_sweep<T> w = miller_sweep_for<T, true>(1, x);
  const miller_scale<T> c = scale_of(w, x);
  const T j0 = w.p0 / c.S, j1 = w.p1 / c.S;
  const double e_ind = (c.e_rec + 1.01 * c.beta) * c.grow;
  const double e_all = (e_ind + c.eta + E::div) * c.grow;
  out.j0 = {j0, e_all};
  out.j1 = {j1, e_all};
  out.eta = c.eta * c.grow;  // |1/(1 - eta) - 1|
  const T a0n = w.a0 / c.S, a1n = w.a1 / c.S;
  const neumann_errors er = neumann_error_terms(w, c, j0, j1, a0n, a1n, e_ind);
  const double grow = c.grow;

  const T ln = detail::log(T(0.5 * x));  // x/2 exact
  const T el = ln + coefficient<T>(kEulerGamma);
  const double aln = mag(ln), ael = mag(el);
  const double e_el = aln * E::log + ael * E::add + E::cst;
  const T ctp = coefficient<T>(kTwoOverPi);
  // (pi/2) Y_0 = el J_0 - 2 a0n.
  {
    T t1 = el * j0;
    T t = t1 - a0n * 2.0;
    const double e = ael * er.e_j0 + e_el * mag(j0) * grow + 2.0 * er.e_a0 + E::mul * mag(t1) + E::add * mag(t);
    out.y0.v = ctp * t;
    out.y0.err = kTwoOverPiUp * e * (1.0 + 0x1p-40) + (E::mul + E::cst) * mag(out.y0.v);
  }
  // (pi/2) Y_1 = -J_0/x + (el - 1) J_1 - a1n.
  {
    T t0 = j0 / x;
    T cc = el - 1.0;
    T t1 = cc * j1;
    T t = (t1 - t0) - a1n;
    const double e = er.e_j0 / x + E::div * mag(t0) + mag(cc) * er.e_j1 +
                     (e_el + E::add * mag(cc)) * mag(j1) * grow + er.e_a1 + E::mul * mag(t1) +
                     2.0 * E::add * (mag(t1) + mag(t0) + mag(a1n));
    out.y1.v = ctp * t;
    out.y1.err = kTwoOverPiUp * e * (1.0 + 0x1p-40) + (E::mul + E::cst) * mag(out.y1.v);
  }
  return out;
}

}  // namespace besself::detail::small_order
