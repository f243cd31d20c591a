// SPDX-License-Identifier: MIT
// The oracle checked by identities it does not use itself: Wronskian and
// recurrence at high precision, the symmetries through its rounding,
// power series summed here independently, agreement of its three methods,
// and the rounding glue at the subnormal and overflow thresholds.
#include <gtest/gtest.h>

#include <arb.h>

#include <cfenv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "mpfr_number.h"
#include "oracle.h"
#include "stored_zeros.h"

using namespace besself::oracle;

namespace {

struct mp : besself::testing::mpfr_number {
  explicit mp(long prec = 160) : mpfr_number(prec) {}
};

std::string show(const mpfr_t v) {
  char buf[128];
  mpfr_snprintf(buf, sizeof buf, "%.30Rg", v);
  return buf;
}

// log2 |a - b| - log2 scale, i.e. the relative size of the residual.
double residual_bits(const mpfr_t a, const mpfr_t b, const mpfr_t scale) {
  mp d(200);
  mpfr_sub(d, a, b, MPFR_RNDN);
  if (mpfr_zero_p(d)) return -1e9;
  mpfr_abs(d, d, MPFR_RNDN);
  mpfr_div(d, d, scale, MPFR_RNDN);
  return mpfr_get_d(d, MPFR_RNDN) == 0 ? -1e9 : std::log2(mpfr_get_d(d, MPFR_RNDN));
}

void bessel(char fn, long n, double x, mpfr_t out) {
  mp xm(64);
  mpfr_set_d(xm, x, MPFR_RNDN);
  oracle_bessel(fn, n, xm, out);
}

struct order_arg {
  long n;
  double x;
};

// Orders and arguments over every method: MPFR (n <= 50, or J with small
// x), Arb (n <= 1000), the contour integrals (larger n), on both sides of
// the turning point.
const order_arg kPoints[] = {
    {0, 0.75},      {0, 2.5},       {1, 7.0},          {5, 0.01},          {5, 30.0},
    {40, 39.5},     {40, 1e5},      {60, 30.0},        {60, 61.0},         {200, 150.0},
    {200, 213.0},   {999, 1020.0},  {1500, 1400.0},    {1500, 1502.0},     {1500, 3000.0},
    {100000, 99990.0}, {100000, 100100.0}, {10000000, 10000200.0}, {2147483646, 2147484160.0},
    {2147483646, 2147480064.0},
};

}  // namespace

// J_{n+1} Y_n - J_n Y_{n+1} = 2/(pi x) (DLMF 10.5.2), residual relative to
// the larger product (the two products cancel where Y is huge).
TEST(OracleIdentities, Wronskian) {
  for (const auto& p : kPoints) {
    mp j0, j1, y0, y1, lhs(200), t(200), rhs(200), scale(200);
    bessel('j', p.n, p.x, j0);
    bessel('j', p.n + 1, p.x, j1);
    bessel('y', p.n, p.x, y0);
    bessel('y', p.n + 1, p.x, y1);
    mpfr_mul(lhs, j1, y0, MPFR_RNDN);
    mpfr_mul(t, j0, y1, MPFR_RNDN);
    mpfr_abs(scale, lhs, MPFR_RNDN);
    mpfr_sub(lhs, lhs, t, MPFR_RNDN);
    mpfr_abs(t, t, MPFR_RNDN);
    mpfr_max(scale, scale, t, MPFR_RNDN);
    mpfr_const_pi(rhs, MPFR_RNDN);
    mpfr_mul_d(rhs, rhs, p.x, MPFR_RNDN);
    mpfr_ui_div(rhs, 2, rhs, MPFR_RNDN);
    EXPECT_LT(residual_bits(lhs, rhs, scale), -150)
        << "n=" << p.n << " x=" << p.x << " lhs=" << show(lhs) << " 2/(pi x)=" << show(rhs);
  }
}

// C_{n-1} + C_{n+1} = (2n/x) C_n for C = J, Y (DLMF 10.6.1), residual
// relative to the larger of the two outer terms.
TEST(OracleIdentities, ThreeTermRecurrence) {
  for (const auto& p : kPoints) {
    if (p.n == 0) continue;
    for (char fn : {'j', 'y'}) {
      mp a, b, c, lhs(200), rhs(200), scale(200), t(200);
      bessel(fn, p.n - 1, p.x, a);
      bessel(fn, p.n, p.x, b);
      bessel(fn, p.n + 1, p.x, c);
      mpfr_add(lhs, a, c, MPFR_RNDN);
      mpfr_set_d(rhs, 2.0 * static_cast<double>(p.n), MPFR_RNDN);
      mpfr_div_d(rhs, rhs, p.x, MPFR_RNDN);
      mpfr_mul(rhs, rhs, b, MPFR_RNDN);
      mpfr_abs(scale, a, MPFR_RNDN);
      mpfr_abs(t, c, MPFR_RNDN);
      mpfr_max(scale, scale, t, MPFR_RNDN);
      EXPECT_LT(residual_bits(lhs, rhs, scale), -150)
          << fn << " n=" << p.n << " x=" << p.x << " sum=" << show(lhs) << " (2n/x)C_n=" << show(rhs);
    }
  }
}

// J_{-n} = (-1)^n J_n, J_n(-x) = (-1)^n J_n(x), Y_{-n} = (-1)^n Y_n, through
// the binary32 rounding: negation mirrors the directed modes.
TEST(OracleIdentities, SymmetriesThroughRounding) {
  const int modes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
  auto mirror = [](int m) { return m == FE_UPWARD ? FE_DOWNWARD : (m == FE_DOWNWARD ? FE_UPWARD : m); };
  const order_arg pts[] = {{1, 2.5}, {2, 2.5}, {7, 0x1p-20}, {33, 40.0}, {77, 80.0}, {501, 600.0}, {3001, 3000.0}};
  for (const auto& p : pts)
    for (int m : modes) {
      const int n = static_cast<int>(p.n);
      const float x = static_cast<float>(p.x);
      const bool odd = n & 1;
      const int m2 = odd ? mirror(m) : m;
      const float s = odd ? -1.0f : 1.0f;
      EXPECT_EQ(oracle_jnf(-n, x, m), s * oracle_jnf(n, x, m2)) << "J_-n n=" << n << " x=" << p.x << " mode " << m;
      EXPECT_EQ(oracle_jnf(n, -x, m), s * oracle_jnf(n, x, m2)) << "J(-x) n=" << n << " x=" << p.x;
      EXPECT_EQ(oracle_ynf(-n, x, m), s * oracle_ynf(n, x, m2)) << "Y_-n n=" << n << " x=" << p.x;
    }
}

namespace {

// J_n(z) = (z/2)^n sum_k (-z^2/4)^k / (k! (n+k)!) (DLMF 10.2.2), summed at
// 300 bits: no cancellation for z^2/4 < n + 1, and affordable for small z.
void series_j(long n, double z, mpfr_t out) {
  mp q(300), term(300), sum(300), t(300);
  mpfr_set_d(q, z, MPFR_RNDN);
  mpfr_sqr(q, q, MPFR_RNDN);
  mpfr_div_2ui(q, q, 2, MPFR_RNDN);
  mpfr_neg(q, q, MPFR_RNDN);  // -z^2/4
  mpfr_fac_ui(t, n, MPFR_RNDN);
  mpfr_ui_div(term, 1, t, MPFR_RNDN);  // 1/n!
  mpfr_set(sum, term, MPFR_RNDN);
  for (long k = 1; k < 400; ++k) {
    mpfr_mul(term, term, q, MPFR_RNDN);
    mpfr_div_ui(term, term, k * (n + k), MPFR_RNDN);
    mpfr_add(sum, sum, term, MPFR_RNDN);
  }
  mpfr_set_d(t, z / 2, MPFR_RNDN);
  mpfr_pow_ui(t, t, n, MPFR_RNDN);
  mpfr_mul(out, sum, t, MPFR_RNDN);
}

// Y_n(z) by DLMF 10.8.1, with psi(m + 1) = -gamma + H_m (10.8.2 for n = 0).
void series_y(long n, double z, mpfr_t out) {
  const long p = 400;
  mp h(p), q(p), term(p), sum(p), t(p), u(p), gam(p), res(p), j_n(p);
  mpfr_set_d(h, z / 2, MPFR_RNDN);
  mpfr_sqr(q, h, MPFR_RNDN);  // z^2/4
  // Finite sum: sum_{k<n} (n-k-1)!/k! (z^2/4)^k.
  mpfr_set_ui(sum, 0, MPFR_RNDN);
  for (long k = 0; k < n; ++k) {
    mpfr_fac_ui(t, n - k - 1, MPFR_RNDN);
    mpfr_fac_ui(u, k, MPFR_RNDN);
    mpfr_div(t, t, u, MPFR_RNDN);
    mpfr_pow_ui(u, q, k, MPFR_RNDN);
    mpfr_mul(t, t, u, MPFR_RNDN);
    mpfr_add(sum, sum, t, MPFR_RNDN);
  }
  mpfr_pow_si(t, h, -n, MPFR_RNDN);
  mpfr_mul(res, sum, t, MPFR_RNDN);
  mpfr_neg(res, res, MPFR_RNDN);  // -(z/2)^-n * finite sum
  // (2/pi)... collected below; second term 2 ln(z/2) J_n(z).
  series_j(n, z, j_n);
  mpfr_log(t, h, MPFR_RNDN);
  mpfr_mul(t, t, j_n, MPFR_RNDN);
  mpfr_mul_2ui(t, t, 1, MPFR_RNDN);
  mpfr_add(res, res, t, MPFR_RNDN);
  // Third: -(z/2)^n sum_k (psi(k+1) + psi(n+k+1)) (-z^2/4)^k / (k!(n+k)!).
  mpfr_const_euler(gam, MPFR_RNDN);
  mp hk(p), hnk(p);  // harmonic numbers H_k, H_{n+k}
  mpfr_set_ui(hk, 0, MPFR_RNDN);
  mpfr_set_ui(hnk, 0, MPFR_RNDN);
  for (long i = 1; i <= n; ++i) {
    mpfr_set_ui(t, 1, MPFR_RNDN);
    mpfr_div_ui(t, t, i, MPFR_RNDN);
    mpfr_add(hnk, hnk, t, MPFR_RNDN);
  }
  mpfr_fac_ui(t, n, MPFR_RNDN);
  mpfr_ui_div(term, 1, t, MPFR_RNDN);  // 1/(0! n!)
  mpfr_set_ui(sum, 0, MPFR_RNDN);
  for (long k = 0; k < 400; ++k) {
    if (k > 0) {
      mpfr_mul(term, term, q, MPFR_RNDN);
      mpfr_neg(term, term, MPFR_RNDN);
      mpfr_div_ui(term, term, k * (n + k), MPFR_RNDN);
      mpfr_set_ui(t, 1, MPFR_RNDN);
      mpfr_div_ui(t, t, k, MPFR_RNDN);
      mpfr_add(hk, hk, t, MPFR_RNDN);
      mpfr_set_ui(t, 1, MPFR_RNDN);
      mpfr_div_ui(t, t, n + k, MPFR_RNDN);
      mpfr_add(hnk, hnk, t, MPFR_RNDN);
    }
    mpfr_add(t, hk, hnk, MPFR_RNDN);
    mpfr_mul_2ui(u, gam, 1, MPFR_RNDN);
    mpfr_sub(t, t, u, MPFR_RNDN);  // psi(k+1) + psi(n+k+1)
    mpfr_mul(t, t, term, MPFR_RNDN);
    mpfr_add(sum, sum, t, MPFR_RNDN);
  }
  mpfr_pow_ui(t, h, n, MPFR_RNDN);
  mpfr_mul(sum, sum, t, MPFR_RNDN);
  mpfr_sub(res, res, sum, MPFR_RNDN);
  mpfr_const_pi(t, MPFR_RNDN);
  mpfr_div(out, res, t, MPFR_RNDN);
}

}  // namespace

TEST(OracleIdentities, PowerSeriesSpotValues) {
  struct c {
    char fn;
    long n;
    double x;
  };
  const c cases[] = {{'j', 0, 0.5},   {'j', 0, 3.0},    {'j', 1, 1e-3},    {'j', 2, 1.5},     {'j', 5, 4.0},
                     {'j', 12, 2.0},  {'j', 40, 9.0},   {'j', 60, 3.0},    {'j', 60, 12.0},   {'j', 300, 20.0},
                     {'j', 700, 30.0}, {'j', 3000, 50.0}, {'j', 3000, 100.0}, {'j', 20000, 120.0}, {'y', 0, 0.5},
                     {'y', 0, 2.0},   {'y', 1, 0.75},   {'y', 2, 1.5},     {'y', 5, 3.0},     {'y', 12, 2.0},
                     {'y', 40, 9.0},  {'y', 60, 12.0},  {'y', 300, 20.0}};
  for (const auto& k : cases) {
    mp a(160), b(400), scale(400);
    bessel(k.fn, k.n, k.x, a);
    if (k.fn == 'j')
      series_j(k.n, k.x, b);
    else
      series_y(k.n, k.x, b);
    mpfr_abs(scale, b, MPFR_RNDN);
    EXPECT_LT(residual_bits(a, b, scale), -150)
        << k.fn << " n=" << k.n << " x=" << k.x << " oracle " << show(a) << " series " << show(b);
  }
}

// The three methods must agree wherever more than one applies: their balls
// overlap and are narrow.
TEST(OracleIdentities, MethodsAgree) {
  struct c {
    long n;
    double x;
    method a, b;
  };
  const c cases[] = {
      {0, 2.5, method::mpfr, method::integral},      {7, 12.0, method::mpfr, method::integral},
      {30, 29.0, method::mpfr, method::arb},         {30, 33.0, method::mpfr, method::integral},
      {45, 1e4, method::mpfr, method::integral},     {120, 100.0, method::arb, method::integral},
      {400, 401.0, method::arb, method::integral},   {900, 3000.0, method::arb, method::integral},
      {1000, 950.0, method::arb, method::integral},  {70, 0.5, method::mpfr, method::integral},
  };
  for (const auto& k : cases)
    for (char fn : {'j', 'y'}) {
      mp x(64), lo1(200), hi1(200), lo2(200), hi2(200), w(200);
      mpfr_set_d(x, k.x, MPFR_RNDN);
      enclose(fn, k.n, x, 160, lo1, hi1, k.a);
      enclose(fn, k.n, x, 160, lo2, hi2, k.b);
      const std::string where = std::string(1, fn) + " n=" + std::to_string(k.n) + " x=" + std::to_string(k.x);
      EXPECT_TRUE(mpfr_lessequal_p(lo1, hi2) && mpfr_lessequal_p(lo2, hi1))
          << where << " [" << show(lo1) << ", " << show(hi1) << "] vs [" << show(lo2) << ", " << show(hi2) << "]";
      mpfr_sub(w, hi2, lo2, MPFR_RNDU);
      mpfr_abs(x, lo2, MPFR_RNDN);
      EXPECT_LT(residual_bits(hi2, lo2, x), -100) << where << " ball too wide";
    }
}

// Rounding at the edges of the binary32 range, from facts about the
// functions: J_1(x) = x/2 - x^3/16 + ... lies just below x/2; Y_1(x) is
// about -2/(pi x); for a huge order and tiny x, J is a tiny positive number
// and Y a huge negative one.
TEST(OracleIdentities, RoundingAtRangeEdges) {
  const float tiny = 0x1p-149f;
  struct c {
    char fn;
    int n;
    float x;
    int mode;
    float expected;
  };
  const c cases[] = {
      // x/2 = 2^-150 exactly, J_1 just below: to nearest gives 0, not 2^-149.
      {'j', 1, tiny, FE_TONEAREST, 0.0f},
      {'j', 1, tiny, FE_UPWARD, tiny},
      {'j', 1, tiny, FE_DOWNWARD, 0.0f},
      {'j', 1, -tiny, FE_DOWNWARD, -tiny},
      {'j', 1, -tiny, FE_TONEAREST, -0.0f},
      // x/2 = 1.5 * 2^-149, a midpoint; just below it rounds down.
      {'j', 1, 3 * tiny, FE_TONEAREST, tiny},
      {'j', 1, 3 * tiny, FE_UPWARD, 2 * tiny},
      // x/2 = 2^-126 (the smallest normal) from below.
      {'j', 1, 0x1p-125f, FE_TONEAREST, 0x1p-126f},
      {'j', 1, 0x1p-125f, FE_DOWNWARD, 0x1.fffffcp-127f},
      // Y_1(2^-130) ~ -2^131/pi < -FLT_MAX.
      {'y', 1, 0x1p-130f, FE_TONEAREST, -INFINITY},
      {'y', 1, 0x1p-130f, FE_TOWARDZERO, -FLT_MAX},
      {'y', 1, 0x1p-130f, FE_UPWARD, -FLT_MAX},
      {'y', -1, 0x1p-130f, FE_DOWNWARD, FLT_MAX},
      {'y', -1, 0x1p-130f, FE_UPWARD, INFINITY},
      // Far outside MPFR's own exponent range.
      {'j', INT_MAX, 1e-30f, FE_TONEAREST, 0.0f},
      {'j', INT_MAX, 1e-30f, FE_UPWARD, tiny},
      {'j', INT_MAX, -1e-30f, FE_UPWARD, -0.0f},
      {'y', INT_MAX, 1e-30f, FE_TONEAREST, -INFINITY},
      {'y', INT_MAX, 1e-30f, FE_TOWARDZERO, -FLT_MAX},
      {'y', INT_MIN, 2e9f, FE_DOWNWARD, -INFINITY},
  };
  for (const auto& k : cases) {
    const float got = k.fn == 'j' ? oracle_jnf(k.n, k.x, k.mode) : oracle_ynf(k.n, k.x, k.mode);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(k.expected))
        << k.fn << " n=" << k.n << " x=" << k.x << " mode " << k.mode << " got " << got;
  }
}

TEST(OracleIdentities, SpecialValues) {
  for (int m : {FE_TONEAREST, FE_UPWARD}) {
    EXPECT_EQ(oracle_jnf(0, 0.0f, m), 1.0f);
    EXPECT_TRUE(std::signbit(oracle_jnf(3, -0.0f, m)));
    EXPECT_FALSE(std::signbit(oracle_jnf(-3, -0.0f, m)));
    EXPECT_TRUE(std::signbit(oracle_jnf(-3, 0.0f, m)));
    EXPECT_FALSE(std::signbit(oracle_jnf(4, -0.0f, m)));
    EXPECT_EQ(oracle_ynf(2, 0.0f, m), -INFINITY);
    EXPECT_EQ(oracle_ynf(-3, -0.0f, m), INFINITY);
    EXPECT_EQ(oracle_ynf(-4, 0.0f, m), -INFINITY);
    EXPECT_TRUE(std::isnan(oracle_ynf(1, -1.0f, m)));
    EXPECT_TRUE(std::isnan(oracle_ynf(1, -INFINITY, m)));
    EXPECT_TRUE(std::isnan(oracle_jnf(1, NAN, m)));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(oracle_jnf(5, -INFINITY, m)), 0u);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(oracle_ynf(5, INFINITY, m)), 0u);
  }
}

// The zeros stored by gen_table (tests/data/zeros.txt) are zeros: the
// function changes sign between the binary32 values on either side (every
// seventh zero of the small orders, every zero of the large ones).
TEST(OracleIdentities, StoredZerosBracketSignChanges) {
  long bad = 0, k = 0, checked = 0;
  for (const auto& z : besself::testing::read_zeros(BESSELF_DATA_DIR "/zeros.txt", &bad)) {
    if (z.n <= 40 && k++ % 7 != 0) continue;
    const auto [lo, hi] = besself::testing::neighbours(z.z);
    const int ni = static_cast<int>(z.n);
    const float a = z.fn == 'j' ? oracle_jnf(ni, lo, FE_TONEAREST) : oracle_ynf(ni, lo, FE_TONEAREST);
    const float b = z.fn == 'j' ? oracle_jnf(ni, hi, FE_TONEAREST) : oracle_ynf(ni, hi, FE_TONEAREST);
    EXPECT_TRUE((a < 0 && b > 0) || (a > 0 && b < 0))
        << z.fn << z.n << " zero " << z.m << ": " << a << " at " << lo << ", " << b << " at " << hi;
    ++checked;
  }
  EXPECT_EQ(bad, 0);
  EXPECT_GT(checked, 2000);
}

TEST(OracleIdentities, UlpDistance) {
  EXPECT_EQ(ulp_distance(1.0f, 1.0f), 0);
  EXPECT_EQ(ulp_distance(0.0f, -0.0f), 0);
  EXPECT_EQ(ulp_distance(1.0f, std::nextafter(1.0f, 2.0f)), 1);
  EXPECT_EQ(ulp_distance(-0x1p-149f, 0x1p-149f), 2);
  EXPECT_EQ(ulp_distance(FLT_MAX, INFINITY), 1);
  EXPECT_EQ(ulp_distance(NAN, NAN), 0);
  EXPECT_GT(ulp_distance(NAN, 0.0f), 1000000000);
}
