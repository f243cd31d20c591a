// The fast-path / slow-path driver shared by the kernels (Ziv's strategy).
#pragma once

#include "fp/fenv.h"
#include "fp/round.h"

namespace besself::detail {

// Evaluates fast() (an approx, in round-to-nearest) and, when its enclosure
// does not round to a single binary32 value in the caller's mode, the slow
// methods in turn (each `bool slow(approx_dd&)`, false when it does not apply
// to the input) until one's enclosure does.  The result is rounded last of
// all in the caller's environment, so that only that rounding's flags reach
// the caller.  If no enclosure decides, the last slow midpoint (or, when no slow
// method applies, the fast one) is returned rounded: counted by the accuracy
// tools as a miss, never hidden.
// Ziv's test on an enclosure, in the caller's rounding mode with the
// kernel's scratch flags (the caller switches back to nearest if it goes on).
template <class Ends>
inline bool decides_in_caller_mode(fp_env_guard& env, Ends e) noexcept {
  fp_barrier(e);
  env.caller_rounding();
  fp_barrier(e);
  float t;
  bool ok = rounds_uniquely(e, t);
  fp_barrier(t);
  return ok;
}

template <class Fast, class... Slow>
inline float ziv_round(Fast fast, Slow... slow) noexcept {
  fp_env_guard env;
  approx a = fast();
  ends e = enclose(a);
  if (decides_in_caller_mode(env, e)) {
    env.restore();
    fp_barrier(e);
    return static_cast<float>(e.lo);
  }
  env.nearest();
  bool have = false;
  approx_dd best;
  ends_dd best_ends;
  auto attempt = [&](auto& method) noexcept {
    approx_dd s;
    if (!method(s)) return false;
    have = true;
    best = s;
    best_ends = enclose(s);
    bool decided = decides_in_caller_mode(env, best_ends);
    env.nearest();
    return decided;
  };
  (void)(attempt(slow) || ...);
  fp_barrier(best);
  fp_barrier(best_ends);
  env.restore();
  fp_barrier(best);
  fp_barrier(best_ends);
  if (have) {
    float r;
    if (rounds_uniquely(best_ends, r)) return r;
    return round_to_binary32(best.v.hi, best.v.lo);
  }
  // No slow method applies: the fast midpoint, rounded.
  fp_barrier(a);
  return static_cast<float>(a.v);
}

}  // namespace besself::detail
