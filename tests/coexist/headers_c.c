// SPDX-License-Identifier: MIT
/* Compiles with the platform's <math.h> before and after our headers. */
#define _GNU_SOURCE 1
#include <math.h>

#include "besself.h"
#include "besself_mode.h"
#include <math.h>

float coexist_c(int n, float x) {
  float (*j)(int, float) = jnf;
  float (*y)(int, float) = ynf;
  struct exception e = {DOMAIN, 0, 0.0, 0.0, 0.0};
  (void)e;
  return j(n, x) + y(n, x) + (float)_mervo_version + (float)MERVO_IEEE;
}
