// SPDX-License-Identifier: MIT
// With BESSELF_NO_RENAME the header declares the plain jnf and ynf, as
// <cmath> and <math.h> do, before and after it.
#define BESSELF_NO_RENAME 1
#include "besself.h"
#include <cmath>
#include <math.h>

#include "besself.h"

float coexist_plain_cxx(int n, float x) {
  static_assert(noexcept(jnf(n, x)) && noexcept(besself_ynf(n, x)));
  return ::jnf(n, x) + ::ynf(n, x);
}
