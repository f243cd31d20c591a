// SPDX-License-Identifier: MIT
// Where hankel<double> and hankel<dd> start to accept: for each order, the
// smallest binary32 x from which on they return true, by bisection over the
// binary32 values (acceptance is monotone in x, see bessel/hankel.h).  The
// table in bessel/hankel.h and tests/hankel/acceptance_test.cpp come from it.
//
//   cmake --build --preset ci --target hankel_thresholds
//   build/ci/tools/hankel_thresholds
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "bessel/hankel.h"

using besself::detail::bounded;
using besself::detail::dd;

namespace {

bool accepts(bool slow, std::uint32_t nu, float x) {
  bounded<double> j, y;
  bounded<dd> jd, yd;
  return slow ? besself::detail::hankel<dd>(nu, x, jd, yd) : besself::detail::hankel<double>(nu, x, j, y);
}

// Positive binary32 values are ordered like their bit patterns.
float from_bits(std::uint32_t b) {
  float f;
  std::memcpy(&f, &b, sizeof f);
  return f;
}

float threshold(bool slow, std::uint32_t nu) {
  std::uint32_t lo = 0x3f800000u;  // 1.0: never accepted
  std::uint32_t hi = 0x7f7fffffu;  // FLT_MAX: always accepted
  while (hi - lo > 1) {
    std::uint32_t mid = lo + (hi - lo) / 2;
    (accepts(slow, nu, from_bits(mid)) ? hi : lo) = mid;
  }
  return from_bits(hi);
}

}  // namespace

int main() {
  const std::uint32_t orders[] = {0, 1, 2, 3, 5, 10, 20, 50, 100, 200, 500, 1000, 10000, 100000, 1000000,
                                  2147483647u, 2147483648u};
  std::printf("%12s %14s %14s %10s %10s\n", "nu", "fast x_min", "slow x_min", "fast/nu^2", "slow/nu^2");
  for (std::uint32_t nu : orders) {
    const double f = threshold(false, nu), s = threshold(true, nu), nn = double(nu) * nu;
    std::printf("%12u %14.8g %14.8g %10.5g %10.5g\n", nu, f, s, nu ? f / nn : 0.0, nu ? s / nn : 0.0);
  }
}
