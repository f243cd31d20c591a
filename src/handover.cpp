// SPDX-License-Identifier: MIT
// The per-thread record of the hand-over from a wrapper to the error
// reporter (handover.h), touched only on the reporting path.
#include "handover.h"

namespace besself::detail {

__attribute__((tls_model("initial-exec"))) constinit thread_local pending_call pending{};

}  // namespace besself::detail
