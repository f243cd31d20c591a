// The fast-path / slow-path driver shared by the kernels (Ziv's strategy).
#pragma once

#include "fp/fenv.h"
#include "fp/round.h"

namespace besself::detail {

// Evaluates fast() (an approx, in round-to-nearest) and, when its enclosure
// does not round to a single binary32 value in the caller's mode, slow() (an
// approx_dd).  Returns the correctly rounded value, rounded last of all in the
// caller's environment so that only that rounding's flags reach the caller.
// If even the slow enclosure straddles a boundary, the slow midpoint is
// returned rounded (counted by the accuracy tools as a miss, never hidden).
template <class Fast, class Slow>
inline float ziv_round(Fast fast, Slow slow) noexcept {
  fp_env_guard env;
  ends e = enclose(fast());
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
  approx_dd s = slow();
  ends_dd es = enclose(s);
  fp_barrier(es);
  fp_barrier(s);
  env.restore();
  fp_barrier(es);
  fp_barrier(s);
  if (rounds_uniquely(es, r)) return r;
  return round_to_binary32(s.v.hi, s.v.lo);
}

}  // namespace besself::detail
