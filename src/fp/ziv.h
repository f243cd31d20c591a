// SPDX-License-Identifier: MIT
// The fast-path / slow-path driver shared by the kernels (Ziv's strategy).
#pragma once

#include <cstdint>

#include "fp/bits.h"
#include "fp/bounded.h"
#include "fp/caller_env.h"
#include "fp/fenv.h"
#include "fp/mw.h"
#include "fp/round.h"
#include "fp/slow_count.h"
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

// The result of an unguarded path once its enclosure around v has decided
// r: v itself rounded.  Every point of the enclosure rounds to r, raising
// the same flags (rounds_uniquely, flags_agree), and v is known before the
// ends, so the result's latency leaves out the enclosure and its test (a
// predicted branch).  If v may be a binary32 value (its last 29
// significand bits are zero, as every binary32 value's are), its conversion
// might raise no inexact: then r, rounded from an end that is none, which
// has raised inexact already.
inline float decided_result(double v, float r) noexcept {
  const float f = static_cast<float>(v);
  if (__builtin_expect((to_bits(v) & 0x1FFFFFFFu) == 0, 0)) {
    fp_barrier(r);  // a branch, not a select: f must not wait for r
    return r;
  }
  return f;
}

// -v when negative, else v: the sign bit flipped by an exclusive or, which
// is exact as negation is, without a branch on the data.
inline double signed_by(double v, bool negative) noexcept {
  return double_from_bits(to_bits(v) ^ (static_cast<std::uint64_t>(negative) << 63));
}
inline dd signed_by(dd v, bool negative) noexcept { return {signed_by(v.hi, negative), signed_by(v.lo, negative)}; }

// -1 when negative, else 1, from the bits (no branch): for v on a result's
// dependency chain, v times it is one floating-point operation where the
// exclusive or crosses to the integer unit and back.  The product is exact
// in every rounding mode, so it raises no flag that the conversions of v to
// binary32 would not raise as well.
inline double unit_sign(bool negative) noexcept {
  return double_from_bits(0x3FF0000000000000ull | (static_cast<std::uint64_t>(negative) << 63));
}

// Rounds s y, s = -1 when negative, else 1, in the caller's mode, from the
// methods in turn until one's enclosure rounds to a single binary32 value in
// the caller's mode:
//  - any_mode (a `bool any_mode(bounded<double>&)`, false when it does not
//    apply), whose bound holds in every rounding mode and which raises no
//    flag but inexact: run and tested in the caller's environment as it is;
//  - fast (a `bool fast(bounded<double>&)`, which must answer), whose bound
//    assumes round-to-nearest: when the caller rounds to nearest, run and
//    tested in the caller's environment too, and accepted unless it raised a
//    flag beyond inexact; otherwise under fp_env_guard;
//  - the slow methods (each a `bool slow(bounded<dd>&)`, false when it does
//    not apply to the input), under fp_env_guard;
//  - rising, when every slow enclosure left the rounding undecided: a
//    `bool rising(fp_env_guard&, double& point, bounded<dd>& best,
//    bool& have)` that runs rising_round's loop of rising precision (out
//    of line), true when it decided.
// No write of the control register on the first two paths (fp/caller_env.h).
// The sign is applied before rounding: a directed rounding does not commute
// with negation.  A decided result's flags are those of its rounding alone:
// of the end that rounds_uniquely picks, which is no binary32 value, so it
// raises inexact and, where the exact value does, underflow or overflow (on
// the unguarded paths both ends are converted, and raise the same flags, by
// flags_agree, and so does v, which lies between them: decided_result); an
// undecided unguarded test drops its flags (reset()).  If no
// enclosure decides, not even rising's at its largest precision (where it
// applies, that takes a fault in a bound: rising_round), the last midpoint
// (or, when no slow method applies, the fast one) is returned rounded:
// counted by the accuracy tools as a miss, never hidden.  The probe (fp/ziv_probe.h) numbers the stages
// tried: any_mode's enclosure, where it applies, comes first.
//
// enclose() holds in every rounding mode: with directed roundings the
// inflation e is at least (err (1 + 2^-50) + |v| 2^-51)(1 - 2^-52)^2 and
// v - e errs by less than 2^-52 (|v| + e), which the inflation covers.
// The loop of rising precision after the slow methods: rising's enclosure
// at 4, 8, 16, ... kRisingMaxWords 64-bit words until one decides in the
// caller's mode (point receives the value to round, best and have the last
// enclosure).  Where rising applies its bound is rigorous at every
// precision and shrinks with it, and the exact value is no rounding
// boundary (J_nu(x) and Y_nu(x) are transcendental at a rational x != 0,
// and the methods return the contract's exits, which decide, where the
// exact value lies beyond binary32's range), so some precision decides:
// the cap only guards against a fault in a bound.  False when rising does
// not apply or the cap is reached undecided.
template <class Rising>
inline bool rising_round(fp_env_guard& env, Rising rising, bool negative, double& point, bounded<dd>& best,
                         bool& have) noexcept {
  for (int words = 4; words <= kRisingMaxWords; words *= 2) {
    bounded<dd> s;
    if (!rising(words, s)) return false;
    s.v = signed_by(s.v, negative);
    have = true;
    best = s;
    probe_enclosure(s.v, s.err);
    probe_rising(words);
    const bool decided = decides_in_caller_mode(env, enclose(s), point);
    env.nearest();
    if (decided) {
      probe_decided();
      return true;
    }
  }
  return false;
}

template <class AnyMode, class Fast, class Rising, class... Slow>
[[gnu::always_inline]] inline float ziv_round(bool negative, AnyMode any_mode, Fast fast, Rising rising,
                                              Slow... slow) noexcept {
  caller_env caller;
  probe_begin();
  float r;
  {
    // Its own variable, apart from a (whose address the out-of-line
    // methods below receive), so that it stays in registers.
    bounded<double> m;
    if (any_mode(m)) {
      m.v *= unit_sign(negative);
      probe_enclosure(dd(m.v), m.err);
      if (rounds_uniquely(enclose(m), r) && !probe_forced()) {
        probe_decided();
        return decided_result(m.v, r);
      }
      caller.reset();
    }
  }
  bounded<double> a;
  const bool nearest = caller.nearest();
  if (nearest) {
    fast(a);
    a.v = signed_by(a.v, negative);
    probe_enclosure(dd(a.v), a.err);
    ends e = enclose(a);
    fp_barrier(e);
    if (!caller.raised_beyond_inexact() && rounds_uniquely(e, r) && !probe_forced()) {
      probe_decided();
      return decided_result(a.v, r);
    }
    caller.reset();
  }
  fp_env_guard env;
  if (!nearest) {
    fast(a);
    a.v = signed_by(a.v, negative);
    probe_enclosure(dd(a.v), a.err);
  }
  double point;
  if (decides_in_caller_mode(env, enclose(a), point) && !probe_forced()) {
    probe_decided();
    env.restore();
    fp_barrier(point);
    return static_cast<float>(point);
  }
  count_slow_path();
  env.nearest();
  bool have = false, decided = false;
  bounded<dd> best;
  auto attempt = [&](auto& method) noexcept {
    bounded<dd> s;
    if (!method(s)) return false;
    s.v = signed_by(s.v, negative);
    have = true;
    best = s;
    probe_enclosure(s.v, s.err);
    decided = decides_in_caller_mode(env, enclose(s), point);
    if (decided) probe_decided();
    env.nearest();
    return decided && !probe_forced();
  };
  (void)(attempt(slow) || ...);
  if (!decided || probe_forced_rising()) decided = rising(env, point, best, have);
  // Undecided where rising does not apply: the last slow midpoint or, when
  // no slow method applies, the fast one.
  if (!decided) point = have ? binary32_point(best.v.hi, best.v.lo) : a.v;
  fp_barrier(point);
  env.restore();
  fp_barrier(point);
  return static_cast<float>(point);
}

}  // namespace besself::detail
