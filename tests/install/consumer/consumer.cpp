// SPDX-License-Identifier: MIT
#include <besself.h>
#include <besself_mode.h>

#include <cstdio>

int main() {
  float j = jnf(0, 0.0f);
  // Must precede the ynf call, which then returns -FLT_MAX at zero, not the kernel's -infinity.
  _mervo_version = MERVO_SVID;
  float y = ynf(0, 0.0f);
  std::printf("jnf(0, 0) = %.9g ynf(0, 0) svid = %.9g\n", j, y);
  return 0;
}
