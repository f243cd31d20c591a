// SPDX-License-Identifier: MIT
// gen_table: writes the committed table of correctly rounded J_n(x), Y_n(x)
// (tests/data/cr_table.txt), or the table of zeros used by the oracle tests
// (tests/data/zeros.txt), from the MPFR/Arb oracle.
//
//   gen_table table OUT     the correctly rounded values
//   gen_table zeros OUT     zeros of J_n, Y_n (first 200 for 0 <= n <= 40,
//                           first 5 for a few large orders)
//
// Deterministic: a fixed seed and a private generator (splitmix64), one
// thread, so the same command always writes the same file.
//
// Table lines: "fn n x_bits mode expected_bits", fn 'j' or 'y', n decimal,
// bits as 8 hex digits, mode N (to nearest), U (upward), D (downward) or Z
// (toward zero).  A NaN expected value matches any NaN.
#include <cfenv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "oracle.h"
#include "splitmix64.h"
#include "zeros.h"

namespace {

using besself::oracle::bessel_zeros;

std::int64_t range(splitmix64& g, std::int64_t lo, std::int64_t hi) {  // [lo, hi]
  return lo + static_cast<std::int64_t>(g.next() % static_cast<std::uint64_t>(hi - lo + 1));
}

std::uint32_t bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}
float from_bits(std::uint32_t u) {
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

// A binary32 of random magnitude over every binade (subnormals included),
// exponent 2^emin .. 2^emax.
float random_scale(splitmix64& g, int emin = -150, int emax = 127) {
  const int e = static_cast<int>(range(g, emin, emax));
  const std::uint32_t mant = static_cast<std::uint32_t>(g.next() & 0x7fffff);
  if (e < -126) return from_bits(mant ? mant : 1);  // subnormal band
  return from_bits((static_cast<std::uint32_t>(e + 127) << 23) | mant);
}

const int kModes[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
const char kModeName[4] = {'N', 'U', 'D', 'Z'};

struct writer {
  explicit writer(std::FILE* f) : out(f) {}
  std::FILE* out;
  splitmix64 modes{0x5eed0001};
  long lines = 0, failures = 0;
  std::string section;
  long section_lines = 0;
  std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now();

  void begin(const std::string& name) {
    end();
    section = name;
    section_lines = 0;
    t0 = std::chrono::steady_clock::now();
  }
  void end() {
    if (section.empty()) return;
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::fprintf(stderr, "%-28s %7ld lines %8.1f s\n", section.c_str(), section_lines, s);
    section.clear();
  }
  void one(char fn, int n, float x, int m) {
    auto r = besself::oracle::evaluate(fn, n, x, kModes[m]);
    if (!r) {
      ++failures;
      std::fprintf(stderr, "undecided: %c %d %a %c\n", fn, n, static_cast<double>(x), kModeName[m]);
      return;
    }
    std::fprintf(out, "%c %d %08x %c %08x\n", fn, n, bits(x), kModeName[m], bits(r->value));
    ++lines;
    ++section_lines;
  }
  // One point: a quarter of them in all four modes, the rest to nearest.
  void point(char fn, int n, float x) {
    if (modes.next() % 4 == 0) {
      for (int m = 0; m < 4; ++m) one(fn, n, x, m);
    } else {
      one(fn, n, x, 0);
    }
  }
  void all_modes(char fn, int n, float x) {
    for (int m = 0; m < 4; ++m) one(fn, n, x, m);
  }
};

// Floats within two steps of a zero z (two on each side of it).
std::vector<float> around(double z) {
  std::vector<float> v;
  float f = static_cast<float>(z);
  f = std::nextafter(std::nextafter(f, 0.0f), 0.0f);
  for (int i = 0; i < 5; ++i) {
    v.push_back(f);
    f = std::nextafter(f, INFINITY);
  }
  return v;
}

int random_order(splitmix64& g, double lo, double hi) {
  const double l = std::exp(std::log(lo) + g.unit() * (std::log(hi) - std::log(lo)));
  return static_cast<int>(std::min(std::floor(l), 2147483647.0));
}

void table(std::FILE* out) {
  writer w(out);
  splitmix64 g{0xbe55e1f0001ull};
  const float inf = INFINITY, nan = NAN;

  w.begin("special values");
  for (int n : {0, 1, 2, 3, -1, -2, -3, 100, -101, INT_MAX, INT_MIN})
    for (float x : {0.0f, -0.0f, inf, -inf, nan, -1.0f})
      for (char fn : {'j', 'y'}) w.all_modes(fn, n, x);

  w.begin("small orders, all scales");
  for (int n = -40; n <= 40; ++n)
    for (int k = 0; k < 90; ++k) {
      // Half over every binade, half over [0, 128) where the zeros are.
      float x = k % 2 ? random_scale(g) : static_cast<float>(128.0 * g.unit());
      if (x == 0.0f) x = 1.0f;
      const bool neg = g.next() % 4 == 0;
      w.point('j', n, neg ? -x : x);
      w.point('y', n, k % 30 == 7 ? -x : x);  // a few domain errors
    }

  w.begin("small orders, near zeros");
  for (int n : {0, 1, 2, 3, 5, 10, 20, 40}) {
    for (char fn : {'j', 'y'}) {
      const auto zs = bessel_zeros(fn, n, 20);
      for (std::size_t m = 0; m < zs.size(); ++m)
        for (float x : around(zs[m])) {
          const int nn = (m % 2) ? -n : n;  // negative orders share the zeros
          w.point(fn, nn, x);
        }
    }
  }

  w.begin("subnormal results");
  // x with (x/2)^n / n! in [2^-152, 2^-124]: J_n(x) is subnormal or nearly so.
  for (int n : {1, 2, 3, 4, 5, 7, 10, 15, 20, 30, 40, -1, -2, -3, 100, 1000}) {
    const double nu = std::abs(n);
    for (int k = 0; k < 16; ++k) {
      const double target = -152 + 28 * g.unit();  // log2 of the result
      const double lx = (target * std::log(2.0) + std::lgamma(nu + 1)) / nu;
      const float x = static_cast<float>(2 * std::exp(lx));
      if (!(x > 0.0f) || std::isinf(x)) continue;
      w.all_modes('j', n, (g.next() & 1) ? -x : x);
    }
  }

  w.begin("Y near overflow");
  // Y_n(x) ~ -Gamma(n) (2/x)^n / pi near -2^128.
  for (int n : {1, 2, 3, 5, 10, 20, 40, -1, -3, -7, 100, 500}) {
    const double nu = std::abs(n);
    for (int k = 0; k < 12; ++k) {
      const double target = 124 + 8 * g.unit();
      const double lx = (std::lgamma(nu) - std::log(M_PI) - target * std::log(2.0)) / nu;
      const float x = static_cast<float>(2 * std::exp(lx));
      if (!(x > 0.0f) || std::isinf(x)) continue;
      w.all_modes('y', n, x);
    }
  }

  w.begin("medium orders");
  for (int k = 0; k < 700; ++k) {
    int n = random_order(g, 41, 1000);
    if (g.next() % 4 == 0) n = -n;
    const double nu = std::abs(n);
    float x;
    switch (k % 4) {
      case 0: x = static_cast<float>(std::sqrt(nu) * 0.5 * g.unit()); break;             // series
      case 1: x = static_cast<float>(nu * (0.5 + 1.5 * g.unit())); break;                // turning
      case 2: x = static_cast<float>(nu * std::exp(g.unit() * std::log(100.0))); break;  // oscillatory
      default: x = random_scale(g, 0, 127); break;
    }
    if (x == 0.0f) x = 1.0f;
    w.point('j', n, (g.next() % 4 == 0) ? -x : x);
    w.point('y', n, x);
  }
  for (int n : {100, 1000})
    for (char fn : {'j', 'y'})
      for (double z : bessel_zeros(fn, n, 5))
        for (float x : around(z)) w.point(fn, n, x);

  w.begin("large orders near x = n");
  const int fixed[] = {10000, 100000, 1000000, 10000000, 100000000, 1000000000, INT_MAX, INT_MIN, -INT_MAX};
  for (int k = 0; k < 900; ++k) {
    int n = k < 90 ? fixed[k % 9] : random_order(g, 1e4, 2147483647.0);
    if (k >= 90 && g.next() % 4 == 0) n = -n;
    const double nu = std::fabs(static_cast<double>(n));
    // x = nu + a nu^(1/3), a over the band where J and Y are neither
    // underflowed nor overflowed, and a little beyond (math.md 6.9).
    const double a = -26 + 40 * g.unit();
    const float x = static_cast<float>(nu + a * std::cbrt(nu));
    w.point('j', n, x);
    w.point('y', n, x);
  }
  for (int n : {100000, 10000000, INT_MAX})
    for (char fn : {'j', 'y'})
      for (double z : bessel_zeros(fn, n, 5))
        for (float x : around(z)) w.point(fn, n, x);

  w.begin("large orders, x > n");
  for (int k = 0; k < 200; ++k) {
    int n = random_order(g, 1e4, 2147483647.0);
    if (g.next() % 4 == 0) n = -n;
    const double nu = std::fabs(static_cast<double>(n));
    const float x = static_cast<float>(nu * std::exp(g.unit() * std::log(1e6)));
    w.point('j', n, x);
    w.point('y', n, x);
  }

  w.begin("x above 1.4e16");
  for (int k = 0; k < 300; ++k) {
    int n = k % 3 == 0 ? static_cast<int>(range(g, -40, 40))
                       : (k % 3 == 1 ? random_order(g, 41, 1000) : random_order(g, 1000, 2147483647.0));
    if (k % 3 && g.next() % 2) n = -n;
    const float x = random_scale(g, 54, 127);
    w.point('j', n, (g.next() & 1) ? -x : x);
    w.point('y', n, x);
  }
  w.end();
  std::fprintf(stderr, "total %ld lines, %ld undecided\n", w.lines, w.failures);
}

void zeros(std::FILE* out) {
  // Lines "fn n m zero" with the zero as a C99 hex double.
  auto emit = [&](char fn, long n, int count) {
    const auto t0 = std::chrono::steady_clock::now();
    const auto zs = bessel_zeros(fn, n, count);
    for (std::size_t m = 0; m < zs.size(); ++m) std::fprintf(out, "%c %ld %zu %a\n", fn, n, m + 1, zs[m]);
    std::fflush(out);
    std::fprintf(stderr, "%c %ld: %zu zeros, %.1f s\n", fn, n, zs.size(),
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  };
  for (long n = 0; n <= 40; ++n)
    for (char fn : {'j', 'y'}) emit(fn, n, 200);
  for (long n : {100L, 1000L, 100000L, 10000000L, 2147483647L})
    for (char fn : {'j', 'y'}) emit(fn, n, 5);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "table") != 0 && std::strcmp(argv[1], "zeros") != 0)) {
    std::fprintf(stderr, "usage: gen_table table|zeros OUTPUT\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[2], "w");
  if (!out) {
    std::perror(argv[2]);
    return 1;
  }
  const auto t0 = std::chrono::steady_clock::now();
  if (argv[1][0] == 't') {
    std::fprintf(out,
                 "# Correctly rounded J_n(x), Y_n(x) in binary32 from the MPFR/Arb oracle.\n"
                 "# Regenerate: gen_table table tests/data/cr_table.txt (tools/table, native build)\n"
                 "# fn n x_bits mode expected_bits; modes N U D Z; a NaN matches any NaN\n");
    table(out);
  } else {
    std::fprintf(out,
                 "# Zeros of J_n and Y_n located with the MPFR/Arb oracle (hex doubles).\n"
                 "# Regenerate: gen_table zeros tests/data/zeros.txt (tools/table, native build)\n"
                 "# fn n m zero\n");
    zeros(out);
  }
  std::fclose(out);
  std::fprintf(stderr, "%.1f s\n",
               std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  return 0;
}
