// SPDX-License-Identifier: MIT
// jnf and ynf: the kernel's value, or, outside IEEE mode, the error
// reporter's answer for an exceptional argument.  besself_jnf and
// besself_ynf, the names the public header maps jnf and ynf onto, are the
// same two definitions under a second symbol each.
#define BESSELF_NO_RENAME 1
#include <bit>
#include <cmath>
#include <cstdint>

#include "besself.h"
#include "besself_internal.h"
#include "besself_mode.h"
#include "handover.h"
#include "mode.h"

namespace {

// 0x5A490FDB = 14148475897774080, the binary32 value nearest pi * 2^52.
constexpr float large_argument_limit = 0x1.921fb6p+53f;
static_assert(std::bit_cast<std::uint32_t>(large_argument_limit) == 0x5A490FDBu);

// The reporter's answer, rounded to binary32 in the current mode.  The mode
// this call read and the kernel's value z go with it (handover.h): the
// reporter then neither reads the mode again nor recomputes z.  Out of line,
// so that the wrappers' normal path keeps no more registers than before.
[[gnu::noinline, gnu::cold]] float report(int n, float x, int code, int mode, float z) noexcept {
  const double dn = static_cast<double>(n), dx = static_cast<double>(x);
  besself::detail::hand_over(code, dn, dx, mode, z);
  return static_cast<float>(__kernel_standard(dn, dx, code));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) float jnf(int n, float x) noexcept {
  const float z = __ieee754_jnf(n, x);
  const int mode = besself::detail::error_mode();
  if (mode == MERVO_IEEE) return z;
  if (std::isunordered(x, x)) return z;
  if (std::fabs(x) > large_argument_limit) return report(n, x, 138, mode, z);
  return z;
}

extern "C" __attribute__((visibility("default"))) float ynf(int n, float x) noexcept {
  const float z = __ieee754_ynf(n, x);
  const int mode = besself::detail::error_mode();
  if (mode == MERVO_IEEE) return z;
  if (std::isunordered(x, x)) return z;
  if (x <= 0.0f) return report(n, x, x == 0.0f ? 112 : 113, mode, z);
  if (x > large_argument_limit) return report(n, x, 139, mode, z);
  return z;
}

extern "C" __attribute__((visibility("default"), alias("jnf"))) float besself_jnf(int n, float x) noexcept;
extern "C" __attribute__((visibility("default"), alias("ynf"))) float besself_ynf(int n, float x) noexcept;
