// Reduction modulo pi/2: x = k pi/2 + r, |r| <= pi/4 (1 + 2^-20).
//
// Two methods.  Cody-Waite for |x| < 2^20, with pi/2 split into
// 33 + 33 + 53 + 53 bits (constants.h), accepted when |r| >= 2^-45 so that
// its absolute error becomes a relative one.  Otherwise Payne-Hanek in
// integer arithmetic: x * 2/pi modulo 4 as a 256-bit fixed-point number with
// 254 fraction bits, from the bits of 2/pi in constants.h.  Everything is
// integer or error-free floating-point arithmetic except the final
// conversion, so every platform gets the same bits.
#include <cstdint>

#include "elementary/constants.h"
#include "elementary/elementary.h"
#include "fp/bits.h"

namespace besself::detail {
namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;

// A 256-bit two's complement fixed-point number, little-endian 32-bit limbs:
// value = limbs * 2^-254 modulo 4.
struct fixed256 {
  u32 w[8];
};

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
  int word = (a - 1) / 32, shift = (a - 1) % 32;
  // The window, least significant limb first.
  u32 win[8];
  for (int k = 0; k < 8; ++k) {
    u64 two = (u64{elem::kTwoOverPi[word + k]} << 32) | elem::kTwoOverPi[word + k + 1];
    win[7 - k] = static_cast<u32>(two >> (32 - shift));
  }
  // p = m * win, 10 limbs.
  u32 p[10] = {};
  const u32 m0 = static_cast<u32>(m), m1 = static_cast<u32>(m >> 32);
  for (int i = 0; i < 8; ++i) {
    u64 t0 = u64{win[i]} * m0 + p[i];
    p[i] = static_cast<u32>(t0);
    u64 t1 = u64{win[i]} * m1 + p[i + 1] + (t0 >> 32);
    p[i + 1] = static_cast<u32>(t1);
    // carry into p[i + 2]: p[i + 2] is still 0 here
    p[i + 2] = static_cast<u32>(t1 >> 32);
  }
  // Shift right by Fr - 254 to get 254 fraction bits.
  int s = a + 255 - e - 254;
  int ls = s / 32, bs = s % 32;
  for (int i = 0; i < 8; ++i) {
    int j = i + ls;
    u64 lo = j < 10 ? p[j] : 0;
    u64 hi = j + 1 < 10 ? p[j + 1] : 0;
    q.w[i] = static_cast<u32>(((hi << 32) | lo) >> bs);
  }
  if (negative) {
    u64 carry = 1;
    for (auto& v : q.w) {
      u64 t = u64{static_cast<u32>(~v)} + carry;
      v = static_cast<u32>(t);
      carry = t >> 32;
    }
  }
  return q;
}

void add(fixed256& a, const fixed256& b) noexcept {
  u64 carry = 0;
  for (int i = 0; i < 8; ++i) {
    u64 t = u64{a.w[i]} + b.w[i] + carry;
    a.w[i] = static_cast<u32>(t);
    carry = t >> 32;
  }
}

// From y = x 2/pi modulo 4 to k = nearest integer modulo 4 and
// r = (y - k) pi/2.  The fraction f = y - k, |f| <= 1/2, is a signed 256-bit
// integer in units of 2^-256 once the two integer bits are shifted out.  It
// becomes a double-double from its leading 159 bits (truncation < 2^-158
// relative), summed with one DWPlusFP (2u^2); the product with pi/2 as a
// double-double (representation error < 2^-106.6 relative) costs 5u^2.  Total
// relative error, on top of the error of y: < 2^-102.8.
int finish(fixed256 q, dd& r) noexcept {
  int k = static_cast<int>(q.w[7] >> 30);
  u32 f[8];
  for (int i = 7; i > 0; --i) f[i] = (q.w[i] << 2) | (q.w[i - 1] >> 30);
  f[0] = q.w[0] << 2;
  bool negative = (f[7] >> 31) != 0;
  if (negative) {
    k += 1;
    u64 carry = 1;
    for (auto& v : f) {
      u64 t = u64{static_cast<u32>(~v)} + carry;
      v = static_cast<u32>(t);
      carry = t >> 32;
    }
  }
  int top = 7;
  while (top >= 0 && f[top] == 0) --top;
  if (top < 0) {
    r = dd(0.0);
    return k & 3;
  }
  int lead = 32 * top + (31 - __builtin_clz(f[top]));  // index of the leading bit
  // The 53 bits of f with indices low .. low + 52 (indices below 0 read as
  // zeros), scaled to their value.
  auto bits53 = [&f](int low) -> double {
    int from = low < 0 ? 0 : low;
    int li = from / 32, sh = from % 32;
    u64 w0 = f[li];
    u64 w1 = li + 1 < 8 ? f[li + 1] : 0;
    u64 w2 = li + 2 < 8 ? f[li + 2] : 0;
    u64 v = (w0 >> sh) | (w1 << (32 - sh));  // 64 - sh bits
    if (sh != 0) v |= w2 << (64 - sh);
    int width = low + 53 - from;  // bits that exist
    if (width <= 0) return 0.0;
    v &= (u64{1} << width) - 1;
    return scale2(static_cast<double>(v), from - 256);
  };
  double c1 = bits53(lead - 52), c2 = bits53(lead - 105), c3 = bits53(lead - 158);
  dd fr = fast_two_sum(c1, c2) + c3;
  dd pio2{elem::kPio2[0], elem::kPio2[1]};
  r = fr * pio2;
  if (negative) r = -r;
  return k & 3;
}

// Cody-Waite for x = hi + lo, |hi| < 2^20, |lo| <= ulp(hi)/2.  With
// k = nearest integer to hi 2/pi (|k| < 2^20): a = hi - k C0 is exact (both
// are multiples of 2^-53 and |a| < 1), k C1 is exact (20 + 33 bits), k C2
// is kept exactly by two_prod and k C3 (< 2^-102) is rounded (error
// < 2^-155).  The double-double sums err by at most 2u^2 (|r| + 2^-48) and
// 3u^2 (|r| + 2^-121), the split of pi/2 by k 2^-176 < 2^-156.  Total
// < 2^-103.6 |r| + 2^-150, a relative error below 2^-102.9 when
// |r| >= 2^-45; below that the caller uses Payne-Hanek.
bool cody_waite(double hi, double lo, int& k, dd& r) noexcept {
  constexpr double kShifter = 0x1.8p52;
  double kd = (hi * elem::kTwoOverPiD[0] + kShifter) - kShifter;
  double a = hi - kd * elem::kPio2Cw[0];
  double b = kd * elem::kPio2Cw[1];
  dd s = two_sum(a, -b);
  s = s + lo;
  s = s - two_prod(kd, elem::kPio2Cw[2]);
  s = s - kd * elem::kPio2Cw[3];
  if (std::fabs(s.hi) < 0x1p-45) return false;
  k = static_cast<int>(kd) & 3;
  r = s;
  return true;
}

constexpr double kCodyWaiteMax = 0x1p20;

}  // namespace

int rem_pio2(double x, dd& r) noexcept {
  double ax = std::fabs(x);
  if (ax <= elem::kPio4[0]) {
    r = dd(x);
    return 0;
  }
  if (!(ax <= 0x1.fffffffffffffp+1023)) {  // inf, NaN: no meaningful remainder
    r = dd(x - x);
    return 0;
  }
  int k;
  if (ax < kCodyWaiteMax && cody_waite(x, 0.0, k, r)) return k;
  return finish(times_two_over_pi(x), r);
}

int rem_pio2(dd x, dd& r) noexcept {
  double ax = std::fabs(x.hi);
  if (ax <= elem::kPio4[0]) {  // |x| <= pi/4 (1 + 2^-53)
    r = x;
    return 0;
  }
  if (!(ax <= 0x1.fffffffffffffp+1023)) {
    r = dd(x.hi - x.hi);
    return 0;
  }
  int k;
  if (ax < kCodyWaiteMax && cody_waite(x.hi, x.lo, k, r)) return k;
  fixed256 q = times_two_over_pi(x.hi);
  add(q, times_two_over_pi(x.lo));
  return finish(q, r);
}

}  // namespace besself::detail
