// SPDX-License-Identifier: MIT
// J_0, J_1, Y_0, Y_1 in binary64 for 0 < x < 32 (bessel/bessel01.h).
//
// Error budgets of the small-x series in units of u = 2^-53
// (round-to-nearest: every operation's result r satisfies
// |exact op - r| <= u |r|); the pieces' bounds are the generator's, with
// 2^-52 per operation, valid in every rounding mode (bessel/table_piece.h).  Every bound below is a sum
// of products of non-negative terms in which each term passes through at
// most 12 roundings (constant folding included), so the computed bound is
// at least (1 + u)^-12 times the exact expression; the final factor
// kSlack = 1 + 2^-45 covers that and the second-order terms.
#include "bessel/bessel01.h"

#include <cmath>

#include "bessel/bessel01_table.h"
#include "bessel/table_piece.h"
#include "elementary/elementary.h"
#include "fp/bits.h"
#include "fp/constants.h"
#include "fp/precision.h"

namespace besself::detail {
namespace {

namespace tbl = bessel01_table;

constexpr double kU = precision<double>::u;
constexpr double kSlack = 1.0 + 0x1p-45;
// 2/pi rounded to nearest, relative error < 0.56u.
constexpr double kTwoOverPiD = kTwoOverPi.hi;
// Relative error of t = fl(kTwoOverPiD ln) fl(.. * J) against (2/pi) ln J,
// apart from J's own: the constant (0.56u), the library log (2^-51 relative
// to the exact logarithm, so 2^-51 (1 + 2^-50) relative to the computed
// one) and two roundings.
constexpr double kRhoLog = (0.56 * kU + 0x1p-51 * (1.0 + 0x1p-50) + 2.01 * kU) * (1.0 + 0x1p-40);

// k[0] + (k0_lo + s (k[1] + s (k[2] + ...))): the evaluation order the
// generator's bounds assume.
template <std::size_t N>
inline double small_poly(const double (&k)[N], double k0_lo, double s) noexcept {
  double r = k[N - 1];
  for (std::size_t i = N - 1; i-- > 1;) r = r * s + k[i];
  return k[0] + (k0_lo + r * s);
}

bessel01_j small_j(double x, double s) noexcept {
  bessel01_j out;
  // J_0 = 1 + s A: the error of A (kAErr, rounding included), of s A (u of
  // s (|A| + kAErr)) and of the sum (u |v|).
  const double a = small_poly(tbl::kA, tbl::kA0Lo, s);
  const double j0 = 1.0 + s * a;
  const double e_j0 = (s * (tbl::kAErr + kU * (tbl::kAMax + tbl::kAErr)) + kU * j0) * kSlack;
  out.j0 = {j0, e_j0};
  // J_1 = x (1/2 + s B): as J_0 for b = 1/2 + s B, then the product by x
  // (u |v|); x u |b| <= u (1 + u) |v|.
  const double b = 0.5 + s * small_poly(tbl::kB, tbl::kB0Lo, s);
  const double j1 = x * b;
  const double e_j1 = ((x * s) * (tbl::kBErr + kU * (tbl::kBMax + tbl::kBErr)) + 2.01 * kU * j1) * kSlack;
  out.j1 = {j1, e_j1};
  return out;
}

bessel01 small_x(double x) noexcept {
  const double s = x * x;  // exact: 48 significant bits, >= 2^-298
  const bessel01_j j = small_j(x, s);
  bessel01 out;
  out.j0 = j.j0;
  out.j1 = j.j1;
  const double j0 = j.j0.v, e_j0 = j.j0.err, j1 = j.j1.v, e_j1 = j.j1.err;
  // t1 = (2/pi) ln(x/2), x/2 exact.  The products with J_0 and J_1 carry
  // kRhoLog relative, and J's error e: |(2/pi) ln(x/2)| e <= |t1| e (1 +
  // 2^-49), the factor covering the constant, the log and the rounding.
  const double t1 = kTwoOverPiD * log(0.5 * x);
  const double at1 = std::fabs(t1);
  // Y_0 = t1 J_0 + C: plus C's error and the final sum's rounding.
  {
    const double t2 = t1 * j0;
    const double v = t2 + small_poly(tbl::kC, tbl::kC0Lo, s);
    const double e = (std::fabs(t2) * kRhoLog + at1 * e_j0 * (1.0 + 0x1p-49) + tbl::kCErr + kU * std::fabs(v)) * kSlack;
    out.y0 = {v, e};
  }
  // Y_1 = t1 J_1 - (2/pi)/x + x D: the quotient errs by 1.57u relative (the
  // constant and the division), x D by x kDErr and u |x D|, and the two
  // sums by u each.
  {
    const double t3 = t1 * j1;
    const double t4 = kTwoOverPiD / x;  // <= 2^148.3
    const double t5 = x * small_poly(tbl::kD, tbl::kD0Lo, s);
    const double w = t3 - t4;
    const double v = w + t5;
    const double e = (std::fabs(t3) * kRhoLog + at1 * e_j1 * (1.0 + 0x1p-49) + std::fabs(t4) * (1.57 * kU) +
                      x * tbl::kDErr + kU * (std::fabs(t5) + std::fabs(w) + std::fabs(v))) *
                     kSlack;
    out.y1 = {v, e};
  }
  return out;
}

// The pieces of 1/2 <= x < 32 (bessel/table_piece.h: the index, and the
// evaluation order the generator's bounds assume).
inline const tbl::poly (&pieces_of(double x) noexcept)[4] { return tbl::kPoly[table_piece_index(x)]; }

inline bounded<double> piece(const tbl::poly& p, double x) noexcept { return table_piece<tbl::kDegree>(p, x); }

}  // namespace

bessel01 bessel01_fast(double x) noexcept {
  if (x < 0.5) return small_x(x);
  const tbl::poly(&p)[4] = pieces_of(x);
  return {piece(p[0], x), piece(p[1], x), piece(p[2], x), piece(p[3], x)};
}

bessel01_j bessel01_j_fast(double x) noexcept {
  if (x < 0.5) return small_j(x, x * x);
  const tbl::poly(&p)[4] = pieces_of(x);
  return {piece(p[0], x), piece(p[1], x)};
}

bounded<double> bessel01_one(int f, double x) noexcept { return piece(pieces_of(x)[f], x); }

}  // namespace besself::detail
