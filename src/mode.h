// SPDX-License-Identifier: MIT
// Reading the error-handling mode.
#pragma once

#include <atomic>

#include "besself_mode.h"

namespace besself::detail {

// A relaxed atomic load: another thread may change the mode while calls run,
// which is then no data race; each call sees the value of one moment.
inline int error_mode() noexcept {
  return std::atomic_ref<int>(_mervo_version).load(std::memory_order_relaxed);
}

}  // namespace besself::detail
