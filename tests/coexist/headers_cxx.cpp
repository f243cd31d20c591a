// SPDX-License-Identifier: MIT
// Compiles with <cmath> and <math.h>, in either order with our headers.
#include <cmath>
#include <exception>

#include "besself.h"
#include "besself_mode.h"
#include <math.h>

extern "C" float coexist_c(int n, float x);

float coexist_cxx(int n, float x) {
  static_assert(noexcept(jnf(n, x)) && noexcept(ynf(n, x)));
  struct exception e = {TLOSS, nullptr, 0.0, 0.0, 0.0};
  (void)e;
  return ::jnf(n, x) + ::ynf(n, x) + static_cast<float>(MERVO_POSIX) + coexist_c(n, x);
}
