// SPDX-License-Identifier: MIT
// Every elementary function against MPFR, on random and edge arguments: the
// observed error divided by the bound the function states must stay below 1.
// Each test prints its worst ratio and argument.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "elementary/elementary.h"
#include "elementary/elementary_td.h"
#include "fp/bits.h"
#include "fp/constants.h"
#include "fp/td.h"
#include "mpfr_number.h"

namespace besself::detail {
namespace {

constexpr mpfr_prec_t kPrec = 2400;

// dd values are exact at this precision.
struct mp : testing::mpfr_at<kPrec> {
  mp() = default;
  explicit mp(dd x) : mpfr_at(x.hi, x.lo) {}
  void set(dd x) { mpfr_at::set(x.hi, x.lo); }
};

// |got - exact| / (rel |exact| + abs), computed in MPFR (got is overwritten).
double ratio_of(mpfr_t got, const mpfr_t exact, double rel, double abs) {
  mp b;
  mpfr_sub(got, got, exact, MPFR_RNDN);
  mpfr_abs(got, got, MPFR_RNDN);
  mpfr_abs(b.v, exact, MPFR_RNDN);
  mpfr_mul_d(b.v, b.v, rel, MPFR_RNDN);
  mpfr_add_d(b.v, b.v, abs, MPFR_RNDN);
  if (mpfr_zero_p(b.v)) return mpfr_zero_p(got) ? 0.0 : INFINITY;
  mpfr_div(got, got, b.v, MPFR_RNDN);
  return mpfr_get_d(got, MPFR_RNDU);
}
double ratio(dd got, const mpfr_t exact, double rel, double abs) {
  mp d(got);
  return ratio_of(d.v, exact, rel, abs);
}

struct worst {
  const char* what;
  double ratio = 0.0;
  dd arg{};
  void update(double r, dd x) {
    if (!(r <= ratio)) {  // NaN counts as worst
      ratio = r;
      arg = x;
    }
  }
  ~worst() { std::printf("  %-28s max error / bound = %.3g at x = %a + %a\n", what, ratio, arg.hi, arg.lo); }
};

std::mt19937_64& rng() {
  static std::mt19937_64 g(20261222);
  return g;
}
double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng()); }
// |x| log-uniform in [2^lo, 2^hi), random sign if `sign`.
double log_uniform(double lo, double hi, bool sign) {
  double x = std::exp2(uniform(lo, hi));
  return sign && (rng()() & 1) ? -x : x;
}
// A random low word for hi: |lo| <= ulp(hi)/2.
double low_word(double hi) {
  if (hi == 0.0) return 0.0;
  int e = biased_exponent(hi) - 1023;
  return uniform(-0.5, 0.5) * std::exp2(e - 52);
}

// ---- argument reduction ----------------------------------------------------

// Exact remainder of x for the quadrant k our reduction chose: MPFR's nearest
// multiple, moved by one when k says so (|r| may exceed pi/4 by 2^-20 pi/4).
// Returns false if k is not within one of MPFR's quotient.
bool exact_remainder(dd x, int k, mpfr_t r) {
  mp xm(x), pio2;
  mpfr_const_pi(pio2.v, MPFR_RNDN);
  mpfr_div_2ui(pio2.v, pio2.v, 1, MPFR_RNDN);
  long q;
  mpfr_remquo(r, &q, xm.v, pio2.v, MPFR_RNDN);
  int n = static_cast<int>(((q % 4) + 4) % 4);
  if (k == n) return true;
  if (k == ((n + 1) & 3)) return mpfr_sub(r, r, pio2.v, MPFR_RNDN), true;
  if (k == ((n + 3) & 3)) return mpfr_add(r, r, pio2.v, MPFR_RNDN), true;
  return false;
}

constexpr double kRemBound = 0x1.921fb54442d18p-1 * (1 + 0x1p-20);

void check_rem(dd x, bool is_double, worst& w) {
  dd r;
  int k = is_double ? rem_pio2(x.hi, r) : rem_pio2(x, r);
  mp exact;
  ASSERT_TRUE(exact_remainder(x, k, exact.v)) << std::hexfloat << x.hi << " + " << x.lo << " k=" << k;
  EXPECT_LE(std::fabs(r.hi), kRemBound) << std::hexfloat << x.hi;
  w.update(ratio(r, exact.v, 0x1p-100, is_double ? 0.0 : 0x1p-160), x);
}

// Binary32 values closest to a multiple of pi/2 (the closest of all, at
// 2^-29.2, first), from tools/elementary/pio2_worst_cases.cpp, and the
// nearest ones to pi/2, pi, 3pi/2, 2pi.
const float kFloatNearPio2[] = {
    0x1.f37c8ap+95f, 0x1.47d0fep+34f, 0x1.f9cbe2p+7f, 0x1.32ede2p+85f, 0x1.628d4cp+40f, 0x1.13093p+76f,
    0x1.b08c4ap+111f, 0x1.921fb6p+0f, 0x1.921fb6p+1f, 0x1.2d97c8p+2f, 0x1.921fb6p+2f,
};

std::vector<double> reduction_edges() {
  std::vector<double> v = {0x1.921fb54442d18p-1, 0x1.921fb54442d19p-1, 0x1.921fb54442d17p-1,
                           0x1.921fb54442d18p+0, 0x1p20, 0x1.fffffffffffffp19, 0x1.fffffep127, 0x1p127,
                           0x1.fffffffffffffp129, 0x1.6a09e667f3bcdp+27, 0x1p-1074, 0x1p-30};
  // Doubles nearest to k pi/2 for many k (Cody-Waite's fallback region).
  mp t, pio2;
  mpfr_const_pi(pio2.v, MPFR_RNDN);
  mpfr_div_2ui(pio2.v, pio2.v, 1, MPFR_RNDN);
  for (long k : {1L, 2L, 3L, 4L, 5L, 7L, 10L, 100L, 355L, 710L, 1000L, 65536L, 667544L, 667545L, 1L << 30, 1L << 40,
                 6381956970095103L}) {
    mpfr_mul_si(t.v, pio2.v, k, MPFR_RNDN);
    double d = mpfr_get_d(t.v, MPFR_RNDN);
    v.push_back(d);
    v.push_back(std::nextafter(d, 0.0));
    v.push_back(std::nextafter(d, INFINITY));
  }
  for (float f : kFloatNearPio2) v.push_back(f);
  return v;
}

TEST(RemPio2, DoubleRelativeErrorBelowBound) {
  worst w{"rem_pio2(double)"};
  for (double x : reduction_edges()) {
    check_rem(dd(x), true, w);
    check_rem(dd(-x), true, w);
  }
  for (int i = 0; i < 20000; ++i) check_rem(dd(log_uniform(-2, 130, true)), true, w);
  for (int i = 0; i < 2000; ++i) check_rem(dd(log_uniform(-1074, -2, true)), true, w);
  for (int i = 0; i < 2000; ++i) check_rem(dd(log_uniform(130, 1023.99, true)), true, w);  // beyond the promise
  check_rem(dd(0x1.fffffffffffffp+1023), true, w);
  check_rem(dd(0x1.6ac5b262ca1ffp+849), true, w);  // 6381956970095103 2^797: 2^-60.9 from k pi/2
  EXPECT_LT(w.ratio, 1.0);
}

TEST(RemPio2, FloatArgumentsUpToTheLargestBinary32) {
  worst w{"rem_pio2(binary32)"};
  std::uniform_int_distribution<std::uint32_t> bits(0x3f000000, 0x7f7fffff);  // 0.5 .. 0x1.fffffep127
  for (int i = 0; i < 20000; ++i) {
    float f = float_from_bits(bits(rng()));
    check_rem(dd(f), true, w);
  }
  EXPECT_LT(w.ratio, 1.0);
}

TEST(RemPio2, DoubleDoubleErrorBelowBound) {
  worst w{"rem_pio2(dd)"};
  for (int i = 0; i < 20000; ++i) {
    double hi = log_uniform(-2, 130, true);
    check_rem({hi, low_word(hi)}, false, w);
  }
  // Double-doubles nearest to k pi/2: the remainder is far below 2^-100 and
  // only the absolute term of the bound is left.
  mp t, pio2;
  mpfr_const_pi(pio2.v, MPFR_RNDN);
  mpfr_div_2ui(pio2.v, pio2.v, 1, MPFR_RNDN);
  for (long k : {1L, 3L, 1000L, 667544L, 1L << 40, 6381956970095103L}) {
    for (int sh : {0, 30, 60}) {
      mpfr_mul_si(t.v, pio2.v, k, MPFR_RNDN);
      mpfr_mul_2si(t.v, t.v, sh, MPFR_RNDN);
      double hi = mpfr_get_d(t.v, MPFR_RNDN);
      mpfr_sub_d(t.v, t.v, hi, MPFR_RNDN);
      double lo = mpfr_get_d(t.v, MPFR_RNDN);
      check_rem({hi, lo}, false, w);
      check_rem({-hi, -lo}, false, w);
      check_rem({hi, std::nextafter(lo, 0.0)}, false, w);
    }
  }
  EXPECT_LT(w.ratio, 1.0);
}

// ---- sin and cos -----------------------------------------------------------

void exact_sincos(dd x, mpfr_t s, mpfr_t c) {
  mp xm(x);
  mpfr_sin_cos(s, c, xm.v, MPFR_RNDN);
}

// The binary64 sin and cos bound of elementary.h: 1.63u.
constexpr double kSinCosDoubleBound = 1.63 * 0x1p-53;

// The dd and the double version on x (the double one on x.hi), against the
// bounds of elementary.h: dd relative `rel` plus `abs`; double
// kSinCosDoubleBound relative.
struct sincos_check {
  void (*fdd)(dd, dd&, dd&);
  void (*fd)(double, double&, double&);
  double rel, abs;
  worst ws, wc, vs, vc;
  void operator()(dd x) {
    mp s, c;
    dd sd, cd;
    fdd(x, sd, cd);
    exact_sincos(x, s.v, c.v);
    ws.update(ratio(sd, s.v, rel, abs), x);
    wc.update(ratio(cd, c.v, rel, abs), x);
    double sx, cx;
    fd(x.hi, sx, cx);
    exact_sincos(dd(x.hi), s.v, c.v);
    vs.update(ratio(dd(sx), s.v, kSinCosDoubleBound, 0.0), dd(x.hi));
    vc.update(ratio(dd(cx), c.v, kSinCosDoubleBound, 0.0), dd(x.hi));
  }
  void expect_below_bounds() const {
    for (const worst* w : {&ws, &wc, &vs, &vc}) EXPECT_LT(w->ratio, 1.0) << w->what;
  }
};

TEST(SinCos, ReducedArguments) {
  sincos_check one{sincos_reduced, sincos_reduced, 0x1p-100, 0.0, {"sincos_reduced(dd) sin"},
                   {"sincos_reduced(dd) cos"}, {"sincos_reduced(double) sin"}, {"sincos_reduced(double) cos"}};
  // The binary64 results of a double-double argument.
  worst ws{"sincos_reduced(dd->double) sin"}, wc{"sincos_reduced(dd->double) cos"};
  auto both = [&](dd r) {
    one(r);
    mp es, ec;
    exact_sincos(r, es.v, ec.v);
    double s, c;
    sincos_reduced(r, s, c);
    ws.update(ratio(dd(s), es.v, kSinCosDoubleBound, 0.0), r);
    wc.update(ratio(dd(c), ec.v, kSinCosDoubleBound, 0.0), r);
  };
  for (double r : {0.8, -0.8, 0x1.921fb54442d18p-1, 0x1p-30, 0x1p-1074, 0.0}) both(dd(r));
  for (int i = 0; i < 30000; ++i) {
    double hi = uniform(-0.8, 0.8);
    both({hi, low_word(hi)});
  }
  for (int i = 0; i < 3000; ++i) {
    double hi = log_uniform(-60, -1, true);
    both({hi, low_word(hi)});
  }
  one.expect_below_bounds();
  EXPECT_LT(ws.ratio, 1.0);
  EXPECT_LT(wc.ratio, 1.0);
}

TEST(SinCos, FullRange) {
  sincos_check one{sincos, sincos, 0x1p-99, 0x1p-159, {"sincos(dd) sin"}, {"sincos(dd) cos"},
                   {"sincos(double) sin"}, {"sincos(double) cos"}};
  for (double x : reduction_edges()) one(dd(x));
  for (int i = 0; i < 20000; ++i) {
    double hi = log_uniform(-3, 130, true);
    one({hi, low_word(hi)});
  }
  one.expect_below_bounds();
}

// ---- exp, log, log1p, atan -------------------------------------------------

using mpfr_fn = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// Checks the dd and the double version of one function on the arguments.
void check_fn(const char* name, dd (*fdd)(dd), double (*fd)(double), mpfr_fn exact_fn,
              const std::vector<dd>& args) {
  std::string n1 = std::string(name) + "(dd)", n2 = std::string(name) + "(double)";
  worst w1{n1.c_str()}, w2{n2.c_str()};
  mp e;
  for (dd x : args) {
    mp xm(x);
    exact_fn(e.v, xm.v, MPFR_RNDN);
    w1.update(ratio(fdd(x), e.v, 0x1p-100, 0.0), x);
    mpfr_set_d(xm.v, x.hi, MPFR_RNDN);
    exact_fn(e.v, xm.v, MPFR_RNDN);
    w2.update(ratio(dd(fd(x.hi)), e.v, 0x1p-51, 0.0), dd(x.hi));
  }
  EXPECT_LT(w1.ratio, 1.0) << name;
  EXPECT_LT(w2.ratio, 1.0) << name;
}

std::vector<dd> with_low_words(std::vector<double> his) {
  std::vector<dd> v;
  for (double h : his) v.push_back({h, low_word(h)});
  return v;
}

TEST(ExpLog, Exp) {
  // dd results need a normal low word: x >= -670.
  std::vector<double> x = {0.0, 0x1p-1074, -0x1p-60, 0x1.62e42fefa39efp-2, 0x1.62e42fefa39efp-1, 1.0, -1.0,
                           709.0, 0x1.62e42fefa39eep+9, -670.0};
  // Where k = round(x/ln 2) switches, x = (j + 1/2) ln 2.
  for (int j : {0, 1, 2, 10, 100, 1000, -1, -2, -100, -966}) {
    double b = (j + 0.5) * 0x1.62e42fefa39efp-1;
    for (double v : {std::nextafter(b, -1e9), b, std::nextafter(b, 1e9)}) x.push_back(v);
  }
  for (int i = 0; i < 20000; ++i) x.push_back(uniform(-670, 709.7));
  for (int i = 0; i < 3000; ++i) x.push_back(log_uniform(-60, 0, true));
  check_fn("exp", [](dd a) { return exp(a); }, [](double a) { return exp(a); }, mpfr_exp, with_low_words(x));
  // The double version down to the smallest normal result.
  worst w{"exp(double) near underflow"};
  mp e, xm;
  for (int i = 0; i < 3000; ++i) {
    double a = i == 0 ? -0x1.6232bdd7abcd2p+9 : uniform(-0x1.6232bdd7abcd2p+9, -670.0);  // exp(a) >= 2^-1022
    mpfr_set_d(xm.v, a, MPFR_RNDN);
    mpfr_exp(e.v, xm.v, MPFR_RNDN);
    w.update(ratio(dd(exp(a)), e.v, 0x1p-51, 0.0), dd(a));
  }
  EXPECT_LT(w.ratio, 1.0);
}

TEST(ExpLog, Log) {
  std::vector<double> x = {1.0, 0x1.0000000000001p0, 0x1.fffffffffffffp-1, 2.0, 0.5, 0x1.6a09e667f3bccp0,
                           0x1.6a09e667f3bcdp0, 0x1.6a09e667f3bcep0, 0x1p-1074, 0x1p-1022, 0x1.fffffffffffffp1023};
  for (int i = 0; i < 20000; ++i) x.push_back(log_uniform(-1074, 1024, false));
  for (int i = 0; i < 5000; ++i) x.push_back(1.0 + log_uniform(-52, -1, true));
  std::vector<dd> a = with_low_words(x);
  for (auto& v : a) if (v.hi < 0x1p-969) v.lo = 0.0;  // keep the low word normal... or zero
  check_fn("log", [](dd v) { return log(v); }, [](double v) { return log(v); }, mpfr_log, a);
}

TEST(ExpLog, Log1p) {
  std::vector<double> x = {0.0, 0x1p-1074, -0x1p-1074, -0x1.2bec333018867p-2, 0x1.a827999fcef32p-2,
                           -0x1.2bec333018868p-2, 0x1.a827999fcef33p-2, -0x1.fffffffffffffp-1, 0x1p1000};
  for (int i = 0; i < 10000; ++i) x.push_back(log_uniform(-80, 0, true));
  for (int i = 0; i < 5000; ++i) x.push_back(log_uniform(-1, 100, false));
  for (int i = 0; i < 2000; ++i) x.push_back(-1.0 + log_uniform(-52, -2, false));
  std::vector<dd> a = with_low_words(x);
  check_fn("log1p", [](dd v) { return log1p(v); }, [](double v) { return log1p(v); }, mpfr_log1p, a);
}

TEST(Atan, Atan) {
  std::vector<double> x = {0.0, 1.0, -1.0, 0x1p-1074, 0.0625, 0x1.fffffffffffffp-5, 0x1.0000000000001p-4,
                           0.1875, 0x1.7ffffffffffffp-3, 1e300, 0x1p1000, 0x1.fffffffffffffp1023};
  // Where the reduction switches: the eighths' midpoints (2k+1)/16, 1/12 (the
  // end of the direct polynomial), 2^-27, and their reciprocals.
  std::vector<double> switches = {0x1.5555555555555p-4, 0x1p-27};
  for (int k = 0; k < 8; ++k) switches.push_back((2 * k + 1) / 16.0);
  for (double b : switches) {
    for (double v : {std::nextafter(b, 0.0), b, std::nextafter(b, 1.0)}) {
      x.push_back(v);
      x.push_back(-v);
      x.push_back(1.0 / v);
    }
  }
  for (int i = 0; i < 20000; ++i) x.push_back(uniform(-1.2, 1.2));
  for (int i = 0; i < 10000; ++i) x.push_back(log_uniform(-80, 80, true));
  check_fn("atan", [](dd v) { return atan(v); }, [](double v) { return atan(v); }, mpfr_atan, with_low_words(x));
}

// ---- triple-double (the small orders' last method) --------------------------

// A triple-double exactly in MPFR (2400 bits hold any three words here).
void set_exact(mpfr_t m, const td& v) {
  mp c(dd(v.c));
  mpfr_set_d(m, v.a, MPFR_RNDN);
  mpfr_add_d(m, m, v.b, MPFR_RNDN);
  mpfr_add(m, m, c.v, MPFR_RNDN);
}
double ratio(const td& got, const mpfr_t exact, double rel, double abs) {
  mp d;
  set_exact(d.v, got);
  return ratio_of(d.v, exact, rel, abs);
}

// A random normalised triple around hi.
td random_td(double hi) {
  const double b = low_word(hi);
  return renorm(hi, b, low_word(b));
}

// td.h's bounds, in terms of the magnitudes M: add 2^-153 (M(x) + M(y)),
// mul 2^-151 M(x) M(y), division 2^-143 and square root 2^-144 relative;
// operands of either sign, across 2^-300 .. 2^300.
TEST(TripleDouble, ArithmeticWithinBounds) {
  worst add{"td add"}, mul{"td mul"}, div{"td div"}, root{"td sqrt"};
  for (int i = 0; i < 400; ++i) {
    const td x = random_td(log_uniform(-300, 300, true));
    // y sometimes close to -x, so that sums cancel.
    const td y = i % 4 == 0 ? random_td(-x.a * (1.0 + uniform(-0x1p-30, 0x1p-30)))
                            : random_td(log_uniform(-300, 300, true));
    mp ex, ey, t;
    set_exact(ex.v, x);
    set_exact(ey.v, y);
    const double mx = magnitude(x), my = magnitude(y);
    mpfr_add(t.v, ex.v, ey.v, MPFR_RNDN);
    add.update(ratio(x + y, t.v, 0.0, 0x1p-153 * (mx + my)), dd(x.a, x.b));
    mpfr_mul(t.v, ex.v, ey.v, MPFR_RNDN);
    mul.update(ratio(x * y, t.v, 0.0, 0x1p-151 * mx * my), dd(x.a, x.b));
    mpfr_div(t.v, ex.v, ey.v, MPFR_RNDN);
    div.update(ratio(x / y, t.v, 0x1p-143, 0.0), dd(x.a, x.b));
    const td ax = x.a < 0 ? -x : x;
    mpfr_abs(t.v, ex.v, MPFR_RNDN);
    mpfr_sqrt(t.v, t.v, MPFR_RNDN);
    root.update(ratio(sqrt(ax), t.v, 0x1p-144, 0.0), dd(x.a, x.b));
  }
  EXPECT_LE(add.ratio, 1.0);
  EXPECT_LE(mul.ratio, 1.0);
  EXPECT_LE(div.ratio, 1.0);
  EXPECT_LE(root.ratio, 1.0);
}

// rem_pio2(double, td&): within 2^-150.9 |r| + 2^-200.3 (checked against
// 0x1.12p-151 and 0x1.9p-201, just below them), at the binary32
// and binary64 arguments closest to multiples of pi/2 and at random ones.
TEST(TripleDouble, RemPio2WithinBound) {
  worst w{"rem_pio2(double, td)"};
  auto check = [&w](double x) {
    td r;
    const int k = rem_pio2(x, r);
    mp exact;
    ASSERT_TRUE(exact_remainder(dd(x), k, exact.v)) << std::hexfloat << x << " k=" << k;
    EXPECT_LE(std::fabs(r.a), kRemBound) << std::hexfloat << x;
    w.update(ratio(r, exact.v, 0x1.12p-151, 0x1.9p-201), dd(x));
  };
  for (double x : reduction_edges()) {
    check(x);
    check(-x);
  }
  for (int i = 0; i < 400; ++i) check(log_uniform(-2, 130, true));
  check(0x1.6ac5b262ca1ffp+849);
  EXPECT_LE(w.ratio, 1.0);
}

// sin and cos of |r| <= 0.8 given as a triple: 2^-143 relative each.
TEST(TripleDouble, SinCosWithinBound) {
  worst ws{"sincos_reduced(td) sin"}, wc{"sincos_reduced(td) cos"};
  std::vector<double> hs = {0.8, -0.8, 0x1.921fb54442d18p-1, 0x1p-30, -0x1p-60, 0x1p-200};
  for (int i = 0; i < 300; ++i) hs.push_back(uniform(-0.8, 0.8));
  for (int i = 0; i < 100; ++i) hs.push_back(log_uniform(-40, -1, true));
  for (double h : hs) {
    const td r = random_td(h);
    td s, c;
    sincos_reduced(r, s, c);
    mp er, es, ec;
    set_exact(er.v, r);
    mpfr_sin_cos(es.v, ec.v, er.v, MPFR_RNDN);
    ws.update(ratio(s, es.v, 0x1p-143, 0.0), dd(r.a, r.b));
    wc.update(ratio(c, ec.v, 0x1p-143, 0.0), dd(r.a, r.b));
  }
  EXPECT_LE(ws.ratio, 1.0);
  EXPECT_LE(wc.ratio, 1.0);
}

// The three-word constants of fp/constants.h within 2^-158 of their values.
TEST(TripleDouble, ConstantsWithinBound) {
  mp pi, t;
  mpfr_const_pi(pi.v, MPFR_RNDN);
  mpfr_div_2ui(t.v, pi.v, 1, MPFR_RNDN);
  EXPECT_LE(ratio(to_td(kPiOver2Td), t.v, 0x1p-158, 0.0), 1.0);
  mpfr_ui_div(t.v, 1, pi.v, MPFR_RNDN);
  EXPECT_LE(ratio(to_td(kInvPiTd), t.v, 0x1p-158, 0.0), 1.0);
  mpfr_ui_div(t.v, 2, pi.v, MPFR_RNDN);
  EXPECT_LE(ratio(to_td(kTwoOverPiTd), t.v, 0x1p-158, 0.0), 1.0);
  mpfr_const_euler(t.v, MPFR_RNDN);
  EXPECT_LE(ratio(to_td(kEulerGammaTd), t.v, 0x1p-158, 0.0), 1.0);
  mpfr_const_log2(t.v, MPFR_RNDN);
  EXPECT_LE(ratio(to_td(kLn2Split), t.v, 0x1p-156, 0.0), 1.0);
}

}  // namespace
}  // namespace besself::detail
