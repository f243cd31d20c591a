// The kernel's value handed from the wrapper to the error reporter
// (kernel_value.h): one note per thread.
#include "kernel_value.h"

namespace besself::detail {
namespace {

struct noted_value {
  int code = 0;  // 0: none
  double n = 0.0, x = 0.0;
  float value = 0.0f;
};
// Initial-exec: a plain %fs-relative access instead of a __tls_get_addr call
// per side (24 bytes of static TLS, which the C library reserves room for
// even when the library is loaded with dlopen).
__attribute__((tls_model("initial-exec"))) thread_local noted_value noted;

}  // namespace

void note_kernel_value(int code, double n, double x, float value) noexcept { noted = {code, n, x, value}; }

bool take_kernel_value(int code, double n, double x, float& value) noexcept {
  const bool match = noted.code == code && noted.n == n && noted.x == x;
  noted.code = 0;
  value = noted.value;
  return match;
}

}  // namespace besself::detail
