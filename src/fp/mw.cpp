// SPDX-License-Identifier: MIT
// Multi-word numbers and balls (fp/mw.h).  Each operation's dropped bits are
// bounded next to it; with the final truncation to n limbs (below one unit
// of the result's last limb, 2^(r.e - 32 n)) every result stays within
// 2^(r.e + 1 - 32 n) of the exact value.
#include "fp/mw.h"

#include <cmath>

#include "fp/bits.h"

namespace besself::detail {
namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;

constexpr double kUp = 1.0 + 0x1p-50;

int clz32(u32 v) noexcept { return __builtin_clz(v); }

// The mantissa 0.b[0] b[1] ... b[len-1] 2^e (leading zero limbs or bits
// allowed), normalised and truncated towards zero to n limbs.
mw pack(const u32* b, int len, int e, bool neg, int n) noexcept {
  mw r;
  r.n = n;
  int i0 = 0;
  while (i0 < len && b[i0] == 0) ++i0;
  if (i0 == len) return r;
  const int lz = clz32(b[i0]);
  r.zero = false;
  r.neg = neg;
  r.e = e - 32 * i0 - lz;
  // Limb j takes b[i0 + j] and b[i0 + j + 1] shifted left by lz (as one
  // 64-bit word, so that lz = 0 needs no case of its own).
  const int avail = len - i0, full = avail - 1 < n ? avail - 1 : n;
  int j = 0;
  for (; j < full; ++j)
    r.d[j] = static_cast<u32>(((static_cast<u64>(b[i0 + j]) << 32) | b[i0 + j + 1]) >> (32 - lz));
  if (j < n) r.d[j++] = b[len - 1] << lz;
  for (; j < n; ++j) r.d[j] = 0;
  return r;
}

// |a| >= |b|, both nonzero.
bool not_below(const mw& a, const mw& b) noexcept {
  if (a.e != b.e) return a.e > b.e;
  for (int i = 0; i < a.n; ++i)
    if (a.d[i] != b.d[i]) return a.d[i] > b.d[i];
  return true;
}

// a + b or a - b.  With |a| >= |b| and the shift s = a.e - b.e, b is
// aligned into n + 2 limbs, dropping (towards zero) what falls below them:
// nothing when s <= 32 (b's n limbs then fit), otherwise less than
// 2^(a.e - 32 (n + 2)) while the result is at least 2^(a.e - 2).  The sum
// or difference of the aligned words is exact; so the result, truncated to
// n limbs, errs by less than 2^(r.e - 32 n) (1 + 2^-62).
mw add_signed(const mw& x, const mw& y, bool flip) noexcept {
  mw b0 = y;
  if (flip) b0.neg = !b0.neg;
  if (x.zero) return b0;
  if (b0.zero) return x;
  const bool swap = !not_below(x, b0);
  const mw& a = swap ? b0 : x;
  const mw& b = swap ? x : b0;
  const int n = a.n, w = n + 2;
  const int s = a.e - b.e, q = s / 32, sh = s % 32;
  u32 A[kMwMaxLimbs + 3], B[kMwMaxLimbs + 3];
  A[0] = B[0] = A[w - 1] = A[w] = 0;
  for (int i = 0; i < n; ++i) A[i + 1] = a.d[i];  // A[0]: room for a carry
  for (int j = 0; j < w; ++j) {
    const int i = j - q;  // b's limb landing on position j (before the bit shift)
    const u32 cur = i >= 0 && i < n ? b.d[i] : 0u;
    const u32 prev = i - 1 >= 0 && i - 1 < n ? b.d[i - 1] : 0u;
    B[j + 1] = sh == 0 ? cur : (cur >> sh) | (prev << (32 - sh));
  }
  if (a.neg == b.neg) {
    u64 c = 0;
    for (int j = w; j >= 0; --j) {
      c += static_cast<u64>(A[j]) + B[j];
      A[j] = static_cast<u32>(c);
      c >>= 32;
    }
  } else {
    u64 borrow = 0;
    for (int j = w; j >= 0; --j) {
      const u64 t = static_cast<u64>(A[j]) - B[j] - borrow;
      A[j] = static_cast<u32>(t);
      borrow = (t >> 63) & 1u;
    }
  }
  return pack(A, w + 1, a.e + 32, a.neg, n);
}

void little_endian(const mw& a, u32* out) noexcept {
  for (int i = 0; i < a.n; ++i) out[i] = a.d[a.n - 1 - i];
}

// m (a positive normal binary64 value) 2^e with m brought into [1/2, 1)
// by its exponent field, exactly.
mw_mag norm(double m, int e) noexcept {
  if (m == 0.0) return {};
  const std::uint64_t b = to_bits(m);
  const int k = static_cast<int>(b >> 52) - 1022;
  return {double_from_bits((b & 0x000FFFFFFFFFFFFFull) | 0x3FE0000000000000ull), e + k};
}

// Round the top 64 bits (and the sticky rest) of v to 53 bits, to nearest
// with ties to even, by integer operations: the conversion of the 53-bit
// integer is exact on every platform.  Scaled by exact products
// (fp/bits.h's scale2: no errno), rounded once more if subnormal; 0 below
// 2^-1073.
double nearest_double(const mw& v) noexcept {
  if (v.zero || v.e < -1073) return 0.0;
  const u64 t = (static_cast<u64>(v.d[0]) << 32) | v.d[1];
  bool sticky = false;
  for (int i = 2; i < v.n; ++i) sticky = sticky || v.d[i] != 0;
  u64 m = t >> 11;
  const u64 rest = t & 0x7FF;
  if (rest > 0x400 || (rest == 0x400 && (sticky || (m & 1)))) ++m;
  // m <= 2^53: its two halves convert and add exactly.
  const double md = static_cast<double>(static_cast<u32>(m >> 32)) * 0x1p32 + static_cast<double>(static_cast<u32>(m));
  const double r = scale2(md, v.e - 53);
  return v.neg ? -r : r;
}

}  // namespace

// f in [1/2, 1) has at most 53 bits: f 2^31 = h + l 2^-22 with integers
// h < 2^31 and l < 2^22, both converted exactly (signed conversions, native
// on every target).
mw mw_from(int n, double x) noexcept {
  mw r;
  r.n = n;
  if (x == 0.0) return r;
  int k;
  const double f = std::frexp(std::fabs(x), &k) * 0x1p31;
  const auto h = static_cast<std::int32_t>(f);
  const auto l = static_cast<std::int32_t>((f - h) * 0x1p22);
  const u32 b[2] = {(static_cast<u32>(h) << 1) | (static_cast<u32>(l) >> 21), static_cast<u32>(l) << 11};
  return pack(b, 2, k, x < 0.0, n);
}

mw mw_add(const mw& a, const mw& b) noexcept { return add_signed(a, b, false); }
mw mw_sub(const mw& a, const mw& b) noexcept { return add_signed(a, b, true); }
mw mw_neg(const mw& a) noexcept {
  mw r = a;
  if (!r.zero) r.neg = !r.neg;
  return r;
}
mw mw_trunc(const mw& a) noexcept {
  mw r = a;
  if (r.zero || r.e >= 32 * r.n) return r;
  if (r.e <= 0) return mw_from(r.n, 0.0);
  const int q = r.e / 32, b = r.e % 32;  // bits of the integer part: q limbs and b more
  for (int i = q + (b != 0); i < r.n; ++i) r.d[i] = 0;
  if (b != 0) r.d[q] &= ~((1u << (32 - b)) - 1u);
  return r;
}

// The integer part's bit of weight 2^w is the mantissa's bit e - 1 - w
// counted from the top (none beyond the n limbs: their weights are even).
unsigned mw_low2(const mw& a) noexcept {
  unsigned r = 0;
  for (int w = 1; w >= 0; --w) {
    const int p = a.e - 1 - w;
    const unsigned bit = !a.zero && p >= 0 && p < 32 * a.n ? (a.d[p / 32] >> (31 - p % 32)) & 1u : 0u;
    r = 2 * r + bit;
  }
  return r;
}

double mw_approx(const mw& a) noexcept { return nearest_double(a); }

mw mw_scale(const mw& a, int k) noexcept {
  mw r = a;
  if (!r.zero) r.e += k;
  return r;
}

// The full 2n-limb product, exact.
mw mw_mul(const mw& a, const mw& b) noexcept {
  const int n = a.n;
  if (a.zero || b.zero) return mw_from(n, 0.0);
  u32 x[kMwMaxLimbs], y[kMwMaxLimbs], p[2 * kMwMaxLimbs];
  for (int i = 0; i < n; ++i) p[i] = 0;
  little_endian(a, x);
  little_endian(b, y);
  for (int i = 0; i < n; ++i) {
    u64 c = 0;
    for (int j = 0; j < n; ++j) {
      c += static_cast<u64>(x[i]) * y[j] + p[i + j];
      p[i + j] = static_cast<u32>(c);
      c >>= 32;
    }
    p[i + n] = static_cast<u32>(c);
  }
  u32 big[2 * kMwMaxLimbs];
  for (int i = 0; i < 2 * n; ++i) big[i] = p[2 * n - 1 - i];
  return pack(big, 2 * n, a.e + b.e, a.neg != b.neg, n);
}

// The n + 1 limbs of a k, exact.
mw mw_mul_u32(const mw& a, u32 k) noexcept {
  const int n = a.n;
  if (a.zero || k == 0) return mw_from(n, 0.0);
  u32 b[kMwMaxLimbs + 1];
  u64 c = 0;
  for (int i = n - 1; i >= 0; --i) {
    c += static_cast<u64>(a.d[i]) * k;
    b[i + 1] = static_cast<u32>(c);
    c >>= 32;
  }
  b[0] = static_cast<u32>(c);
  return pack(b, n + 1, a.e + 32, a.neg, n);
}

// n + 2 quotient limbs of the mantissa (two zero limbs appended) by
// k < 2^16, in 16-bit steps so that every division is a 32-bit one: the
// floor drops less than 2^(a.e - 32 (n + 2)), below 2^(r.e - 32 n - 32)
// since the quotient is at least 2^(a.e - 17).
mw mw_div_u32(const mw& a, u32 k) noexcept {
  const int n = a.n;
  if (a.zero) return a;
  u32 q[kMwMaxLimbs + 2];
  u32 rem = 0;
  for (int i = 0; i < n + 2; ++i) {
    const u32 limb = i < n ? a.d[i] : 0u;
    u32 word = 0;
    for (int half = 16; half >= 0; half -= 16) {
      const u32 cur = (rem << 16) | ((limb >> half) & 0xFFFFu);
      word = (word << 16) | (cur / k);
      rem = cur % k;
    }
    q[i] = word;
  }
  return pack(q, n + 2, a.e, a.neg, n);
}

// hi: v to nearest; r = v - hi within 2^(r.e + 1 - 32n); lo: r to nearest,
// within 2^-53 |r| <= 2^-52 |lo| for a normal lo (|lo| >= 2^(r.e - 1)),
// plus 2^-1074 when lo is subnormal.
dd mw_to_dd(const mw& v, double& err) noexcept {
  const double hi = nearest_double(v);
  const mw r = mw_sub(v, mw_from(v.n, hi));
  const double lo = nearest_double(r);
  err = 0.0;
  if (!r.zero) {
    const int ke = r.e + 1 - 32 * r.n;
    err = std::fabs(lo) * 0x1p-52 + scale2(1.0, ke < -1074 ? -1074 : ke);
    if (std::fabs(lo) < 0x1p-1022) err += 0x1p-1074;
    err *= kUp;
  }
  return {hi, lo};
}

// |v| < (d[0] + 1) 2^(e - 32): within 2^-31 of |v|, so that a radius
// carried through a chain of products does not double at each one.
mw_mag mag_of(const mw& v) noexcept {
  if (v.zero) return {};
  return norm((static_cast<double>(v.d[0]) + 1.0) * 0x1p-32, v.e);
}
mw_mag mag_from(double x) noexcept { return norm(std::fabs(x), 0); }

mw_mag mag_add(mw_mag a, mw_mag b) noexcept {
  if (a.m == 0.0) return b;
  if (b.m == 0.0) return a;
  if (a.e < b.e) {
    const mw_mag t = a;
    a = b;
    b = t;
  }
  // b < 2^(b.e) <= 2^(a.e - 100) < 2^-51 a.m 2^(a.e) when far below.
  if (a.e - b.e > 100) return norm(a.m * kUp, a.e);
  return norm((a.m + b.m * pow2(b.e - a.e)) * kUp, a.e);
}

mw_mag mag_mul(mw_mag a, mw_mag b) noexcept {
  if (a.m == 0.0 || b.m == 0.0) return {};
  return norm(a.m * b.m * kUp, a.e + b.e);
}

mw_mag mag_scale(mw_mag a, int k) noexcept {
  if (a.m != 0.0) a.e += k;
  return a;
}

// Below 2^-1000 the result may be subnormal: the scaling then rounds, by
// at most 2^-1075, which the added 2^-1074 covers.
double mag_to_double(mw_mag a) noexcept {
  if (a.m == 0.0) return 0.0;
  if (a.e > 1000) return HUGE_VAL;
  if (a.e <= -1074) return 0x1p-1073;
  if (a.e < -1000) return scale2(a.m, a.e) + 0x1p-1074;
  return scale2(a.m, a.e);
}

ball ball_from(int n, double x) noexcept { return {mw_from(n, x), {}}; }

ball ball_add(const ball& a, const ball& b) noexcept {
  ball r{mw_add(a.v, b.v), mag_add(a.r, b.r)};
  r.r = mag_add(r.r, mw_round_bound(r.v));
  return r;
}
ball ball_sub(const ball& a, const ball& b) noexcept { return ball_add(a, ball_neg(b)); }
ball ball_neg(const ball& a) noexcept { return {mw_neg(a.v), a.r}; }
ball ball_scale(const ball& a, int k) noexcept { return {mw_scale(a.v, k), mag_scale(a.r, k)}; }

// |xy - x'y'| <= |x'| ry + |y'| rx + rx ry.
ball ball_mul(const ball& a, const ball& b) noexcept {
  ball r{mw_mul(a.v, b.v), mag_mul(a.r, b.r)};
  r.r = mag_add(r.r, mag_add(mag_mul(mag_of(a.v), b.r), mag_mul(mag_of(b.v), a.r)));
  r.r = mag_add(r.r, mw_round_bound(r.v));
  return r;
}

ball ball_mul_u32(const ball& a, u32 k) noexcept {
  ball r{mw_mul_u32(a.v, k), mag_mul(a.r, mag_from(static_cast<double>(k)))};
  r.r = mag_add(r.r, mw_round_bound(r.v));
  return r;
}

// 1/k rounded to nearest is within 2^-53 of itself below 1/k (1 + 2^-50).
ball ball_div_u32(const ball& a, u32 k) noexcept {
  ball r{mw_div_u32(a.v, k), mag_mul(a.r, mag_from(kUp / static_cast<double>(k)))};
  r.r = mag_add(r.r, mw_round_bound(r.v));
  return r;
}

// 1/b' for every b' in b: Newton's steps y <- y (2 - m y) on the mantissa
// m = |b.v| 2^-e in [1/2, 1), from its binary64 reciprocal (relative error
// below 2^-51), each squaring the relative error up to the roundings; then
// the ball residual e = 1 - b y holds every e' = 1 - b' y, and
// 1/b' - y = y e' / (1 - e'), within 2 |y| |e'| when |e'| <= 1/2.  The
// steps only make y accurate; the bound comes from the residual alone.
ball ball_inv(const ball& b) noexcept {
  const int n = b.v.n;
  mw m = b.v;
  m.e = 0;
  m.neg = false;
  mw y = mw_from(n, 1.0 / nearest_double(m));
  const mw two = mw_from(n, 2.0);
  for (int bits = 50; bits < 32 * n + 8; bits *= 2) y = mw_mul(y, mw_sub(two, mw_mul(m, y)));
  y.e -= b.v.e;
  y.neg = b.v.neg;
  ball r{y, {}};
  const mw_mag e = ball_upper(ball_sub(ball_from(n, 1.0), ball_mul(b, r)));
  r.r = e.m != 0.0 && e.e > -1 ? mw_mag{0.5, 1 << 20} : mag_scale(mag_mul(mag_of(y), e), 1);
  return r;
}

bool ball_nonzero(const ball& a) noexcept { return !a.v.zero && (a.r.m == 0.0 || a.r.e <= a.v.e - 1); }

bool ball_to_bounded(const ball& a, bounded<dd>& out) noexcept {
  if (!a.v.zero && (a.v.e > 1000 || a.v.e < -1000)) return false;
  const double rad = mag_to_double(a.r);
  if (!(rad < HUGE_VAL)) return false;
  double e = 0.0;
  out.v = a.v.zero ? dd(0.0) : mw_to_dd(a.v, e);
  out.err = (e + rad) * kUp;
  return true;
}

}  // namespace besself::detail
