// SPDX-License-Identifier: MIT
// The peers' entry points.  This unit is compiled as a user of the peers
// would compile it (no -frounding-math, exceptions on): their headers are
// templates that are instantiated here.
#include "libraries.h"

#include <gsl/gsl_errno.h>
#include <gsl/gsl_sf_bessel.h>

#include <boost/math/special_functions/bessel.hpp>
#include <cmath>
#include <limits>

#include "besself.h"
#include "besself_internal.h"

namespace besself::bench {
namespace {

namespace bp = boost::math::policies;
using boost_errno = bp::policy<bp::domain_error<bp::errno_on_error>, bp::pole_error<bp::errno_on_error>,
                               bp::overflow_error<bp::errno_on_error>,
                               bp::evaluation_error<bp::errno_on_error>,
                               bp::rounding_error<bp::errno_on_error>, bp::promote_float<true>>;
using boost_errno_float = bp::normalise<boost_errno, bp::promote_float<false>>::type;

// The order as a float (exact for |n| <= 2^24, which covers every region):
// Boost's integer-order algorithms are chosen from an integral floating
// value, and an int argument would promote the whole evaluation to double.
float order(int n) { return static_cast<float>(n); }

bool odd(int n) { return (n & 1) != 0; }

}  // namespace

float boost_j_promote(int n, float x) { return boost::math::cyl_bessel_j(order(n), x, boost_errno()); }
float boost_y_promote(int n, float x) { return boost::math::cyl_neumann(order(n), x, boost_errno()); }
float boost_j_float(int n, float x) { return boost::math::cyl_bessel_j(order(n), x, boost_errno_float()); }
float boost_y_float(int n, float x) { return boost::math::cyl_neumann(order(n), x, boost_errno_float()); }

void gsl_quiet() { gsl_set_error_handler_off(); }
float gsl_j(int n, float x) { return static_cast<float>(gsl_sf_bessel_Jn(n, x)); }
float gsl_y(int n, float x) { return static_cast<float>(gsl_sf_bessel_Yn(n, x)); }

float std_j(int n, float x) {
  const bool negative = odd(n) && ((n < 0) != std::signbit(x));
  try {
    const float v = std::cyl_bessel_jf(std::fabs(order(n)), std::fabs(x));
    return negative ? -v : v;
  } catch (...) {
    return std::numeric_limits<float>::quiet_NaN();
  }
}

float std_y(int n, float x) {
  try {
    const float v = std::cyl_neumannf(std::fabs(order(n)), x);
    return (n < 0 && odd(n)) ? -v : v;
  } catch (...) {
    return std::numeric_limits<float>::quiet_NaN();
  }
}

std::span<const library> libraries() {
  static const library all[] = {
      {"besself", "besself", jnf, ynf, true, false},
      {"kernel", "besself kernel alone", __ieee754_jnf, __ieee754_ynf, true, false},
      {"boost_double", "Boost.Math promote_float<true>", boost_j_promote, boost_y_promote, false, true},
      {"boost_float", "Boost.Math promote_float<false>", boost_j_float, boost_y_float, false, true},
      {"gsl", "GSL (double)", gsl_j, gsl_y, false, false},
      {"libstdcxx", "libstdc++", std_j, std_y, false, false},
  };
  return all;
}

}  // namespace besself::bench
