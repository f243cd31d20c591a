// SPDX-License-Identifier: MIT
// The slow-path counter of the counting build (CMake option
// BESSELF_COUNT_SLOW: a static library for bench/slow_count.cpp only, never
// a shipped one): how many calls go past the fast path, per region, for the
// benchmark report; and how many calls run a recurrence (forward or
// Miller's) on the fast path, whose length grows with the order
// (bench/recurrence_share.cpp).  In every other build both counters' hooks
// are empty.
#pragma once

#if BESSELF_COUNT_SLOW
#include <atomic>
#endif

namespace besself::detail {

#if BESSELF_COUNT_SLOW
inline std::atomic<unsigned long long> slow_path_calls{0};
inline std::atomic<unsigned long long> fast_recurrence_calls{0};
inline void count_slow_path() noexcept { slow_path_calls.fetch_add(1, std::memory_order_relaxed); }
inline void count_fast_recurrence() noexcept { fast_recurrence_calls.fetch_add(1, std::memory_order_relaxed); }
#else
inline void count_slow_path() noexcept {}
inline void count_fast_recurrence() noexcept {}
#endif

}  // namespace besself::detail
