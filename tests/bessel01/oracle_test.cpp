// SPDX-License-Identifier: MIT
// bessel01_fast (and bessel01_j_fast, checked equal) against GNU MPFR (mpfr_j0, mpfr_j1, mpfr_y0, mpfr_y1 at 200
// bits): |exact - v| <= err for every function at random binary32 x over
// (0, 32), at both sides of every piece boundary, and at the binary32
// values next to every zero in the range; and err small enough to be
// useful, each limit about a bit above what the bounds reach (so that a
// regression in a bound shows):
//   - in the envelope M = sqrt(J^2 + Y^2) of the same order: err/M below
//     2^-50 from 1/2 on and 2^-49 below (where Y_0's bound carries the
//     library log's 2^-51);
//   - relative to the value next to the zeros, err/|exact| below 2^-50:
//     the pieces centred at a zero keep the error relative there.
// The summary printed per region gives the largest observed/err and the
// largest err/M.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "bessel/bessel01.h"

namespace besself::detail {
namespace {

constexpr mpfr_prec_t kPrec = 200;
const char* const kNames[4] = {"J0", "J1", "Y0", "Y1"};

struct exact4 {
  mpfr_t v[4];
  exact4() {
    for (auto& t : v) mpfr_init2(t, kPrec);
  }
  ~exact4() {
    for (auto& t : v) mpfr_clear(t);
  }
};

void reference(float x, exact4& e) {
  mpfr_t xm;
  mpfr_init2(xm, 24);
  mpfr_set_flt(xm, x, MPFR_RNDN);
  mpfr_j0(e.v[0], xm, MPFR_RNDN);
  mpfr_j1(e.v[1], xm, MPFR_RNDN);
  mpfr_y0(e.v[2], xm, MPFR_RNDN);
  mpfr_y1(e.v[3], xm, MPFR_RNDN);
  mpfr_clear(xm);
}

struct stats {
  stats(const char* n, double env, double rel = 0) : name(n), env_limit(env), rel_limit(rel) {}
  const char* name;
  int samples = 0;
  double ratio = 0;           // max |exact - v| / err
  double env_q = -1e9;        // max log2(err / M)
  double rel_q = -1e9;        // max log2(err / |exact|)
  double env_limit, rel_limit;
};

// |exact - v| / err for one function, with the 200-bit value's own error
// (2^-199 relative) added to the difference.
double ratio_of(const mpfr_t exact, const bounded<double>& a) {
  mpfr_t d;
  mpfr_init2(d, kPrec + 64);
  mpfr_sub_d(d, exact, a.v, MPFR_RNDA);
  mpfr_abs(d, d, MPFR_RNDU);
  mpfr_t slack;
  mpfr_init2(slack, 64);
  mpfr_abs(slack, exact, MPFR_RNDU);
  mpfr_mul_2si(slack, slack, -199, MPFR_RNDU);
  mpfr_add(d, d, slack, MPFR_RNDU);
  double r = mpfr_get_d(d, MPFR_RNDU) / a.err;
  mpfr_clear(d);
  mpfr_clear(slack);
  return r;
}

void check(float x, stats& st) {
  ASSERT_GT(x, 0.0f);
  ASSERT_LT(x, kBessel01MaxX);
  exact4 e;
  reference(x, e);
  const bessel01 r = bessel01_fast(x);
  const bounded<double>* got[4] = {&r.j0, &r.j1, &r.y0, &r.y1};
  // The J-only entry gives the same values and bounds, bit for bit.
  const bessel01_j rj = bessel01_j_fast(x);
  EXPECT_TRUE(std::bit_cast<std::uint64_t>(rj.j0.v) == std::bit_cast<std::uint64_t>(r.j0.v) &&
              std::bit_cast<std::uint64_t>(rj.j0.err) == std::bit_cast<std::uint64_t>(r.j0.err) &&
              std::bit_cast<std::uint64_t>(rj.j1.v) == std::bit_cast<std::uint64_t>(r.j1.v) &&
              std::bit_cast<std::uint64_t>(rj.j1.err) == std::bit_cast<std::uint64_t>(r.j1.err))
      << "x = " << std::hexfloat << x;
  // So does each function alone from 1/2 on.
  if (x >= 0.5f) {
    for (int f = 0; f < 4; ++f) {
      const bounded<double> one = bessel01_one(f, x);
      EXPECT_TRUE(std::bit_cast<std::uint64_t>(one.v) == std::bit_cast<std::uint64_t>(got[f]->v) &&
                  std::bit_cast<std::uint64_t>(one.err) == std::bit_cast<std::uint64_t>(got[f]->err))
          << kNames[f] << " alone, x = " << std::hexfloat << x;
    }
  }
  ++st.samples;
  for (int f = 0; f < 4; ++f) {
    const bounded<double>& a = *got[f];
    const double ratio = ratio_of(e.v[f], a);
    EXPECT_LT(ratio, 1.0) << kNames[f] << " x = " << std::hexfloat << x << " v = " << a.v << " err = " << a.err
                          << " exact = " << mpfr_get_d(e.v[f], MPFR_RNDN);
    st.ratio = std::fmax(st.ratio, ratio);
    const double jv = mpfr_get_d(e.v[f & 1], MPFR_RNDN), yv = mpfr_get_d(e.v[2 + (f & 1)], MPFR_RNDN);
    const double m = std::hypot(jv, yv);
    const double q = std::log2(a.err / m);
    st.env_q = std::fmax(st.env_q, q);
    EXPECT_LT(q, st.env_limit) << kNames[f] << " x = " << std::hexfloat << x << " err = " << a.err;
  }
}

// Relative quality next to a zero of function f.
void check_zero(float x, int f, stats& st) {
  check(x, st);
  exact4 e;
  reference(x, e);
  const bessel01 r = bessel01_fast(x);
  const bounded<double>* got[4] = {&r.j0, &r.j1, &r.y0, &r.y1};
  const double q = std::log2(got[f]->err / std::fabs(mpfr_get_d(e.v[f], MPFR_RNDN)));
  st.rel_q = std::fmax(st.rel_q, q);
  EXPECT_LT(q, st.rel_limit) << kNames[f] << " next to a zero, x = " << std::hexfloat << x;
}

void report(const stats& st) {
  std::printf("%-28s samples %6d  max observed/err %.3f  max log2(err/M) %.2f", st.name, st.samples, st.ratio,
              st.env_q);
  if (st.rel_q > -1e8) std::printf("  max log2(err/|f|) %.2f", st.rel_q);
  std::printf("\n");
}

float from_bits(std::uint32_t b) { return std::bit_cast<float>(b); }
std::uint32_t bits_of(float f) { return std::bit_cast<std::uint32_t>(f); }

TEST(Bessel01, RandomSmallX) {
  stats st("random x < 1/2 (bit-uniform)", -49.0);
  std::mt19937 gen(12345);
  std::uniform_int_distribution<std::uint32_t> dist(1, bits_of(0.5f) - 1);
  for (int i = 0; i < 4000; ++i) check(from_bits(dist(gen)), st);
  for (std::uint32_t b : {1u, 2u, 3u, 0x007fffffu, 0x00800000u, bits_of(0.5f) - 1}) check(from_bits(b), st);
  report(st);
}

TEST(Bessel01, RandomTable) {
  stats st("random x in [1/2, 32)", -50.0);
  std::mt19937 gen(6789);
  std::uniform_real_distribution<double> dist(0.5, 32.0);
  for (int i = 0; i < 12000; ++i) {
    float x = static_cast<float>(dist(gen));
    if (x >= 32.0f) continue;
    check(x, st);
  }
  report(st);
}

// Both sides of every boundary between pieces, three binary32 values each.
TEST(Bessel01, PieceBoundaries) {
  stats st("piece boundaries", -49.0);
  std::vector<float> ends;
  for (int e = -1; e <= 1; ++e)
    for (int j = 0; j < 8; ++j) ends.push_back(std::ldexp(1.0f + j / 8.0f, e));
  for (float a = 4.0f; a <= 32.0f; a += 0.5f) ends.push_back(a);
  for (float a : ends)
    for (int k = -3; k <= 2; ++k) {
      float x = from_bits(bits_of(a) + k);
      if (x < kBessel01MaxX) check(x, st);
    }
  report(st);
}

int sign_at(int f, float x) {
  exact4 e;
  reference(x, e);
  return mpfr_sgn(e.v[f]);
}

// The binary32 values around every zero in (1/2, 32): located by a scan
// (zeros are more than 2 apart) and bisection over binary32 values.
TEST(Bessel01, NextToZeros) {
  stats st("next to zeros", -50.0, -50.0);
  int zeros = 0;
  for (int f = 0; f < 4; ++f) {
    float a = 0.5f;
    int sa = sign_at(f, a);
    for (float b = 0.5f + 0.125f; b < 32.0f; b += 0.125f) {
      int sb = sign_at(f, b);
      if (sa * sb < 0) {
        std::uint32_t lo = bits_of(a), hi = bits_of(b);
        while (hi - lo > 1) {
          std::uint32_t mid = lo + (hi - lo) / 2;
          if (sign_at(f, from_bits(mid)) == sa) lo = mid;
          else hi = mid;
        }
        ++zeros;
        for (int k = -4; k <= 4; ++k) check_zero(from_bits((k <= 0 ? lo : hi) + k - (k > 0 ? 1 : 0)), f, st);
      }
      a = b;
      sa = sb;
    }
  }
  // Below 32: ten zeros of J_0, nine of J_1 (the tenth is 32.19), ten of
  // Y_0 (from 0.894), ten of Y_1 (DLMF 10.21, Table 10.22.2 and beyond).
  EXPECT_EQ(zeros, 39);
  report(st);
}

}  // namespace
}  // namespace besself::detail
