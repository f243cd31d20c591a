// SPDX-License-Identifier: MIT
// The share of calls of orders 11-1000 that run a recurrence on the fast path
// (forward or Miller's, whose length grows with the order), on the counting
// build (BESSELF_COUNT_SLOW, fp/slow_count.h): over the medium and large
// benchmark regions and over a sample with n log-uniform in [11, 1000] and
// x/n log-uniform in [1/64, 64].  Prints, per function, sample and order
// band, "fn sample band calls recurrences slow"; with --list also every
// input that ran one ("rec fn n x" with x in hex).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "besself.h"
#include "fp/slow_count.h"
#include "regions.h"

namespace {

using besself::bench::input;

std::vector<input> log_sample(std::size_t count) {
  besself::bench::splitmix64 g(0x7265637572000000u);
  std::vector<input> in;
  in.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const int n = static_cast<int>(std::lround(g.log_uniform(11.0, 1000.0)));
    in.push_back({n, static_cast<float>(n * g.log_uniform(1.0 / 64, 64.0))});
  }
  return in;
}

struct band {
  const char* name;
  int lo, hi;
  unsigned long long calls = 0, rec = 0, slow = 0;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace besself::bench;
  using besself::detail::fast_recurrence_calls;
  using besself::detail::slow_path_calls;
  const bool list = argc > 1 && std::strcmp(argv[1], "--list") == 0;
  for (const char fn : {'j', 'y'}) {
    const std::pair<const char*, std::vector<input>> samples[] = {
        {"medium", make_inputs(region::medium, fn)},
        {"large", make_inputs(region::large, fn)},
        {"log", log_sample(200000)},
    };
    for (const auto& [name, in] : samples) {
      band bands[] = {{"11-49", 11, 49}, {"50-150", 50, 150}, {"151-1000", 151, 1000}};
      for (const input& v : in) {
        const unsigned long long r0 = fast_recurrence_calls.load(), s0 = slow_path_calls.load();
        volatile float sink = fn == 'j' ? jnf(v.n, v.x) : ynf(v.n, v.x);
        (void)sink;
        const bool rec = fast_recurrence_calls.load() != r0, slow = slow_path_calls.load() != s0;
        const int a = std::abs(v.n);
        for (band& b : bands) {
          if (a < b.lo || a > b.hi) continue;
          ++b.calls;
          b.rec += rec;
          b.slow += slow;
        }
        if (list && rec && a >= 11 && a <= 1000) std::printf("rec %c %d %a\n", fn, v.n, static_cast<double>(v.x));
      }
      for (const band& b : bands)
        std::printf("%cnf %s %s %llu %llu %llu\n", fn, name, b.name, b.calls, b.rec, b.slow);
    }
  }
  return 0;
}
