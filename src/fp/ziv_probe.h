// SPDX-License-Identifier: MIT
// The rounding driver's probe (CMake: the probing library of tools/, built
// from the library's sources once more with -DBESSELF_PROBE_ZIV=1, linked
// only by the hard-case search and its test; every shipped build has it off
// and these functions empty).  It records, per thread, how the last call of
// ziv_round ended: the stage that decided (0 the fast enclosure, 1.. the
// slow methods in order) or that none did, and the last enclosure tried, so
// that a tool can measure how close each input comes to an undecided exit.
#pragma once

#if BESSELF_PROBE_ZIV
#include "fp/dd.h"
#endif

namespace besself::detail {

#if BESSELF_PROBE_ZIV
struct ziv_record {
  int stages = 0;        // enclosures tried (fast included)
  int decided_by = -1;   // the stage whose enclosure decided (the last one), -1 for none
  dd v;                  // the last enclosure tried: centre and radius
  double err = 0.0;
  bool last_method = false;  // the last method (bessel/methods.h) answered
  // The part of err that rounds a last method's triple-double result to the
  // double-double v (0 for the other methods): it can leave a call
  // undecided only next to a rounding boundary, where it is 2^-53 of the
  // distance to it.
  double rounding = 0.0;
  int rising_words = 0;  // the largest precision the rising loop tried, 0 when it did not run
};
inline thread_local ziv_record ziv_last;
inline thread_local double ziv_pending_rounding = 0.0;
// With ziv_force set, every enclosure counts as undecided until the last
// method that applies, which then runs on every input (the fast path's
// result is never taken): for measuring the slow methods' margins.
inline thread_local bool ziv_force = false;
inline bool probe_forced() noexcept { return ziv_force; }
// With ziv_force_rising set, the rising loop runs after the slow methods
// whether or not they decided (and its result is returned).
inline thread_local bool ziv_force_rising = false;
inline bool probe_forced_rising() noexcept { return ziv_force_rising; }
inline void probe_rising(int words) noexcept { ziv_last.rising_words = words; }
inline void probe_begin() noexcept {
  ziv_last = ziv_record{};
  ziv_pending_rounding = 0.0;
}
inline void probe_enclosure(dd v, double err) noexcept {
  ziv_last.v = v;
  ziv_last.err = err;
  ziv_last.rounding = ziv_pending_rounding;
  ziv_pending_rounding = 0.0;
  ziv_last.decided_by = -1;
  ++ziv_last.stages;
}
inline void probe_decided() noexcept { ziv_last.decided_by = ziv_last.stages - 1; }
inline void probe_last_method() noexcept { ziv_last.last_method = true; }
inline void probe_result_rounding(double e) noexcept { ziv_pending_rounding = e; }
#else
inline void probe_begin() noexcept {}
template <class V>
inline void probe_enclosure(V, double) noexcept {}
inline void probe_decided() noexcept {}
inline constexpr bool probe_forced() noexcept { return false; }
inline constexpr bool probe_forced_rising() noexcept { return false; }
inline void probe_rising(int) noexcept {}
inline void probe_last_method() noexcept {}
inline void probe_result_rounding(double) noexcept {}
#endif

}  // namespace besself::detail
