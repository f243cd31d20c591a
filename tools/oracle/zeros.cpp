// SPDX-License-Identifier: MIT
#include "zeros.h"

#include <cmath>

#include "oracle.h"

namespace besself::oracle {
namespace {

int sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

std::vector<double> bessel_zeros(char fn, long n, int count) {
  std::vector<double> zeros;
  const double nu = static_cast<double>(n);
  // Consecutive zeros of J_nu (and of Y_nu) are more than pi apart for
  // nu > 1/2 and more than 3 apart for nu = 0; near the first zeros of a
  // large order they are about 1.15 (nu/2)^(1/3) or more apart (Airy zeros,
  // DLMF 10.21.41), so this step never jumps over two sign changes.
  const double step = std::max(1.0, 0.45 * std::cbrt(nu / 2));
  double a = n == 0 ? 0.5 : nu;
  double fa = oracle_value(fn, n, a);
  while (static_cast<int>(zeros.size()) < count) {
    double b = a + step;
    double fb = oracle_value(fn, n, b);
    if (sign(fa) * sign(fb) > 0) {
      a = b;
      fa = fb;
      continue;
    }
    // Illinois: regula falsi that halves the retained end's value.
    double lo = a, flo = fa, hi = b, fhi = fb;
    int side = 0;
    for (int it = 0; it < 200 && hi - lo > 0x1p-50 * hi; ++it) {
      double m = (lo * fhi - hi * flo) / (fhi - flo);
      if (!(m > lo && m < hi)) m = 0.5 * (lo + hi);
      const double fm = oracle_value(fn, n, m);
      if (fm == 0) {
        lo = hi = m;
        break;
      }
      if (sign(fm) == sign(flo)) {
        lo = m;
        flo = fm;
        if (side == -1) fhi *= 0.5;
        side = -1;
      } else {
        hi = m;
        fhi = fm;
        if (side == 1) flo *= 0.5;
        side = 1;
      }
    }
    const double z = 0.5 * (lo + hi);
    zeros.push_back(z);
    // Restart just past the zero (the next one is at least a step away).
    a = z + 0.5 * step;
    fa = oracle_value(fn, n, a);
  }
  return zeros;
}

}  // namespace besself::oracle
