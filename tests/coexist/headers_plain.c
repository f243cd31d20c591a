// SPDX-License-Identifier: MIT
/* With BESSELF_NO_RENAME the header declares the plain jnf and ynf, as
   <math.h> does, before and after it. */
#define _GNU_SOURCE 1
#define BESSELF_NO_RENAME 1
#include <math.h>

#include "besself.h"
#include <math.h>

float coexist_plain_c(int n, float x) { return jnf(n, x) + ynf(n, x) + besself_jnf(n, x); }
