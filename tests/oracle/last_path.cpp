// SPDX-License-Identifier: MIT
// Oracle tier: the last method of the rounding driver on the hard cases that
// besself_hard_cases (tools/hard_cases) found, per region: the inputs whose
// slow enclosures came closest to a rounding boundary (smallest margin) or
// were widest against it (largest chance of straddling one).  With the
// probe's force flag the fast path's answer is never taken, so the last
// method that applies runs on each of them; in all four rounding modes its
// enclosure must decide, and the result must equal the oracle's bit for bit
// and the shipped driver's (unforced) result.
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cstdint>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "besself_internal.h"
#include "fenv_guard.h"
#include "fp/ziv_probe.h"
#include "oracle.h"

namespace {

using besself::detail::ziv_force;
using besself::detail::ziv_last;

struct hard_case {
  const char* region;
  char fn;
  int n;
  float x;
};

// From `besself_hard_cases --force` (random: 10^6 inputs; band: 10^6; zeros:
// the neighbours of 100 zeros per function and order).
constexpr hard_case kCases[] = {
    {"random, widest", 'j', 96643905, 0x1.9cc712p+26f},
    {"random, widest", 'j', 437768264, 0x1.61fdd8p+29f},
    {"random, widest", 'y', 319666216, 0x1.17d442p+29f},
    {"random, widest", 'y', 395208314, 0x1.34d1fcp+30f},
    {"random, smallest margin", 'y', 1989045545, 0x1.607444p+31f},
    {"random, smallest margin", 'j', 752535491, 0x1.7e6edcp+30f},
    {"band, smallest margin", 'j', 5858, 0x1.8f1f8ep+12f},
    {"band, smallest margin", 'y', 1394865, 0x1.551136p+20f},
    {"zeros 1e4", 'j', 10000, 0x1.5e7c06p+13f},
    {"zeros 1e4", 'y', 10000, 0x1.4303fep+13f},
    {"zeros 1e6", 'j', 1000000, 0x1.06543cp+20f},
    {"zeros 1e6", 'y', 1000000, 0x1.fc4f28p+19f},
    {"zeros 1e8", 'j', 100000000, 0x1.02403ap+27f},
    {"zeros 2^31-1", 'j', 2147483647, 0x1.0c7254p+31f},
    {"zeros 2^31-1", 'y', 2147483647, 0x1.48ab44p+31f},
    {"zeros 2^31-1", 'y', 2147483647, 0x1.927bbap+31f},
    {"zeros 2^31-1", 'j', 2147483647, 0x1.1db82p+31f},
    // The smallest margins once the last method (the triple-double phase)
    // runs: random, band and next to the zeros.
    {"random, with the last method", 'j', 823, 0x1.5f78aap+9f},
    {"random, with the last method", 'y', 6, 0x1.eb1b04p+3f},
    {"band, with the last method", 'j', 1374, 0x1.91a426p+10f},
    {"zeros 1e4, with the last method", 'j', 10000, 0x1.48bd72p+13f},
    {"zeros 1e6, with the last method", 'j', 1000000, 0x1.e94dep+19f},
    {"zeros 1e6, with the last method", 'y', 1000000, 0x1.e984d2p+19f},
    {"zeros 1e8, with the last method", 'j', 100000000, 0x1.7d829ap+26f},
    {"zeros 1e8, with the last method", 'y', 100000000, 0x1.7d7e7ap+26f},
    {"zeros 2^31-1, with the last method", 'j', 2147483647, 0x1.0000f4p+31f},
    {"zeros 2^31-1, with the last method", 'y', 2147483647, 0x1.0000c2p+31f},
    // The regions the triple-double geometry covers (x > n with rho < 120.5,
    // the transition band, x < n): the widest double-double enclosures
    // there and the smallest margins next to the zeros of orders 2000 and
    // 20000 (rho from the closed form x + B, q > 1/16, and from the series).
    {"above, rho < 120.5, widest", 'y', 20000, 0x1.42c58cp+14f},
    {"above, rho < 120.5, widest", 'j', 20000, 0x1.43105cp+14f},
    {"above, rho < 120.5, widest", 'j', 5051, 0x1.4b94e6p+12f},
    {"above, rho < 120.5, widest", 'j', 1247424, 0x1.312296p+20f},
    {"zeros 2000, smallest margin", 'j', 2000, 0x1.1eb73ap+11f},
    {"zeros 2000, smallest margin", 'y', 2000, 0x1.121dcep+11f},
    {"zeros 2000, widest", 'j', 2000, 0x1.204e58p+11f},
    {"zeros 20000, with the geometry", 'j', 20000, 0x1.443262p+14f},
    {"zeros 20000, with the geometry", 'y', 20000, 0x1.438aeap+14f},
    {"band, smallest margin", 'y', 1416, 0x1.90c98cp+10f},
    {"below, atanh", 'j', 5000, 4743.4f},
    {"below, atanh", 'y', 5000, 4743.4f},
    {"below, series", 'j', 1000000, 999000.0f},
    {"below, series", 'y', 2147483647, 2147463680.0f},
    {"below, widest", 'j', 991, 0x1.dfbbfap+9f},
    // The smallest margins once the large-order last method's sums and Airy
    // functions are triple-double as well (`--force`, 20 000 inputs per
    // region, the neighbours of 200 zeros per function), and the turning
    // point x = n itself, which that method now covers.
    {"above, triple-double sums", 'j', 1722815299, 0x1.9ac128p+30f},
    {"above, triple-double sums", 'y', 440234984, 0x1.a3d74ep+28f},
    {"band, triple-double sums", 'j', 653853931, 0x1.37c642p+29f},
    {"band, triple-double sums", 'y', 1071361845, 0x1.fedc1p+29f},
    {"zeros 2000, triple-double sums", 'y', 2000, 0x1.ac3dcap+11f},
    {"zeros 20000, triple-double sums", 'j', 20000, 0x1.ad14dep+14f},
    {"zeros 20000, triple-double sums", 'y', 20000, 0x1.46e986p+14f},
    {"zeros 1e4, triple-double sums", 'j', 10000, 0x1.4a9702p+13f},
    {"zeros 1e6, triple-double sums", 'j', 1000000, 0x1.e9d09ap+19f},
    {"zeros 1e6, triple-double sums", 'y', 1000000, 0x1.e9a52cp+19f},
    {"zeros 1e8, triple-double sums", 'j', 100000000, 0x1.7d8c86p+26f},
    {"zeros 2^31-1, triple-double sums", 'j', 2147483647, 0x1.0356d6p+31f},
    {"zeros 2^31-1, triple-double sums", 'y', 2147483647, 0x1.00fb38p+31f},
    {"x = n", 'j', 20000, 20000.0f},
    {"x = n", 'y', 1048576, 1048576.0f},
    // Orders up to 1000, where the last method is the triple-double one
    // (bessel/small_last.cpp): the smallest double-double margins next to
    // the zeros (`--region zeros-small --count 300 --force`, before that
    // method existed: 2^27.5 to 2^38.5) and over random inputs (`--region
    // small`: 2^44), one or more per branch of it: Neumann's series and the
    // forward recurrence (Y, x < 64), Hankel's orders 0 and 1 and the
    // forward recurrence (x >= 64), Miller's sum rule (J, x < 64 or n > x).
    {"zeros n <= 1000", 'y', 2, 0x1.0124dep+5f},
    {"zeros n <= 1000", 'y', 500, 0x1.5b0a0ap+9f},
    {"zeros n <= 1000", 'y', 0, 0x1.3a42cep+4f},
    {"zeros n <= 1000", 'y', 3, 0x1.031f28p+3f},
    {"zeros n <= 1000", 'y', 5, 0x1.e3867ep+4f},
    {"zeros n <= 1000", 'y', 10, 0x1.7caaaep+4f},
    {"zeros n <= 1000", 'y', 20, 0x1.bc9d78p+4f},
    {"zeros n <= 1000", 'j', 200, 0x1.589f58p+8f},
    {"zeros n <= 1000", 'j', 500, 0x1.62df9p+9f},
    {"zeros n <= 1000", 'j', 1000, 0x1.2d7716p+10f},
    {"zeros n <= 1000", 'j', 2, 0x1.e91b76p+4f},
    {"zeros n <= 1000", 'j', 10, 0x1.cf374cp+3f},
    {"zeros n <= 1000", 'j', 50, 0x1.5c6748p+7f},
    {"random n <= 1000", 'j', 975, 0x1.c7648cp+9f},
    {"random n <= 1000", 'y', 92, 0x1.fcf7d4p+4f},
};

float kernel(const hard_case& c, int mode, bool force) {
  rounding_guard g(mode);
  ziv_force = force;
  const float r = c.fn == 'j' ? __ieee754_jnf(c.n, c.x) : __ieee754_ynf(c.n, c.x);
  ziv_force = false;
  return r;
}

TEST(LastPath, DecidesHardCasesLikeTheOracle) {
  for (const hard_case& c : kCases) {
    for (int mode : kRoundingModes) {
      char where[160];
      std::snprintf(where, sizeof where, "%s: %cnf(%d, %a), %s", c.region, c.fn, c.n, static_cast<double>(c.x),
                    rounding_name(mode));
      SCOPED_TRACE(where);
      const float forced = kernel(c, mode, true);
      ASSERT_GE(ziv_last.stages, 2) << "no slow method ran";
      EXPECT_EQ(ziv_last.decided_by, ziv_last.stages - 1) << "the last method's enclosure did not decide";
      // Above order 1000 that is the large-order last method's (the
      // triple-double phase, or geometry), at every x != n short of the
      // early returns; up to 1000 the triple-double recurrences' (which
      // always apply there).
      EXPECT_TRUE(ziv_last.last_method);
      const float want = c.fn == 'j' ? oracle_jnf(c.n, c.x, mode) : oracle_ynf(c.n, c.x, mode);
      EXPECT_EQ(std::bit_cast<std::uint32_t>(forced), std::bit_cast<std::uint32_t>(want))
          << "forced " << forced << ", oracle " << want;
      const float shipped = kernel(c, mode, false);
      EXPECT_EQ(std::bit_cast<std::uint32_t>(shipped), std::bit_cast<std::uint32_t>(forced));
    }
  }
}

// J_0, J_1, J_2 at tiny x lie next to a binary32 value (the series' exact
// leading term 1, x/2 or x^2/8) or, for J_1(2^-149), next to the midpoint
// 2^-150, closer than 2^-100 of it: the slow series' enclosure decides by
// the sign of its correction (fp/round.h's enclose), unforced and in every
// mode, and so does the last method, forced.
TEST(LastPath, SeriesNextToABoundaryDecides) {
  const hard_case cases[] = {
      {"series", 'j', 0, 0x1p-60f},   {"series", 'j', 0, 0x1.8p-127f},     {"series", 'j', 1, 0x1p-100f},
      {"series", 'j', 1, 0x1p-149f},  {"series", 'j', 1, 0x1.dd069p-66f},  {"series", 'j', -1, -0x1.154dcp-54f},
      {"series", 'j', 2, 0x1p-60f},   {"series", 'j', 2, 0x1.8p-40f},
  };
  for (const hard_case& c : cases) {
    for (int mode : kRoundingModes) {
      char where[160];
      std::snprintf(where, sizeof where, "%cnf(%d, %a), %s", c.fn, c.n, static_cast<double>(c.x), rounding_name(mode));
      SCOPED_TRACE(where);
      const float want = oracle_jnf(c.n, c.x, mode);
      for (bool force : {false, true}) {
        const float got = kernel(c, mode, force);
        EXPECT_GE(ziv_last.decided_by, 0) << (force ? "forced: " : "") << "undecided";
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want)) << got << " " << want;
      }
    }
  }
}

// The rising-precision loop (fp/ziv.h, bessel/rising.h) forced on every
// hard case of its domain (orders up to 1000: the power series and
// Hankel's expansion) and on the series' cases next to a boundary, after
// every slow method: its first round, 4 words, must decide in all four
// modes, with the oracle's result.
TEST(LastPath, RisingLoopDecidesHardCasesLikeTheOracle) {
  std::vector<hard_case> cases;
  for (const hard_case& c : kCases)
    if (c.n >= -1000 && c.n <= 1000) cases.push_back(c);
  for (const hard_case& c : std::initializer_list<hard_case>{
           {"series", 'j', 0, 0x1p-60f},     {"series", 'j', 1, 0x1p-149f},   {"series", 'j', -1, -0x1.154dcp-54f},
           {"series", 'j', 2, 0x1.8p-40f},   {"tiny", 'y', 1000, 0x1p-3f},     {"tiny", 'j', 1000, 0x1p-3f},
           {"negative", 'y', -3, 0x1.031f28p+3f}, {"negative x", 'j', 5, -0x1.2p+2f}, {"Hankel", 'y', 0, 1024.0f},
           {"Hankel", 'j', 3, 0x1.fffffep+127f}, {"Hankel", 'y', 999, 0x1.4p+11f}})
    cases.push_back(c);
  ASSERT_GE(cases.size(), 20u);
  int ran = 0;  // calls that reached the driver
  for (const hard_case& c : cases) {
    for (int mode : kRoundingModes) {
      char where[160];
      std::snprintf(where, sizeof where, "%s: %cnf(%d, %a), %s", c.region, c.fn, c.n, static_cast<double>(c.x),
                    rounding_name(mode));
      SCOPED_TRACE(where);
      besself::detail::ziv_force_rising = true;
      errno = 0;
      const float forced = kernel(c, mode, true);
      EXPECT_EQ(errno, 0) << "the kernels never touch errno";
      besself::detail::ziv_force_rising = false;
      const float want = c.fn == 'j' ? oracle_jnf(c.n, c.x, mode) : oracle_ynf(c.n, c.x, mode);
      if (ziv_last.stages == 0) continue;  // answered before the driver (early exits)
      ++ran;
      EXPECT_EQ(ziv_last.rising_words, 4);
      EXPECT_EQ(ziv_last.decided_by, ziv_last.stages - 1) << "the rising loop's enclosure did not decide";
      EXPECT_EQ(std::bit_cast<std::uint32_t>(forced), std::bit_cast<std::uint32_t>(want))
          << "forced " << forced << ", oracle " << want;
    }
  }
  EXPECT_EQ(ran, 4 * static_cast<int>(cases.size()));
}

// The probe itself: an easy input decides in the fast path, unforced.
TEST(LastPath, ProbeSeesTheFastPathDecide) {
  (void)kernel({"easy", 'j', 3, 2.5f}, FE_TONEAREST, false);
  EXPECT_EQ(ziv_last.stages, 1);
  EXPECT_EQ(ziv_last.decided_by, 0);
}

}  // namespace
