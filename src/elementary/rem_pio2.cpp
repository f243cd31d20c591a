// SPDX-License-Identifier: MIT
// Reduction modulo pi/2: x = k pi/2 + r, |r| <= pi/4 (1 + 2^-20).
//
// Two methods.  Cody-Waite for |x| < 2^20, with pi/2 split into
// 33 + 33 + 33 + 53 bits (fp/constants.h), accepted when |r| >= 2^-30 so that
// its absolute error becomes a relative one.  Otherwise Payne-Hanek in
// integer arithmetic: x * 2/pi modulo 4 as a 256-bit fixed-point number with
// 254 fraction bits, from the bits of 2/pi in fp/constants.h.  Only integer
// arithmetic and basic IEEE operations in round-to-nearest (FMA only inside
// the exact two_prod), so every platform gets the same bits.
#include <bit>
#include <cmath>
#include <cstdint>

#include "fp/constants.h"
#include "elementary/elementary.h"
#include "fp/bits.h"
#include "fp/td.h"
#include "elementary/elementary_td.h"

namespace besself::detail {
namespace {

using u64 = std::uint64_t;

// The bits of 2/pi in 64-bit words, most significant first.
constexpr auto kTwoOverPi64 = [] {
  constexpr int n = sizeof(kTwoOverPiBits) / sizeof(kTwoOverPiBits[0]) / 2;
  struct table {
    u64 w[n];
  } t{};
  for (int i = 0; i < n; ++i) t.w[i] = (u64{kTwoOverPiBits[2 * i]} << 32) | kTwoOverPiBits[2 * i + 1];
  return t;
}();

// The exact 128-bit product a b = hi 2^64 + lo.  The same integer on every
// target; __int128 where the compiler has it, four 32-bit products
// elsewhere (32-bit PowerPC).
inline void mul64(u64 a, u64 b, u64& hi, u64& lo) noexcept {
#if defined(__SIZEOF_INT128__)
  unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
  hi = static_cast<u64>(p >> 64);
  lo = static_cast<u64>(p);
#else
  u64 a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
  u64 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  u64 mid = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
  lo = (mid << 32) | (p00 & 0xffffffffu);
  hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
#endif
}

// A 256-bit two's complement fixed-point number, little-endian 64-bit limbs:
// value = limbs 2^-254 modulo 4.
struct fixed256 {
  u64 w[4];
};

// w = -w modulo 2^256 when `yes`, without branches (the sign of a
// remainder is unpredictable).
void negate_if(u64 (&w)[4], bool yes) noexcept {
  u64 mask = u64{0} - static_cast<u64>(yes);
  u64 carry = static_cast<u64>(yes);
  for (auto& v : w) {
    u64 t = (v ^ mask) + carry;
    carry = t < carry;
    v = t;
  }
}

// (hi:lo) >> s for 0 <= s <= 63, also defined for s = 0.
inline u64 funnel_right(u64 hi, u64 lo, int s) noexcept { return (lo >> s) | ((hi << 1) << (63 - s)); }

// q = floor(|x| 2/pi 2^254) modulo 2^256, negated (two's complement) for
// x < 0.  The bits of 2/pi before index a = max(1, E - 1), where
// x = M 2^E with M an integer below 2^53, contribute multiples of 4 and are
// skipped; the 256 bits from index a on are used, so the product carries
// Fr = a + 255 - E >= 254 fraction bits and the dropped tail of 2/pi is worth
// less than M 2^-Fr <= 2^-201.  With the floor and the negation the result
// is within 2^-201 + 2^-253 of x 2/pi modulo 4.
fixed256 times_two_over_pi(double x) noexcept {
  fixed256 q{};
  u64 b = to_bits(x);
  bool negative = (b >> 63) != 0;
  int be = static_cast<int>((b >> 52) & 0x7ff);
  u64 m = b & ((u64{1} << 52) - 1);
  int e;
  if (be == 0) {
    if (m == 0) return q;
    e = -1074;
  } else {
    m |= u64{1} << 52;
    e = be - 1075;
  }
  int a = e - 1 > 1 ? e - 1 : 1;
  int word = (a - 1) / 64, shift = (a - 1) % 64;
  // The window, least significant word first; a <= 970 keeps word + 4 < 20.
  u64 win[4];
  for (int k = 0; k < 4; ++k) {
    u64 w0 = kTwoOverPi64.w[word + k], w1 = kTwoOverPi64.w[word + k + 1];
    win[3 - k] = (w0 << shift) | ((w1 >> 1) >> (63 - shift));
  }
  // p = m win, 5 words.
  u64 p[5];
  u64 carry = 0;
  for (int i = 0; i < 4; ++i) {
    u64 hi, lo;
    mul64(m, win[i], hi, lo);
    lo += carry;
    hi += lo < carry;
    p[i] = lo;
    carry = hi;
  }
  p[4] = carry;
  // Shift right by Fr - 254 to keep 254 fraction bits.
  int s = a + 1 - e;
  int ls = s / 64, bs = s % 64;
  for (int i = 0; i < 4; ++i) {
    int j = i + ls;
    u64 lo = j < 5 ? p[j] : 0;
    u64 hi = j + 1 < 5 ? p[j + 1] : 0;
    q.w[i] = funnel_right(hi, lo, bs);
  }
  negate_if(q.w, negative);
  return q;
}

void add(fixed256& a, const fixed256& b) noexcept {
  u64 carry = 0;
  for (int i = 0; i < 4; ++i) {
    u64 t = a.w[i] + carry;
    u64 c1 = t < carry;
    a.w[i] = t + b.w[i];
    carry = c1 + (a.w[i] < t);
  }
}

// From y = x 2/pi modulo 4 to k = nearest integer modulo 4 and the
// fraction f = y - k, |f| <= 1/2: a signed 256-bit integer in units of
// 2^-256 once the two integer bits are shifted out, returned as its
// magnitude (f), its sign and the index of its leading bit (-1 for f = 0).
struct fraction {
  int k;
  bool negative;
  int lead;
  u64 f[4];
  // The 53 bits of |f| with indices low .. low + 52 (indices below 0 read
  // as zeros), scaled to their value: exact.
  double bits53(int low) const noexcept {
    int from = low < 0 ? 0 : low;
    int li = from / 64, sh = from % 64;
    u64 v = funnel_right(li + 1 < 4 ? f[li + 1] : 0, f[li], sh);
    int width = low + 53 - from;  // bits that exist
    if (width <= 0) return 0.0;
    v &= (u64{1} << width) - 1;
    // v < 2^53: the signed conversion is exact and cheaper than the unsigned one
    return static_cast<double>(static_cast<std::int64_t>(v)) * pow2(from - 256);
  }
};

fraction fraction_of(const fixed256& q) noexcept {
  fraction r;
  r.k = static_cast<int>(q.w[3] >> 62);
  u64(&f)[4] = r.f;
  for (int i = 3; i > 0; --i) f[i] = (q.w[i] << 2) | (q.w[i - 1] >> 62);
  f[0] = q.w[0] << 2;
  r.negative = (f[3] >> 63) != 0;
  r.k += r.negative;
  negate_if(f, r.negative);
  int top = 3;
  while (top >= 0 && f[top] == 0) --top;
  r.lead = top < 0 ? -1 : 64 * top + (63 - std::countl_zero(f[top]));
  return r;
}

// r = f pi/2.  f becomes a double-double from its leading 159 bits
// (truncation < 2^-158 relative), summed with one DWPlusFP (2u^2); the
// product with pi/2 as a double-double (representation error < 2^-106.6
// relative) costs 5u^2.  Total relative error, on top of the error of y:
// < 2^-102.8.
int finish(const fixed256& q, dd& r) noexcept {
  const fraction fr = fraction_of(q);
  if (fr.lead < 0) {
    r = dd(0.0);
    return fr.k & 3;
  }
  double c1 = fr.bits53(fr.lead - 52), c2 = fr.bits53(fr.lead - 105), c3 = fr.bits53(fr.lead - 158);
  dd f = fast_two_sum(c1, c2) + c3;
  dd pio2 = kPiOver2;
  r = f * pio2;
  double sign = fr.negative ? -1.0 : 1.0;
  r = {r.hi * sign, r.lo * sign};
  return fr.k & 3;
}

// finish() when |f| >= 2^-64, i.e. its leading bit lies in the top word
// (always so for a binary64 x: none comes closer than 2^-60.89 to a
// multiple of pi/2, see elementary.h).  F = the leading 128 bits of |f|
// (truncation < 2^-127 relative; for f < 0 |f| is taken as the one's
// complement, off by 2^-192 absolute < 2^-128 relative), times
// floor(pi/2 2^126) (< 2^-126) exactly in integers; the leading 106 bits of
// the product become an exact double-double (truncation < 2^-105).
// Relative error < 2^-104.9, on top of the error of y.  No floating-point
// product: cheaper than a double-double multiplication without FMA.  Falls
// back to finish() if the top word is zero.
int finish_fast(const fixed256& q, dd& r) noexcept {
  u64 f3 = (q.w[3] << 2) | (q.w[2] >> 62), f2 = (q.w[2] << 2) | (q.w[1] >> 62), f1 = (q.w[1] << 2) | (q.w[0] >> 62);
  bool negative = (f3 >> 63) != 0;
  u64 mask = u64{0} - static_cast<u64>(negative);
  f3 ^= mask;
  f2 ^= mask;
  f1 ^= mask;
  if (f3 == 0) return finish(q, r);
  int z = std::countl_zero(f3);
  u64 fh = (f3 << z) | ((f2 >> 1) >> (63 - z));
  u64 fl = (f2 << z) | ((f1 >> 1) >> (63 - z));
  // (fh:fl) (P0:P1), 256 bits in p3:p2:p1:p0 (p0 is not needed).
  u64 hh, hl, lh, ll, mh, ml, xh, xl;
  mul64(fh, kPiOver2Fixed[0], hh, hl);
  mul64(fh, kPiOver2Fixed[1], mh, ml);
  mul64(fl, kPiOver2Fixed[0], xh, xl);
  mul64(fl, kPiOver2Fixed[1], lh, ll);
  (void)ll;
  u64 p1 = ml + xl;
  u64 c1 = p1 < ml;
  p1 += lh;
  c1 += p1 < lh;
  u64 p2 = hl + mh;
  u64 c2 = p2 < hl;
  p2 += xh;
  c2 += p2 < xh;
  p2 += c1;
  c2 += p2 < c1;
  u64 p3 = hh + c2;
  // The product lies in [2^253, 2^255): its leading bit is bit 62 or 61 of p3.
  int z2 = std::countl_zero(p3);
  u64 h = (p3 << z2) | (p2 >> (64 - z2));
  u64 l = (p2 << z2) | (p1 >> (64 - z2));
  // |r| = (fh:fl) 2^(lead - 127 - 256) (P0:P1) 2^-126, lead = 255 - z.
  int e1 = (255 - z2) - 52 + (255 - z) - 127 - 256 - 126;
  double d1 = static_cast<double>(static_cast<std::int64_t>(h >> 11)) * pow2(e1);
  u64 next = ((h & 0x7ff) << 42) | (l >> 22);
  double d2 = static_cast<double>(static_cast<std::int64_t>(next)) * pow2(e1 - 53);
  r = fast_two_sum(d1, d2);
  double sign = negative ? -1.0 : 1.0;
  r = {r.hi * sign, r.lo * sign};
  return (static_cast<int>(q.w[3] >> 62) + negative) & 3;
}

// Cody-Waite for x = hi + lo, |hi| < 2^20, |lo| <= ulp(hi)/2 (lo = 0 for
// a binary64 argument).  With k = nearest integer to hi 2/pi (|k| < 2^20):
// a = hi - k C0 is exact (both are multiples of 2^-53 and |a| < 1), k C1
// and k C2 are exact (20 + 33 bits), k C3 < 2^-83 is rounded (error
// < 2^-136), and the split of pi/2 is good to 2^-157, times k: 2^-137.
// a - k C1 is exact by two_sum; adding lo, - k C2 and - k C3 (DWPlusFP)
// costs 2u^2 (|r| + 2^-48) + 2u^2 (|r| + 2^-82) + 2u^2 |r|.  Total
// < 6u^2 |r| + 2^-135.4, a relative error below 2^-103 when |r| >= 2^-30;
// below that (a fraction 2^-29 of the arguments) the caller uses
// Payne-Hanek.
template <bool kWithLow>
bool cody_waite(double hi, double lo, int& k, dd& r) noexcept {
  constexpr double kShifter = 0x1.8p52;
  double kd = (hi * kTwoOverPi.hi + kShifter) - kShifter;
  dd s = two_sum(hi - kd * kPiOver2CodyWaite[0], -(kd * kPiOver2CodyWaite[1]));
  if constexpr (kWithLow) s = s + lo;
  s = s - kd * kPiOver2CodyWaite[2];
  s = s - kd * kPiOver2CodyWaite[3];
  if (std::fabs(s.hi) < 0x1p-30) return false;
  k = static_cast<int>(kd) & 3;
  r = s;
  return true;
}

constexpr double kCodyWaiteMax = 0x1p20;

}  // namespace

// The same 159 leading bits of f as an exact triple (renorm), times pi/2 in
// three words (2^-158) by fp/td.h's product (2^-151): relative error below
// 2^-150.9 on top of the error of y, which is (pi/2)(2^-201 + 2^-253) <
// 2^-200.3 absolute.
// The last method only: cold, built for size.
[[gnu::cold]] int rem_pio2(double x, td& r) noexcept {
  if (std::fabs(x) <= kPiOver4.hi || !(std::fabs(x) <= 0x1.fffffffffffffp+1023)) {
    r = to_td(std::fabs(x) <= kPiOver4.hi ? x : x - x);
    return 0;
  }
  const fraction fr = fraction_of(times_two_over_pi(x));
  if (fr.lead < 0) {
    r = td{};
    return fr.k & 3;
  }
  const td f = renorm(fr.bits53(fr.lead - 52), fr.bits53(fr.lead - 105), fr.bits53(fr.lead - 158));
  r = f * to_td(kPiOver2Td);
  if (fr.negative) r = -r;
  return fr.k & 3;
}

int rem_pio2(double x, dd& r) noexcept {
  double ax = std::fabs(x);
  if (ax <= kPiOver4.hi) {
    r = dd(x);
    return 0;
  }
  if (!(ax <= 0x1.fffffffffffffp+1023)) {  // inf, NaN: no meaningful remainder
    r = dd(x - x);
    return 0;
  }
  int k;
  if (ax < kCodyWaiteMax && cody_waite<false>(x, 0.0, k, r)) return k;
  return finish_fast(times_two_over_pi(x), r);
}

int rem_pio2(dd x, dd& r) noexcept {
  double ax = std::fabs(x.hi);
  if (ax <= kPiOver4.hi) {  // kPiOver4.hi < pi/4
    r = x;
    return 0;
  }
  if (!(ax <= 0x1.fffffffffffffp+1023)) {
    r = dd(x.hi - x.hi);
    return 0;
  }
  int k;
  if (ax < kCodyWaiteMax && cody_waite<true>(x.hi, x.lo, k, r)) return k;
  fixed256 q = times_two_over_pi(x.hi);
  add(q, times_two_over_pi(x.lo));
  return finish_fast(q, r);
}

}  // namespace besself::detail
