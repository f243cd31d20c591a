// The per-thread hand-over from a wrapper to the error reporter (handover.h),
// touched only on the reporting path.
#include "handover.h"

#include <bit>
#include <cstdint>

namespace besself::detail {
namespace {

struct pending_call {
  int code = 0;  // 0: nothing handed over
  std::uint64_t n = 0, x = 0;  // the operands' bits
  int mode = 0;
  float kernel_value = 0.0f;
};
// Initial-exec: a plain thread-pointer-relative access instead of a
// __tls_get_addr call per side (32 bytes of static TLS, which the C library
// reserves room for even when the library is loaded with dlopen).
__attribute__((tls_model("initial-exec"))) constinit thread_local pending_call pending{};

}  // namespace

void hand_over(int code, double n, double x, int mode, float kernel_value) noexcept {
  pending = {code, std::bit_cast<std::uint64_t>(n), std::bit_cast<std::uint64_t>(x), mode, kernel_value};
}

handover take_handover(int code, double n, double x) noexcept {
  pending_call& p = pending;  // one look-up of the thread's record
  const bool mine = p.code != 0 && p.code == code && p.n == std::bit_cast<std::uint64_t>(n) &&
                    p.x == std::bit_cast<std::uint64_t>(x);
  p.code = 0;
  if (!mine) return {};
  return {true, p.mode, p.kernel_value};
}

}  // namespace besself::detail
