// The kernels' floating-point environment discipline.
//
// On entry to the accurate part of a kernel, fp_env_guard saves the caller's
// status flags and rounding mode, switches to round-to-nearest and clears the
// flags.  All internal arithmetic (fast and slow path alike) therefore runs in
// round-to-nearest, which is what every error bound in this library assumes.
// restore() puts the caller's flags and mode back; the single final rounding
// to binary32 done after it then raises exactly the flags that rounding
// raises (inexact, and underflow or overflow where the result is tiny or
// huge), so intermediate steps can never leak a spurious flag.
#pragma once

#if defined(__x86_64__)
#include <xmmintrin.h>
#define BESSELF_MXCSR 1
#else
#include <cfenv>
#endif

namespace besself::detail {

// Makes v opaque to the optimiser, so that arithmetic producing or using it
// cannot be moved across a change of the floating-point environment.
template <class T>
inline void fp_barrier(T& v) noexcept {
  asm volatile("" : "+m"(v));
}

class fp_env_guard {
 public:
  fp_env_guard() noexcept {
#if BESSELF_MXCSR
    saved_ = _mm_getcsr();
    // Bits 0-5: sticky flags; bits 13-14: rounding control (00 = nearest).
    _mm_setcsr(saved_ & ~0x603Fu);
#else
    saved_round_ = std::fegetround();
    std::fegetenv(&saved_);
    std::fesetenv(FE_DFL_ENV);
#endif
  }
  fp_env_guard(const fp_env_guard&) = delete;
  fp_env_guard& operator=(const fp_env_guard&) = delete;
  ~fp_env_guard() { restore(); }

  // The caller's rounding mode, keeping the kernel's scratch flags: for
  // rounding tests whose flags must not reach the caller.
  void caller_rounding() noexcept {
#if BESSELF_MXCSR
    _mm_setcsr((_mm_getcsr() & ~0x6000u) | (saved_ & 0x6000u));
#else
    std::fesetround(saved_round_);
#endif
  }
  // Back to round-to-nearest after caller_rounding().
  void nearest() noexcept {
#if BESSELF_MXCSR
    _mm_setcsr(_mm_getcsr() & ~0x6000u);
#else
    std::fesetround(FE_TONEAREST);
#endif
  }

  void restore() noexcept {
    if (restored_) return;
    restored_ = true;
#if BESSELF_MXCSR
    _mm_setcsr(saved_);
#else
    std::fesetenv(&saved_);
#endif
  }

 private:
#if BESSELF_MXCSR
  unsigned saved_;
#else
  std::fenv_t saved_;
  int saved_round_;
#endif
  bool restored_ = false;
};

}  // namespace besself::detail
