// The fast-path / slow-path driver shared by the kernels (Ziv's strategy).
#pragma once

#include "fp/bounded.h"
#include "fp/fenv.h"
#include "fp/round.h"
#include "fp/ziv_probe.h"

namespace besself::detail {

// Ziv's test on an enclosure, in the caller's rounding mode with the
// kernel's scratch flags (the caller switches back to nearest if it goes on);
// point receives the binary64 value to round for the result.
template <class Ends>
inline bool decides_in_caller_mode(fp_env_guard& env, Ends e, double& point) noexcept {
  fp_barrier(e);
  env.caller_rounding();
  fp_barrier(e);
  float t;
  bool ok = rounds_uniquely(e, t, point);
  fp_barrier(t);
  fp_barrier(point);
  return ok;
}

// Rounds s y, s = -1 when negative, else 1, in the caller's mode: y from
// fast (a `bool fast(bounded<double>&)`, in round-to-nearest, which must
// answer) and, when its enclosure does not round to a single binary32 value
// in the caller's mode, from the slow methods in turn (each a
// `bool slow(bounded<dd>&)`, false when it does not apply to the input)
// until one's enclosure does.  The sign is applied before rounding: a
// directed rounding does not commute with negation.  The result is rounded
// last of all in the caller's environment, so that only that rounding's
// flags reach the caller: the rounding of the end that rounds_uniquely
// picks, which is no binary32 value, so it raises inexact and, where the
// exact value does, underflow or overflow.  If no enclosure decides, the
// last slow midpoint (or, when no slow method applies, the fast one) is
// returned rounded: counted by the accuracy tools as a miss, never hidden.
template <class Fast, class... Slow>
inline float ziv_round(bool negative, Fast fast, Slow... slow) noexcept {
  fp_env_guard env;
  probe_begin();
  bounded<double> a;
  fast(a);
  if (negative) a.v = -a.v;
  probe_enclosure(dd(a.v), a.err);
  double point;
  if (decides_in_caller_mode(env, enclose(a), point) && !probe_forced()) {
    probe_decided();
    env.restore();
    fp_barrier(point);
    return static_cast<float>(point);
  }
  env.nearest();
  bool have = false, decided = false;
  bounded<dd> best;
  auto attempt = [&](auto& method) noexcept {
    bounded<dd> s;
    if (!method(s)) return false;
    if (negative) s.v = -s.v;
    have = true;
    best = s;
    probe_enclosure(s.v, s.err);
    decided = decides_in_caller_mode(env, enclose(s), point);
    if (decided) probe_decided();
    env.nearest();
    return decided && !probe_forced();
  };
  (void)(attempt(slow) || ...);
  // Undecided: the last slow midpoint or, when no slow method applies, the
  // fast one.
  if (!decided) point = have ? binary32_point(best.v.hi, best.v.lo) : a.v;
  fp_barrier(point);
  env.restore();
  fp_barrier(point);
  return static_cast<float>(point);
}

}  // namespace besself::detail
