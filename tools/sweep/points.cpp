// SPDX-License-Identifier: MIT
// besself_sweep_points: __ieee754_jnf / __ieee754_ynf at chosen points, in
// all four rounding modes, against the oracle; for the checks besself_sweep's
// whole binades do not fit (the neighbours of zeros, a stretch of one binade,
// large orders whose Taylor cells would hold one value each).
//
//   besself_sweep_points zeros FN N COUNT ULPS
//       the ULPS binary32 values on each side of the first COUNT zeros of
//       C_N (tools/oracle/zeros.h) and the nearest one itself;
//   besself_sweep_points signzeros FN N X0 X1 COUNT ULPS
//       the same around the zeros found by the kernels' sign change first
//       above COUNT points spread evenly over [X0, X1];
//   besself_sweep_points range FN N X0 X1 STRIDE
//       every STRIDE-th binary32 bit pattern from X0 to X1 (one sign);
//   besself_sweep_points around FN N ULPS X...
//       the binary32 value nearest each X (a decimal or hex float, either
//       sign, e.g. a method's switch point) and the ULPS values on each side.
//
// Each x (repeats dropped) gets one oracle ball at 80 bits (oracle.h
// enclose) that decides the four modes where it rounds to one value, the
// oracle's own loop (evaluate) otherwise.  Environment: THREADS (default 2);
// CROSS=1 also checks every ball-decided value against evaluate; PLANT=1
// moves the reference of every x whose bit pattern is divisible by 997 up
// by one ulp (a planted fault the comparison must report).  Prints each
// misrounded value and a TOTAL line of misrounded/checked per mode.  FLAGS=1
// also checks each call's side effects (side_effects.h; every 8th call
// starts with all flags raised) and prints every fault.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cfenv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "besself_internal.h"
#include "oracle.h"
#include "side_effects.h"
#include "zeros.h"

namespace {

const int kModes[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
const char kName[4] = {'N', 'U', 'D', 'Z'};

int usage() {
  std::fprintf(stderr,
               "usage: besself_sweep_points zeros FN N COUNT ULPS | signzeros FN N X0 X1 COUNT ULPS | range FN N X0 X1 STRIDE"
               " | around FN N ULPS X...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) return usage();
  if (!std::strcmp(argv[1], "signzeros") ? argc < 8 : !std::strcmp(argv[1], "range") ? argc < 7 : false) return usage();
  const char* what = argv[1];
  const char fn = argv[2][0];
  const int n = std::atoi(argv[3]);
  std::vector<float> xs;
  if (!std::strcmp(what, "zeros")) {
    const int count = std::atoi(argv[4]), ulps = std::atoi(argv[5]);
    auto z = besself::oracle::bessel_zeros(fn, n < 0 ? -n : n, count);
    for (double d : z) {
      float f = static_cast<float>(d);
      std::uint32_t b = std::bit_cast<std::uint32_t>(f);
      for (int k = -ulps; k <= ulps; ++k) xs.push_back(std::bit_cast<float>(b + k));
    }
  } else if (!std::strcmp(what, "signzeros")) {
    const double x0 = std::strtod(argv[4], nullptr), x1 = std::strtod(argv[5], nullptr);
    const int count = std::atoi(argv[6]), ulps = std::atoi(argv[7]);
    auto value = [&](float x) { return fn == 'j' ? __ieee754_jnf(n, x) : __ieee754_ynf(n, x); };
    for (int i = 0; i < count; ++i) {
      float xf = static_cast<float>(x0 + (x1 - x0) * (i + 0.5) / count);
      const bool pos = value(xf) > 0;
      int steps = 0;
      while ((value(std::nextafter(xf, INFINITY)) > 0) == pos && steps < (1 << 20)) {
        xf = std::nextafter(xf, INFINITY);
        ++steps;
      }
      if (steps == (1 << 20)) continue;
      const std::uint32_t b = std::bit_cast<std::uint32_t>(xf);
      for (int k = -ulps; k <= ulps; ++k) xs.push_back(std::bit_cast<float>(b + k));
    }
  } else if (!std::strcmp(what, "range")) {
    const float x0 = std::strtof(argv[4], nullptr), x1 = std::strtof(argv[5], nullptr);
    const std::uint32_t stride = std::strtoul(argv[6], nullptr, 10);
    for (std::uint32_t b = std::bit_cast<std::uint32_t>(x0); b <= std::bit_cast<std::uint32_t>(x1); b += stride)
      xs.push_back(std::bit_cast<float>(b));
  } else if (!std::strcmp(what, "around")) {
    const int ulps = std::atoi(argv[4]);
    for (int a = 5; a < argc; ++a) {
      // Bit patterns step away from zero on either sign; a step across zero
      // is dropped (the kernels' x = 0 is not what this mode is for).
      const float c = std::strtof(argv[a], nullptr);
      const std::uint32_t b = std::bit_cast<std::uint32_t>(std::fabs(c)), sign = std::signbit(c) ? 0x80000000u : 0u;
      for (int k = -ulps; k <= ulps; ++k) {
        const std::int64_t m = static_cast<std::int64_t>(b) + k;
        if (m > 0 && m < 0x7F800000) xs.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(m) | sign));
      }
    }
  } else {
    return usage();
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  const unsigned T = std::getenv("THREADS") ? std::atoi(std::getenv("THREADS")) : 2;
  std::atomic<std::size_t> next{0};
  std::atomic<long> count[4] = {}, bad[4] = {}, undecided{0}, flag_bad{0};
  const bool check_flags = std::getenv("FLAGS") != nullptr;
  std::mutex mu;
  auto t0 = std::chrono::steady_clock::now();
  auto work = [&] {
    for (;;) {
      const std::size_t i = next.fetch_add(1);
      if (i >= xs.size()) return;
      const float x = xs[i];
      // One ball at 80 bits for the four modes; the oracle's own loop where it does not decide.
      float quick[4];
      bool have[4] = {false, false, false, false};
      const auto how = besself::oracle::choose_method(fn, n < 0 ? -n : n, std::fabs(x));
      const long nu = n < 0 ? -static_cast<long>(n) : n;
      if ((x > 0 || (fn == 'j' && x < 0)) && how != besself::oracle::method::special) {
        mpfr_t xm, lo, hi;
        mpfr_inits2(80, xm, lo, hi, nullptr);
        mpfr_set_flt(xm, std::fabs(x), MPFR_RNDN);
        try {
          besself::oracle::enclose(fn, nu, xm, 80, lo, hi, how, true);
          // J_n(-x) = (-1)^n J_n(x); C_{-n} = (-1)^n C_n
          if ((nu & 1) && ((x < 0) != (n < 0))) {
            mpfr_swap(lo, hi);
            mpfr_neg(lo, lo, MPFR_RNDN);
            mpfr_neg(hi, hi, MPFR_RNDN);
          }
          for (int m = 0; m < 4; ++m) {
            const float a = besself::oracle::round_to_binary32(lo, 0, kModes[m]);
            const float b = besself::oracle::round_to_binary32(hi, 0, kModes[m]);
            if (std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b)) {
              quick[m] = a;
              have[m] = true;
            }
          }
        } catch (...) {
        }
        mpfr_clears(xm, lo, hi, nullptr);
      }
      for (int m = 0; m < 4; ++m) {
        const besself::sweep::checked_call call =
            besself::sweep::call_kernel(fn, n, x, kModes[m], check_flags, check_flags && (i + m) % 8 == 0);
        const float got = call.value;
        if (call.fault) {
          ++flag_bad;
          std::lock_guard<std::mutex> l(mu);
          std::printf("FLAGS %c n=%d x=%a mode %c: %s (flags 0x%x)\n", fn, n, static_cast<double>(x), kName[m],
                      call.fault, call.raised);
        }
        std::optional<besself::oracle::result> r;
        if (have[m]) {
          r = besself::oracle::result{};
          r->value = quick[m];
          if (std::getenv("CROSS")) {
            auto e = besself::oracle::evaluate(fn, n, x, kModes[m]);
            if (!e || std::bit_cast<std::uint32_t>(e->value) != std::bit_cast<std::uint32_t>(quick[m])) {
              std::lock_guard<std::mutex> l(mu);
              std::printf("CROSS MISMATCH %c n=%d x=%a mode %c\n", fn, n, static_cast<double>(x), kName[m]);
            }
          }
          if (std::getenv("PLANT") && (std::bit_cast<std::uint32_t>(x) % 997) == 0)
            r->value = std::nextafter(r->value, INFINITY);
        } else {
          r = besself::oracle::evaluate(fn, n, x, kModes[m]);
        }
        if (!r) {
          ++undecided;
          std::lock_guard<std::mutex> l(mu);
          std::printf("UNDECIDED %c n=%d x=%a mode %c\n", fn, n, static_cast<double>(x), kName[m]);
          continue;
        }
        ++count[m];
        if (std::bit_cast<std::uint32_t>(got) != std::bit_cast<std::uint32_t>(r->value) &&
            !(std::isnan(got) && std::isnan(r->value))) {
          ++bad[m];
          std::lock_guard<std::mutex> l(mu);
          std::printf("MISROUNDED %c n=%d x=%a (0x%08x) mode %c: ours %a correct %a\n", fn, n, static_cast<double>(x),
                      std::bit_cast<std::uint32_t>(x), kName[m], static_cast<double>(got), static_cast<double>(r->value));
          std::fflush(stdout);
        }
      }
    }
  };
  std::vector<std::thread> th;
  for (unsigned t = 0; t < T; ++t) th.emplace_back(work);
  for (auto& t : th) t.join();
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("TOTAL %s %c n=%d points=%zu", what, fn, n, xs.size());
  for (int m = 0; m < 4; ++m) std::printf(" %c:%ld/%ld", kName[m], bad[m].load(), count[m].load());
  std::printf(" undecided=%ld", undecided.load());
  if (check_flags) std::printf(" flag-faults=%ld", flag_bad.load());
  std::printf(" wall=%.1fs\n", s);
  return 0;
}
