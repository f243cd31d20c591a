// SPDX-License-Identifier: MIT
// The last method of the orders up to 1000 (bessel/small_last.cpp:
// Hankel's expansion and the forward recurrence in triple-double, the
// power series in ball arithmetic)
// against the committed table, without MPFR, so that it runs on PowerPC
// under emulation too: for every entry with |n| <= 1000 and a finite x where
// the function is real, the method's enclosure, with the kernel's sign
// reductions, must decide the rounding in the entry's mode and give the
// table's value.  In the shipped driver the method runs only when every
// other enclosure is undecided, so the table alone never reaches it.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "bessel/methods.h"
#include "fenv_guard.h"
#include "fp/fenv.h"
#include "fp/round.h"
#include "table_reader.h"

namespace besself::detail {
namespace {

TEST(LastMethodTable, DecidesEveryEntryLikeTheTable) {
  std::vector<table_entry> table;
  std::string error;
  const char* path = std::getenv("BESSELF_TABLE");
  ASSERT_TRUE(read_table(path ? path : BESSELF_TABLE_PATH, table, &error)) << error;
  long checked = 0;
  for (const table_entry& e : table) {
    const float x = std::bit_cast<float>(e.x);
    const std::uint32_t nu = e.n < 0 ? 0u - static_cast<std::uint32_t>(e.n) : static_cast<std::uint32_t>(e.n);
    if (nu > kRecurrenceMaxOrder || !std::isfinite(x) || x == 0.0f || (e.fn == 'y' && x < 0.0f)) continue;
    // The kernels' reductions (DLMF 10.4.1, 10.11.1).
    const bool odd = (nu & 1) != 0;
    const bool negative = e.fn == 'j' ? odd && ((e.n < 0) != std::signbit(x)) : odd && e.n < 0;
    bounded<dd> a;
    bool applies;
    float got = 0.0f;
    {
      rounding_guard mode(fenv_mode(e.mode));
      {
        fp_env_guard env;  // the method runs in round-to-nearest
        applies = e.fn == 'j' ? j_small_last(nu, std::fabs(x), a) : y_small_last(nu, x, a);
        if (negative) a.v = -a.v;
        const ends_dd ends = enclose(a);
        env.caller_rounding();
        applies = applies && rounds_uniquely(ends, got);
        env.nearest();
      }
    }
    ++checked;
    EXPECT_TRUE(applies) << e.fn << " n=" << e.n << " x=" << std::hexfloat << x << " mode " << e.mode
                         << ": undecided";
    if (applies) {
      EXPECT_TRUE(same_result(std::bit_cast<std::uint32_t>(got), e.expected))
          << e.fn << " n=" << e.n << " x=" << std::hexfloat << x << " mode " << e.mode << ": got " << got
          << ", table " << std::bit_cast<float>(e.expected);
    }
  }
  std::printf("%ld entries of orders up to %u checked\n", checked, kRecurrenceMaxOrder);
}

}  // namespace
}  // namespace besself::detail
