// SPDX-License-Identifier: MIT
// The benchmark and accuracy regions: one deterministic input set per region
// and function, shared by every library that is measured (bench/) and by the
// accuracy comparison (tools/compare/), so that speed and accuracy are
// reported on the same (n, x) pairs.
//
// Inputs come from a fixed-seed SplitMix64 generator, never from the clock:
// every run, on every machine, measures the same values.  x is always
// positive, because Y_n is real only there and the peers that take only
// non-negative arguments (libstdc++) would otherwise measure a reflection.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace besself::bench {

struct input {
  int n;
  float x;
};

// order3 and order1e6 put one order at the same place relative to its
// turning point, to compare the cost of a small and a huge order.  early
// holds arguments where J underflows and Y overflows, the kernels' cheapest
// path (an early return), so that the wrapper's own cost stands out there.
enum class region { small, medium, large, zeros, huge, beyond, tiny, order3, order1e6, early };

inline constexpr region all_regions[] = {region::small,  region::medium, region::large,
                                         region::zeros,  region::huge,   region::beyond,
                                         region::tiny,   region::order3, region::order1e6,
                                         region::early};

constexpr std::string_view region_name(region r) {
  switch (r) {
    case region::small: return "small";
    case region::medium: return "medium";
    case region::large: return "large";
    case region::zeros: return "zeros";
    case region::huge: return "huge";
    case region::beyond: return "beyond";
    case region::tiny: return "tiny";
    case region::order3: return "n3";
    case region::order1e6: return "n1e6";
    case region::early: return "early";
  }
  return "?";
}

// What each region holds, for the reports.
constexpr std::string_view region_description(region r) {
  switch (r) {
    case region::small: return "|n| <= 5, x uniform in (0, 30]";
    case region::medium: return "n uniform in [10, 200], x log-uniform in [1, 2^12]";
    case region::large: return "n log-uniform in [10^3, 10^7], x uniform in [n/2, 2n]";
    case region::zeros:
      return "the two binary32 neighbours of each of the first 20 positive zeros of J_n "
             "(for jnf) or Y_n (for ynf), 0 <= n <= 20";
    case region::huge: return "|n| <= 10, x log-uniform in [2^24, 2^60]";
    case region::beyond:
      return "|n| <= 50, x log-uniform in (0x1.921fb6p+53, 2^60], above the large-argument limit "
             "(default POSIX error mode: the value itself)";
    case region::tiny: return "|n| <= 5, x log-uniform in [2^-40, 2^-10]";
    case region::order3: return "n = 3, x uniform in [n/2, 2n]";
    case region::order1e6: return "n = 10^6, x uniform in [n/2, 2n]";
    case region::early:
      return "n log-uniform in [10^3, 10^7], x log-uniform in [2^-10, 1]: J underflows, Y overflows";
  }
  return "?";
}

// SplitMix64 (Steele, Lea, Flood 2014): small, fast, and every seed is good.
class splitmix64 {
 public:
  explicit constexpr splitmix64(std::uint64_t seed) : s_(seed) {}
  constexpr std::uint64_t next() {
    std::uint64_t z = (s_ += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1) with 53 random bits.
  double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }
  // Uniform integer in [lo, hi].
  long integer(long lo, long hi) {
    return lo + static_cast<long>(next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  // Log-uniform in [lo, hi] (lo > 0).
  double log_uniform(double lo, double hi) { return lo * std::exp(unit() * std::log(hi / lo)); }

 private:
  std::uint64_t s_;
};

// One zero of J_n or Y_n (n, and the binary32 values just below and just
// above it), as produced by tools/compare/gen_zeros into bench/zeros.inc.
struct zero_bracket {
  int n;
  float below, above;
};

// Defined in zeros.cpp from the generated table.
std::span<const zero_bracket> zeros_of(char fn);

// Number of inputs per region: enough to average over branches, few enough
// that the slowest peers finish (Boost's cost grows linearly with n, about
// 30 ms per call at n = 10^7, hence the shorter large-order set).
constexpr std::size_t region_size(region r) {
  switch (r) {
    case region::large:
    case region::order3:
    case region::order1e6:
    case region::early: return 256;
    default: return 1024;
  }
}

// The inputs of region r for function fn ('j' or 'y').  Only the near-zero
// region depends on fn.
inline std::vector<input> make_inputs(region r, char fn) {
  std::vector<input> in;
  if (r == region::zeros) {
    for (const zero_bracket& z : zeros_of(fn)) {
      in.push_back({z.n, z.below});
      in.push_back({z.n, z.above});
    }
    return in;
  }
  splitmix64 g(0x6265737365660000u + static_cast<std::uint64_t>(r));
  const std::size_t count = region_size(r);
  in.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    input v{};
    switch (r) {
      case region::small:
        v.n = static_cast<int>(g.integer(-5, 5));
        // (0, 30]: 30 * k / 2^24 for k in [1, 2^24], then rounded to binary32.
        v.x = static_cast<float>(30.0 * static_cast<double>(g.integer(1, 1L << 24)) * 0x1p-24);
        break;
      case region::medium:
        v.n = static_cast<int>(g.integer(10, 200));
        v.x = static_cast<float>(g.log_uniform(1.0, 0x1p12));
        break;
      case region::large:
      case region::order3:
      case region::order1e6: {
        v.n = r == region::order3 ? 3 : r == region::order1e6 ? 1000000 : static_cast<int>(std::lround(g.log_uniform(1e3, 1e7)));
        const double nu = v.n;
        v.x = static_cast<float>(nu / 2 + g.unit() * 1.5 * nu);
        break;
      }
      case region::huge:
        v.n = static_cast<int>(g.integer(-10, 10));
        v.x = static_cast<float>(g.log_uniform(0x1p24, 0x1p60));
        break;
      case region::beyond:
        v.n = static_cast<int>(g.integer(-50, 50));
        do v.x = static_cast<float>(g.log_uniform(0x1.921fb6p+53, 0x1p60));
        while (!(v.x > 0x1.921fb6p+53f));
        break;
      case region::tiny:
        v.n = static_cast<int>(g.integer(-5, 5));
        v.x = static_cast<float>(g.log_uniform(0x1p-40, 0x1p-10));
        break;
      case region::early:
        v.n = static_cast<int>(std::lround(g.log_uniform(1e3, 1e7)));
        v.x = static_cast<float>(g.log_uniform(0x1p-10, 1.0));
        break;
      case region::zeros: break;
    }
    in.push_back(v);
  }
  return in;
}

}  // namespace besself::bench
