// SPDX-License-Identifier: MIT
// Oracle tier: __ieee754_jnf and __ieee754_ynf bit for bit against the
// MPFR/Arb oracle, on deterministic random inputs over every region and
// over the whole int32 x binary32 range, next to zeros, in the subnormal
// band and above 1.4e16, in all four rounding modes.  The oracle is slow
// (kernels.md, "Oracle economics"): the sizes below keep the whole tier to
// a few minutes on one core; tools/sweep runs the long versions.
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "besself_internal.h"
#include "fenv_guard.h"
#include "oracle.h"
#include "splitmix64.h"
#include "stored_zeros.h"

namespace {

using besself::oracle::evaluate;


int random_mode(splitmix64& g) { return kRoundingModes[g.next() % 4]; }
int random_sign(splitmix64& g, int n) { return (g.next() & 1) ? -n : n; }

float random_scale(splitmix64& g, int emin, int emax) {
  const int e = emin + static_cast<int>(g.next() % static_cast<std::uint64_t>(emax - emin + 1));
  const std::uint32_t mant = static_cast<std::uint32_t>(g.next() & 0x7fffff);
  if (e < -126) return std::bit_cast<float>(mant | 1u);
  return std::bit_cast<float>((static_cast<std::uint32_t>(e + 127) << 23) | mant);
}

int log_order(splitmix64& g, double lo, double hi) {
  const double v = std::exp(std::log(lo) + g.unit() * (std::log(hi) - std::log(lo)));
  return static_cast<int>(std::min(std::floor(v), 2147483647.0));
}

// Collects mismatches and prints them all at the end.
class checker {
 public:
  void check(char fn, int n, float x, int mode) {
    ++count_;
    auto r = evaluate(fn, n, x, mode);
    if (!r) {
      ++undecided_;
      char buf[160];
      std::snprintf(buf, sizeof buf, "  oracle undecided: %c n=%d x=%a (0x%08x) mode %s\n", fn, n,
                    static_cast<double>(x), std::bit_cast<std::uint32_t>(x), rounding_name(mode));
      log_ << buf;
      return;
    }
    float got;
    {
      rounding_guard guard(mode);
      got = fn == 'j' ? __ieee754_jnf(n, x) : __ieee754_ynf(n, x);
    }
    const std::uint32_t gb = std::bit_cast<std::uint32_t>(got), eb = std::bit_cast<std::uint32_t>(r->value);
    const bool ok = std::isnan(r->value) ? std::isnan(got) : gb == eb;
    if (ok) return;
    ++bad_;
    if (bad_ > 200) return;  // the count below still says how many
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "  %c n=%d x=%a (0x%08x) mode %s: ours %a (0x%08x), oracle %a (0x%08x), %lld ulp\n", fn, n,
                  static_cast<double>(x), std::bit_cast<std::uint32_t>(x), rounding_name(mode),
                  static_cast<double>(got), gb, static_cast<double>(r->value), eb,
                  static_cast<long long>(ulp_distance(got, r->value)));
    log_ << buf;
  }
  void all_modes(char fn, int n, float x) {
    for (int m : kRoundingModes) check(fn, n, x, m);
  }
  ~checker() {
    EXPECT_EQ(bad_, 0) << bad_ << " of " << count_ << " differ from the oracle:\n" << log_.str();
    EXPECT_EQ(undecided_, 0) << log_.str();
  }

 private:
  long count_ = 0, bad_ = 0, undecided_ = 0;
  std::ostringstream log_;
};

using zero = besself::testing::stored_zero;
using besself::testing::neighbours;

const std::vector<zero>& zeros() {
  static const std::vector<zero> v = besself::testing::read_zeros(BESSELF_DATA_DIR "/zeros.txt");
  return v;
}

}  // namespace

TEST(KernelsVsOracle, SmallOrdersEveryScale) {
  splitmix64 g{0x0a11};
  checker c;
  for (int i = 0; i < 60000; ++i) {
    const int n = random_sign(g, static_cast<int>(g.next() % 41));
    const float x = (i & 1) ? random_scale(g, -150, 127) : static_cast<float>(200.0 * g.unit());
    c.check('j', n, (g.next() & 1) ? -x : x, random_mode(g));
    if (i % 3 == 0) c.check('y', n, x, random_mode(g));
  }
}

TEST(KernelsVsOracle, MediumOrders) {
  splitmix64 g{0x0a12};
  checker c;
  for (int i = 0; i < 2400; ++i) {
    const int n = random_sign(g, log_order(g, 41, 1001));
    const double nu = std::abs(n);
    float x;
    switch (i % 4) {
      case 0: x = static_cast<float>(nu * (0.3 + 0.7 * g.unit())); break;                   // below the turning point
      case 1: x = static_cast<float>(nu + (-25 + 35 * g.unit()) * std::cbrt(nu)); break;   // the turning point
      case 2: x = static_cast<float>(nu * std::exp(g.unit() * std::log(1e4))); break;       // oscillatory
      default: x = random_scale(g, -20, 127); break;
    }
    c.check('j', n, (g.next() & 1) ? -x : x, random_mode(g));
    c.check('y', n, x, random_mode(g));
  }
}

TEST(KernelsVsOracle, LargeOrders) {
  splitmix64 g{0x0a13};
  checker c;
  for (int i = 0; i < 480; ++i) {
    const int n = random_sign(g, log_order(g, 1001, 2147483647.0));
    const double nu = std::fabs(static_cast<double>(n));
    float x;
    switch (i % 3) {
      case 0: x = static_cast<float>(nu + (-28 + 40 * g.unit()) * std::cbrt(nu)); break;
      case 1: x = static_cast<float>(nu * std::exp(g.unit() * std::log(1e6))); break;
      default: x = static_cast<float>(nu * (0.2 + 0.8 * g.unit())); break;
    }
    c.check('j', n, x, random_mode(g));
    c.check('y', n, x, random_mode(g));
  }
}

// Random bits for both n and x: most of these are the trivial regions
// (underflow, overflow, special values), which is what the whole range is.
TEST(KernelsVsOracle, WholeRange) {
  splitmix64 g{0x0a14};
  checker c;
  for (int i = 0; i < 2000; ++i) {
    const int n = static_cast<int>(static_cast<std::uint32_t>(g.next()));
    const float x = std::bit_cast<float>(static_cast<std::uint32_t>(g.next()));
    c.check('j', n, x, random_mode(g));
    c.check('y', n, x, random_mode(g));
  }
  for (int n : {INT_MIN, INT_MIN + 1, INT_MAX, -1, 0, 1})
    for (float x : {0x1p-149f, 1.0f, 2147483648.0f, 0x1.fffffep127f, -2.0f})
      for (char fn : {'j', 'y'}) c.all_modes(fn, n, x);
}

// Both neighbours of the first 200 zeros of J_n and Y_n, 0 <= n <= 40
// (stored in tests/data/zeros.txt by gen_table), the order negated for
// every other zero; all four modes for every tenth zero.
TEST(KernelsVsOracle, NextToZerosSmallOrders) {
  ASSERT_FALSE(zeros().empty()) << "tests/data/zeros.txt missing";
  checker c;
  for (const auto& z : zeros()) {
    if (z.n > 40) continue;
    const int n = static_cast<int>(z.m % 2 ? z.n : -z.n);
    const auto [lo, hi] = neighbours(z.z);
    if (z.m % 10 == 0) {
      c.all_modes(z.fn, n, lo);
      c.all_modes(z.fn, n, hi);
    } else {
      c.check(z.fn, n, lo, FE_TONEAREST);
      c.check(z.fn, n, hi, FE_TONEAREST);
    }
  }
}

// The first 5 zeros of n = 100, 1000, 10^5, 10^7, 2^31 - 1, in all modes.
TEST(KernelsVsOracle, NextToZerosLargeOrders) {
  checker c;
  int seen = 0;
  for (const auto& z : zeros()) {
    if (z.n <= 40) continue;
    ++seen;
    const auto [lo, hi] = neighbours(z.z);
    for (float x : {std::nextafter(lo, 0.0f), lo, hi, std::nextafter(hi, INFINITY)})
      c.all_modes(z.fn, static_cast<int>(z.n), x);
  }
  EXPECT_GT(seen, 0) << "no large-order zeros in tests/data/zeros.txt";
}

// Results in the subnormal band and next to the smallest normal: x with
// (x/2)^n/n! in [2^-152, 2^-124]; Y next to the overflow threshold.
TEST(KernelsVsOracle, SubnormalAndOverflowBands) {
  splitmix64 g{0x0a15};
  checker c;
  for (int n = 1; n <= 40; ++n)
    for (int k = 0; k < 12; ++k) {
      const double lx = ((-152 + 28 * g.unit()) * std::log(2.0) + std::lgamma(n + 1.0)) / n;
      const float x = static_cast<float>(2 * std::exp(lx));
      c.all_modes('j', random_sign(g, n), (g.next() & 1) ? -x : x);
      const double ly = (std::lgamma(static_cast<double>(n)) - std::log(M_PI) - (124 + 8 * g.unit()) * std::log(2.0)) / n;
      c.all_modes('y', random_sign(g, n), static_cast<float>(2 * std::exp(ly)));
    }
  for (std::uint32_t b = 1; b < 64; ++b) {  // the smallest subnormal arguments
    const float x = std::bit_cast<float>(b * 0x9e37u % 0x800000u);
    c.all_modes('j', 1, x);
    c.all_modes('j', -1, x);
  }
}

TEST(KernelsVsOracle, HugeArguments) {
  splitmix64 g{0x0a16};
  checker c;
  for (int i = 0; i < 600; ++i) {
    int n;
    switch (i % 3) {
      case 0: n = random_sign(g, static_cast<int>(g.next() % 41)); break;
      case 1: n = random_sign(g, log_order(g, 41, 1001)); break;
      default: n = random_sign(g, log_order(g, 1001, 2147483647.0)); break;
    }
    const float x = random_scale(g, 54, 127);  // above 1.4e16 ~ 2^53.6
    c.check('j', n, (g.next() & 1) ? -x : x, random_mode(g));
    c.check('y', n, x, random_mode(g));
  }
}

// The ends of the per-order tables (bessel/per_order.h), all four modes:
// both sides of x = 1/2, 4 and 32 for the orders around the pieces'
// (0 .. 6) and the windows' (19 .. 21) last ones, both sides of 96 for every
// order up to 21, and both ends of the window (radius 1/32) about every
// fifth zero below 96 of orders 0 .. 21, the order's sign alternating.
TEST(KernelsVsOracle, PerOrderTableEnds) {
  checker c;
  auto around = [&](char fn, int n, float a) {
    for (int k = -1; k <= 1; ++k) c.all_modes(fn, n, std::bit_cast<float>(std::bit_cast<std::uint32_t>(a) + k));
  };
  for (int n : {0, 1, 2, 3, 4, 5, 6, 19, 20, 21})
    for (char fn : {'j', 'y'})
      for (float a : {0.5f, 4.0f, 32.0f}) around(fn, n % 2 ? -n : n, a);
  for (int n = 0; n <= 21; ++n)
    for (char fn : {'j', 'y'}) around(fn, n, 96.0f);
  int k = 0;
  for (const auto& z : zeros()) {
    if (z.n > 21 || z.z > 96.0 || k++ % 5 != 0) continue;
    const int n = static_cast<int>(z.m % 2 ? z.n : -z.n);
    for (double end : {z.z - 0x1p-5, z.z + 0x1p-5}) around(z.fn, n, static_cast<float>(end));
  }
}

// The boundaries of the methods run in the caller's environment and of the
// early answers, all four modes, both neighbours of each: the tiny-x series
// (x = 2^-10; the order limit 64; where y_tiny stops answering for orders 1
// and 2, about 2^-33 and 2^-15; subnormal x), the huge-x expansion (x = 2^24,
// the order limit 64, the binary32 value closest to a multiple of pi/2,
// FLT_MAX), and J's underflow and Y's overflow decided by comparisons
// (nu >= 153 and x <= 0.3678 nu, for Y with nu - 1).
TEST(KernelsVsOracle, CallerEnvironmentBoundaries) {
  checker c;
  auto around = [&](char fn, int n, float a) {
    for (int k = -1; k <= 1; ++k) c.all_modes(fn, n, std::bit_cast<float>(std::bit_cast<std::uint32_t>(a) + k));
  };
  for (char fn : {'j', 'y'}) {
    for (int n : {0, 1, 2, 3, 5, 40, 63, 64, 65, 66}) {
      around(fn, n % 2 ? -n : n, 0x1p-10f);
      around(fn, n, 0x1p24f);
    }
    for (int n : {1, 2}) {
      for (float a : {0x1p-33f, 0x1p-32f, 0x1p-16f, 0x1p-15f}) around(fn, n, a);
    }
    for (int n : {0, 1, 3, 64}) {
      around(fn, n, 0x1p-140f);
      around(fn, n, 0x1.f37c8ap+95f);
      c.all_modes(fn, n, 0x1.fffffep127f);
    }
  }
  for (int n : {152, 153, 154, 155}) {
    around('j', n, static_cast<float>(0.3678 * n));
    around('y', n, static_cast<float>(0.3678 * (n - 1)));
  }
}
