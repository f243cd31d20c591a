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
thread_local noted_value noted;

}  // namespace

void note_kernel_value(int code, double n, double x, float value) noexcept { noted = {code, n, x, value}; }

bool take_kernel_value(int code, double n, double x, float& value) noexcept {
  const bool match = noted.code == code && noted.n == n && noted.x == x;
  noted.code = 0;
  value = noted.value;
  return match;
}

}  // namespace besself::detail
