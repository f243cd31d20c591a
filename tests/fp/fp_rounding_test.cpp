// SPDX-License-Identifier: MIT
// round_to_binary32 and the Ziv enclosure: a double-double just off a
// binary32 value or midpoint must round as the exact sum would.
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "fenv_guard.h"
#include "fp/round.h"

namespace {

using besself::detail::bounded;
using besself::detail::dd;
using besself::detail::enclose;
using besself::detail::is_binary32_boundary;
using besself::detail::round_to_binary32;
using besself::detail::rounds_uniquely;

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }
float up(float f) { return std::nextafter(f, std::numeric_limits<float>::infinity()); }
float down(float f) { return std::nextafter(f, -std::numeric_limits<float>::infinity()); }

// Binary32 values of every kind of spacing: subnormal, the normal boundary,
// ordinary, near the top, both signs.
const float kSamples[] = {0x1p-149f, 0x1.8p-148f, 0x1.fffffcp-127f, 0x1p-126f, 0x1.000002p-126f, 0.75f,
                          1.0f,      3.1415927f,  0x1.fffffep+127f / 2, 1e30f, 0x1.fffffcp+127f};

// hi exactly a binary32 value f, lo a tiny nonzero: the exact sum lies just
// above or below f, so directed modes move off f and nearest stays on it.
TEST(RoundToBinary32, JustOffABinary32Value) {
  for (float f0 : kSamples) {
    for (float f : {f0, -f0}) {
      const double hi = f;
      for (double lo : {hi * 0x1p-70, -hi * 0x1p-70}) {
        const bool above = lo > 0;
        const struct {
          int mode;
          float expected;
        } cases[] = {
            {FE_TONEAREST, f},
            {FE_UPWARD, above ? up(f) : f},
            {FE_DOWNWARD, above ? f : down(f)},
            {FE_TOWARDZERO, (above == (f > 0)) ? f : (f > 0 ? down(f) : up(f))},
        };
        for (const auto& c : cases) {
          rounding_guard g(c.mode);
          EXPECT_EQ(bits(round_to_binary32(hi, lo)), bits(c.expected))
              << std::hexfloat << f << (above ? " + tiny " : " - tiny ") << rounding_name(c.mode);
        }
      }
    }
  }
}

// hi exactly the midpoint of f and its successor: in round-to-nearest the sign
// of lo decides, and with lo = 0 the tie goes to the even neighbour.
TEST(RoundToBinary32, MidpointsInRoundToNearest) {
  for (float f0 : kSamples) {
    if (f0 == 0x1.fffffcp+127f) continue;  // successor would be FLT_MAX: keep it simple below
    for (float f : {f0, -f0}) {
      const float g = f > 0 ? up(f) : down(f);  // away from zero
      const double mid = (static_cast<double>(f) + static_cast<double>(g)) / 2;
      ASSERT_TRUE(is_binary32_boundary(mid));
      const double tiny = std::fabs(mid) * 0x1p-80;
      const double away = f > 0 ? tiny : -tiny;
      EXPECT_EQ(bits(round_to_binary32(mid, away)), bits(g));
      EXPECT_EQ(bits(round_to_binary32(mid, -away)), bits(f));
      const float even = (bits(f) & 1) == 0 ? f : g;
      EXPECT_EQ(bits(round_to_binary32(mid, 0.0)), bits(even));
    }
  }
}

TEST(RoundToBinary32, BoundaryDetection) {
  for (float f : kSamples) {
    const double d = f;
    EXPECT_TRUE(is_binary32_boundary(d));
    EXPECT_TRUE(is_binary32_boundary(-d));
    const double next = std::nextafter(d, 2 * d);
    EXPECT_FALSE(is_binary32_boundary(next)) << std::hexfloat << next;
  }
  // Below the smallest subnormal step only zero is a boundary; 2^-150 (half
  // the smallest subnormal) is one.
  EXPECT_TRUE(is_binary32_boundary(0x1p-150));
  EXPECT_FALSE(is_binary32_boundary(0x1p-151));
  EXPECT_FALSE(is_binary32_boundary(0x1.8p-150));
  EXPECT_TRUE(is_binary32_boundary(0.0));
}

// An enclosure that straddles a boundary fails the test; one strictly inside
// an interval between boundaries passes with that interval's rounding.  The
// operands are volatile so that nothing is folded at compile time in
// round-to-nearest.
TEST(RoundingTest, EnclosureAgainstBoundaries) {
  volatile double one = 1.0, inside = 1.0 + 0x1p-25, tiny = 0x1p-200;
  const double mid = 1.0 + 0x1p-24;  // midpoint of 1 and its successor
  volatile double vmid = mid;
  for (int mode : kRoundingModes) {
    rounding_guard g(mode);
    float r;
    // A binary32 value is a boundary in the directed modes, a midpoint in nearest.
    EXPECT_EQ(rounds_uniquely(enclose(bounded<double>{one, 0x1p-60}), r), mode == FE_TONEAREST) << rounding_name(mode);
    EXPECT_EQ(rounds_uniquely(enclose(bounded<double>{vmid, 0x1p-60}), r), mode != FE_TONEAREST) << rounding_name(mode);
    // A quarter of the way to the next binary32 value.
    EXPECT_TRUE(rounds_uniquely(enclose(bounded<double>{inside, 0x1p-40}), r));
    EXPECT_EQ(bits(r), bits(mode == FE_UPWARD ? up(1.0f) : 1.0f)) << rounding_name(mode);
    EXPECT_FALSE(rounds_uniquely(enclose(bounded<double>{inside, 0x1p-25}), r));
    // Signed zero matters: an enclosure of zero has no single rounding.
    EXPECT_FALSE(rounds_uniquely(enclose(bounded<double>{tiny, 0x1p-199}), r));
    // A double-double just below a binary32 value (a series' exact leading
    // term and a tiny correction, far below 2^-106 of it) decides by the
    // correction's sign, in every mode.
    EXPECT_TRUE(rounds_uniquely(enclose(bounded<dd>{dd(one, -0x1p-300), 0x1p-360}), r)) << rounding_name(mode);
    EXPECT_EQ(bits(r), bits(mode == FE_DOWNWARD || mode == FE_TOWARDZERO ? std::nextafter(1.0f, 0.0f) : 1.0f))
        << rounding_name(mode);
    // Wider than the correction: undecided where 1 is a boundary.
    EXPECT_EQ(rounds_uniquely(enclose(bounded<dd>{dd(one, -0x1p-300), 0x1p-299}), r), mode == FE_TONEAREST)
        << rounding_name(mode);
  }
}

}  // namespace

namespace {

// The end that rounds_uniquely picks for the result is never a binary32
// value, so that its rounding raises inexact; and a result of +-2^-126 or
// +-FLT_MAX is decided only when the ends lie on the same side of every
// threshold of its flags (underflow, overflow).
TEST(RoundingTest, PointToRoundAndFlagThresholds) {
  using besself::detail::ends;
  constexpr double t1 = 0x1.ffffffp-127, t2 = 0x1.fffffep-127;  // 2^-126 - 2^-151, 2^-126 - 2^-150
  const struct {
    double lo, hi;
    bool unique[4];  // nearest, upward, downward, toward zero
  } cases[] = {
      {-0x1.483be2p-25, -0x1.483be2p-25 + 0x1p-70, {true, false, true, false}},  // lo a binary32 value
      {0.75 - 0x1p-50, 0.75, {true, true, false, false}},                         // hi one
      {0.0, 0x1p-200, {true, false, true, true}},
      {0x1p-126 - 0x1p-170, 0x1p-126 - 0x1p-175, {true, true, true, true}},
      {0x1p-126 - 0x1p-170, 0x1p-126 + 0x1p-170, {false, false, false, false}},  // before rounding
      {t1 - 0x1p-170, t1 + 0x1p-170, {false, false, true, true}},                // after rounding, nearest
      {t2 + 0x1p-175, t2 + 0x1p-170, {true, true, true, true}},
      {-t2 - 0x1p-175, -t2 + 0x1p-175, {false, true, false, true}},  // after rounding, away from zero
      {0x1p128 - 0x1p80, 0x1p128 + 0x1p80, {true, true, false, false}},  // FLT_MAX towards zero
      {-0x1p128 - 0x1p80, -0x1p128 + 0x1p80, {true, false, true, false}},
  };
  for (const auto& c : cases) {
    for (int i = 0; i < 4; ++i) {
      rounding_guard g(kRoundingModes[i]);
      float r;
      double point = 0;
      const bool unique = rounds_uniquely(ends{c.lo, c.hi}, r, point);
      SCOPED_TRACE(testing::Message() << std::hexfloat << "[" << c.lo << ", " << c.hi << "] "
                                      << rounding_name(kRoundingModes[i]));
      EXPECT_EQ(unique, c.unique[i]);
      if (!unique) continue;
      EXPECT_TRUE(point == c.lo || point == c.hi);
      EXPECT_NE(static_cast<double>(r), point) << "the point to round is a binary32 value";
      std::feclearexcept(FE_ALL_EXCEPT);
      volatile float f = static_cast<float>(point);
      EXPECT_TRUE(std::fetestexcept(FE_INEXACT));
      EXPECT_EQ(bits(f), bits(r));
    }
  }
}

// A double-double exactly on the after-rounding tininess threshold
// 2^-126 - 2^-151 with a nonzero low word becomes a point on lo's side.
TEST(RoundToBinary32, TininessThresholdIsABoundaryForThePoint) {
  using besself::detail::binary32_point;
  constexpr double t = 0x1.ffffffp-127;
  EXPECT_LT(binary32_point(t, -0x1p-200), t);
  EXPECT_GT(binary32_point(t, 0x1p-200), t);
  EXPECT_LT(binary32_point(-t, -0x1p-200), -t);
  EXPECT_EQ(binary32_point(t, 0.0), t);
  EXPECT_EQ(binary32_point(0.75 + 0x1p-40, 0x1p-95), 0.75 + 0x1p-40);  // no boundary: hi itself
}

}  // namespace
