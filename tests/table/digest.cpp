// SPDX-License-Identifier: MIT
// besself_digest: one 64-bit hash of the kernels' outputs over every entry
// of the committed table and over a deterministic pseudo-random set of
// (n, x) pairs in every region and all four rounding modes.  Correctly
// rounded results are the same on every platform, so x86-64 and PowerPC
// must print the same digests.
//
//   besself_digest [--table PATH] [--pairs N] [--dump]
//
// The inputs come from a private generator (splitmix64) and exact integer
// and binary64 arithmetic only (no libm, no std:: distributions), so every
// platform generates the same ones; --dump prints each input and output
// for a diff when the digests differ.
#include <bit>
#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "besself_internal.h"
#include "splitmix64.h"
#include "table_reader.h"

namespace {

// FNV-1a over 32-bit words, byte order fixed (little end first).  Every
// NaN counts as the same word: IEEE 754 leaves the sign and payload of an
// invalid operation's NaN to the platform (x86-64 makes it negative,
// PowerPC positive).
struct fnv {
  std::uint64_t h = 0xcbf29ce484222325ull;
  void add(std::uint32_t w) {
    if (is_nan_bits(w)) w = 0x7fc00000u;
    for (int i = 0; i < 4; ++i) {
      h ^= (w >> (8 * i)) & 0xff;
      h *= 0x100000001b3ull;
    }
  }
};

// A positive order with a roughly uniform logarithm in [2^lo, 2^hi).
std::uint32_t log_order(splitmix64& g, int lo, int hi) {
  const int e = lo + static_cast<int>(g.below(static_cast<std::uint32_t>(hi - lo)));
  const std::uint64_t base = 1ull << e;
  return static_cast<std::uint32_t>(base + (g.next() & (base - 1)));
}

// Integer cube root (floor).
std::uint32_t icbrt(std::uint64_t v) {
  std::uint64_t r = 0;
  for (int b = 21; b >= 0; --b) {
    const std::uint64_t t = r | (1ull << b);
    if (t * t * t <= v) r = t;
  }
  return static_cast<std::uint32_t>(r);
}

float random_bits_float(splitmix64& g) { return std::bit_cast<float>(static_cast<std::uint32_t>(g.next())); }

// A binary32 of random magnitude in [2^emin, 2^(emax+1)), subnormals for
// emin below -126.
float random_scale(splitmix64& g, int emin, int emax) {
  const int e = emin + static_cast<int>(g.below(static_cast<std::uint32_t>(emax - emin + 1)));
  const std::uint32_t mant = static_cast<std::uint32_t>(g.next() & 0x7fffff);
  if (e < -126) return std::bit_cast<float>(mant | 1u);
  return std::bit_cast<float>((static_cast<std::uint32_t>(e + 127) << 23) | mant);
}

int with_sign(splitmix64& g, std::uint32_t nu) {
  // nu <= 2^31 - 1 here; negate half of them.
  return (g.next() & 1) ? -static_cast<int>(nu) : static_cast<int>(nu);
}

constexpr int kRegions = 8;
const char* const kRegionName[kRegions] = {
    "small n, x < 64", "small n, all x", "medium n, x ~ n", "medium n, all x",
    "large n, x ~ n",  "large n, x > n", "any n, any bits", "x > 1.4e16"};

// The pair number i (in round-to-nearest: the inputs must not depend on the
// mode being tested).
void make_pair(splitmix64& g, int region, int& n, float& x) {
  switch (region) {
    case 0:
      n = with_sign(g, g.below(41));
      x = static_cast<float>(64.0 * g.unit());
      break;
    case 1:
      n = with_sign(g, g.below(41));
      x = random_scale(g, -150, 127);
      break;
    case 2: {
      const std::uint32_t nu = 41 + g.below(960);
      n = with_sign(g, nu);
      x = static_cast<float>(nu * (0.5 + 1.5 * g.unit()));
      break;
    }
    case 3:
      n = with_sign(g, 41 + g.below(960));
      x = random_scale(g, -40, 127);
      break;
    case 4: {
      const std::uint32_t nu = log_order(g, 10, 31);
      const double c = icbrt(nu);
      n = with_sign(g, nu);
      x = static_cast<float>(nu + (-30.0 + 45.0 * g.unit()) * c);  // J, Y neither under- nor overflowed, and beyond
      break;
    }
    case 5: {
      const std::uint32_t nu = log_order(g, 10, 31);
      n = with_sign(g, nu);
      x = static_cast<float>(nu * (1.0 + static_cast<double>(g.below(1u << 20))));
      break;
    }
    case 6:
      n = static_cast<int>(static_cast<std::uint32_t>(g.next()));
      x = random_bits_float(g);
      break;
    default:
      n = static_cast<int>(static_cast<std::uint32_t>(g.next()));
      x = random_scale(g, 54, 127);
      if (g.next() & 1) x = -x;
      break;
  }
}

const int kModes[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
const char kModeName[4] = {'N', 'U', 'D', 'Z'};

}  // namespace

int main(int argc, char** argv) {
  std::string path = BESSELF_TABLE_PATH;
  long pairs = 1000000;
  bool dump = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--table") && i + 1 < argc)
      path = argv[++i];
    else if (!std::strcmp(argv[i], "--pairs") && i + 1 < argc)
      pairs = std::atol(argv[++i]);
    else if (!std::strcmp(argv[i], "--dump"))
      dump = true;
    else {
      std::fprintf(stderr, "usage: besself_digest [--table PATH] [--pairs N] [--dump]\n");
      return 2;
    }
  }
  std::vector<table_entry> table;
  std::string error;
  if (!read_table(path, table, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  fnv all, tab;
  for (const auto& e : table) {
    std::fesetround(fenv_mode(e.mode));
    const float x = std::bit_cast<float>(e.x);
    const float r = e.fn == 'j' ? __ieee754_jnf(e.n, x) : __ieee754_ynf(e.n, x);
    std::fesetround(FE_TONEAREST);
    const std::uint32_t b = std::bit_cast<std::uint32_t>(r);
    tab.add(b);
    all.add(b);
    if (dump) std::printf("T %c %d %08x %c %08x\n", e.fn, e.n, e.x, e.mode, b);
  }
  // Every pair is evaluated in one mode (cycling through the four), both
  // functions; the inputs are drawn before the mode is set.
  splitmix64 g{0xd16e57b35e1full};
  fnv region[kRegions], inputs;
  for (long i = 0; i < pairs; ++i) {
    const int reg = static_cast<int>(i % kRegions);
    int n;
    float x;
    make_pair(g, reg, n, x);
    const int m = static_cast<int>((i / kRegions) % 4);
    inputs.add(static_cast<std::uint32_t>(n));
    inputs.add(std::bit_cast<std::uint32_t>(x));
    std::fesetround(kModes[m]);
    const float j = __ieee754_jnf(n, x);
    const float y = __ieee754_ynf(n, x);
    std::fesetround(FE_TONEAREST);
    const std::uint32_t jb = std::bit_cast<std::uint32_t>(j), yb = std::bit_cast<std::uint32_t>(y);
    region[reg].add(jb);
    region[reg].add(yb);
    all.add(jb);
    all.add(yb);
    if (dump) std::printf("R %d %08x %c %08x %08x\n", n, std::bit_cast<std::uint32_t>(x), kModeName[m], jb, yb);
  }
  std::printf("table   %6zu entries        %016llx\n", table.size(), static_cast<unsigned long long>(tab.h));
  for (int r = 0; r < kRegions; ++r)
    std::printf("region  %-22s %016llx\n", kRegionName[r], static_cast<unsigned long long>(region[r].h));
  std::printf("inputs  %ld pairs%*s %016llx\n", pairs, 10, "", static_cast<unsigned long long>(inputs.h));
  std::printf("digest  %016llx\n", static_cast<unsigned long long>(all.h));
  return 0;
}
