// SPDX-License-Identifier: MIT
// One kernel call in a chosen rounding mode, with its side effects checked
// on request: the caller's mode left as it was, flags raised before the call
// kept, and the flags the call raises those of the value it returns.
#pragma once

#include <cfenv>
#include <cmath>
#include <limits>

#include "besself_internal.h"

namespace besself::sweep {

inline constexpr int kAllFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW | FE_INEXACT;

// What is wrong with the flags `raised` by a call that returned r in
// rounding mode `mode` (x finite and non-zero), or nullptr.  A non-special
// result is never a binary32 value, so inexact is always raised; Y below
// zero raises invalid alone.  Overflow exactly when r is infinite, underflow
// exactly when |r| is below 2^-126; at |r| = FLT_MAX rounded towards zero and
// at |r| = 2^-126 the exact value decides (tests/oracle/flags.cpp does), so
// either is taken there.
inline const char* flag_fault(char fn, float x, int mode, float r, int raised) {
  if (fn == 'y' && x < 0) return raised == FE_INVALID ? nullptr : "Y below zero: not invalid alone";
  if (!(raised & FE_INEXACT)) return "inexact missing";
  if (raised & (FE_INVALID | FE_DIVBYZERO)) return "invalid or divide-by-zero raised";
  const float a = std::fabs(r);
  const bool toward_zero =
      mode == FE_TOWARDZERO || (mode == FE_DOWNWARD && r > 0) || (mode == FE_UPWARD && r < 0);
  const bool over = raised & FE_OVERFLOW, under = raised & FE_UNDERFLOW;
  if (!(a == std::numeric_limits<float>::max() && toward_zero) && over != std::isinf(a)) return "overflow flag wrong";
  if (a != std::numeric_limits<float>::min() && under != (a < std::numeric_limits<float>::min()))
    return "underflow flag wrong";
  return nullptr;
}

struct checked_call {
  float value;
  int raised;         // the flags set after the call
  const char* fault;  // nullptr unless a side effect is wrong
};

// __ieee754_jnf / __ieee754_ynf (fn 'j' or 'y') in rounding mode `mode`,
// round-to-nearest restored after.  With check, the flags are cleared first
// (all of them raised instead when preset, which the call must then keep)
// and the mode and flags examined afterwards.
inline checked_call call_kernel(char fn, int n, float x, int mode, bool check, bool preset) {
  std::fesetround(mode);
  if (check) {
    std::feclearexcept(FE_ALL_EXCEPT);
    if (preset) std::feraiseexcept(kAllFlags);
  }
  checked_call c{fn == 'j' ? __ieee754_jnf(n, x) : __ieee754_ynf(n, x), 0, nullptr};
  if (check) {
    c.raised = std::fetestexcept(kAllFlags);
    c.fault = std::fegetround() != mode ? "rounding mode changed"
              : preset                  ? (c.raised == kAllFlags ? nullptr : "earlier flags lost")
                                        : flag_fault(fn, x, mode, c.value, c.raised);
  }
  std::fesetround(FE_TONEAREST);
  return c;
}

}  // namespace besself::sweep
