// SPDX-License-Identifier: MIT
// Searches for the slowest inputs of jnf and ynf and reports the time per
// call of each, as the median of repeated timings.
//
// Candidates: structured ones first (orders 0..30, 2^k +- 1, INT_MIN,
// INT_MAX and their negatives; x next to n and to n + c n^(1/3) for large
// n, next to zeros, huge, at the large-argument limit, subnormal), each in
// the four rounding modes; then random inputs (order magnitude and x
// log-uniform, x near n for a share of them) for a time budget; then local
// refinement of the slowest: neighbouring x (ulps, relative steps, random
// points within 2^-6 to 2^-18), neighbouring orders and the other rounding
// modes, keeping each move that makes the call slower.  The final times are
// medians over many repeats, remeasured for the report.
//
// The library's goal is under 20 microseconds for every input on the
// development machine; the tool reports and never asserts it.
#include <algorithm>
#include <bit>
#include <cfenv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "besself.h"

namespace {

constexpr int kRounding[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
const char* const kRoundingName[] = {"nearest", "upward", "downward", "toward-zero"};

struct candidate {
  bool y = false;
  int n = 0;
  float x = 0;
  int rounding = 0;  // index into kRounding
  double ns = 0;
  const char* origin = "";
};

volatile float g_sink;

// Median over `repeats` timings of `batch` back-to-back calls, per call.
double time_call(const candidate& c, int repeats, int batch) {
  std::fesetround(kRounding[c.rounding]);
  float (*f)(int, float) = c.y ? ynf : jnf;
  std::vector<double> t(repeats);
  for (int r = 0; r < repeats; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int b = 0; b < batch; ++b) g_sink = f(c.n, c.x);
    const auto t1 = std::chrono::steady_clock::now();
    t[r] = std::chrono::duration<double, std::nano>(t1 - t0).count() / batch;
  }
  std::fesetround(FE_TONEAREST);
  std::nth_element(t.begin(), t.begin() + repeats / 2, t.end());
  return t[repeats / 2];
}

double quick(const candidate& c) { return time_call(c, 7, 4); }
double precise(const candidate& c) { return time_call(c, 101, 8); }

float next_up(float x, int k) {
  std::uint32_t b = std::bit_cast<std::uint32_t>(x);
  if (x < 0) return -next_up(-x, -k);
  std::int64_t v = static_cast<std::int64_t>(b) + k;
  v = std::clamp<std::int64_t>(v, 1, 0x7f7fffff);
  return std::bit_cast<float>(static_cast<std::uint32_t>(v));
}

std::vector<int> structured_orders() {
  std::vector<int> v;
  for (int n = 0; n <= 30; ++n) v.push_back(n);
  for (int n : {49, 50, 51, 99, 100, 101, 999, 1000, 1001, 1002}) v.push_back(n);
  for (int k = 5; k <= 30; ++k) {
    v.push_back((1 << k) - 1);
    v.push_back((1 << k) + 1);
  }
  v.push_back(INT_MAX);
  v.push_back(INT_MAX - 1);
  const std::size_t positive = v.size();
  for (std::size_t i = 1; i < positive; ++i) v.push_back(-v[i]);
  v.push_back(INT_MIN);
  v.push_back(INT_MIN + 1);
  return v;
}

// x values worth a look for order n.
std::vector<float> structured_xs(int n) {
  const double nu = std::fabs(static_cast<double>(n));
  std::vector<float> v = {0x1p-149f, 0x1p-126f, 1e-30f, 1e-5f, 0.5f, 1.0f, 2.4048255f, 3.8317060f, 0.8935770f,
                          2.1971413f, 10.0f, 100.0f, 1e4f, 1e6f, 1e10f, 0x1.921fb6p+53f, 14148476971515904.0f,
                          1e30f, std::numeric_limits<float>::max()};
  // Large zeros of J_0 and Y_0 (McMahon: about (k -+ 1/4) pi).
  for (double k : {1e2, 1e4, 1e6})
    for (double off : {-0.25, 0.25}) v.push_back(static_cast<float>((k + off) * 3.141592653589793));
  if (nu >= 2) {
    const double c = std::cbrt(nu);
    for (double f : {-5.0, -3.0, -1.8557, -1.0, -0.5, 0.0, 0.5, 1.0, 1.8557, 2.5, 3.0, 5.0, 10.0})
      v.push_back(static_cast<float>(nu + f * c));
    for (double f : {0.5, 0.9, 0.99, 1.01, 1.1, 1.5, 2.0, 10.0}) v.push_back(static_cast<float>(nu * f));
    v.push_back(static_cast<float>(nu * nu));
  }
  std::vector<float> out;
  for (float x : v)
    for (int k : {-1, 0, 1}) out.push_back(next_up(x, k));
  return out;
}

// Regions for the summary: order class x (x against nu = |n|).
constexpr const char* kOrderClass[] = {"|n| <= 30", "|n| <= 1000", "|n| > 1000"};
constexpr const char* kXClass[] = {"x <= nu/2", "nu/2 < x <= 2 nu", "2 nu < x <= 1e6", "x > 1e6"};

int region_of(const candidate& c) {
  const double nu = std::fabs(static_cast<double>(c.n));
  const int o = nu <= 30 ? 0 : nu <= 1000 ? 1 : 2;
  const double x = c.x, m = std::max(nu, 1.0);
  const int r = x > 1e6 ? 3 : x > 2 * m ? 2 : x > m / 2 ? 1 : 0;
  return o * 4 + r;
}

struct search {
  std::mt19937_64 rng;
  std::vector<candidate> best;  // the slowest seen, by quick timing
  std::size_t keep = 40;
  std::uint64_t timed = 0;
  candidate region_max[12];  // the slowest per region, by quick timing
  std::uint64_t region_count[12] = {};

  explicit search(std::uint64_t seed) : rng(seed) {}

  void offer(candidate c) {
    c.ns = quick(c);
    ++timed;
    const int g = region_of(c);
    ++region_count[g];
    if (c.ns > region_max[g].ns) region_max[g] = c;
    if (best.size() < keep || c.ns > best.back().ns) {
      // One entry per (function, order, x): keep the slowest rounding mode.
      for (candidate& b : best) {
        if (b.y == c.y && b.n == c.n && b.x == c.x) {
          if (c.ns > b.ns) b = c;
          sort();
          return;
        }
      }
      best.push_back(c);
      sort();
      if (best.size() > keep) best.pop_back();
    }
  }
  void sort() {
    std::sort(best.begin(), best.end(), [](const candidate& a, const candidate& b) { return a.ns > b.ns; });
  }

  candidate random_candidate() {
    candidate c;
    c.y = rng() & 1;
    c.rounding = static_cast<int>(rng() % 4);
    const double mag = std::exp2(std::uniform_real_distribution<double>(0.0, 31.0)(rng));
    long long n = std::llround(mag) - 1;
    if (rng() % 4 == 0) n = static_cast<long long>(rng() % 64);
    if (rng() & 1) n = -n;
    c.n = static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
    const double nu = std::fabs(static_cast<double>(c.n));
    c.origin = "random";
    if (rng() % 3 == 0 && nu >= 2) {
      const double f = std::uniform_real_distribution<double>(-12.0, 12.0)(rng);
      c.x = static_cast<float>(nu + f * std::cbrt(nu));
      c.origin = "random, near n";
    } else {
      c.x = std::bit_cast<float>(static_cast<std::uint32_t>(1 + rng() % 0x7f7fffffu));
    }
    if (!(c.x > 0)) c.x = 1.0f;
    return c;
  }

  // Moves to neighbouring inputs while that makes the call slower.
  candidate refine(candidate c, int rounds) {
    c.ns = quick(c);
    for (int r = 0; r < rounds; ++r) {
      std::vector<candidate> moves;
      for (int k : {-64, -8, -1, 1, 8, 64}) {
        candidate m = c;
        m.x = next_up(c.x, k);
        moves.push_back(m);
      }
      for (int e : {4, 8, 12, 16}) {
        for (double s : {-1.0, 1.0}) {
          candidate m = c;
          m.x = static_cast<float>(c.x * (1.0 + s * std::ldexp(1.0, -e)));
          moves.push_back(m);
        }
      }
      for (int d : {-2, -1, 1, 2, 100}) {
        candidate m = c;
        const long long n = static_cast<long long>(c.n) + (c.n < 0 ? -d : d);
        if (n < INT_MIN || n > INT_MAX) continue;
        m.n = static_cast<int>(n);
        moves.push_back(m);
      }
      candidate m = c;
      m.rounding = (c.rounding + 1) % 4;
      moves.push_back(m);
      // Random neighbours nearby: a slow path is triggered by inputs close
      // to a rounding boundary, which are scattered; sampling the region
      // finds the ones that are slowest there.
      for (int k = 0; k < 64; ++k) {
        candidate m3 = c;
        const double w = std::ldexp(1.0, -6 - 4 * (k % 4));  // 2^-6 down to 2^-18
        const double f = std::uniform_real_distribution<double>(-w, w)(rng);
        m3.x = static_cast<float>(c.x * (1.0 + f));
        m3.rounding = static_cast<int>(rng() % 4);
        moves.push_back(m3);
      }
      bool improved = false;
      for (candidate& m2 : moves) {
        if (!(m2.x > 0) || std::isinf(m2.x)) continue;
        m2.ns = quick(m2);
        ++timed;
        if (m2.ns > c.ns * 1.05) {
          c = m2;
          c.origin = "refined";
          improved = true;
        }
      }
      if (!improved) break;
    }
    return c;
  }
};

void print(const candidate& c) {
  std::printf("%9.0f ns  %s(%d, %a = %.9g)  %-11s  %s\n", c.ns, c.y ? "ynf" : "jnf", c.n, static_cast<double>(c.x),
              static_cast<double>(c.x), kRoundingName[c.rounding], c.origin);
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // progress lines show up when redirected
  double seconds = 60;
  std::uint64_t seed = 20261222;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 0);
    } else {
      std::fprintf(stderr, "usage: %s [--seconds S (random search, default 60)] [--seed N]\n", argv[0]);
      return 2;
    }
  }
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  search s(seed);

  // A typical call, for scale: median over random inputs.
  std::vector<double> typical;
  for (int i = 0; i < 2001; ++i) typical.push_back(quick(s.random_candidate()));
  std::nth_element(typical.begin(), typical.begin() + 1000, typical.end());
  std::printf("typical call (median over 2001 random inputs): %.0f ns\n", typical[1000]);

  for (int n : structured_orders()) {
    for (float x : structured_xs(n)) {
      for (bool y : {false, true}) {
        for (int r = 0; r < 4; ++r) {
          candidate c{y, n, x, r};
          c.origin = "structured";
          s.offer(c);
        }
      }
    }
  }
  std::printf("structured candidates: %llu timed (%.0f s)\n", static_cast<unsigned long long>(s.timed), elapsed());

  const double random_end = elapsed() + seconds;
  std::uint64_t random_count = 0;
  while (elapsed() < random_end) {
    s.offer(s.random_candidate());
    ++random_count;
  }
  std::printf("random candidates: %llu timed (%.0f s)\n", static_cast<unsigned long long>(random_count), elapsed());

  std::printf("\nslowest per region, structured and random candidates (quick timing, median of 7 x 4 calls):\n");
  for (int g = 0; g < 12; ++g) {
    if (s.region_count[g] == 0) continue;
    std::printf("%-12s %-17s %10llu inputs, max ", kOrderClass[g / 4], kXClass[g % 4],
                static_cast<unsigned long long>(s.region_count[g]));
    print(s.region_max[g]);
  }
  std::printf("\n");

  std::vector<candidate> top = s.best;
  for (candidate& c : top) c = s.refine(c, 20);
  for (candidate& c : top) c.ns = precise(c);
  std::sort(top.begin(), top.end(), [](const candidate& a, const candidate& b) { return a.ns > b.ns; });
  std::printf("after refinement: %llu timings in all (%.0f s)\n\n", static_cast<unsigned long long>(s.timed),
              elapsed());
  std::printf("slowest inputs (median of 101 timings of 8 calls, per call):\n");
  for (std::size_t i = 0; i < top.size() && i < 20; ++i) print(top[i]);
  if (!top.empty()) {
    std::printf("\nmaximum: %.2f us per call at ", top[0].ns / 1000.0);
    print(top[0]);
    std::printf("goal: under 20 us for every input: %s\n", top[0].ns < 20000.0 ? "met" : "NOT met");
  }
  return 0;
}
