// SPDX-License-Identifier: MIT
// The one currency of the evaluation methods: a value with a rigorous bound.
#pragma once

#include "fp/dd.h"

namespace besself::detail {

// An approximation v of an exact value y with |y - v| <= err, in binary64
// (T = double, the fast methods) or double-double (T = dd, the slow ones).
// err is an absolute bound, computed in round-to-nearest and rounded so that
// it stays a bound (every method's budget says how).  A struct of several
// results (J and Y together, Ai, Ai', Bi, Bi') holds several of these.
template <class T>
struct bounded {
  T v{};
  double err = 0.0;
};

}  // namespace besself::detail
