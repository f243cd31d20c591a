// SPDX-License-Identifier: MIT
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
#elif defined(__powerpc__) && !defined(__powerpc64__) && !defined(_SOFT_FLOAT)
#include <cstdint>
#include <cstring>
#define BESSELF_FPSCR 1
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

#if BESSELF_FPSCR
// The PowerPC FPSCR, read with mffs and written with mtfsf (every PowerPC FPU
// has both; the C library's fenv functions may use newer instructions).  In
// its low word: RN (rounding, 00 = nearest) in bits 0-1, the trap enables and
// NI in bits 2-7, status and sticky flags above.
inline std::uint32_t read_fpscr() noexcept {
  double image;
  asm volatile("mffs %0" : "=f"(image));
  std::uint64_t bits;
  std::memcpy(&bits, &image, sizeof bits);
  return static_cast<std::uint32_t>(bits);
}
inline void write_fpscr(std::uint32_t fpscr) noexcept {
  std::uint64_t bits = fpscr;
  double image;
  std::memcpy(&image, &bits, sizeof image);
  asm volatile("mtfsf 0xff,%0" : : "f"(image) : "memory");
}
#endif

class fp_env_guard {
 public:
  fp_env_guard() noexcept {
#if BESSELF_MXCSR
    saved_ = _mm_getcsr();
    // Bits 0-5: sticky flags; bits 13-14: rounding control (00 = nearest).
    _mm_setcsr(saved_ & ~0x603Fu);
#elif BESSELF_FPSCR
    saved_ = read_fpscr();
    // Keep the trap enables and NI, clear every flag, round to nearest.
    write_fpscr(saved_ & 0xFCu);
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
#elif BESSELF_FPSCR
    write_fpscr((read_fpscr() & ~0x3u) | (saved_ & 0x3u));
#else
    std::fesetround(saved_round_);
#endif
  }
  // Back to round-to-nearest after caller_rounding().
  void nearest() noexcept {
#if BESSELF_MXCSR
    _mm_setcsr(_mm_getcsr() & ~0x6000u);
#elif BESSELF_FPSCR
    write_fpscr(read_fpscr() & ~0x3u);
#else
    std::fesetround(FE_TONEAREST);
#endif
  }

  void restore() noexcept {
    if (restored_) return;
    restored_ = true;
#if BESSELF_MXCSR
    _mm_setcsr(saved_);
#elif BESSELF_FPSCR
    write_fpscr(saved_);
#else
    std::fesetenv(&saved_);
#endif
  }

 private:
#if BESSELF_MXCSR
  unsigned saved_;
#elif BESSELF_FPSCR
  std::uint32_t saved_;
#else
  std::fenv_t saved_;
  int saved_round_;
#endif
  bool restored_ = false;
};

}  // namespace besself::detail
