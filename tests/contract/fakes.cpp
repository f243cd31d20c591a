// SPDX-License-Identifier: MIT
#include "fakes.h"

#include "besself_internal.h"
#include "besself_mode.h"
#include "handover.h"

// Replaces the kernels and the reporter at link time: each logs its operands in call order, then
// returns the result preset in g_fakes.
fakes g_fakes;

extern "C" {
int _mervo_version = MERVO_POSIX;

float __ieee754_jnf(int n, float x) noexcept {
  g_fakes.calls.push_back({call::jkernel, n, x});
  // Runs before the wrapper reads the mode, so a test can change _mervo_version mid-call.
  if (g_fakes.during_kernel) g_fakes.during_kernel();
  return g_fakes.kernel_result;
}

float __ieee754_ynf(int n, float x) noexcept {
  g_fakes.calls.push_back({call::ykernel, n, x});
  if (g_fakes.during_kernel) g_fakes.during_kernel();
  return g_fakes.kernel_result;
}

double __kernel_standard(double n, double x, int code) noexcept {
  call c{call::reporter};
  c.dn = n;
  c.dx = x;
  c.code = code;
  // Taking the record consumes it, so a direct call that follows logs handed_over as false.
  const besself::detail::handover h = besself::detail::take_handover(code, n, x);
  c.handed_over = h.from_wrapper;
  c.handed_mode = h.mode;
  c.handed_value = h.kernel_value;
  g_fakes.calls.push_back(c);
  return g_fakes.reporter_result;
}
}
