// Leading power-series terms for tiny x (bessel/tiny_x.h).
//
// With h = x/2 = m 2^(E-1) (m in [1, 2), E <= -10 the binary exponent of x)
// and s = h^2 = x^2/4 <= 2^-22 (exact: x has 24 significant bits and
// s >= 2^-300):
//   J_n(x) = h^n/n! (1 - s/(n+1) + s^2/(2(n+1)(n+2)) - ...)          (10.2.2)
//   Y_n(x) = -((n-1)!/pi) h^-n (1 + s/(n-1) + s^2/(2(n-1)(n-2)) + ...)
//            + (2/pi) ln(h) J_n(x) - (h^n/pi) sum_k (psi(k+1) + psi(n+k+1))
//              (-s)^k / (k! (n+k)!)                                   (10.8.1)
// where the first sum of Y is finite (k < n: one term for n = 1, two for
// n = 2).  The powers 2^(n(E-1)) are applied last, exactly, so that no
// intermediate result leaves the normal range; an estimate of the exponent
// decides first whether the value is below 2^-152 (J) or above 2^130 (Y).
//
// Error budget in every rounding mode: u = 2^-52 per binary64 operation,
// 2^-53 per table entry (rounded to nearest at compile time; the factorial
// tables accumulate one such rounding per factor).
//  - m^n by squaring: (n - 1) u relative (any product tree of n factors).
//  - 1/n! (table): n 2^-53; (n-1)!/pi (table): (n + 1) 2^-53.
//  - The bracket: the correction s (c1 -+ s c2) is below 2^-22, so its
//    relative error (3.5u) adds 2^-20 u to the bracket's own rounding u.
//  - The products (and the quotient for Y): u each; the scaling is exact.
//  - Truncation, relative to the bracket (>= 1 - 2^-22):
//    J: alternating decreasing terms, the first neglected s^3/(6 (n+1)(n+2)
//    (n+3)) <= s^3/6.  Y: the first sum from k = 3 on (n >= 4) is below
//    s^3/6 / (1 - s); the rest is below s^n (2 |ln h| + 6.4) / (n! (n-1)!),
//    using |ln h| <= (1 - E) ln 2 and, for the psi sum, |psi(k+1) +
//    psi(n+k+1)| <= H_(n+k) + 2 gamma <= ln(n+1) + 2.2 + k for n <= 64.
// The result err = |v| (sum of the above) (1 + 2^-30), the factor covering
// the second-order terms (the sum is below 2^-44) and the bound's own
// roundings.
#include "bessel/tiny_x.h"

#include <cmath>

#include "fp/bits.h"
#include "fp/constants.h"

namespace besself::detail {
namespace {

constexpr double kU = 0x1p-52;
constexpr double kTableU = 0x1p-53;
constexpr double kSlack = 1.0 + 0x1p-30;

struct tables {
  double inv_fact[kTinyMaxOrder + 1];   // 1/n!
  double gamma_pi[kTinyMaxOrder + 1];   // (n-1)!/pi, n >= 1
  double j1[kTinyMaxOrder + 1], j2[kTinyMaxOrder + 1];  // 1/(n+1), 1/(2(n+1)(n+2))
  double y1[kTinyMaxOrder + 1], y2[kTinyMaxOrder + 1];  // 1/(n-1) (n >= 2), 1/(2(n-1)(n-2)) (n >= 3)
};
constexpr tables kTables = [] {
  tables t{};
  double f = 1.0, g = 1.0;  // 1/n!, (n-1)!
  for (std::uint32_t n = 0; n <= kTinyMaxOrder; ++n) {
    if (n > 0) f /= n;
    if (n > 1) g *= n - 1;
    t.inv_fact[n] = f;
    t.gamma_pi[n] = n > 0 ? g * kInvPi.hi : 0.0;
    const double a = n + 1.0, b = n + 2.0;
    t.j1[n] = 1.0 / a;
    t.j2[n] = 1.0 / (2.0 * a * b);
    t.y1[n] = n >= 2 ? 1.0 / (n - 1.0) : 0.0;
    t.y2[n] = n >= 3 ? 1.0 / (2.0 * (n - 1.0) * (n - 2.0)) : 0.0;
  }
  return t;
}();

// a^n, n >= 0, by squaring.
inline double power(double a, std::uint32_t n) noexcept {
  double r = 1.0;
  while (n != 0) {
    if (n & 1) r *= a;
    n >>= 1;
    if (n != 0) a *= a;
  }
  return r;
}

// The unbiased binary exponent of a positive normal binary64 value.
inline int exponent_of(double v) noexcept { return biased_exponent(v) - 1023; }

struct split {
  double m;  // in [1, 2)
  int e;     // x = m 2^e
};
inline split split_of(double x) noexcept {
  const int e = exponent_of(x);
  return {double_from_bits((to_bits(x) & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1023} << 52)), e};
}

}  // namespace

bool j_tiny(std::uint32_t n, double x, bounded<double>& out) noexcept {
  if (!(n <= kTinyMaxOrder && x > 0.0 && x <= kTinyMaxX)) return false;
  const split sp = split_of(x);
  const double lead = power(sp.m, n) * kTables.inv_fact[n];  // h^n/n! 2^-k
  const int k = static_cast<int>(n) * (sp.e - 1);
  // h^n/n! < 2^(e_lead + 1 + k) (1 + 2^-40): below 2^-152 when the exponent
  // is -153 or less, and then so is J_n(x) (DLMF 10.14.4).
  const int e_lead = exponent_of(lead);
  if (e_lead + 2 + k <= -152) {
    out = {0x1p-152, 0.0};
    return true;
  }
  // Here k >= -154 - e_lead >= -217: 2^k and the result are normal.
  const double s = 0.25 * (x * x);
  const double bracket = 1.0 - s * (kTables.j1[n] - s * kTables.j2[n]);
  const double v = (lead * bracket) * pow2(k);
  const double ops = (n - 1.0 + 0.5 * n + 3.0001) * kU;
  const double trunc = s * s * s * (1.0 / 6.0) * (1.0 + 0x1p-20);
  out = {v, v * (ops + trunc) * kSlack};
  return true;
}

bool y_tiny(std::uint32_t n, double x, bounded<double>& out) noexcept {
  if (!(n >= 1 && n <= kTinyMaxOrder && x > 0.0 && x <= kTinyMaxX)) return false;
  const split sp = split_of(x);
  const double s = 0.25 * (x * x);
  // The logarithmic part, relative to the leading term: s^n (2 |ln h| + 6.4)
  // / (n! (n-1)!).  s^n is formed only where it stays above 2^-364; below,
  // 2^-290 bounds the whole term.
  double rest = 0x1p-290;
  if (static_cast<int>(n) * (exponent_of(s) + 1) >= -300) {
    rest = power(s, n) * kTables.inv_fact[n] * kTables.inv_fact[n - 1] * (1.3863 * (1 - sp.e) + 6.4) * 1.01;
  }
  if (n >= 4) rest += s * s * s * (1.0 / 6.0) * (1.0 + 0x1p-20);
  if (!(rest <= 0x1p-60)) return false;
  const double lead = kTables.gamma_pi[n] / power(sp.m, n);  // (n-1)!/pi h^-n 2^k
  const int k = static_cast<int>(n) * (sp.e - 1);
  // |Y_n(x)| >= (n-1)!/pi h^-n (1 - 2^-60) >= 2^(e_lead - k) (1 - 2^-40).
  const int e_lead = exponent_of(lead);
  if (e_lead - k >= 131) {
    out = {-0x1p131, 0.0};
    return true;
  }
  // Here -k <= 130 - e_lead <= 196 (lead >= 2^-66): 2^-k is normal, and so
  // is the result (between 2^-55 and 2^131).
  const double bracket = 1.0 + s * (kTables.y1[n] + s * kTables.y2[n]);
  const double v = -((lead * bracket) * pow2(-k));
  const double ops = (n - 1.0 + 0.5 * (n + 1.0) + 3.0001) * kU;
  out = {v, -v * (ops + rest) * kSlack};
  return true;
}

}  // namespace besself::detail
