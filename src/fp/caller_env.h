// SPDX-License-Identifier: MIT
// The caller's floating-point environment, read once on entry: what lets
// the fast path run in it, without switching.
//
// Reading the control and status register is cheap (stmxcsr, mffs); writing
// it is what costs (ldmxcsr, mtfsf: together with the save about 8 ns per
// call on x86-64).  So the fast path runs in the caller's environment and
// writes nothing:
//  - methods whose bound holds in every rounding mode run in any mode; the
//    others only when the caller rounds to nearest (nearest()), since that
//    is what their bounds assume;
//  - the rounding test then converts the enclosure's ends to binary32 in the
//    caller's mode, and the decided result's conversions raise exactly
//    inexact and, where the exact value is tiny or huge, underflow or
//    overflow (fp/round.h);
//  - an intermediate underflow, overflow, invalid operation or division by
//    zero of the fast path would leak into the caller's flags: where a
//    method cannot exclude one, raised_beyond_inexact() tells, and the call
//    goes the guarded way (fp/fenv.h), which also decides undecided calls.
// reset() writes the entry word back, dropping every flag raised since: for
// the rare calls that continue past the fast path.
#pragma once

#include "fp/fenv.h"

#if !BESSELF_MXCSR && !BESSELF_FPSCR
#include <cfenv>
#endif

namespace besself::detail {

class caller_env {
 public:
  caller_env() noexcept { read(word_); }
  caller_env(const caller_env&) = delete;
  caller_env& operator=(const caller_env&) = delete;

  bool nearest() const noexcept {
#if BESSELF_MXCSR
    return (word_ & 0x6000u) == 0;  // rounding control, bits 13-14
#elif BESSELF_FPSCR
    return (word_ & 0x3u) == 0;  // RN
#else
    return round_ == FE_TONEAREST;
#endif
  }

  // True when a flag other than inexact was raised since construction (and
  // was not already set then).
  bool raised_beyond_inexact() const noexcept {
    word now;
    read(now);
#if BESSELF_MXCSR
    // Invalid, denormal operand, divide-by-zero, overflow, underflow.
    return ((now & ~word_) & 0x1Fu) != 0;
#elif BESSELF_FPSCR
    // OX, UX, ZX, VX and its causes (VXSNAN .. VXVC, VXSOFT, VXSQRT, VXCVI).
    return ((now & ~word_) & 0x3DF80700u) != 0;
#else
    return (now & ~word_) != 0;
#endif
  }

  void reset() noexcept {
#if BESSELF_MXCSR
    asm volatile("ldmxcsr %0" : : "m"(word_) : "memory");
#elif BESSELF_FPSCR
    write_fpscr(word_);
#else
    std::fesetexceptflag(&flags_, FE_ALL_EXCEPT);
#endif
  }

 private:
#if BESSELF_MXCSR || BESSELF_FPSCR
  using word = unsigned;
#else
  using word = int;  // the raised exceptions other than inexact
#endif

  // Reads the register; the "memory" clobber orders it after every store
  // of a value computed before it (fp_barrier gives such a store).
  static void read(word& w) noexcept {
#if BESSELF_MXCSR
    asm volatile("stmxcsr %0" : "=m"(w) : : "memory");
#elif BESSELF_FPSCR
    asm volatile("" : : : "memory");
    w = read_fpscr();
#else
    w = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW);
#endif
  }

  word word_;
#if !BESSELF_MXCSR && !BESSELF_FPSCR
  int round_ = std::fegetround();
  std::fexcept_t flags_ = [] {
    std::fexcept_t f;
    std::fegetexceptflag(&f, FE_ALL_EXCEPT);
    return f;
  }();
#endif
};

}  // namespace besself::detail
