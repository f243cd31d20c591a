// SPDX-License-Identifier: MIT
// The recurrence methods: J_n and Y_n for n <= kRecurrenceMaxOrder and every
// finite x > 0, written once for both number types T (double: fast path, dd:
// slow path), and the choice among them.
//
// Methods, by region (facts F1-F4 in bessel/recurrence_bounds.h):
//  - J_n, n > x, with Siegel's bound below 2^-152: the contract's tiny value.
//  - Fast path only, x < 32: J_0, J_1, Y_0, Y_1 from their piecewise
//    polynomials (bessel/bessel01.h), then forward for Y_n, and for J_n
//    while n <= x.
//  - J_0, J_1, J_2 for x <= 1: power series (bessel/power_series.h); on
//    the fast path also J_n, 3 <= n <= 63, for x^2/4 <= 4(n + 1) and
//    x <= 0.9 n, with at most 40 terms, and Y_n, 11 <= n <= 63, for
//    x^2 <= n - 1 (DLMF 10.8.1, its finite sum to at most 31 terms) and,
//    for n <= 49, on up to x = 0.42 n (every term of the finite sum).
//  - Large x against n^2: Hankel's expansion directly (bessel/hankel.h).
//  - x past Hankel's threshold for orders 0 and 1: J_0, J_1, Y_0, Y_1 from
//    it, then the forward recurrence (bessel/forward.h) for Y_n, and for J_n
//    while n <= x.
//  - Otherwise Miller's backward recurrence (bessel/miller.h); for Y it also
//    gives Y_0, Y_1 by Neumann's series (bessel/neumann.h), then Y_n forward.
//
// Error propagation in a three-term recurrence (linear theory, e.g. Wimp,
// "Computation with recurrence relations", 1984): a local error d injected
// at index k reaches index j as d G(j, k) with
// |G(j, k)| = (pi x/2) |J_j Y_k' - Y_j J_k'| (F2), k' the neighbour index.
// A step's local error is <= step (|c_k y_k| + |y_k-1|) (recurrence_arith.h).
// In the oscillatory range (k <= x, c_k <= 2) that is <= 3 step M_k and
// |G| <= pi x M_j M_k, so it reaches j as <= 6 step W M_j (F1).  Past x,
// where J decreases and Y grows (F3, F5), the relative local error is <= 3 step
// and the relative amplification is <= 2 P_k, P_k = (pi x/2) J_k |Y_k+1|
// <= W (F5 in bessel/recurrence_bounds.h, proven for every x < 1000 and
// k > x, which covers every recurrence here: by F2 P_k = 1/(1 - J_k+1
// |Y_k| / (J_k |Y_k+1|)); it is about 0.54 x^(1/3) at k = x, DLMF 10.19.8,
// and at most 0.878 W, at x = 1).  Every step thus adds <= 6 step W
// to the error measured in the result's scale s_j: M_j where j <= x, |J_j|
// (Miller) or |Y_j| (forward) where j > x.  W is the amplification() bound.
// Miller's analysis (bessel/miller.h) refines this for the steps above x and n, whose
// errors mostly scale all outputs alike.
#include <cstdint>

#include "fp/cold.h"
#include "bessel/bessel01.h"
#include "bessel/forward.h"
#include "bessel/hankel.h"
#include "bessel/methods.h"
#include "bessel/miller.h"
#include "bessel/neumann.h"
#include "bessel/power_series.h"
#include "bessel/recurrence_bounds.h"
#include "elementary/elementary.h"
#include "fp/bounded.h"
#include "fp/dd.h"
#include "fp/slow_count.h"

namespace besself::detail {
namespace small_order {
namespace {

// The counting build's tally of recurrences run on the fast path
// (fp/slow_count.h); nothing elsewhere.
template <class T>
void note_recurrence() noexcept {
  if constexpr (sizeof(T) == sizeof(double)) count_fast_recurrence();
}

// J_0, J_1 (and Y_0, Y_1) below 32 from their piecewise polynomials
// (bessel/bessel01.h), then forward while n <= x: the fast path only.
bounded<double> j_by_bessel01(std::uint32_t n, double x) {
  if (n <= 1 && x >= 0.5) return bessel01_one(static_cast<int>(n), x);
  const bessel01_j b = bessel01_j_fast(x);
  if (n == 0) return b.j0;
  if (n == 1) return b.j1;
  // Here x >= n >= 2: |Y_0| <= M_0, |Y_1| <= M_1 (F1, envelope_bound).
  const start_mags sm{mag(b.j0.v) + b.j0.err, mag(b.j1.v) + b.j1.err, envelope_bound(0, x), envelope_bound(1, x)};
  note_recurrence<double>();
  return forward<double>(n, x, b.j0, b.j1, sm, false).f;
}

// The same for Y_n; the start errors are plain absolute bounds (no common
// relative error as from Miller).
bounded<double> y_by_bessel01(std::uint32_t n, double x) {
  if (n <= 1 && x >= 0.5) return bessel01_one(2 + static_cast<int>(n), x);
  const bessel01 b = bessel01_fast(x);
  if (n == 0) return b.y0;
  if (n == 1) return b.y1;
  note_recurrence<double>();
  forward_out<double> f = forward<double>(n, x, b.y0, b.y1, mags(b.j0, b.j1, b.y0, b.y1), true);
  if (f.huge) return {-0x1p131, 0.0};
  return f.f;
}

// J_n(x) or the contract's tiny value (2^-152, err 0) when Siegel's bound
// proves J_n(x) < 2^-152 (ln 2^-152 = -105.358...).
template <class T>
bounded<T> j_value(std::uint32_t n, double x) {
  if constexpr (sizeof(T) == sizeof(double)) {
    if (j_series_fast_applies(n, x)) return j_series_fast(n, x);
  }
  if (n > x && n >= 2 && log_siegel_bound(n, x) < -105.36) return {T(0x1p-152), 0.0};
  if constexpr (sizeof(T) == sizeof(double)) {
    if (x < kBessel01MaxX && (n <= 1 || n <= x)) return j_by_bessel01(n, x);
  }
  if (n <= 2 && x <= 1.0) return j_series<T>(n, x);
  bounded<T> j, y;
  if (n >= 2 && x >= hankel_direct_min_x<T>(n) && hankel<T>(n, x, j, y)) return j;
  if (n <= x && x >= hankel_min_x<T>(0)) {
    bounded<T> j0, y0, j1, y1;
    if (hankel_pair<T>(0, x, j0, y0, j1, y1)) {
      if (n == 0) return j0;
      if (n == 1) return j1;
      note_recurrence<T>();
      return forward<T>(n, x, j0, j1, mags(j0, j1, y0, y1), false).f;
    }
  }
  // Hankel's normalisation costs two more expansions: worth it where the
  // sum rule's bound has grown (x >= 128) and only on the fast path, whose
  // bound decides how often the slow path runs.
  note_recurrence<T>();
  if (sizeof(T) == sizeof(double) && n > x && x >= 128.0) {
    hankel01<T> h;
    if (hankel_pair<T>(0, x, h.j0, h.y0, h.j1, h.y1)) return miller_j<T>(n, x, &h);
  }
  return miller_j<T>(n, x);
}

// Y_n(x), or the contract's huge value (-2^131, err 0) when the Wronskian
// or the forward recurrence proves Y_n(x) < -2^130.
template <class T>
bounded<T> y_value(std::uint32_t n, double x) {
  // Early overflow: for n - 1 >= x, F2 with the signs of F3 gives
  // J_n-1 |Y_n| - J_n |Y_n-1| = 2/(pi x), so |Y_n| >= 2/(pi x J_n-1), and
  // Siegel's bound (F4) caps J_n-1.  ln(2/pi) > -0.4517; ln 2^131 < 90.81.
  if constexpr (sizeof(T) == sizeof(double)) {
    bounded<double> r;
    if (y_series_fast(n, x, r)) return r;
  }
  if (n >= 2 && n - 1 >= x) {
    const double lx = detail::log(x);
    const double lower = -0.4517 - (lx + std::fabs(lx) * 0x1p-50) - log_siegel_bound(n - 1, x);
    if (lower > 90.81) return {T(-0x1p131), 0.0};
  }
  if constexpr (sizeof(T) == sizeof(double)) {
    if (x < kBessel01MaxX) return y_by_bessel01(n, x);
  }
  bounded<T> j, y;
  if (n >= 2 && x >= hankel_direct_min_x<T>(n) && hankel<T>(n, x, j, y)) return y;
  neumann_out<T> s;
  if (!(x >= hankel_min_x<T>(0) && hankel_pair<T>(0, x, s.j0, s.y0, s.j1, s.y1))) s = neumann_y01<T>(x);
  // A relative error eta common to Y_0 and Y_1 (Miller's normalisation) is
  // the same relative error in Y_n: (1 + eta) Y_k solves the recurrence.
  auto with_eta = [eta = s.eta](bounded<T> r) {
    r.err += eta * (mag(r.v) + r.err) * (1.0 + 0x1p-40);
    return r;
  };
  if (n == 0) return with_eta(s.y0);
  if (n == 1) return with_eta(s.y1);
  note_recurrence<T>();
  forward_out<T> f = forward<T>(n, x, s.y0, s.y1, mags(s.j0, s.j1, s.y0, s.y1), true);
  if (f.huge) return {T(-0x1p131), 0.0};
  return with_eta(f.f);
}

}  // namespace
}  // namespace small_order

template <class T>
bool j_small(std::uint32_t nu, double x, bounded<T>& out) noexcept {
  out = small_order::j_value<T>(nu, x);
  return true;
}
template <class T>
bool y_small(std::uint32_t nu, double x, bounded<T>& out) noexcept {
  out = small_order::y_value<T>(nu, x);
  return true;
}

// The double-double instances serve the slow path alone (a few calls in a
// million): cold, hence built for size, and so are their own instances of
// the header templates, named here since inline templates are not marked
// cold by their callers.
template bool j_small<double>(std::uint32_t, double, bounded<double>&) noexcept;
template BESSELF_COLD_INSTANCE bool j_small<dd>(std::uint32_t, double, bounded<dd>&) noexcept;
template bool y_small<double>(std::uint32_t, double, bounded<double>&) noexcept;
template BESSELF_COLD_INSTANCE bool y_small<dd>(std::uint32_t, double, bounded<dd>&) noexcept;
template BESSELF_COLD_INSTANCE small_order::neumann_out<dd> small_order::neumann_y01<dd>(double);
template BESSELF_COLD_INSTANCE small_order::forward_out<dd> small_order::forward<dd>(std::uint32_t, double, const bounded<dd>&,
                                                                          const bounded<dd>&,
                                                                          const small_order::start_mags&, bool);
template BESSELF_COLD_INSTANCE bounded<dd> small_order::j_series<dd>(std::uint32_t, double);
template BESSELF_COLD_INSTANCE bounded<dd> small_order::miller_j<dd>(std::uint32_t, double, const small_order::hankel01<dd>*);

}  // namespace besself::detail
