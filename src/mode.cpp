// SPDX-License-Identifier: MIT
// The library-wide error-handling mode, and the race-free way to set and
// read it.
#include <atomic>

#include "besself_mode.h"
#include "mode.h"

extern "C" {
alignas(int) __attribute__((visibility("default"))) int _mervo_version = MERVO_POSIX;

// Relaxed: the mode orders nothing else; a call sees either the old value or
// the new one (the wrappers read it once per call).
__attribute__((visibility("default"))) int besself_set_error_mode(int mode) noexcept {
  return std::atomic_ref<int>(_mervo_version).exchange(mode, std::memory_order_relaxed);
}

__attribute__((visibility("default"))) int besself_get_error_mode(void) noexcept {
  return besself::detail::error_mode();
}
}
