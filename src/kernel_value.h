// The kernel's value handed from the wrapper to the error reporter.
//
// Above the large-argument limit the wrapper calls the kernel first and then
// the reporter with the same operands (codes 138, 139); in the POSIX-like
// modes the reporter's answer is the kernel's value itself.  The wrapper
// notes that value here (per thread) just before the call, and the reporter
// takes it when operands and code match, instead of evaluating it a second
// time; a direct call of the reporter finds no matching note and evaluates.
#pragma once

namespace besself::detail {

void note_kernel_value(int code, double n, double x, float value) noexcept;
// The noted value for (code, n, x); false when there is none.  Every call
// consumes the note, so that none outlives the call it was made for.
bool take_kernel_value(int code, double n, double x, float& value) noexcept;

}  // namespace besself::detail
