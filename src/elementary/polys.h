// SPDX-License-Identifier: MIT
// Minimax polynomials of the binary64 elementary functions, from
// tools/elementary/polys.sollya (fpminimax, binary64 coefficients; the
// bounds are Sollya's rigorous supnorm of the relative error of the whole
// approximation, leading terms included).
#pragma once

namespace besself::detail::elem {

// sin r = r + r^3 P(r^2), |r| <= 0.8: relative error < 2^-60.84.
inline constexpr double kSinPoly[7] = {
    -0x1.5555555555555p-3, 0x1.1111111111028p-7,  -0x1.a01a019fec633p-13, 0x1.71de3a17f7abp-19,
    -0x1.ae640582d0fdep-26, 0x1.60f06f0c477adp-33, -0x1.93843419b8536p-41};

// cos r = 1 - r^2/2 + r^4 Q(r^2), |r| <= 0.8: relative error < 2^-59.95.
inline constexpr double kCosPoly[6] = {
    0x1.5555555555555p-5,   -0x1.6c16c16c16871p-10, 0x1.a01a019f1f892p-16,
    -0x1.27e4f9e14f407p-22, 0x1.1eeb344575034p-29,  -0x1.9059d7a538589p-37};

// exp r = 1 + r + r^2 E(r), |r| <= 0.347: relative error < 2^-55.82.
inline constexpr double kExpPoly[10] = {
    0x1.0000000000001p-1,  0x1.555555555554dp-3,  0x1.5555555553ccp-5,   0x1.11111111144dcp-7,
    0x1.6c16c178b8402p-10, 0x1.a01a018c3a685p-13, 0x1.a019b87ebc28bp-16, 0x1.71de59bf5f28bp-19,
    0x1.28921bee0718dp-22, 0x1.aeac814433375p-26};

// 2 atanh s = 2s + s^3 L(s^2), |s| <= 0.1716: relative error < 2^-57.60.
inline constexpr double kAtanhPoly[7] = {
    0x1.5555555555558p-1, 0x1.999999999530bp-2, 0x1.2492492df1ed3p-2, 0x1.c71c62e2379bbp-3,
    0x1.7462b5ef63033p-3, 0x1.39fe30696f3f6p-3, 0x1.2b5ac54131b51p-3};

// atan t = t + t^3 A(t^2), |t| <= 0.0834: relative error < 2^-55.71.
inline constexpr double kAtanPoly[5] = {
    -0x1.555555555552ap-2, 0x1.9999999901598p-3, -0x1.24924677e1ep-3, 0x1.c7140500535fbp-4,
    -0x1.6ef048942c80ap-4};

}  // namespace besself::detail::elem
