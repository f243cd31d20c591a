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
template <class Fast, class... Slow>
inline float ziv_round(Fast fast, Slow... slow) noexcept {
  fp_env_guard env;
  approx a = fast();
  ends e = enclose(a);
  fp_barrier(e);
  env.caller_rounding();
  fp_barrier(e);
  float r;
  bool ok = rounds_uniquely(e, r);
  fp_barrier(r);
  if (ok) {
    env.restore();
    fp_barrier(e);
    return static_cast<float>(e.lo);
  }
  env.nearest();
  bool have = false;
  approx_dd best;
  auto attempt = [&](auto& method) noexcept {
    approx_dd s;
    if (!method(s)) return false;
    have = true;
    best = s;
    ends_dd es = enclose(s);
    fp_barrier(es);
    env.caller_rounding();
    fp_barrier(es);
    float t;
    bool decided = rounds_uniquely(es, t);
    fp_barrier(t);
    env.nearest();
    return decided;
  };
  bool decided = (attempt(slow) || ...);
  fp_barrier(best);
  env.restore();
  fp_barrier(best);
  if (decided || have) {
    ends_dd es = enclose(best);
    fp_barrier(es);
    if (rounds_uniquely(es, r)) return r;
    return round_to_binary32(best.v.hi, best.v.lo);
  }
  // No slow method applies: the fast midpoint, rounded.
  fp_barrier(a);
  return static_cast<float>(a.v);
}

}  // namespace besself::detail
