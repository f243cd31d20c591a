// SPDX-License-Identifier: MIT
// Google Benchmark cases: every library on every region's inputs, for J and
// Y, in two ways.
//   throughput  independent calls over the input array: what a loop over
//               many arguments costs per call;
//   latency     each call's x carries a data dependency on the previous
//               result, so calls cannot overlap: the time from argument to
//               result.
// One benchmark iteration is one pass over the region's inputs; the counter
// "calls" is their number, and bench/summarize.py divides by it.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "libraries.h"
#include "regions.h"

namespace besself::bench {
namespace {

using fn_ptr = float (*)(int, float);

void throughput(benchmark::State& state, fn_ptr f, const std::vector<input>* in) {
  for (auto _ : state) {
    for (const input& v : *in) benchmark::DoNotOptimize(f(v.n, v.x));
  }
  state.counters["calls"] = static_cast<double>(in->size());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * in->size()));
}

// A mask of zero bits that the compiler cannot see as zero: x_{i+1} =
// bits(inputs[i+1]) | (bits(result_i) & mask) is the next input exactly but
// depends on the result in the hardware, whatever the result (inf and NaN
// included, where the 0 * result trick would poison the chain).
volatile std::uint32_t zero_mask = 0;

void latency(benchmark::State& state, fn_ptr f, const std::vector<input>* in) {
  const std::uint32_t mask = zero_mask;
  float r = 0.0f;
  for (auto _ : state) {
    for (const input& v : *in) {
      const float x = std::bit_cast<float>(std::bit_cast<std::uint32_t>(v.x) | (std::bit_cast<std::uint32_t>(r) & mask));
      r = f(v.n, x);
    }
  }
  benchmark::DoNotOptimize(r);
  state.counters["calls"] = static_cast<double>(in->size());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * in->size()));
}

// The inputs outlive the benchmarks: one set per (region, function).
std::vector<input>& inputs(region r, char fn) {
  static std::vector<input> sets[std::size(all_regions)][2];
  auto& s = sets[static_cast<int>(r)][fn == 'y'];
  if (s.empty()) s = make_inputs(r, fn);
  return s;
}

void register_all() {
  for (const char fn : {'j', 'y'}) {
    const std::string fname = fn == 'j' ? "jnf" : "ynf";
    for (region r : all_regions) {
      const std::vector<input>* in = &inputs(r, fn);
      for (const library& lib : libraries()) {
        const fn_ptr f = fn == 'j' ? lib.j : lib.y;
        const std::string base = fname + "/" + std::string(region_name(r)) + "/" + std::string(lib.id);
        auto* t = benchmark::RegisterBenchmark((base + "/throughput").c_str(), throughput, f, in);
        auto* l = benchmark::RegisterBenchmark((base + "/latency").c_str(), latency, f, in);
        for (auto* b : {t, l}) {
          b->Unit(benchmark::kMicrosecond);
          // Costs that grow with the order (Boost; libstdc++'s Y below the
          // turning point: milliseconds per call at n = 10^6): one pass.
          const bool large_orders = r == region::large || r == region::order1e6;
          if ((large_orders && lib.linear_in_order) || (r == region::early && !lib.ours)) b->Iterations(1);
        }
      }
    }
  }
}

}  // namespace
}  // namespace besself::bench

int main(int argc, char** argv) {
  besself::bench::gsl_quiet();
  besself::bench::register_all();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
