// SPDX-License-Identifier: MIT
// The slow-path rate per region: every input of every benchmark region (and
// function) through jnf/ynf of the counting build (BESSELF_COUNT_SLOW), which
// counts the calls whose fast path does not decide the rounding.  Prints one
// line per function and region: "jnf REGION CALLS SLOW", for
// bench/summarize.py --counts.
#include <cstdio>
#include <string>

#include "besself.h"
#include "fp/slow_count.h"
#include "regions.h"

int main() {
  using namespace besself::bench;
  for (const char fn : {'j', 'y'}) {
    for (region r : all_regions) {
      const std::vector<input> in = make_inputs(r, fn);
      besself::detail::slow_path_calls = 0;
      volatile float sink = 0.0f;
      for (const input& v : in) sink = fn == 'j' ? jnf(v.n, v.x) : ynf(v.n, v.x);
      std::printf("%cnf %s %zu %llu\n", fn, std::string(region_name(r)).c_str(), in.size(),
                  static_cast<unsigned long long>(besself::detail::slow_path_calls.load()));
    }
  }
  return 0;
}
