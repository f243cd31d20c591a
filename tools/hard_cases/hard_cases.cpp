// SPDX-License-Identifier: MIT
// besself_hard_cases: how close the rounding driver comes to an undecided
// exit, per region, and the inputs where it gets there.
//
//   besself_hard_cases [--region NAME] [--count K] [--seed S] [--force]
//                      [--rising] [--threads T] [--judge-all] [--wide-above E]
//
// Links the probing build of the library (fp/ziv_probe.h): each call records
// the stage that decided and the last enclosure tried.  For each input and
// each rounding mode the tool reads that enclosure v +- err and its margin,
// the distance from v to the nearest rounding boundary of the mode (a
// binary32 value for a directed mode, a midpoint to nearest) over err: the
// enclosure decides when the margin exceeds 1 (up to the inflation of
// enclose()).  Undecided calls, and with --judge-all every call, are
// compared with the oracle (MPFR/Arb, tools/oracle) in that mode.  With
// --force the slow methods run on every input (the fast path's result is
// never taken), so that their margins are measured on all of them.  With
// --rising (which implies --force) the rising-precision loop runs after
// them on every input where it applies (fp/ziv.h, bessel/rising.h): the
// margins are then its own, and the tool counts the calls by the precision
// that decided (4, 8, ... words) and the slowest call.  Without it the
// tool counts how often the loop ran unforced.
//
// Regions (--region, default all):
//   random   n log-uniform in [0, 2^31 - 1], x log-uniform in [2^-20, 2^40]
//            (half of them) or in [n/4, 4n] (the other half)
//   band     the same orders, x uniform in n +- 40 n^(1/3) (the transition)
//   below    the same orders from 50, x < n with Debye's exponent rho
//            log-uniform in [2^-10, 113] (up to the early returns)
//   above    x > n with rho log-uniform in [2^-10, 120.5] (the uniform
//            expansion's side beyond the turning point)
//   far      n log-uniform in (1000, 2^31 - 1], x log-uniform in
//            [n^2/4096, 2^16 n^2/4096], below 2^128 (the orders beyond the
//            recurrences where Hankel's expansion serves the rising loop)
//   small    n uniform in [0, 1000] (half of them) or log-uniform there,
//            x as for random (the orders of the recurrences)
//   zeros-small  the two binary32 neighbours of K zeros of J_n and Y_n for
//            n in 0, 1, 2, 3, 5, 10, 20, 50, 100, 200, 500, 1000: the first
//            K/2 and K/2 more spread geometrically up to the max(2K, 1000)-th
//            (McMahon's expansion, DLMF 10.21.19, for n <= 2; Olver's above)
//   zeros-N  the two binary32 neighbours of K zeros of J_N (jnf) and of Y_N
//            (ynf), for N in 1e4, 1e6, 1e8, 2^31-1: the first K/2 and K/2
//            more spread geometrically up to the (N/5)-th (x about 4N); the zeros
//            from Olver's expansion (DLMF 10.21.43, with the Airy zeros of
//            9.9.6-9.9.7), refined by the secant method on oracle values.
// Output: one line per region and function with the calls, how many went
// past the first enclosure (stages: the any-mode method's where it applies,
// the fast one's, then the slow methods'), how many ended undecided (and how many of those the best
// guess got wrong), the smallest margins; then the 20 widest enclosures (among those
// whose chance exceeds 2^E, --wide-above, default -40), and
// every undecided or misrounded call and slow-path margin below 2^36.
#include <algorithm>
#include <atomic>
#include <cfenv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "besself_internal.h"
#include "fp/ziv_probe.h"
#include "oracle.h"

namespace {

using besself::detail::ziv_last;

const int kModes[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
const char kModeName[4] = {'N', 'U', 'D', 'Z'};

struct input {
  char fn;
  long n;
  float x;
};

// |v - b| for a double-double v and a binary64 b, as a binary64.
double distance(const besself::detail::dd& v, double b) {
  const double s = v.hi - b;  // exact when b is within a factor 2 of v.hi
  return std::fabs(s + v.lo);
}

// The distance from v to the nearest rounding boundary of the mode.
double boundary_distance(const besself::detail::dd& v, int mode) {
  const float g = static_cast<float>(v.hi);  // nearest, computed in RN
  const float lo = std::nextafter(g, -INFINITY), hi = std::nextafter(g, INFINITY);
  double best = INFINITY;
  if (mode == FE_TONEAREST) {
    for (double b : {0.5 * (static_cast<double>(lo) + g), 0.5 * (static_cast<double>(g) + hi)})
      best = std::min(best, distance(v, b));
  } else {
    for (double b : {static_cast<double>(lo), static_cast<double>(g), static_cast<double>(hi)})
      if (std::isfinite(b)) best = std::min(best, distance(v, b));
  }
  return best;
}

struct outcome {
  int stages;
  bool decided;
  double margin;  // boundary distance / err of the last enclosure (inf when err = 0)
  bool last_method;  // the last method ran and answered
  double chance;  // 2 err / (boundary spacing): the chance that an enclosure this wide straddles a boundary
  double chance_core;  // the same without the last methods' rounding to double-double (ziv_record::rounding)
  float value;
  int rising_words;  // the largest precision the rising loop tried, 0 when it did not run
  double seconds;    // the call's time
};

outcome call(const input& in, int mode, bool force, bool rising) {
  besself::detail::ziv_force = force || rising;
  besself::detail::ziv_force_rising = rising;
  ziv_last = {};  // stays so when the kernel answers before the driver
  const auto t0 = std::chrono::steady_clock::now();
  std::fesetround(kModes[mode]);
  const float r = in.fn == 'j' ? __ieee754_jnf(static_cast<int>(in.n), in.x)
                               : __ieee754_ynf(static_cast<int>(in.n), in.x);
  std::fesetround(FE_TONEAREST);
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  besself::detail::ziv_force = false;
  besself::detail::ziv_force_rising = false;
  outcome o{};
  o.rising_words = ziv_last.rising_words;
  o.seconds = secs;
  o.stages = ziv_last.stages;
  o.decided = ziv_last.decided_by >= 0;
  o.last_method = ziv_last.last_method;
  o.value = r;
  if (o.stages == 0) {  // an exact early answer (special argument, underflow, overflow)
    o.decided = true;
    o.margin = INFINITY;
    o.chance = o.chance_core = 0;
    return o;
  }
  const double d = boundary_distance(ziv_last.v, kModes[mode]);
  o.margin = ziv_last.err > 0 ? d / ziv_last.err : INFINITY;
  // Rounding boundaries are one binary32 ulp apart in every mode.
  const double spacing = std::ldexp(1.0, std::max(std::ilogb(ziv_last.v.hi) - 23, -149));
  o.chance = std::min(1.0, 2 * ziv_last.err / spacing);
  o.chance_core = std::min(1.0, 2 * std::max(0.0, ziv_last.err - ziv_last.rounding) / spacing);
  return o;
}

// ---------------------------------------------------------------------------
// Zeros of J_nu and Y_nu from DLMF 10.21.43: j_{nu,m} ~ nu z(zeta) +
// f_1(zeta)/nu, zeta = nu^(-2/3) a_m (a_m the m-th zero of Ai, or of Bi for
// Y), z(zeta) > 1 the root of (2/3)(-zeta)^(3/2) = sqrt(z^2 - 1) - arcsec z,
// f_1 = z h^2 b_0 / 2, h = (4 zeta / (1 - z^2))^(1/4) (10.20.11-10.20.12).

// DLMF 9.9.6-9.9.8: a_m = -T(3 pi (4m - 1) / 8), b_m = -T(3 pi (4m - 3) / 8),
// T(t) ~ t^(2/3) (1 + 5/48 t^-2 - 5/36 t^-4 + ...).
double airy_zero(bool bi, long m) {
  const double t = 3 * M_PI * (4.0 * m - (bi ? 3 : 1)) / 8;
  const double t2 = 1 / (t * t);
  return -std::cbrt(t * t) * (1 + t2 * (5.0 / 48 + t2 * (-5.0 / 36 + t2 * (77125.0 / 82944))));
}

double z_of_zeta(double zeta) {  // zeta < 0
  const double lhs = (2.0 / 3.0) * std::pow(-zeta, 1.5);
  double z = 1 + std::pow(1.5 * lhs, 2.0 / 3.0) / std::cbrt(2.0) * 1.0;  // near z = 1
  if (!(z > 1)) z = 1 + 1e-12;
  for (int it = 0; it < 100; ++it) {
    const double s = std::sqrt(z * z - 1);
    const double f = s - std::acos(1 / z) - lhs;
    const double df = s / z;  // d/dz (sqrt(z^2-1) - arcsec z)
    double zn = z - f / df;
    if (!(zn > 1)) zn = 0.5 * (z + 1);
    if (std::fabs(zn - z) <= 1e-16 * z) {
      z = zn;
      break;
    }
    z = zn;
  }
  return z;
}

double zero_estimate(char fn, double nu, long m) {
  const double zeta = airy_zero(fn == 'y', m) / std::cbrt(nu * nu);
  const double z = z_of_zeta(zeta);
  const double w = z * z - 1;
  const double h2 = std::sqrt(4 * zeta / (1 - z * z));
  const double b0 = -5 / (48 * zeta * zeta) + (5 / (24 * std::pow(w, 1.5)) + 1 / (8 * std::sqrt(w))) / std::sqrt(-zeta);
  return nu * z + 0.5 * z * h2 * b0 / nu;
}

// McMahon's expansion (DLMF 10.21.19) for small orders: the m-th zero of
// J_nu or Y_nu is b - (mu - 1)/(8 b) - ..., mu = 4 nu^2,
// b = (m + nu/2 - 1/4) pi (J) or (m + nu/2 - 3/4) pi (Y).
double mcmahon_zero(char fn, double nu, long m) {
  const double b = (m + nu / 2 - (fn == 'j' ? 0.25 : 0.75)) * M_PI, mu = 4 * nu * nu;
  return b - (mu - 1) / (8 * b) - 4 * (mu - 1) * (7 * mu - 31) / (3 * std::pow(8 * b, 3));
}

// The secant method on oracle values from the estimate, to within ulp/8 of
// binary32 (the neighbours are then those of the exact zero).
double refine_zero(char fn, long n, double x0) {
  const double tol = std::ldexp(1.0, std::ilogb(x0) - 26);
  double a = x0, b = x0 + tol;
  double fa = oracle_value(fn, n, a), fb = oracle_value(fn, n, b);
  for (int it = 0; it < 40 && fb != fa; ++it) {
    const double c = b - fb * (b - a) / (fb - fa);
    a = b;
    fa = fb;
    b = c;
    if (std::fabs(b - a) <= tol) break;
    fb = oracle_value(fn, n, b);
  }
  return b;
}

// ---------------------------------------------------------------------------

struct tally {
  long calls = 0, slow = 0, last = 0, undecided = 0, wrong = 0, judged = 0, judged_wrong = 0;
  double min_margin = INFINITY;
  input worst{};  // where the margin is smallest
  int worst_mode = 0;
  double chance = 0;  // sum of the calls' chances: the expected number of undecided ones
  double chance_core = 0;  // the same for chance_core
  long below[4] = {0, 0, 0, 0};  // margins below 2^16, 2^24, 2^32, 2^40
  long rising[4] = {0, 0, 0, 0};  // calls whose rising loop ended at 4, 8, 16, 32 words
  double rising_secs = 0;  // the slowest call that ran the loop
  input rising_worst{};
};

struct hard {
  input in;
  int mode;
  outcome o;
  float want;
};

struct options {
  std::string region = "all";
  int count = 0;
  unsigned seed = 1;
  bool force = false, judge_all = false, rising = false;
  double wide_above = 0x1p-40;  // list enclosures whose chance exceeds this
  unsigned threads = 4;
};

// The binary32 neighbours of count zeros of J_n and of Y_n: the first
// count/2 (the transition for large n), then count/2 more spread
// geometrically up to the m_max-th.
std::vector<input> zeros_neighbours(const std::string& name, long n, int count, double m_max) {
  std::vector<input> v;
  std::vector<long> ms;
  for (long m = 1; m <= count / 2; ++m) ms.push_back(m);
  for (int i = 1; i <= count - count / 2; ++i)
    ms.push_back(std::lround(count / 2 * std::pow(m_max / (count / 2), static_cast<double>(i) / (count - count / 2))));
  long unbracketed = 0;  // zeros closer together than a binary32 step
  for (char fn : {'j', 'y'}) {
    float last = 0;
    for (long m : ms) {
      const double z = refine_zero(fn, n, n <= 2 ? mcmahon_zero(fn, static_cast<double>(n), m)
                                                 : zero_estimate(fn, static_cast<double>(n), m));
      const float f = static_cast<float>(z);
      const float lo = static_cast<double>(f) <= z ? f : std::nextafter(f, 0.0f);
      const float hi = std::nextafter(lo, INFINITY);
      // The neighbours bracket a sign change (the library's rounded values
      // have the exact values' signs): else the zero was not located.
      auto f32 = [&](float x) { return fn == 'j' ? __ieee754_jnf(static_cast<int>(n), x) : __ieee754_ynf(static_cast<int>(n), x); };
      if (!(f32(lo) * f32(hi) < 0)) {
        // Expected where zeros are closer than a binary32 step; a warning
        // among the first ones, which are farther apart.
        ++unbracketed;
        if (m <= count / 2) std::fprintf(stderr, "%s: zero %ld of %cnf near %a not bracketed\n", name.c_str(), m, fn, z);
      }
      for (float x : {lo, hi})
        if (x != last) v.push_back({fn, n, last = x});
    }
  }
  std::printf("%-14s n = %ld: %ld of %zu zeros' neighbours do not bracket a single sign change\n", name.c_str(), n, unbracketed,
              2 * ms.size());
  return v;
}

std::vector<input> make_region(const std::string& name, int count, unsigned seed) {
  std::vector<input> v;
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  auto order = [&] { return static_cast<long>(std::floor(std::exp(u(rng) * std::log(2147483647.0)))); };
  if (name == "random") {
    for (int i = 0; i < count; ++i) {
      const long n = order();
      const double x = (i & 2) ? std::ldexp(1.0, -20) * std::exp(u(rng) * 60 * std::log(2.0))
                               : std::max(1.0, static_cast<double>(n)) * std::exp((4 * u(rng) - 2) * std::log(2.0));
      v.push_back({i & 1 ? 'y' : 'j', n, static_cast<float>(x)});
    }
  } else if (name == "band") {
    for (int i = 0; i < count; ++i) {
      const long n = std::max(50L, order());
      const double w = 40 * std::cbrt(static_cast<double>(n));
      const float x = static_cast<float>(n + (2 * u(rng) - 1) * w);
      if (x > 0) v.push_back({i & 1 ? 'y' : 'j', n, x});
    }
  } else if (name == "below" || name == "above") {
    // rho log-uniform in [2^-10, 113] (below) or [2^-10, 120.5] (above):
    // t or T from rho ~ n t^3 / 3, x = n sqrt(1 -+ t^2).
    const bool below = name == "below";
    for (int i = 0; i < count; ++i) {
      const long n = std::max(50L, order());
      const double rho = std::ldexp(1.0, -10) * std::exp(u(rng) * std::log((below ? 113.0 : 120.5) * 1024));
      const double t = std::min(below ? 0.99 : 1e9, std::cbrt(3 * rho / static_cast<double>(n)));
      const float x = static_cast<float>(n * std::sqrt(below ? 1 - t * t : 1 + t * t));
      if (x > 0) v.push_back({i & 1 ? 'y' : 'j', n, x});
    }
  } else if (name == "far") {
    for (int i = 0; i < count; ++i) {
      const long n = 1001 + static_cast<long>(std::exp(u(rng) * std::log(2147483647.0 - 1001)));
      const double x = std::min(0x1.fffffep+127, std::ldexp(static_cast<double>(n) * n, -12 + static_cast<int>(16 * u(rng))) *
                                                     (1 + u(rng)));
      v.push_back({i & 1 ? 'y' : 'j', n, static_cast<float>(x)});
    }
  } else if (name == "small") {
    for (int i = 0; i < count; ++i) {
      const long n = (i & 4) ? static_cast<long>(u(rng) * 1001) : static_cast<long>(std::floor(std::exp(u(rng) * std::log(1001.0)))) - 1;
      const double x = (i & 2) ? std::ldexp(1.0, -20) * std::exp(u(rng) * 60 * std::log(2.0))
                               : std::max(1.0, static_cast<double>(n)) * std::exp((4 * u(rng) - 2) * std::log(2.0));
      v.push_back({i & 1 ? 'y' : 'j', n, static_cast<float>(x)});
    }
  } else if (name == "zeros-small") {
    for (long n : {0L, 1L, 2L, 3L, 5L, 10L, 20L, 50L, 100L, 200L, 500L, 1000L}) {
      const auto part = zeros_neighbours(name, n, count, std::max(2.0 * count, 1000.0));
      v.insert(v.end(), part.begin(), part.end());
    }
  } else if (name.rfind("zeros-", 0) == 0) {
    const long n = name == "zeros-2^31-1" ? 2147483647L : std::lround(std::strtod(name.c_str() + 6, nullptr));
    // Up to zero 0.2 n (x about 4n, well into Debye's region).
    v = zeros_neighbours(name, n, count, std::max(2.0 * count, 0.2 * static_cast<double>(n)));
  }
  return v;
}

void run_region(const std::string& name, const options& opt, std::vector<hard>& hards) {
  const int count = opt.count > 0 ? opt.count : (name.rfind("zeros-", 0) == 0 ? 60 : 20000);
  const auto t0 = std::chrono::steady_clock::now();
  const std::vector<input> inputs = make_region(name, count, opt.seed);
  const double t_inputs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  tally t[2];
  std::mutex mu;
  std::atomic<size_t> next{0};
  auto worker = [&] {
    tally local[2];
    std::vector<hard> mine;
    for (size_t i; (i = next++) < inputs.size();) {
      const input& in = inputs[i];
      tally& tl = local[in.fn == 'y'];
      for (int mode = 0; mode < 4; ++mode) {
        const outcome o = call(in, mode, opt.force, opt.rising);
        ++tl.calls;
        if (o.rising_words > 0) {
          for (int k = 0; k < 4; ++k)
            if (o.rising_words == 4 << k) ++tl.rising[k];
          if (o.seconds > tl.rising_secs) {
            tl.rising_secs = o.seconds;
            tl.rising_worst = in;
          }
        }
        if (o.stages > 1) ++tl.slow;
        if (o.last_method) ++tl.last;
        if (o.stages > 1 || opt.force || opt.rising) {
          if (o.margin < tl.min_margin) {
            tl.min_margin = o.margin;
            tl.worst = in;
            tl.worst_mode = mode;
          }
          tl.chance += o.chance;
          tl.chance_core += o.chance_core;
          for (int k = 0; k < 4; ++k)
            if (o.margin < std::ldexp(1.0, 16 + 8 * k)) ++tl.below[k];
        }
        const bool undecided = !o.decided;
        if (undecided) ++tl.undecided;
        if (undecided || opt.judge_all || (o.stages > 1 && o.margin < 0x1p36)) {
          float want = NAN;
          try {
            want = in.fn == 'j' ? oracle_jnf(static_cast<int>(in.n), in.x, kModes[mode])
                                : oracle_ynf(static_cast<int>(in.n), in.x, kModes[mode]);
          } catch (const besself::oracle::oracle_failure&) {
          }
          const bool wrong = std::memcmp(&want, &o.value, sizeof want) != 0;
          ++tl.judged;
          if (wrong) ++tl.judged_wrong;
          if (undecided && wrong) ++tl.wrong;
          if (undecided || wrong || (o.stages > 1 && o.margin < 0x1p36)) mine.push_back({in, mode, o, want});
        } else if ((o.stages > 1 || opt.force || opt.rising) && o.chance > opt.wide_above) {
          mine.push_back({in, mode, o, NAN});
        }
      }
    }
    std::lock_guard<std::mutex> g(mu);
    for (int f = 0; f < 2; ++f) {
      t[f].calls += local[f].calls;
      t[f].slow += local[f].slow;
      t[f].last += local[f].last;
      t[f].undecided += local[f].undecided;
      t[f].wrong += local[f].wrong;
      t[f].judged += local[f].judged;
      t[f].judged_wrong += local[f].judged_wrong;
      if (local[f].min_margin < t[f].min_margin) {
        t[f].min_margin = local[f].min_margin;
        t[f].worst = local[f].worst;
        t[f].worst_mode = local[f].worst_mode;
      }
      t[f].chance += local[f].chance;
      t[f].chance_core += local[f].chance_core;
      for (int k = 0; k < 4; ++k) t[f].below[k] += local[f].below[k];
      for (int k = 0; k < 4; ++k) t[f].rising[k] += local[f].rising[k];
      if (local[f].rising_secs > t[f].rising_secs) {
        t[f].rising_secs = local[f].rising_secs;
        t[f].rising_worst = local[f].rising_worst;
      }
    }
    hards.insert(hards.end(), mine.begin(), mine.end());
  };
  std::vector<std::thread> pool;
  for (unsigned i = 0; i < opt.threads; ++i) pool.emplace_back(worker);
  for (auto& th : pool) th.join();
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  for (int f = 0; f < 2; ++f) {
    std::printf("%-14s %cnf calls %8ld slow %7ld last method %ld undecided %ld (best guess wrong %ld) judged %ld (wrong %ld) "
                "min margin 2^%.1f (n %ld x %a mode %c)  expected undecided per call 2^%.1f (without the last methods' "
                "rounding to double-double 2^%.1f)  margins < 2^16,24,32,40: %ld %ld %ld %ld  (inputs %.1f s, total %.1f s)\n",
                name.c_str(), f ? 'y' : 'j', t[f].calls, t[f].slow, t[f].last, t[f].undecided, t[f].wrong, t[f].judged,
                t[f].judged_wrong, std::log2(t[f].min_margin), t[f].worst.n, static_cast<double>(t[f].worst.x), kModeName[t[f].worst_mode], std::log2(t[f].chance / std::max(1L, t[f].calls)),
                std::log2(t[f].chance_core / std::max(1L, t[f].calls)), t[f].below[0], t[f].below[1], t[f].below[2],
                t[f].below[3], t_inputs, secs);
    std::printf("%-14s %cnf rising loop ran %ld times, ending at 4/8/16/32 words: %ld %ld %ld %ld; slowest such call "
                "%.1f us (n %ld x %a)\n",
                name.c_str(), f ? 'y' : 'j', t[f].rising[0] + t[f].rising[1] + t[f].rising[2] + t[f].rising[3],
                t[f].rising[0], t[f].rising[1], t[f].rising[2], t[f].rising[3], t[f].rising_secs * 1e6,
                t[f].rising_worst.n, static_cast<double>(t[f].rising_worst.x));
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  options opt;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&] {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", a.c_str());
        std::exit(2);
      }
      return std::string(argv[++i]);
    };
    if (a == "--region") opt.region = next();
    else if (a == "--count") opt.count = std::atoi(next().c_str());
    else if (a == "--seed") opt.seed = static_cast<unsigned>(std::atol(next().c_str()));
    else if (a == "--threads") opt.threads = static_cast<unsigned>(std::max(1, std::atoi(next().c_str())));
    else if (a == "--force") opt.force = true;
    else if (a == "--rising") opt.rising = true;
    else if (a == "--judge-all") opt.judge_all = true;
    else if (a == "--wide-above") opt.wide_above = std::ldexp(1.0, std::atoi(next().c_str()));
    else {
      std::fprintf(stderr, "usage: %s [--region NAME] [--count K] [--seed S] [--force] [--rising] [--threads T] [--judge-all] [--wide-above E]\n",
                   argv[0]);
      return 2;
    }
  }
  std::vector<std::string> regions;
  if (opt.region == "all")
    regions = {"random", "band", "zeros-1e4", "zeros-1e6", "zeros-1e8", "zeros-2^31-1"};
  else
    regions = {opt.region};
  std::vector<hard> hards;
  for (const auto& r : regions) run_region(r, opt, hards);
  // The widest enclosures (largest chance of an undecided exit), then the
  // smallest margins.
  std::sort(hards.begin(), hards.end(), [](const hard& a, const hard& b) { return a.o.chance > b.o.chance; });
  for (size_t i = 0; i < hards.size() && i < 20; ++i)
    std::printf("wide: %cnf %ld %a mode %c stages %d chance 2^%.1f\n", hards[i].in.fn, hards[i].in.n,
                static_cast<double>(hards[i].in.x), kModeName[hards[i].mode], hards[i].o.stages, std::log2(hards[i].o.chance));
  std::sort(hards.begin(), hards.end(), [](const hard& a, const hard& b) { return a.o.margin < b.o.margin; });
  for (const hard& h : hards)
    if (h.o.margin < 0x1p36 || !h.o.decided)
    std::printf("%cnf %ld %a mode %c stages %d %s margin 2^%.2f result %a oracle %a%s\n", h.in.fn, h.in.n,
                static_cast<double>(h.in.x), kModeName[h.mode], h.o.stages, h.o.decided ? "decided" : "UNDECIDED",
                std::log2(h.o.margin), static_cast<double>(h.o.value), static_cast<double>(h.want),
                std::memcmp(&h.want, &h.o.value, sizeof h.want) != 0 ? "  WRONG" : "");
  return 0;
}
