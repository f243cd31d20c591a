// SPDX-License-Identifier: MIT
// Results past the binary32 range, for the kernel and the wrapper tests:
// overflow gives the infinity or the largest finite value as the rounding
// mode says, underflow zero or the smallest subnormal.
#pragma once

#include <cfenv>
#include <cfloat>
#include <cmath>

struct range_limit_case {
  char fn;  // 'j' or 'y'
  int n;
  float x;
  float want[4];  // in the order of kRoundingModes: nearest, upward, downward, toward zero
  int flag;       // FE_OVERFLOW or FE_UNDERFLOW, raised with FE_INEXACT
};

inline constexpr float kLimitInf = INFINITY;
inline constexpr float kLimitMinSub = 0x1p-149f;

inline constexpr range_limit_case kRangeLimitCases[] = {
    {'y', 1000, 1.0f, {-kLimitInf, -FLT_MAX, -kLimitInf, -FLT_MAX}, FE_OVERFLOW},
    {'y', -1001, 1.0f, {kLimitInf, kLimitInf, FLT_MAX, FLT_MAX}, FE_OVERFLOW},
    {'y', 2, 0x1p-100f, {-kLimitInf, -FLT_MAX, -kLimitInf, -FLT_MAX}, FE_OVERFLOW},
    {'j', 1000, 1.0f, {0.0f, kLimitMinSub, 0.0f, 0.0f}, FE_UNDERFLOW},
    {'j', 1001, -1.0f, {-0.0f, -0.0f, -kLimitMinSub, -0.0f}, FE_UNDERFLOW},
    {'j', -1001, 1.0f, {-0.0f, -0.0f, -kLimitMinSub, -0.0f}, FE_UNDERFLOW},
    {'j', 5, 0x1p-60f, {0.0f, kLimitMinSub, 0.0f, 0.0f}, FE_UNDERFLOW},
    {'j', 1, kLimitMinSub, {0.0f, kLimitMinSub, 0.0f, 0.0f}, FE_UNDERFLOW},  // J_1(x) = x/2 - x^3/16 + ...
};
