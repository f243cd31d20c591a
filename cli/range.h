// SPDX-License-Identifier: MIT
// Ranges A:B:STEP of binary32 arguments.
#ifndef BESSELF_CLI_RANGE_H
#define BESSELF_CLI_RANGE_H

#include <string_view>
#include <vector>

namespace besself_cli {

constexpr long kMaxRangeValues = 1000000;

// The x values of an argument: one number, or a range A:B:STEP.  A range
// gives x_k = the binary32 value nearest to A + k*STEP, k = 0, 1, ..., K,
// with A + k*STEP computed exactly from the numbers as written (decimal or
// hexadecimal), and K the last k with A + K*STEP < B + STEP/2: the end point
// is included when the sequence reaches it within half a step.  Throws
// BadInput for a bad number, STEP <= 0, B < A, a step that leaves x
// unchanged, or more than kMaxRangeValues values.
std::vector<float> argument_values(std::string_view s);

}  // namespace besself_cli

#endif
