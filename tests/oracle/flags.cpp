// SPDX-License-Identifier: MIT
// Oracle tier: the exact flag set of __ieee754_jnf and __ieee754_ynf, with
// the value, against the MPFR/Arb oracle in all four rounding modes.
//
// J_n(x) and Y_n(x) are never binary32 values apart from the special
// arguments (0, infinities, NaN, Y below zero), so every other result raises
// inexact; overflow and underflow follow IEEE 754 for the exact value, with
// this platform's tininess rule (probed below: x86-64 detects it after
// rounding, PowerPC before).  Where a flag turns on a threshold that the
// rounded value cannot show (a result of +-2^-126 from just below, +-FLT_MAX
// rounded towards zero from 2^128 or above) the oracle's balls decide on
// which side the exact value lies.  Invalid and divide-by-zero come only
// from the special arguments.
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <span>
#include <sstream>
#include <string>

#include "regions.h"
#include "besself_internal.h"
#include "fenv_guard.h"
#include "oracle.h"
#include "splitmix64.h"

namespace {

namespace oracle = besself::oracle;
namespace bench = besself::bench;

constexpr int kFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW | FE_INEXACT;

// 2^-126 - 2^-155 rounds to 2^-126 in every sense: underflow from its
// conversion means tininess before rounding.
bool tiny_before_rounding() {
  rounding_guard g(FE_TONEAREST);
  volatile double d = 0x1.fffffffp-127;
  std::feclearexcept(FE_ALL_EXCEPT);
  volatile float f = static_cast<float>(d);
  (void)f;
  return std::fetestexcept(FE_UNDERFLOW) != 0;
}
const bool kTinyBeforeRounding = tiny_before_rounding();

std::string flag_names(int f) {
  std::string s;
  if (f & FE_INEXACT) s += " inexact";
  if (f & FE_UNDERFLOW) s += " underflow";
  if (f & FE_OVERFLOW) s += " overflow";
  if (f & FE_DIVBYZERO) s += " divide-by-zero";
  if (f & FE_INVALID) s += " invalid";
  return s.empty() ? " none" : s;
}

// The sign of |y| - t for the value y of a non-special (fn, n, x), from
// oracle balls of increasing precision; 0 if the cap is reached.
int compare_magnitude(char fn, int n, float x, double t) {
  const oracle::method how = oracle::choose_method(fn, n, x);
  mpfr_t xm, lo, hi;
  mpfr_init2(xm, 24);
  mpfr_set_flt(xm, x, MPFR_RNDN);
  int sign = 0;
  for (long prec = 64; prec <= (1 << 14) && sign == 0; prec *= 2) {
    mpfr_init2(lo, prec + 16);
    mpfr_init2(hi, prec + 16);
    oracle::enclose(fn, n, xm, prec, lo, hi, how, true);
    if (mpfr_sgn(lo) < 0 && mpfr_sgn(hi) < 0) {  // |y| in [-hi, -lo]
      mpfr_neg(lo, lo, MPFR_RNDN);
      mpfr_neg(hi, hi, MPFR_RNDN);
      mpfr_swap(lo, hi);
    }
    if (mpfr_sgn(lo) > 0 && !mpfr_nan_p(hi)) {
      if (mpfr_cmp_d(lo, t) > 0) sign = 1;
      if (mpfr_cmp_d(hi, t) < 0) sign = -1;
    }
    mpfr_clear(lo);
    mpfr_clear(hi);
  }
  mpfr_clear(xm);
  return sign;
}

struct outcome {
  float value;
  int flags;
};

bool is_signalling(float x) { return std::isnan(x) && (std::bit_cast<std::uint32_t>(x) & 0x00400000u) == 0; }

// The correctly rounded value and its exact flags; false when the oracle
// cannot decide.
bool expected(char fn, int n, float x, int mode, outcome& out) {
  auto r = oracle::evaluate(fn, n, x, mode);
  if (!r) return false;
  out.value = r->value;
  if (r->how == oracle::method::special) {
    out.flags = std::isnan(x) ? (is_signalling(x) ? FE_INVALID : 0)
                : fn == 'y' && x == 0.0f ? FE_DIVBYZERO
                : fn == 'y' && x < 0.0f ? FE_INVALID
                                        : 0;
    return true;
  }
  const float a = std::fabs(out.value);
  const bool toward_zero =
      mode == FE_TOWARDZERO || (mode == FE_DOWNWARD && out.value > 0) || (mode == FE_UPWARD && out.value < 0);
  out.flags = FE_INEXACT;
  // Overflow: the value rounded with an unbounded exponent exceeds FLT_MAX.
  if (std::isinf(a)) out.flags |= FE_OVERFLOW;
  if (a == FLT_MAX && toward_zero) {
    const int s = compare_magnitude(fn, n, x, 0x1p128);
    if (s == 0) return false;
    if (s > 0) out.flags |= FE_OVERFLOW;
  }
  // Underflow: a tiny inexact result.  Below 2^-126 every result is tiny by
  // either rule and above it none is; at 2^-126 the exact value decides:
  // before rounding, below 2^-126; after rounding (24 bits, unbounded
  // exponent), below 2^-126 - 2^-151 to nearest, below 2^-126 - 2^-150
  // away from zero, never towards zero (the exact value is then >= 2^-126).
  if (a < FLT_MIN) out.flags |= FE_UNDERFLOW;
  if (a == FLT_MIN) {
    const double t = kTinyBeforeRounding ? 0x1p-126
                     : mode == FE_TONEAREST ? 0x1.ffffffp-127
                     : toward_zero          ? 0.0
                                            : 0x1.fffffep-127;
    const int s = t == 0.0 ? 1 : compare_magnitude(fn, n, x, t);
    if (s == 0) return false;
    if (s < 0) out.flags |= FE_UNDERFLOW;
  }
  return true;
}

outcome run(char fn, int n, float x, int mode) {
  rounding_guard g(mode);
  std::feclearexcept(FE_ALL_EXCEPT);
  volatile float v = fn == 'j' ? __ieee754_jnf(n, x) : __ieee754_ynf(n, x);
  const int flags = std::fetestexcept(kFlags);
  return {v, flags};
}

// Collects mismatches and prints them all at the end.
class checker {
 public:
  void all_modes(char fn, int n, float x) {
    for (int mode : kRoundingModes) check(fn, n, x, mode);
  }
  void check(char fn, int n, float x, int mode) {
    ++count_;
    outcome want;
    if (!expected(fn, n, x, mode, want)) {
      ++undecided_;
      note(fn, n, x, mode, "oracle undecided");
      return;
    }
    const outcome got = run(fn, n, x, mode);
    const bool value_ok = std::isnan(want.value) ? std::isnan(got.value)
                                                 : std::bit_cast<std::uint32_t>(got.value) ==
                                                       std::bit_cast<std::uint32_t>(want.value);
    if (value_ok && got.flags == want.flags) return;
    ++bad_;
    char buf[160];
    std::snprintf(buf, sizeof buf, "ours %a, oracle %a; flags ours%s, expected%s", static_cast<double>(got.value),
                  static_cast<double>(want.value), flag_names(got.flags).c_str(), flag_names(want.flags).c_str());
    note(fn, n, x, mode, buf);
  }
  ~checker() {
    EXPECT_EQ(bad_, 0) << bad_ << " of " << count_ << " differ from the oracle:\n" << log_.str();
    EXPECT_EQ(undecided_, 0) << log_.str();
  }

 private:
  void note(char fn, int n, float x, int mode, const char* what) {
    if (bad_ + undecided_ > 200) return;  // the counts still say how many
    char buf[320];
    std::snprintf(buf, sizeof buf, "  %cn(%d, %a) [0x%08x] %s: %s\n", fn, n, static_cast<double>(x),
                  std::bit_cast<std::uint32_t>(x), rounding_name(mode), what);
    log_ << buf;
  }
  long count_ = 0, bad_ = 0, undecided_ = 0;
  std::ostringstream log_;
};

// Inputs whose enclosure ends land exactly on the binary32 result (J_1(x)
// = x/2 - x^3/16 + ..., within 2^-50 of the binary32 value x/2 for x in
// [2^-24, 2^-23)), results next to 2^-126, in the subnormal band, rounded to
// zero, next to FLT_MAX and on both sides of 2^128 (Y_1(x) = -2/(pi x) + ...).
TEST(KernelFlagsVsOracle, Cases) {
  checker c;
  const struct {
    char fn;
    int n;
    float x;
  } cases[] = {
      {'j', -1, 0x1.483be2p-24f}, {'j', 1, -0x1.483be2p-24f}, {'j', 1, 0x1.483be2p-24f},
      {'j', -1, 0x1p-24f},        {'j', 1, 0x1.fffffep-24f},  {'j', 1, 0x1p-125f},
      {'j', 1, -0x1p-125f},       {'j', -1, 0x1.000002p-125f}, {'j', 1, 0x1.fffffep-126f},
      {'j', 1, 0x1p-148f},        {'j', 1, 0x1p-149f},        {'j', 2, 0x1p-70f},
      {'j', 5, 0x1p-60f},         {'j', 1000, 1.0f},          {'j', 0, 0x1p-13f},
      {'y', 184, 87.26689f},      {'y', 1000, 1.0f},          {'y', -1001, 1.0f},
      {'y', 2, 0x1p-100f},        {'y', 1, 0x1.45f3p-129f},   {'y', -1, 0x1.45f31p-129f},
      {'j', 0, 0.0f},             {'j', 3, -0.0f},            {'j', 3, INFINITY},
      {'y', 2, 0.0f},             {'y', -3, -0.0f},           {'y', 2, -1.0f},
      {'y', 2, -INFINITY},        {'y', 2, INFINITY},         {'j', 2, NAN},
      {'y', 2, std::numeric_limits<float>::signaling_NaN()},
  };
  for (const auto& k : cases) c.all_modes(k.fn, k.n, k.x);
  // Every 2053rd binary32 x in [2^-24, 2^-23): about a fifth of them missed
  // inexact in nearest and downward when the end of the enclosure was rounded.
  for (std::uint32_t b = std::bit_cast<std::uint32_t>(0x1p-24f); b < std::bit_cast<std::uint32_t>(0x1p-23f);
       b += 2053) {
    const float x = std::bit_cast<float>(b);
    c.all_modes('j', -1, x);
    c.all_modes('j', 1, -x);
  }
}

// Every benchmark region, both functions, all four modes; x negated for
// every other J input, so that negative results and both directed modes
// meet both signs.
TEST(KernelFlagsVsOracle, Regions) {
  checker c;
  for (bench::region r : bench::all_regions) {
    for (char fn : {'j', 'y'}) {
      const std::vector<bench::input> in = bench::make_inputs(r, fn);
      const bool costly = r == bench::region::large || r == bench::region::order1e6 || r == bench::region::early;
      const std::size_t step = in.size() / (costly ? 6 : 48);
      for (std::size_t i = 0; i < in.size(); i += step) {
        const float x = fn == 'j' && (i / step) % 2 ? -in[i].x : in[i].x;
        c.all_modes(fn, in[i].n, x);
      }
    }
  }
}

// Results in the subnormal band and across 2^-126 (J, x with (x/2)^n / n!
// in [2^-152, 2^-122]), and across FLT_MAX and 2^128 (Y, |Y| in
// [2^124, 2^132]); random bits for n and x, which are mostly the special
// and trivial regions.
TEST(KernelFlagsVsOracle, EdgesOfTheRange) {
  splitmix64 g{0xf1a9};
  checker c;
  for (int i = 0; i < 120; ++i) {
    const int n = 1 + static_cast<int>(g.below(40));
    const int sn = g.next() & 1 ? -n : n;
    const double lx = ((-152 + 30 * g.unit()) * std::log(2.0) + std::lgamma(n + 1.0)) / n;
    const float x = static_cast<float>(2 * std::exp(lx));
    c.all_modes('j', sn, g.next() & 1 ? -x : x);
    if (n >= 2) {
      const double ly = (std::lgamma(static_cast<double>(n)) - std::log(M_PI) - (124 + 8 * g.unit()) * std::log(2.0)) / n;
      c.all_modes('y', sn, static_cast<float>(2 * std::exp(ly)));
    }
  }
  for (int i = 0; i < 150; ++i) {
    const int n = static_cast<int>(static_cast<std::uint32_t>(g.next()));
    const float x = std::bit_cast<float>(static_cast<std::uint32_t>(g.next()));
    const int mode = kRoundingModes[g.below(4)];
    c.check('j', n, x, mode);
    c.check('y', n, x, mode);
  }
}

}  // namespace
