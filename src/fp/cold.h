// SPDX-License-Identifier: MIT
// Explicit instantiations of the slow paths' double-double methods are
// marked cold, so that GCC builds them for size (they run on a few calls in
// a million).  Clang takes no attribute on an explicit instantiation: there
// they are plain instantiations.
#pragma once

#if defined(__clang__)
#define BESSELF_COLD_INSTANCE
#else
#define BESSELF_COLD_INSTANCE [[gnu::cold]]
#endif
