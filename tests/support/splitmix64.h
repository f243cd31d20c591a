// SPDX-License-Identifier: MIT
// splitmix64 (Steele, Lea, Flood 2014): the tests' and tools' private
// generator, so that every platform draws the same inputs from a seed.
#pragma once

#include <cstdint>

struct splitmix64 {
  std::uint64_t s;
  std::uint64_t next() {
    std::uint64_t z = (s += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1), 53 bits.
  double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }
  // Uniform (nearly: modulo bias) in [0, m).
  std::uint32_t below(std::uint32_t m) { return static_cast<std::uint32_t>(next() % m); }
};
