// SPDX-License-Identifier: MIT
// The library's default SVID error handler.  Weak, and alone in its object
// file, so that a program's own matherr replaces it when linking statically
// (the archive member is then never needed) as well as dynamically.
#include "besself_mode.h"

extern "C" __attribute__((weak, visibility("default"))) int matherr(struct exception*) noexcept {
  return 0;
}
