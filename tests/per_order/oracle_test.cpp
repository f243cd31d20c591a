// SPDX-License-Identifier: MIT
// per_order_fast against GNU MPFR (mpfr_jn, mpfr_yn at 200 bits):
// |exact - v| <= err wherever it answers, in all four rounding modes, and err small relative to the
// value (log2(err/|exact|) below a limit about a bit above what the bounds
// reach, so that a regression in a bound shows): at random x on every
// order's pieces, at both sides of every piece boundary, at the binary32
// values next to every zero, and at the ends of every window.  Also where
// it must decline (outside the windows and pieces).
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <random>
#include <vector>

#include "bessel/per_order.h"
#include "bessel/per_order_table.h"
#include "fenv_guard.h"
#include "stored_zeros.h"

namespace besself::detail {
namespace {

namespace tbl = per_order_table;
constexpr mpfr_prec_t kPrec = 200;

struct stats {
  explicit stats(const char* n) : name(n) {}
  const char* name;
  int samples = 0;
  double ratio = 0;     // max |exact - v| / err
  double rel_q = -1e9;  // max log2(err / |exact|)
};

// The relative limit: the bounds reach about 2^-47.8 (the fits to 2^-48 of
// the value on the pieces of orders 2-5, 2^-49 of |f'| at the zeros, and
// u = 2^-52 per operation over Estrin's scheme and the final product).
constexpr double kRelLimit = -47.0;

// Checks one point where per_order_fast must answer, in each of the four
// rounding modes (the bounds assume 2^-52 per operation, which holds in
// all of them).
void check(std::uint32_t n, bool y, float x, stats& st) {
  bounded<double> got[4];
  for (int m = 0; m < 4; ++m) {
    rounding_guard guard(kRoundingModes[m]);
    const bool ok = per_order_fast(n, y, x, got[m]);
    if (!ok) got[m].err = -1.0;
  }
  mpfr_t xm, e, d;
  mpfr_inits2(kPrec, e, d, static_cast<mpfr_ptr>(nullptr));
  mpfr_init2(xm, 24);
  mpfr_set_flt(xm, x, MPFR_RNDN);
  if (y) mpfr_yn(e, static_cast<long>(n), xm, MPFR_RNDN);
  else mpfr_jn(e, static_cast<long>(n), xm, MPFR_RNDN);
  const double exact = mpfr_get_d(e, MPFR_RNDN);
  ++st.samples;
  for (int m = 0; m < 4; ++m) {
    const bounded<double>& a = got[m];
    ASSERT_GE(a.err, 0.0) << (y ? "Y" : "J") << n << " declined at x = " << std::hexfloat << x;
    // |exact - v| with the 200-bit value's own error (2^-199 relative).
    mpfr_sub_d(d, e, a.v, MPFR_RNDA);
    mpfr_abs(d, d, MPFR_RNDU);
    const double diff = mpfr_get_d(d, MPFR_RNDU) + std::ldexp(std::fabs(exact), -199);
    const double ratio = diff / a.err;
    const double q = std::log2(a.err / std::fabs(exact));
    st.ratio = std::fmax(st.ratio, ratio);
    st.rel_q = std::fmax(st.rel_q, q);
    EXPECT_LT(ratio, 1.0) << (y ? "Y" : "J") << n << " x = " << std::hexfloat << x << " mode "
                          << rounding_name(kRoundingModes[m]) << " v = " << a.v << " err = " << a.err
                          << " exact = " << exact;
    EXPECT_LT(q, kRelLimit) << (y ? "Y" : "J") << n << " x = " << std::hexfloat << x << " err = " << a.err
                            << " exact = " << exact;
  }
  mpfr_clears(xm, e, d, static_cast<mpfr_ptr>(nullptr));
}

void report(const stats& st) {
  std::printf("%-34s samples %6d  max observed/err %.3f  max log2(err/|f|) %.2f\n", st.name, st.samples, st.ratio,
              st.rel_q);
}

float from_bits(std::uint32_t b) { return std::bit_cast<float>(b); }
std::uint32_t bits_of(float f) { return std::bit_cast<std::uint32_t>(f); }

TEST(PerOrder, RandomOnPieces) {
  stats st("random x on the pieces");
  std::mt19937 gen(2718);
  std::uniform_real_distribution<double> dist(0.5, 32.0);
  for (std::uint32_t n = 0; n <= tbl::kPieceMaxOrder; ++n)
    for (bool y : {false, true})
      for (int i = 0; i < 300; ++i) {
        const float x = static_cast<float>(dist(gen));
        if (x < 32.0f) check(n, y, x, st);
      }
  report(st);
}

// Both sides of every boundary between pieces, three binary32 values each.
TEST(PerOrder, PieceBoundaries) {
  stats st("piece boundaries");
  std::vector<float> ends;
  for (int e = -1; e <= 1; ++e)
    for (int j = 0; j < 8; ++j) ends.push_back(std::ldexp(1.0f + j / 8.0f, e));
  for (float a = 4.0f; a <= 32.0f; a += 0.5f) ends.push_back(a);
  for (std::uint32_t n = 0; n <= tbl::kPieceMaxOrder; ++n)
    for (bool y : {false, true})
      for (float a : ends)
        for (int k = -3; k <= 2; ++k) {
          const float x = from_bits(bits_of(a) + k);
          if (x >= 0.5f && x < 32.0f) check(n, y, x, st);
        }
  report(st);
}

using zero = besself::testing::stored_zero;

// The zeros of J_n and Y_n stored by gen_table (tests/data/zeros.txt).
std::vector<zero> zeros_below(double end) {
  std::vector<zero> out;
  for (const zero& z : besself::testing::read_zeros(BESSELF_DATA_DIR "/zeros.txt"))
    if (z.n <= static_cast<long>(tbl::kWindowMaxOrder) && z.z < end) out.push_back(z);
  return out;
}

// The binary32 values around every zero below 96 of orders 0..20 (those of
// orders 0 and 1 below 32 on bessel01's pieces), from the oracle's zero
// list.
TEST(PerOrder, NextToZeros) {
  stats st("next to zeros");
  int count = 0;
  for (const zero& z : zeros_below(tbl::kWindowEnd - tbl::kRadius)) {
    ++count;
    float f = static_cast<float>(z.z);
    if (static_cast<double>(f) > z.z) f = std::nextafter(f, 0.0f);  // the value below the zero
    for (int k = -2; k <= 3; ++k) check(z.n, z.fn == 'y', from_bits(bits_of(f) + k), st);
  }
  // About 25 zeros per function and order below 96 (zeros.txt read).
  EXPECT_GT(count, 1000);
  report(st);
}

// Every window: the four binary32 values on each side of its zero, its two
// ends, and the first values outside them, where per_order_fast declines
// unless a piece covers x.
TEST(PerOrder, Windows) {
  stats st("windows: next to the zeros, ends");
  int windows = 0;
  for (std::uint32_t n = 0; n <= tbl::kWindowMaxOrder; ++n)
    for (bool y : {false, true}) {
      const int first = tbl::kWindowFirst[n][y];
      const int last = y ? (n < tbl::kWindowMaxOrder ? tbl::kWindowFirst[n + 1][0] : static_cast<int>(std::size(tbl::kWindow)))
                         : tbl::kWindowFirst[n][1];
      for (int i = first; i < last; ++i) {
        const tbl::window& w = tbl::kWindow[i];
        ++windows;
        const float z = static_cast<float>(w.z_hi);
        const std::uint32_t zb = bits_of(z);
        for (int k = -4; k <= 4; ++k) check(n, y, from_bits(zb + k), st);
        // The binary32 values nearest to the ends, inside and just outside.
        const float lo = std::nextafter(static_cast<float>(w.z_hi - tbl::kRadius), INFINITY);
        const float hi = std::nextafter(static_cast<float>(w.z_hi + tbl::kRadius), 0.0f);
        check(n, y, lo, st);
        if (hi < tbl::kWindowEnd) check(n, y, hi, st);
        for (float out : {std::nextafter(lo, 0.0f), std::nextafter(hi, INFINITY)}) {
          if (std::fabs(out - w.z_hi) <= tbl::kRadius && out < tbl::kWindowEnd) continue;  // rounding put it inside
          bounded<double> a;
          EXPECT_FALSE(per_order_fast(n, y, out, a)) << (y ? "Y" : "J") << n << " x = " << std::hexfloat << out;
        }
      }
    }
  // One window about every zero below 96 of orders 0..20 that no piece
  // covers (pieces: orders 2..5 below 32, bessel01's orders 0 and 1 too).
  int expected = 0;
  for (const zero& z : zeros_below(tbl::kWindowEnd))
    if (!(z.n <= tbl::kPieceMaxOrder && z.z < 32.0)) ++expected;
  EXPECT_EQ(windows, expected);
  report(st);
}

TEST(PerOrder, DeclinesOutside) {
  bounded<double> a;
  EXPECT_FALSE(per_order_fast(21, false, 30.0f, a));
  EXPECT_FALSE(per_order_fast(6, false, 3.0f, a));    // J_6 has no zero below 9.9
  EXPECT_FALSE(per_order_fast(2, true, 0.25f, a));    // below the pieces
  EXPECT_FALSE(per_order_fast(0, false, 0.25f, a));   // order 0: bessel01's series below 1/2
  EXPECT_FALSE(per_order_fast(1, true, 0.4999f, a));
  EXPECT_FALSE(per_order_fast(20, true, 96.5f, a));   // beyond the windows
  EXPECT_FALSE(per_order_fast(3, false, 1.0e30f, a));
}

}  // namespace
}  // namespace besself::detail
