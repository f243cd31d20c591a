// SPDX-License-Identifier: MIT
// What a wrapper hands to the error reporter for the one __kernel_standard
// call it is about to make: the error mode it read after its kernel
// returned, and the kernel's result.  The reporter takes it back first
// thing, so that within one call of jnf or ynf the mode is read once (a
// concurrent change of _mervo_version cannot give one call two modes) and
// the value above the large-argument limit is computed once.  Per thread;
// every reporter call clears it, and uses it only when it was made for that
// call's code and operands, so a direct call of __kernel_standard (or a
// nested one from matherr) never takes another call's hand-over.
#pragma once

#include <bit>
#include <cstdint>

namespace besself::detail {

struct handover {
  bool from_wrapper = false;  // false: a direct call, nothing handed over
  int mode = 0;
  float kernel_value = 0.0f;
};

// The thread's record (defined in handover.cpp).  Initial-exec: a plain
// thread-pointer-relative access instead of a __tls_get_addr call per side
// (32 bytes of static TLS, which the C library reserves room for even when
// the library is loaded with dlopen); constinit, so no access needs an
// initialisation check.
struct pending_call {
  int code = 0;                // 0: nothing handed over
  std::uint64_t n = 0, x = 0;  // the operands' bits
  int mode = 0;
  float kernel_value = 0.0f;
};
extern __attribute__((tls_model("initial-exec"))) constinit thread_local pending_call pending;

// Called by a wrapper just before __kernel_standard(n, x, code).
inline void hand_over(int code, double n, double x, int mode, float kernel_value) noexcept {
  pending = {code, std::bit_cast<std::uint64_t>(n), std::bit_cast<std::uint64_t>(x), mode, kernel_value};
}

// Called by the reporter on entry: the hand-over made for (code, n, x), if
// any; cleared in every case.
inline handover take_handover(int code, double n, double x) noexcept {
  pending_call& p = pending;
  const bool mine = p.code != 0 && p.code == code && p.n == std::bit_cast<std::uint64_t>(n) &&
                    p.x == std::bit_cast<std::uint64_t>(x);
  p.code = 0;
  if (!mine) return {};
  return {true, p.mode, p.kernel_value};
}

}  // namespace besself::detail
