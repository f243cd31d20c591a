// SPDX-License-Identifier: MIT
#include "reference.h"

#include <mpfr.h>

#include <cfenv>
#include <cmath>

#include "mpfr_number.h"
#include "oracle.h"

namespace besself::sweep {

namespace {

using mp = besself::testing::mpfr_at<128>;

}  // namespace

bool build_cell(char fn, long nu, double c, double r, cell_model& m) {
  m.c = c;
  m.radius = r;
  m.a.clear();
  const int kmax = 160;
  mp a[2];
  mp x, t, u;
  mpfr_set_d(x, c, MPFR_RNDN);
  oracle_bessel(fn, nu, x, a[0]);
  oracle_bessel(fn, nu - 1, x, t);
  // a1 = C_{nu-1} - (nu/c) C_nu
  mpfr_mul_ui(u, a[0], static_cast<unsigned long>(nu), MPFR_RNDN);
  mpfr_div(u, u, x, MPFR_RNDN);
  mpfr_sub(a[1], t, u, MPFR_RNDN);
  if (!mpfr_number_p(a[0]) || !mpfr_number_p(a[1])) return false;
  // Terms a_k r^k: the recurrence is run on b_k = a_k r^k directly, so the
  // sizes that matter are visible.  b_{k+2} = -r^2/(c^2 (k+1)(k+2)) [ (k+1)(2k+1)
  // c b_{k+1}/r + (k^2 + c^2 - nu^2) b_k + 2c r b_{k-1} + r^2 b_{k-2} ].
  mp nu2, c2, acc, tmp;
  std::vector<mp> b(kmax + 8);
  mpfr_set(b[0], a[0], MPFR_RNDN);
  mpfr_mul_d(b[1], a[1], r, MPFR_RNDN);
  mpfr_set_si(nu2, nu, MPFR_RNDN);
  mpfr_sqr(nu2, nu2, MPFR_RNDN);
  mpfr_sqr(c2, x, MPFR_RNDN);
  int K = kmax;
  mp peak;
  mpfr_abs(peak, b[0], MPFR_RNDN);
  mpfr_abs(tmp, b[1], MPFR_RNDN);
  mpfr_max(peak, peak, tmp, MPFR_RNDN);
  int small_run = 0;
  for (int k = 0; k + 2 < kmax + 8; ++k) {
    const double kd = k;
    // (k+1)(2k+1) c / r * b_{k+1}
    mpfr_mul_d(acc, b[k + 1], (kd + 1) * (2 * kd + 1), MPFR_RNDN);
    mpfr_mul(acc, acc, x, MPFR_RNDN);
    mpfr_div_d(acc, acc, r, MPFR_RNDN);
    // (k^2 + c^2 - nu^2) b_k
    mpfr_add_d(tmp, c2, kd * kd, MPFR_RNDN);
    mpfr_sub(tmp, tmp, nu2, MPFR_RNDN);
    mpfr_mul(tmp, tmp, b[k], MPFR_RNDN);
    mpfr_add(acc, acc, tmp, MPFR_RNDN);
    if (k >= 1) {
      mpfr_mul(tmp, b[k - 1], x, MPFR_RNDN);
      mpfr_mul_d(tmp, tmp, 2 * r, MPFR_RNDN);
      mpfr_add(acc, acc, tmp, MPFR_RNDN);
    }
    if (k >= 2) {
      mpfr_mul_d(tmp, b[k - 2], r * r, MPFR_RNDN);
      mpfr_add(acc, acc, tmp, MPFR_RNDN);
    }
    mpfr_mul_d(acc, acc, r * r, MPFR_RNDN);
    mpfr_div(acc, acc, c2, MPFR_RNDN);
    mpfr_div_d(acc, acc, (kd + 1) * (kd + 2), MPFR_RNDN);
    mpfr_neg(b[k + 2], acc, MPFR_RNDN);
    mpfr_abs(tmp, b[k + 2], MPFR_RNDN);
    mpfr_max(peak, peak, tmp, MPFR_RNDN);
    // Stop after four consecutive terms below 2^-75 of the peak.
    mpfr_mul_2si(acc, peak, -75, MPFR_RNDN);
    small_run = mpfr_lessequal_p(tmp, acc) ? small_run + 1 : 0;
    if (small_run >= 4 && k + 2 >= 8) {
      K = k + 2 - 4;  // terms 0..K kept, the four small ones estimate the tail
      break;
    }
  }
  if (K >= kmax) return false;
  m.scale = mpfr_zero_p(peak) ? 0 : static_cast<int>(mpfr_get_exp(peak));
  // Coefficients of the polynomial in t/r: b_k scaled by 2^-scale.
  m.a.resize(K + 1);
  for (int k = 0; k <= K; ++k) {
    mpfr_mul_2si(tmp, b[k], -m.scale, MPFR_RNDN);
    m.a[k] = mpfr_get_d(tmp, MPFR_RNDN);
  }
  double tail = 0;
  for (int k = K + 1; k <= K + 4; ++k) {
    mpfr_mul_2si(tmp, b[k], -m.scale, MPFR_RNDN);
    tail += std::fabs(mpfr_get_d(tmp, MPFR_RNDN));
  }
  m.truncation = 2 * tail + 0x1p-100;  // 0x1p-100: the 128-bit inputs, scaled peak ~ 1
  return true;
}

void evaluate(const cell_model& m, double t_, double& lo, double& hi) {
  const int K = static_cast<int>(m.a.size()) - 1;
  const double t = t_ / m.radius;  // exact: the radius is a power of two
  double s = m.a[K], a = std::fabs(m.a[K]);
  const double at = std::fabs(t);
  for (int k = K - 1; k >= 0; --k) {
    s = s * t + m.a[k];
    a = a * at + std::fabs(m.a[k]);
  }
  const double err = (2.0 * K + 3) * 0x1p-53 * a * 1.01 + m.truncation;
  lo = s - err;  // both ends move outwards by at most an ulp of s: covered
  hi = s + err;  // by the factor 1.01 and the +3 in the bound
  lo = std::nextafter(lo, -INFINITY);
  hi = std::nextafter(hi, INFINITY);
  auto scale = [&](double v) {
    if (v == 0) return v;
    const int e = std::ilogb(v) + m.scale;
    if (e < -1000) return std::copysign(0x1p-1000, v);
    if (e > 1000) return std::copysign(0x1p1000, v);
    return std::ldexp(v, m.scale);
  };
  lo = scale(lo);
  hi = scale(hi);
}

float round_binary32(double d, int mode) {
  float f = static_cast<float>(d);  // to nearest
  const double fd = f;
  switch (mode) {
    case FE_UPWARD:
      if (fd < d) f = std::nextafter(f, INFINITY);
      break;
    case FE_DOWNWARD:
      if (fd > d) f = std::nextafter(f, -INFINITY);
      break;
    case FE_TOWARDZERO:
      if ((d > 0 && fd > d) || (d < 0 && fd < d)) f = std::nextafter(f, 0.0f);
      break;
    default: break;
  }
  return f;
}

}  // namespace besself::sweep
