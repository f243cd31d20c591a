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
#include "kernel_value.h"
#include "mode.h"

namespace {

// 0x5A490FDB = 14148475897774080, the binary32 value nearest pi * 2^52.
constexpr float large_argument_limit = 0x1.921fb6p+53f;
static_assert(std::bit_cast<std::uint32_t>(large_argument_limit) == 0x5A490FDBu);

float report(int n, float x, int code) noexcept {
  return static_cast<float>(__kernel_standard(static_cast<double>(n), static_cast<double>(x), code));
}

// Codes 138 and 139: the reporter's answer in the POSIX-like modes is the
// kernel's value z, handed over rather than computed again.
float report_beyond(int n, float x, int code, float z) noexcept {
  besself::detail::note_kernel_value(code, static_cast<double>(n), static_cast<double>(x), z);
  return report(n, x, code);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) float jnf(int n, float x) noexcept {
  const float z = __ieee754_jnf(n, x);
  if (besself::detail::error_mode() == MERVO_IEEE) return z;
  if (std::isunordered(x, x)) return z;
  if (std::fabs(x) > large_argument_limit) return report_beyond(n, x, 138, z);
  return z;
}

extern "C" __attribute__((visibility("default"))) float ynf(int n, float x) noexcept {
  const float z = __ieee754_ynf(n, x);
  if (besself::detail::error_mode() == MERVO_IEEE) return z;
  if (std::isunordered(x, x)) return z;
  if (x <= 0.0f) return report(n, x, x == 0.0f ? 112 : 113);
  if (x > large_argument_limit) return report_beyond(n, x, 139, z);
  return z;
}

extern "C" __attribute__((visibility("default"), alias("jnf"))) float besself_jnf(int n, float x) noexcept;
extern "C" __attribute__((visibility("default"), alias("ynf"))) float besself_ynf(int n, float x) noexcept;
