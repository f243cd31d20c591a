// SPDX-License-Identifier: MIT
// Checks the large-order methods at orders 10^6, 10^7 and 2^31 - 1 against
// the integral oracle (tools/oracle/integral.h): |exact - v| <= err for the fast and
// the slow method, in the transition band, next to the first zeros and on
// both sides.  Tens of seconds per value at the largest orders, so a tool run
// by hand, not a test:
//   cmake --build --preset ci --target check_huge && build/ci/tools/check_huge
// Arguments (optional, to resume): first order index 0..2, first point 0..7.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "bessel/methods.h"
#include "integral.h"

using namespace besself::detail;

static double ratio(const mpfr_t o, double hi, double lo, double err) {
  mpfr_t d;
  mpfr_init2(d, 300);
  mpfr_sub_d(d, o, hi, MPFR_RNDN);
  mpfr_sub_d(d, d, lo, MPFR_RNDN);
  double r = std::fabs(mpfr_get_d(d, MPFR_RNDU)) / err;
  mpfr_clear(d);
  return r;
}

int main(int argc, char** argv) {
  int failures = 0;
  double worst_fast = 0, worst_slow = 0;
  std::uint32_t orders[] = {1000000u, 10000000u, 2147483647u};
  // Optional: first order index (0..2) and first point index, to resume.
  int first = argc > 1 ? std::atoi(argv[1]) : 0;
  int first_point = argc > 2 ? std::atoi(argv[2]) : 0;
  for (int oi = first; oi < 3; ++oi) {
    const std::uint32_t nu = orders[oi];
    const double c = std::cbrt(static_cast<double>(nu));
    const double jz = nu + 1.8557571 * c + 1.033150 / c;
    const double yz = nu + 0.9315768 * c + 0.260351 / c;
    std::pair<char, double> pts[] = {{'b', nu - 15 * c}, {'b', nu - 3 * c}, {'b', nu}, {'j', jz}, {'y', yz},
                                     {'b', nu + 10 * c}, {'b', nu + 40 * c}, {'b', 1.5 * nu}};
    for (int pi = oi == first ? first_point : 0; pi < 8; ++pi) {
      const auto [which, xd] = pts[pi];
      const float xf = static_cast<float>(xd);
      for (char fn : {'j', 'y'}) {
        if (which != 'b' && which != fn) continue;
        const double x = xf;
        mpfr_t o;
        mpfr_init2(o, 128);
        const bool ok = oracle_bessel_integral(fn, nu, x, o);
        bounded<double> f;
        bounded<dd> s;
        const bool okf = fn == 'j' ? j_large<double>(nu, x, f) : y_large<double>(nu, x, f);
        const bool oks = fn == 'j' ? j_large<dd>(nu, x, s) : y_large<dd>(nu, x, s);
        const double rf = okf && f.err > 0 ? ratio(o, f.v, 0, f.err) : 0;
        const double rs = oks && s.err > 0 ? ratio(o, s.v.hi, s.v.lo, s.err) : 0;
        const bool bad = !ok || !okf || !oks || rf > 1 || rs > 1;
        failures += bad;
        if (rf > worst_fast) worst_fast = rf;
        if (rs > worst_slow) worst_slow = rs;
        std::printf("%s %c nu=%u x=%a oracle=%.17g fast err/|v| %.2e ratio %.3g | slow err/|v| %.2e ratio %.3g\n",
                    bad ? "FAIL" : "ok  ", fn, nu, x, mpfr_get_d(o, MPFR_RNDN), f.err / std::fabs(f.v), rf,
                    s.err / std::fabs(s.v.hi), rs);
        std::fflush(stdout);
        mpfr_clear(o);
      }
    }
  }
  std::printf("%d failures; worst observed/claimed: fast %.3g, slow %.3g\n", failures, worst_fast, worst_slow);
  return failures != 0;
}
