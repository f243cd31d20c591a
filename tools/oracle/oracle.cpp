// SPDX-License-Identifier: MIT
// Oracle glue: special values, the choice of method, Ziv's loop on balls and
// the final rounding to binary32.
#include "oracle.h"

#include <arb.h>
#include <arb_hypgeom.h>

#include <bit>
#include <cfenv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "mpfr_number.h"

#include "integral.h"

namespace besself::oracle {
namespace {

// RAII: MPFR's exponent range of binary32 (values 0.5*2^e with e in
// [-148, 128] cover every subnormal and normal binary32 value).
struct binary32_range {
  mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  binary32_range() {
    mpfr_set_emin(-148);
    mpfr_set_emax(128);
  }
  ~binary32_range() {
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
  }
};

using mpfr_var = besself::testing::mpfr_number;

bool odd(long n) { return (n & 1) != 0; }

// Kernel conventions (kernels.md, ground rules): NaN in, NaN out; J_n(+-inf)
// = +0; J_0(0) = 1, J_n(+-0) a zero with the sign of the leading term of the
// series; Y_n(+-0) is -inf, or +inf for odd negative n; Y_n(x < 0) and
// Y_n(-inf) NaN; Y_n(+inf) = +0.
std::optional<float> special_value(char fn, int n, float x) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  if (std::isnan(x)) return nan;
  const long nl = n;
  if (fn == 'j') {
    if (std::isinf(x)) return 0.0f;
    if (x == 0.0f) {
      if (n == 0) return 1.0f;
      const bool negative = odd(nl) && ((n < 0) != std::signbit(x));
      return negative ? -0.0f : 0.0f;
    }
    return std::nullopt;
  }
  if (x == 0.0f) return (n < 0 && odd(nl)) ? inf : -inf;
  if (x < 0.0f) return nan;
  if (std::isinf(x)) return 0.0f;
  return std::nullopt;
}

// A ball's two ends rounded to binary32; the rounding is decided when they
// agree (rounding is monotonic).
std::optional<float> decide(const mpfr_t lo, const mpfr_t hi, int rounding) {
  const float a = round_to_binary32(lo, 0, rounding);
  const float b = round_to_binary32(hi, 0, rounding);
  if (std::bit_cast<std::uint32_t>(a) != std::bit_cast<std::uint32_t>(b)) return std::nullopt;
  return a;
}

// The ball [sgn 2^e1, sgn 2^e2] (sgn = +-1).
void arb_set_interval_2exp(arb_t ball, long e1, long e2, int sgn) {
  arf_t lo, hi;
  arf_init(lo);
  arf_init(hi);
  arf_set_si_2exp_si(lo, 1, e1);
  arf_set_si_2exp_si(hi, 1, e2);
  arb_set_interval_arf(ball, lo, hi, 64);
  if (sgn < 0) arb_neg(ball, ball);
  arf_clear(lo);
  arf_clear(hi);
}

// Measured here: mpfr_jn costs tens of microseconds for orders up to 50
// and, for any order, where x^2/4 is small against the order (the series
// converges at once, or underflows); mpfr_yn is O(n) at small x and minutes
// near the turning point of large orders.  Arb's Bessel functions cost a few
// milliseconds up to order 1000 and for x beyond 1024 nu^2 at any order;
// elsewhere above order 1000 the contour integral (about 20 ms per value at
// any order) is the only affordable method.
method choose_method_finite(char fn, double nu, double ax) {
  if (nu <= 50) return method::mpfr;
  if (fn == 'j' && ax * ax < 0.25 * nu) return method::mpfr;
  // Far beyond nu^2 Arb's large-argument expansion is fast, while the
  // integral's path (computed in double precision) can no longer resolve
  // the saddle, whose width is x^(-1/2).
  if (nu <= 1000 || ax > 1024 * nu * nu) return method::arb;
  return method::integral;
}

// Values far outside the binary32 range round like any value beyond the
// threshold; replacing them by a ball just beyond it keeps MPFR's exponent
// range out of the way (J_n(x) can be 2^(-10^11)).
void clamp_ball(arb_t ball) {
  arb_t lim;
  arb_init(lim);
  arb_one(lim);
  arb_mul_2exp_si(lim, lim, 200);
  arb_t a;
  arb_init(a);
  arb_abs(a, ball);
  const int sgn = arb_is_positive(ball) ? 1 : (arb_is_negative(ball) ? -1 : 0);
  if (sgn != 0 && arb_gt(a, lim)) {
    arb_set_interval_2exp(ball, 200, 201, sgn);
  } else {
    arb_one(lim);
    arb_mul_2exp_si(lim, lim, -200);
    if (sgn != 0 && arb_lt(a, lim)) arb_set_interval_2exp(ball, -201, -200, sgn);
  }
  arb_clear(a);
  arb_clear(lim);
}

}  // namespace

method choose_method(char fn, int n, float x) {
  if (special_value(fn, n, x)) return method::special;
  return choose_method_finite(fn, std::fabs(static_cast<double>(n)), std::fabs(static_cast<double>(x)));
}

void enclose(char fn, long n, const mpfr_t x, long prec, mpfr_t lo, mpfr_t hi, method how, bool clamp) {
  const bool xneg = mpfr_signbit(x) != 0;
  // J_{-n} = (-1)^n J_n, Y_{-n} = (-1)^n Y_n, J_n(-x) = (-1)^n J_n(x).
  bool flip = false;
  if (n < 0 && odd(n)) flip = !flip;
  if (fn == 'j' && xneg && odd(n)) flip = !flip;
  const long nu = n < 0 ? -n : n;
  if (how == method::mpfr) {
    mpfr_var ax(mpfr_get_prec(x));
    mpfr_abs(ax, x, MPFR_RNDN);
    if (fn == 'j') {
      mpfr_jn(lo, nu, ax, MPFR_RNDD);
      mpfr_jn(hi, nu, ax, MPFR_RNDU);
    } else {
      mpfr_yn(lo, nu, ax, MPFR_RNDD);
      mpfr_yn(hi, nu, ax, MPFR_RNDU);
    }
  } else {
    arb_t ball;
    arb_init(ball);
    if (how == method::arb) {
      arb_t a, z;
      arb_init(a);
      arb_init(z);
      arb_set_si(a, nu);
      arf_set_mpfr(arb_midref(z), x);
      mag_zero(arb_radref(z));
      arb_abs(z, z);
      if (fn == 'j')
        arb_hypgeom_bessel_j(ball, a, z, prec);
      else
        arb_hypgeom_bessel_y(ball, a, z, prec);
      arb_clear(a);
      arb_clear(z);
    } else {
      const double xd = std::fabs(mpfr_get_d(x, MPFR_RNDN));  // exact: x is binary32
      integral_enclose(fn, static_cast<double>(nu), xd, prec, ball);
    }
    if (clamp) clamp_ball(ball);
    arb_get_interval_mpfr(lo, hi, ball);  // rounded outwards
    arb_clear(ball);
  }
  if (flip) {
    mpfr_neg(lo, lo, MPFR_RNDN);
    mpfr_neg(hi, hi, MPFR_RNDN);
    mpfr_swap(lo, hi);
  }
}

std::optional<result> evaluate(char fn, int n, float x, int rounding, const limits& lim) {
  if (auto s = special_value(fn, n, x)) return result{*s, method::special, 0};
  const method how = choose_method(fn, n, x);
  mpfr_var xm(24);
  mpfr_set_flt(xm, x, MPFR_RNDN);
  if (how == method::mpfr) {
    // MPFR rounds correctly at any precision: one call at 24 bits in the
    // default (wide) exponent range, whose ternary value then lets the
    // range check and the subnormalisation round once, not twice.  (With
    // the binary32 range set during the call, mpfr_jn fails for x near
    // 2^127.)
    // Orders and arguments enter as |n|, |x| (mpfr_jn exhausts memory for
    // n = -40, x = 1e38 in MPFR 4.2.0); the sign is applied afterwards by
    // rounding the magnitude in the mirrored direction.
    const bool flip = odd(n) && ((n < 0) != (fn == 'j' && std::signbit(x)));
    int mode = rounding;
    if (flip && rounding == FE_UPWARD) mode = FE_DOWNWARD;
    else if (flip && rounding == FE_DOWNWARD) mode = FE_UPWARD;
    const mpfr_rnd_t r = mpfr_rounding(mode);
    mpfr_abs(xm, xm, MPFR_RNDN);
    const long nu = n < 0 ? -static_cast<long>(n) : n;
    mpfr_var y(24);
    int t = fn == 'j' ? mpfr_jn(y, nu, xm, r) : mpfr_yn(y, nu, xm, r);
    if (flip) {
      mpfr_neg(y, y, MPFR_RNDN);
      t = -t;
    }
    return result{round_to_binary32(y, t, rounding), how, 24};
  }
  const auto start = std::chrono::steady_clock::now();
  for (long prec = 64; prec <= lim.max_prec; prec *= 2) {
    mpfr_var lo(prec + 16), hi(prec + 16);
    enclose(fn, n, xm, prec, lo, hi, how, true);
    if (!mpfr_nan_p(lo) && !mpfr_nan_p(hi))
      if (auto f = decide(lo, hi, rounding)) return result{*f, how, prec};
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > lim.max_seconds) break;
  }
  return std::nullopt;
}

float round_to_binary32(const mpfr_t v, int ternary, int rounding) {
  const mpfr_rnd_t r = mpfr_rounding(rounding);
  mpfr_var y(24);
  int t = mpfr_set(y, v, r);
  if (t == 0) t = ternary;
  binary32_range range;
  t = mpfr_check_range(y, t, r);
  t = mpfr_subnormalize(y, t, r);
  return mpfr_get_flt(y, r);
}

mpfr_rnd_t mpfr_rounding(int fenv_rounding) {
  switch (fenv_rounding) {
    case FE_TONEAREST: return MPFR_RNDN;
    case FE_UPWARD: return MPFR_RNDU;
    case FE_DOWNWARD: return MPFR_RNDD;
    case FE_TOWARDZERO: return MPFR_RNDZ;
  }
  throw std::invalid_argument("unknown rounding mode " + std::to_string(fenv_rounding));
}

}  // namespace besself::oracle

namespace {

float checked(char fn, int n, float x, int rounding) {
  auto r = besself::oracle::evaluate(fn, n, x, rounding);
  if (!r) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "oracle: %c_%d(%a) undecided at the precision or time cap (mode %d)", fn, n,
                  static_cast<double>(x), rounding);
    throw besself::oracle::oracle_failure(buf);
  }
  return r->value;
}

}  // namespace

float oracle_jnf(int n, float x, int rounding) { return checked('j', n, x, rounding); }
float oracle_ynf(int n, float x, int rounding) { return checked('y', n, x, rounding); }

void oracle_bessel(char fn, long n, const mpfr_t x, mpfr_t out) {
  using namespace besself::oracle;
  if (mpfr_zero_p(x) || !mpfr_number_p(x) || (fn == 'y' && mpfr_sgn(x) < 0)) {
    if (fn == 'j')
      mpfr_jn(out, n, x, MPFR_RNDN);
    else
      mpfr_yn(out, n, x, MPFR_RNDN);
    return;
  }
  const long p = mpfr_get_prec(out);
  const long nu = n < 0 ? -n : n;
  const double ax = std::fabs(mpfr_get_d(x, MPFR_RNDN));
  const method how = choose_method_finite(fn, static_cast<double>(nu), ax);
  if (how == method::mpfr) {
    // |n| and |x| only (see evaluate); rounding to nearest commutes with
    // negation.
    mpfr_t ax;
    mpfr_init2(ax, mpfr_get_prec(x));
    mpfr_abs(ax, x, MPFR_RNDN);
    if (fn == 'j')
      mpfr_jn(out, nu, ax, MPFR_RNDN);
    else
      mpfr_yn(out, nu, ax, MPFR_RNDN);
    mpfr_clear(ax);
    const bool flip = (nu & 1) && ((n < 0) != (fn == 'j' && mpfr_signbit(x)));
    if (flip) mpfr_neg(out, out, MPFR_RNDN);
    return;
  }
  for (long prec = p + 32;; prec *= 2) {
    mpfr_t lo, hi, a, b;
    mpfr_inits2(prec + 16, lo, hi, nullptr);
    mpfr_inits2(p, a, b, nullptr);
    enclose(fn, n, x, prec, lo, hi, how);
    mpfr_set(a, lo, MPFR_RNDN);
    mpfr_set(b, hi, MPFR_RNDN);
    const bool done = !mpfr_nan_p(lo) && mpfr_equal_p(a, b);
    if (done) mpfr_set(out, a, MPFR_RNDN);
    mpfr_clears(lo, hi, a, b, nullptr);
    if (done) return;
    if (prec > (1L << 16)) {
      mpfr_set_nan(out);
      return;
    }
  }
}

double oracle_value(char fn, long n, double x) {
  besself::testing::mpfr_number xm(53, x), y(64);
  oracle_bessel(fn, n, xm, y);
  return mpfr_get_d(y, MPFR_RNDN);
}

std::int64_t ulp_distance(float a, float b) {
  if (std::isnan(a) || std::isnan(b))
    return (std::isnan(a) && std::isnan(b)) ? 0 : std::numeric_limits<std::int64_t>::max();
  // Map to a line of integers: -0 and +0 both to 0, negatives below.
  auto key = [](float f) -> std::int64_t {
    const std::uint32_t u = std::bit_cast<std::uint32_t>(f);
    const std::int64_t mag = u & 0x7fffffffu;
    return (u >> 31) ? -mag : mag;
  };
  const std::int64_t d = key(a) - key(b);
  return d < 0 ? -d : d;
}
