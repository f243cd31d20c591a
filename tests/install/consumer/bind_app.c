// SPDX-License-Identifier: MIT
/* Which jnf and ynf a program gets.  tests/install builds this file, as C
   and as C++, with each link line a user may write, and runs it with
   "3 -1" as arguments; it prints "besself" only if every call, with
   constant and with run-time arguments, reached this library.  It tells by
   behaviour no other implementation shares:
   - J_3(-1) correctly rounded in each rounding mode (the committed table,
     tests/data/cr_table.txt: to nearest and downward 0xbca04354, upward
     0xbca04353).  A call the compiler folded is the value to nearest in
     every mode;
   - ynf(0, 0) in the SVID error mode: -FLT_MAX.
   With BESSELF_CHECK_OBJECT (dynamic links), it first asks the dynamic
   linker which object provides jnf and ynf and stops before any call that
   would not reach libbesself. */
#ifdef BESSELF_CHECK_OBJECT
#define _GNU_SOURCE 1
#include <dlfcn.h>
#endif
#include <math.h>

#include <besself.h>
#include <besself_mode.h>

#include <fenv.h>
#include <float.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static unsigned bits(float v) {
  unsigned u;
  memcpy(&u, &v, sizeof u);
  return u;
}

#ifdef BESSELF_CHECK_OBJECT
static int from_besself(float (*f)(int, float)) {
  Dl_info info;
  return dladdr((void *)f, &info) != 0 && info.dli_fname != NULL && strstr(info.dli_fname, "libbesself") != NULL;
}
#endif

int main(int argc, char **argv) {
  int n;
  float x;
  unsigned up_c, up_v, down_c, down_v, near_c, near_v;
  float svid_c, svid_v;
  if (argc != 3) return 2;
  n = atoi(argv[1]);
  x = strtof(argv[2], NULL);
#ifdef BESSELF_CHECK_OBJECT
  if (!from_besself(jnf) || !from_besself(ynf)) {
    puts("jnf or ynf resolves outside libbesself");
    return 1;
  }
#endif
  fesetround(FE_UPWARD);
  up_c = bits(jnf(3, -1.0f));
  up_v = bits(jnf(n, x));
  fesetround(FE_DOWNWARD);
  down_c = bits(jnf(3, -1.0f));
  down_v = bits(jnf(n, x));
  fesetround(FE_TONEAREST);
  near_c = bits(jnf(3, -1.0f));
  near_v = bits(jnf(n, x));
  _mervo_version = MERVO_SVID;
  svid_c = ynf(0, 0.0f);
  svid_v = ynf(n - 3, x + 1.0f);
  _mervo_version = MERVO_POSIX;
  printf("up %08x %08x down %08x %08x near %08x %08x svid %.9g %.9g\n", up_c, up_v, down_c, down_v, near_c,
         near_v, svid_c, svid_v);
  if (up_c == 0xbca04353u && up_v == 0xbca04353u && down_c == 0xbca04354u && down_v == 0xbca04354u &&
      near_c == 0xbca04354u && near_v == 0xbca04354u && svid_c == -FLT_MAX && svid_v == -FLT_MAX) {
    puts("besself");
    return 0;
  }
  return 1;
}
