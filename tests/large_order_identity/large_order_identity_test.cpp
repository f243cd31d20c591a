// SPDX-License-Identifier: MIT
// Identities that tie the large-order methods together at orders no oracle
// reaches cheaply (up to 2^31), without MPFR (so they run on every target):
// the three-term recurrence C_{nu-1} + C_{nu+1} = (2 nu / x) C_nu (DLMF
// 10.6.1) and the Wronskian J_{nu+1} Y_nu - J_nu Y_{nu+1} = 2/(pi x) (DLMF
// 10.5.2), each within the sum of the claimed bounds.  Neighbouring orders
// often take different formulas (Debye and uniform expansion, or different
// phase reductions), so these also cross-check the formulas against each
// other.  And Airy's Wronskian Ai Bi' - Ai' Bi = 1/pi (DLMF 9.2.7).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bessel/airy.h"
#include "bessel/geometry.h"
#include "bessel/large_order.h"
#include "bessel/large_order_tables.h"
#include "fp/constants.h"
#include "bessel/methods.h"

namespace {

using namespace besself::detail;

struct val {
  dd v;
  double err;
};

val eval(char fn, std::uint32_t nu, double x) {
  bounded<dd> s;
  const bool ok = fn == 'j' ? j_large<dd>(nu, x, s) : y_large<dd>(nu, x, s);
  EXPECT_TRUE(ok) << fn << " nu=" << nu << " x=" << x;
  return {s.v, s.err};
}

std::vector<double> arguments(std::uint32_t nu) {
  const double c = std::cbrt(static_cast<double>(nu));
  std::vector<double> xs;
  for (double a : {-20.0, -10.0, -3.0, -0.4, 0.0, 0.7, 1.5, 4.0, 10.0, 30.0, 200.0}) {
    xs.push_back(static_cast<float>(nu + a * c));
  }
  for (double f : {1.25, 3.0, 100.0}) xs.push_back(static_cast<float>(f * nu));
  xs.push_back(1.0e30f);
  return xs;
}

const std::uint32_t kOrders[] = {1001u, 12345u, 1000000u, 10000001u, 2147483646u};

TEST(LargeOrderIdentity, ThreeTermRecurrence) {
  for (std::uint32_t nu : kOrders) {
    for (double x : arguments(nu)) {
      for (char fn : {'j', 'y'}) {
        const val a = eval(fn, nu - 1, x), b = eval(fn, nu, x), c = eval(fn, nu + 1, x);
        if (a.err == 0 || b.err == 0 || c.err == 0) continue;  // tiny or huge: no accuracy claimed
        const dd k = dd(2.0 * nu) / x;
        const dd r = a.v + c.v - b.v * k;
        const double scale = std::fabs(a.v.hi) + std::fabs(c.v.hi) + std::fabs(b.v.hi) * k.hi;
        const double bound = a.err + c.err + k.hi * b.err * (1 + 0x1p-50) + 0x1p-98 * scale;
        EXPECT_LE(std::fabs(r.hi), bound) << fn << " nu=" << nu << " x=" << std::hexfloat << x;
      }
    }
  }
}

TEST(LargeOrderIdentity, Wronskian) {
  for (std::uint32_t nu : kOrders) {
    for (double x : arguments(nu)) {
      const val j0 = eval('j', nu, x), j1 = eval('j', nu + 1, x);
      const val y0 = eval('y', nu, x), y1 = eval('y', nu + 1, x);
      if (j0.err == 0 || j1.err == 0 || y0.err == 0 || y1.err == 0) continue;
      const dd w = j1.v * y0.v - j0.v * y1.v;
      const dd expect = dd(2.0) / (besself::detail::kPi * x);
      const double bound = std::fabs(j1.v.hi) * y0.err + std::fabs(y0.v.hi) * j1.err + j1.err * y0.err +
                           std::fabs(j0.v.hi) * y1.err + std::fabs(y1.v.hi) * j0.err + j0.err * y1.err +
                           0x1p-98 * (std::fabs(j1.v.hi * y0.v.hi) + std::fabs(j0.v.hi * y1.v.hi));
      EXPECT_LE(std::fabs((w - expect).hi), bound) << "nu=" << nu << " x=" << std::hexfloat << x;
    }
  }
}

// Ai Bi' - Ai' Bi = 1/pi over the whole table range, both precisions, and
// at the centres and half-way points between them.
TEST(LargeOrderIdentity, AiryWronskian) {
  for (double t = -24.125; t <= 24.125; t += 0.0625) {
    const auto f = large_order::airy(t);
    const double wf = f[0].v * f[3].v - f[1].v * f[2].v;
    const double bf = std::fabs(f[0].v) * f[3].err + std::fabs(f[3].v) * f[0].err + std::fabs(f[1].v) * f[2].err +
                      std::fabs(f[2].v) * f[1].err + 0x1p-51 * (std::fabs(f[0].v * f[3].v) + std::fabs(f[1].v * f[2].v));
    EXPECT_LE(std::fabs(wf - 1 / M_PI), bf + 0x1p-53) << "t=" << t;

    const auto s = large_order::airy(dd(t));
    const dd ws = s[0].v * s[3].v - s[1].v * s[2].v;
    const double bs = std::fabs(s[0].v.hi) * s[3].err + std::fabs(s[3].v.hi) * s[0].err +
                      std::fabs(s[1].v.hi) * s[2].err + std::fabs(s[2].v.hi) * s[1].err +
                      0x1p-100 * (std::fabs(s[0].v.hi * s[3].v.hi) + std::fabs(s[1].v.hi * s[2].v.hi));
    const dd inv_pi = dd(1.0) / besself::detail::kPi;
    EXPECT_LE(std::fabs((ws - inv_pi).hi), bs + 0x1p-104) << "t=" << t;
  }
}

}  // namespace
