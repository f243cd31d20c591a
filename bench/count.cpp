// SPDX-License-Identifier: MIT
// Instruction counting companion of the benchmark: calls jnf or ynf once on
// every input of one region (the benchmark's inputs), so that
//   valgrind --tool=callgrind --toggle-collect=jnf --toggle-collect=ynf \
//     besself_count REGION j|y [PASSES]
// counts the instructions per call (total over calls), free of timing noise.
// Also the above-limit region of the default error mode (x in
// [0x1.921fb8p+53, 2^127], |n| <= 10), which the benchmark's huge region
// reaches only in part.
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "besself.h"
#include "regions.h"

using besself::bench::input;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: besself_count REGION j|y [PASSES]\n");
    return 2;
  }
  const std::string_view name = argv[1];
  const char fn = argv[2][0];
  const int passes = argc > 3 ? std::atoi(argv[3]) : 1;
  std::vector<input> in;
  if (name == "above") {
    besself::bench::splitmix64 g(0x61626f7665u);
    for (int i = 0; i < 1024; ++i)
      in.push_back({static_cast<int>(g.integer(-10, 10)), static_cast<float>(g.log_uniform(0x1.921fb8p+53, 0x1p127))});
  } else {
    bool found = false;
    for (auto r : besself::bench::all_regions)
      if (besself::bench::region_name(r) == name) {
        in = besself::bench::make_inputs(r, fn);
        found = true;
      }
    if (!found) {
      std::fprintf(stderr, "unknown region %s\n", argv[1]);
      return 2;
    }
  }
  float (*f)(int, float) = fn == 'y' ? ynf : jnf;
  volatile float sink = 0.0f;
  for (int p = 0; p < passes; ++p)
    for (const input& v : in) sink = f(v.n, v.x);
  std::printf("%zu calls\n", in.size() * static_cast<std::size_t>(passes));
  return 0;
}
