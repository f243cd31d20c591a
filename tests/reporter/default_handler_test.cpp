// SPDX-License-Identifier: MIT
// Without a program-defined matherr the library's own handler runs: it
// returns 0, so errno is set and the SVID value is the answer.
#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <cmath>

#include "besself.h"
#include "besself_mode.h"

TEST(DefaultHandler, SvidValuesAndErrno) {
  _mervo_version = MERVO_SVID;
  errno = 0;
  EXPECT_EQ(ynf(0, 0.0f), -FLT_MAX);
  EXPECT_EQ(errno, EDOM);
  errno = 0;
  EXPECT_EQ(jnf(1, -1e30f), 0.0f);
  EXPECT_EQ(errno, ERANGE);
  _mervo_version = MERVO_XOPEN;
  errno = 0;
  EXPECT_EQ(ynf(2, -1.0f), -HUGE_VALF);
  EXPECT_EQ(errno, EDOM);
  _mervo_version = MERVO_POSIX;
}
