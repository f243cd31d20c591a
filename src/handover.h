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

namespace besself::detail {

struct handover {
  bool from_wrapper = false;  // false: a direct call, nothing handed over
  int mode = 0;
  float kernel_value = 0.0f;
};

// Called by a wrapper just before __kernel_standard(n, x, code).
void hand_over(int code, double n, double x, int mode, float kernel_value) noexcept;

// Called by the reporter on entry: the hand-over made for (code, n, x), if
// any; cleared in every case.
handover take_handover(int code, double n, double x) noexcept;

}  // namespace besself::detail
