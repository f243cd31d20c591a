// SPDX-License-Identifier: MIT
// Identities of the elementary functions, and one digest of their output
// bits.  No oracle: this group also runs on PowerPC, where the digest shows
// that every platform computes the same bits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "fp/constants.h"
#include "elementary/elementary.h"
#include "fp/bits.h"

namespace besself::detail {
namespace {

// Deterministic inputs without <random>'s platform-defined distributions.
struct xorshift {
  std::uint64_t s = 0x9e3779b97f4a7c15u;
  std::uint64_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  // Uniform in [a, b) from 53 random bits.
  double uniform(double a, double b) { return a + (b - a) * static_cast<double>(next() >> 11) * 0x1p-53; }
  // Random significand times 2^e, e uniform in [lo, hi).
  double binade(int lo, int hi) {
    int e = lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo));
    return std::ldexp(1.0 + static_cast<double>(next() >> 12) * 0x1p-52, e);
  }
};

double rel_diff(dd a, dd b) {
  dd d = a - b;
  return std::fabs(d.hi) / std::fabs(b.hi);
}

TEST(ElementaryIdentity, PythagorasAndQuadrants) {
  // sin^2 + cos^2 = 1, and sin(x + pi/2) = cos x with x + pi/2 formed in
  // double-double (its own error 2^-106 relative to pi/2 at most).
  xorshift g;
  const dd pio2 = kPiOver2;
  double worst = 0, worst_shift = 0;
  for (int i = 0; i < 2000; ++i) {
    dd x = g.uniform(-100.0, 100.0);
    dd s, c, s2, c2;
    sincos(x, s, c);
    dd one = s * s + c * c;
    worst = std::fmax(worst, std::fabs((one - 1.0).hi));
    sincos(x + pio2, s2, c2);
    worst_shift = std::fmax(worst_shift, std::fabs((s2 - c).hi) + std::fabs((c2 + s).hi));
  }
  EXPECT_LT(worst, 0x1p-98);
  EXPECT_LT(worst_shift, 0x1p-97);
}

// sin and atan are odd, cos even, bit for bit: the reductions and the
// polynomials treat x and -x alike (round-to-nearest is symmetric).
TEST(ElementaryIdentity, Symmetry) {
  xorshift g;
  for (int i = 0; i < 2000; ++i) {
    double x = g.binade(-30, 129);
    dd xd{x, std::ldexp(g.uniform(-0.5, 0.5), std::ilogb(x) - 52)};
    double s1, c1, s2, c2;
    sincos(x, s1, c1);
    sincos(-x, s2, c2);
    EXPECT_EQ(to_bits(s1), to_bits(-s2)) << std::hexfloat << x;
    EXPECT_EQ(to_bits(c1), to_bits(c2)) << std::hexfloat << x;
    dd sd1, cd1, sd2, cd2;
    sincos(xd, sd1, cd1);
    sincos(-xd, sd2, cd2);
    EXPECT_TRUE(sd1.hi == -sd2.hi && sd1.lo == -sd2.lo && cd1.hi == cd2.hi && cd1.lo == cd2.lo) << std::hexfloat << x;
    EXPECT_EQ(to_bits(atan(x)), to_bits(-atan(-x))) << std::hexfloat << x;
    dd a1 = atan(xd), a2 = atan(-xd);
    EXPECT_TRUE(a1.hi == -a2.hi && a1.lo == -a2.lo) << std::hexfloat << x;
  }
}

TEST(ElementaryIdentity, ExpLogAtan) {
  xorshift g;
  const dd pio2 = kPiOver2;
  const dd ln2 = kLn2;
  double w_explog = 0, w_add = 0, w_atan = 0, w_log1p = 0;
  for (int i = 0; i < 2000; ++i) {
    dd x = g.uniform(-300.0, 300.0);
    // exp's relative error becomes an absolute one in log: measure against 1 + |x|.
    w_explog = std::fmax(w_explog, std::fabs((log(exp(x)) - x).hi) / (1.0 + std::fabs(x.hi)));
    // exp(a) exp(b) = exp(a + b) for a + b exact.
    double a = std::ldexp(std::floor(g.uniform(-1, 1) * 0x1p40), -32), b = std::ldexp(std::floor(g.uniform(-1, 1) * 0x1p40), -32);
    w_add = std::fmax(w_add, rel_diff(exp(dd(a)) * exp(dd(b)), exp(dd(a + b))));
    // atan y + atan(1/y) = pi/2 for y > 0.
    dd y = g.binade(-20, 20);
    w_atan = std::fmax(w_atan, rel_diff(atan(y) + atan(1.0 / y), pio2));
    // log1p(t) = log(1 + t) when 1 + t is exact.
    double t = std::ldexp(std::floor(g.uniform(-0.5, 1) * 0x1p30), -30);
    if (t != 0.0) w_log1p = std::fmax(w_log1p, rel_diff(log1p(dd(t)), log(dd(1.0 + t))));
  }
  EXPECT_LT(w_explog, 0x1p-98);  // 2^-100 |x| for log, 2^-100 for exp, plus roundings
  EXPECT_LT(w_add, 0x1p-98);
  EXPECT_LT(w_atan, 0x1p-98);
  EXPECT_LT(w_log1p, 0x1p-98);
  for (int k = -1074; k <= 1023; k += 7) {
    EXPECT_LT(rel_diff(log(dd(std::ldexp(1.0, k))), ln2 * static_cast<double>(k)), 0x1p-100) << k;
  }
}

// FNV-1a over the output bits of every function on fixed inputs.  The
// expected value was computed on x86-64; PowerPC must reproduce it.
TEST(ElementaryIdentity, DigestOfOutputBits) {
  std::uint64_t h = 0xcbf29ce484222325u;
  auto mix = [&h](double v) {
    std::uint64_t b = to_bits(v);
    for (int i = 0; i < 8; ++i) {
      h ^= (b >> (8 * i)) & 0xff;
      h *= 0x100000001b3u;
    }
  };
  auto mixd = [&mix](dd v) {
    mix(v.hi);
    mix(v.lo);
  };
  xorshift g;
  for (int i = 0; i < 500; ++i) {
    double big = g.binade(-2, 129) * (g.next() & 1 ? -1 : 1);
    dd r, s, c;
    mix(rem_pio2(big, r));
    mixd(r);
    dd bigdd{big, std::ldexp(g.uniform(-0.5, 0.5), std::ilogb(big) - 52)};
    mix(rem_pio2(bigdd, r));
    mixd(r);
    sincos(bigdd, s, c);
    mixd(s);
    mixd(c);
    double sd, cd;
    sincos(big, sd, cd);
    mix(sd);
    mix(cd);
    double red = g.uniform(-0.8, 0.8);
    sincos_reduced(red, sd, cd);
    mix(sd);
    mix(cd);
    double e = g.uniform(-700, 700), l = g.binade(-1000, 1000), t = g.uniform(-0.9, 3);
    mix(exp(e));
    mixd(exp(dd(e)));
    mix(log(l));
    mixd(log(dd(l)));
    mix(log1p(t));
    mixd(log1p(dd(t)));
    mix(atan(big));
    mix(atan(red));
    mixd(atan(dd(red)));
  }
  EXPECT_EQ(h, 0xdff717ab4b113f00u) << std::hex << h;
}

}  // namespace
}  // namespace besself::detail
