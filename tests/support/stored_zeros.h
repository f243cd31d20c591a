// SPDX-License-Identifier: MIT
// The zeros of J_n and Y_n that gen_table stores (tests/data/zeros.txt, one
// "fn n m value" line each), for the oracle tests.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace besself::testing {

struct stored_zero {
  char fn;  // 'j' or 'y'
  long n;
  int m;     // the m-th positive zero
  double z;  // its value, rounded to binary64
};

// Every zero of the file; lines that do not parse are counted in *bad.
inline std::vector<stored_zero> read_zeros(const char* path, long* bad = nullptr) {
  std::vector<stored_zero> out;
  std::ifstream f(path);
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    stored_zero z;
    char hex[64];
    if (std::sscanf(line.c_str(), " %c %ld %d %63s", &z.fn, &z.n, &z.m, hex) != 4) {
      if (bad != nullptr) ++*bad;
      continue;
    }
    z.z = std::strtod(hex, nullptr);
    out.push_back(z);
  }
  return out;
}

// The binary32 values just below and just above a zero.
inline std::pair<float, float> neighbours(double z) {
  const float f = static_cast<float>(z);
  if (static_cast<double>(f) > z) return {std::nextafter(f, 0.0f), f};
  return {f, std::nextafter(f, INFINITY)};
}

}  // namespace besself::testing
