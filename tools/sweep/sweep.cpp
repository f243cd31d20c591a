// SPDX-License-Identifier: MIT
// besself_sweep: every binary32 x in chosen binades, for chosen orders and
// rounding modes, __ieee754_jnf / __ieee754_ynf against a fast independent
// reference (Taylor models from MPFR grid values, reference.h, and above
// 2^24 for |n| <= 20 Hankel's expansion, hankel_reference.h), with MPFR
// deciding every value the reference cannot round by itself.
//
//   besself_sweep [--fn j|y|jy] [--n 0,1,-7 | --n -20:20] [--binades -20:20]
//                 [--modes NUDZ] [--threads 2] [--sample K] [--validate K]
//                 [--shard K/N] [--csv FILE] [--y-signs +|-|+-] [--flags]
//                 [--quiet] [--validate-huge K]
//
// J is swept over both signs of x, Y over positive x (--y-signs: positive,
// negative or both; below zero Y's result must be NaN).  Binades run from -149
// (the smallest subnormal) to 127; below 2^24 the Taylor-model reference
// decides most values; above it Hankel's expansion does for |n| <= 20 and
// the oracle decides each value of larger orders.  --sample K takes
// every K-th binary32 value (by bit pattern) instead of all of them.
// --validate K checks the reference's error bound against MPFR at K random
// points per order and function, and stops; --validate-huge K checks the
// huge-x reference at K random points of the binades from 2^24 up (error
// bound, and every value it decides in each mode against the oracle's),
// times it, and stops.  --shard K/N (1 <= K <= N)
// sweeps the K-th of N disjoint parts of the work: the grid cells, in their
// fixed order, are dealt out round-robin, so the N shards together cover
// every value exactly once and each gets a like share of every order and
// binade.  --csv FILE writes one row per function, order, binade and mode
// (written whole at the end: a run that does not finish leaves no file).
// --flags also checks the kernels' side effects on every call: the caller's
// rounding mode is left as it was, flags raised before the call stay raised
// (every 8th call starts with all of them raised), and the flags the call
// raises are those of its returned value (side_effects.h).
// Prints a progress line on stderr (unless --quiet) and a summary
// (Markdown) per binade and mode on stdout.
#include <atomic>
#include <bit>
#include <cfenv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "besself_internal.h"
#include "hankel_reference.h"
#include "mpfr_number.h"
#include "oracle.h"
#include "reference.h"
#include "side_effects.h"
#include "splitmix64.h"

using namespace besself::sweep;

namespace {

const int kModes[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
const char kModeName[4] = {'N', 'U', 'D', 'Z'};

struct options {
  std::string fns = "jy";
  std::vector<long> orders{0, 1, 2, 3, 10, -7, 100};
  int e0 = -20, e1 = 20;
  std::vector<int> modes{0, 1, 2, 3};  // indices into kModes
  unsigned threads = 2;
  std::uint32_t sample = 1;
  long validate = 0, validate_huge = 0;
  long shard = 1, shards = 1;  // this run sweeps cells i with i % shards == shard - 1
  std::string csv;
  bool quiet = false;
  std::vector<int> y_signs{1};  // the signs of x Y is swept over
  bool flags = false;
};

struct stat {
  long count = 0, bad = 0, oracle = 0;
  long long max_ulp = 0;
  float worst_x = 0;
  int worst_n = 0;
  char worst_fn = 0;
  double cpu_seconds = 0;  // thread time of the cells, shared equally among the modes swept together
  void merge(const stat& o) {
    count += o.count;
    bad += o.bad;
    oracle += o.oracle;
    cpu_seconds += o.cpu_seconds;
    if (o.max_ulp > max_ulp) {
      max_ulp = o.max_ulp;
      worst_x = o.worst_x;
      worst_n = o.worst_n;
      worst_fn = o.worst_fn;
    }
  }
};

// One unit of work: a grid cell of one binade for one order and function.
struct cell {
  char fn;
  long n;
  int e;           // binade [2^e, 2^(e+1))
  double lo, h;    // the cell [lo, lo + h)
};

// The width of the grid cells of binade e.  Where the Taylor models are
// used, short against the distance to the singular point 0 (radius <= c/32)
// and against the oscillation (at most 8 for large x, about 2.5 periods):
// that is every normal binade below 2^24.  Elsewhere a cell holds at least
// 8 values (at most the whole binade, for the smallest subnormal ones), and
// above 2^24, where 8 is less than 8 ulps, 1024 values that the oracle
// decides one by one.
double cell_width(int e) {
  if (e >= 24) return std::ldexp(1.0, e - 13);
  const double model = std::min(std::ldexp(1.0, e - 4), 8.0);
  const double eight_values = std::ldexp(1.0, std::max(e - 23, -149) + 3);
  return std::min(std::max(model, eight_values), std::ldexp(1.0, e));
}

// Whether the cells of binade e are short enough for the Taylor models.
bool model_cells(int e) { return cell_width(e) <= std::min(std::ldexp(1.0, e - 4), 8.0); }

// The cells of this shard.  Every cell of the whole run is numbered in one
// fixed order (function, order, binade, position); shard K of N keeps the
// numbers congruent to K - 1 modulo N.  The cells of a binade tile it
// exactly (h is a power of two dividing 2^e), so the shards partition the
// values.
std::vector<cell> make_cells(const options& o) {
  std::vector<cell> v;
  long i = 0;
  for (char fn : o.fns)
    for (long n : o.orders)
      for (int e = o.e0; e < o.e1; ++e) {
        const double h = cell_width(e);
        const double start = std::ldexp(1.0, e), end = std::ldexp(1.0, e + 1);
        for (double lo = start; lo < end; lo += h, ++i)
          if (i % o.shards == o.shard - 1) v.push_back({fn, n, e, lo, h});
      }
  return v;
}

double thread_cpu_seconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

struct shared_state {
  std::atomic<std::size_t> next{0};
  std::atomic<long> values{0}, bad{0}, oracle_calls{0}, cells_done{0}, flag_bad{0};
  std::atomic<std::uint32_t> calls{0};
  std::mutex mu;
  std::vector<std::string> failures;  // first few, for the report
};

// The kernels' value, in mode m; with --flags, its side effects checked
// (every 8th call starts with all flags raised).
float kernel(const options& o, shared_state& sh, char fn, int n, float x, int m) {
  const bool preset = o.flags && sh.calls.fetch_add(1, std::memory_order_relaxed) % 8 == 0;
  const checked_call c = call_kernel(fn, n, x, kModes[m], o.flags, preset);
  if (c.fault) {
    sh.flag_bad.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(sh.mu);
    if (sh.failures.size() < 100) {
      char buf[200];
      std::snprintf(buf, sizeof buf, "%c n=%d x=%a (0x%08x) mode %c: %s (flags 0x%x, value %a)", fn, n,
                    static_cast<double>(x), std::bit_cast<std::uint32_t>(x), kModeName[m], c.fault, c.raised,
                    static_cast<double>(c.value));
      sh.failures.push_back(buf);
    }
  }
  return c.value;
}

// The sign between C_n(sx |x|) and C_|n|(|x|): (-1)^n for n < 0 and for
// J below zero.
int sign_factor(long n, int sx) {
  const bool odd = n & 1;
  return (odd && n < 0) != (odd && sx < 0) ? -1 : 1;
}

// The binary32 value in mode m of f C with C in [lo, hi], if the interval
// decides it.
bool decide(double lo, double hi, int f, int m, float& want) {
  const double l = f > 0 ? lo : -hi, h = f > 0 ? hi : -lo;
  const float a = round_binary32(l, kModes[m]), b = round_binary32(h, kModes[m]);
  if (std::bit_cast<std::uint32_t>(a) != std::bit_cast<std::uint32_t>(b)) return false;
  want = a;
  return true;
}

// Whether Hankel's reference covers order n in binade e.
bool hankel_covers(long n, int e) { return e >= 24 && n >= -kHankelMaxOrder && n <= kHankelMaxOrder; }

void record(stat& s, shared_state& sh, char fn, int n, float x, int m, float got, float want) {
  ++s.count;
  const bool same = std::isnan(want) ? std::isnan(got) : std::bit_cast<std::uint32_t>(got) == std::bit_cast<std::uint32_t>(want);
  if (same) return;
  ++s.bad;
  sh.bad.fetch_add(1, std::memory_order_relaxed);
  const long long d = ulp_distance(got, want);
  if (d > s.max_ulp) {
    s.max_ulp = d;
    s.worst_x = x;
    s.worst_n = n;
    s.worst_fn = fn;
  }
  std::lock_guard<std::mutex> lock(sh.mu);
  if (sh.failures.size() < 100) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "%c n=%d x=%a (0x%08x) mode %c: ours %a, correct %a, %lld ulp", fn, n,
                  static_cast<double>(x), std::bit_cast<std::uint32_t>(x), kModeName[m], static_cast<double>(got),
                  static_cast<double>(want), d);
    sh.failures.push_back(buf);
  }
}

// stats[binade - e0][mode]
using stat_table = std::vector<std::vector<stat>>;

void run_cell(const options& o, const cell& c, stat_table& st, shared_state& sh) {
  const std::uint32_t b0 = std::bit_cast<std::uint32_t>(static_cast<float>(c.lo));
  const std::uint32_t b1 = std::bit_cast<std::uint32_t>(static_cast<float>(c.lo + c.h));
  std::vector<float> xs;
  for (std::uint32_t b = b0; b < b1; ++b)
    if (b % o.sample == 0) xs.push_back(std::bit_cast<float>(b));
  if (xs.empty()) return;
  const long nu = c.n < 0 ? -c.n : c.n;
  const int n = static_cast<int>(c.n);
  auto& row = st[c.e - o.e0];
  const std::vector<int> signs = c.fn == 'j' ? std::vector<int>{1, -1} : o.y_signs;
  cell_model model;
  const bool positive = signs.front() > 0;  // below zero Y needs no reference
  const bool huge = positive && hankel_covers(c.n, c.e);
  const bool fast = huge || (positive && xs.size() >= 8 && model_cells(c.e) &&
                             build_cell(c.fn, nu, c.lo + c.h / 2, c.h / 2, model));
  for (float x : xs) {
    double lo = 0, hi = 0;
    if (huge)
      hankel_enclose(c.fn, static_cast<int>(nu), x, lo, hi);
    else if (fast)
      evaluate(model, static_cast<double>(x) - model.c, lo, hi);
    for (int sx : signs) {
      const float xx = sx > 0 ? x : -x;
      const int f = sign_factor(c.n, sx);
      for (int m : o.modes) {
        const float got = kernel(o, sh, c.fn, n, xx, m);
        if (c.fn == 'y' && sx < 0) {  // below zero, Y's IEEE result is NaN
          record(row[m], sh, c.fn, n, xx, m, got, std::numeric_limits<float>::quiet_NaN());
          continue;
        }
        float want;
        if (!fast || !decide(lo, hi, f, m, want)) {
          auto r = besself::oracle::evaluate(c.fn, n, xx, kModes[m]);
          ++row[m].oracle;
          sh.oracle_calls.fetch_add(1, std::memory_order_relaxed);
          if (!r) {
            std::lock_guard<std::mutex> lock(sh.mu);
            char buf[120];
            std::snprintf(buf, sizeof buf, "oracle undecided: %c n=%d x=%a mode %c", c.fn, n, static_cast<double>(xx),
                          kModeName[m]);
            sh.failures.push_back(buf);
            continue;
          }
          want = r->value;
        }
        record(row[m], sh, c.fn, n, xx, m, got, want);
      }
    }
  }
  sh.values.fetch_add(static_cast<long>(xs.size() * signs.size() * o.modes.size()), std::memory_order_relaxed);
}

// "0,1,-7" or a range "-20:20" (both ends included).
std::vector<long> parse_orders(const char* s) {
  std::vector<long> v;
  long a, b;
  char tail;
  if (std::sscanf(s, "%ld:%ld%c", &a, &b, &tail) == 2) {
    for (long n = a; n <= b; ++n) v.push_back(n);
    return v;
  }
  while (*s) {
    char* end;
    v.push_back(std::strtol(s, &end, 10));
    s = *end == ',' ? end + 1 : end;
    if (end == s && *s) break;
  }
  return v;
}

// Reference error against MPFR at random points: observed / claimed.
int validate(const options& o) {
  std::uint64_t state = 0x7a11da7e;
  auto next = [&] {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  };
  int violations = 0;
  for (char fn : o.fns)
    for (long n : o.orders) {
      const long nu = n < 0 ? -n : n;
      double worst = 0;
      long tried = 0;
      for (long k = 0; k < o.validate; ++k) {
        const int e = o.e0 + static_cast<int>(next() % static_cast<std::uint64_t>(o.e1 - o.e0));
        if (!model_cells(e)) continue;  // no model to validate
        const double h = cell_width(e);
        const double lo = std::ldexp(1.0, e) + h * static_cast<double>(next() % static_cast<std::uint64_t>(std::ldexp(1.0, e) / h));
        cell_model m;
        if (!build_cell(fn, nu, lo + h / 2, h / 2, m)) continue;
        const double x = static_cast<double>(static_cast<float>(lo + h * (static_cast<double>(next() >> 11) * 0x1p-53)));
        double l, hh;
        evaluate(m, x - m.c, l, hh);
        mpfr_t xm, v, d;
        mpfr_inits2(160, xm, v, d, nullptr);
        mpfr_set_d(xm, x, MPFR_RNDN);
        oracle_bessel(fn, nu, xm, v);
        // Distance to the interval's centre over its half-width, in MPFR
        // (the ends are clamped beyond the binary32 range: skip those).
        if (std::fabs(l) > 0x1p-900 && std::fabs(hh) < 0x1p900) {
          mpfr_set_d(d, 0.5 * l + 0.5 * hh, MPFR_RNDN);
          mpfr_sub(d, v, d, MPFR_RNDN);
          const double ratio = std::fabs(mpfr_get_d(d, MPFR_RNDN)) / (0.5 * (hh - l));
          worst = std::max(worst, ratio);
          ++tried;
          if (ratio > 1) {
            ++violations;
            std::printf("  bound violated: %c n=%ld x=%a ratio %.3g\n", fn, n, x, ratio);
          }
        }
        mpfr_clears(xm, v, d, nullptr);
      }
      std::printf("validate %c n=%ld: %ld points, max observed/claimed error %.3g\n", fn, n, tried, worst);
    }
  return violations ? 1 : 0;
}

// Hankel's reference for huge x against MPFR at o.validate_huge random
// points: fn of --fn, n of --n (|n| <= 20), a binade of --binades from 2^24
// up, x of either sign for J.  At each point the bracket's error (C_nu at
// 192 bits over sqrt(2/(pi x))) against its bound, the interval against
// that value, and in each mode of --modes the value the interval decides
// against the oracle's.  Fails on any bound exceeded or value differing,
// and when the interval decides fewer than 99% of the values.  Then the
// reference's time per value on one thread.
int validate_huge(const options& o) {
  const int e0 = std::max(o.e0, 24);
  std::vector<long> orders;
  for (long n : o.orders)
    if (hankel_covers(n, e0)) orders.push_back(n);
  if (e0 >= o.e1 || orders.empty()) {
    std::fprintf(stderr, "--validate-huge needs binades from 24 up and orders with |n| <= %d\n", kHankelMaxOrder);
    return 2;
  }
  struct point {
    char fn;
    long n;
    float x;  // of either sign for J, above zero for Y
  };
  auto draw = [&](std::uint64_t k) {
    splitmix64 g{0x4a4b3cd1u + k};
    const char fn = o.fns[g.below(static_cast<std::uint32_t>(o.fns.size()))];
    const long n = orders[g.below(static_cast<std::uint32_t>(orders.size()))];
    const std::uint32_t e = static_cast<std::uint32_t>(e0) + g.below(static_cast<std::uint32_t>(o.e1 - e0));
    std::uint32_t bits = ((e + 127) << 23) | g.below(1u << 23);
    if (fn == 'j' && (g.next() & 1)) bits |= 0x80000000u;
    return point{fn, n, std::bit_cast<float>(bits)};
  };
  struct tally {
    long points = 0, checked = 0, decided = 0, differ = 0, outside = 0, over = 0;
    double worst = 0;
    point worst_at{};
    std::vector<std::string> notes;
  };
  std::vector<tally> per(o.threads);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < o.threads; ++t)
    pool.emplace_back([&, t] {
      tally& y = per[t];
      using mp = besself::testing::mpfr_at<192>;
      mp xm, c, env;
      for (long k = t; k < o.validate_huge; k += o.threads) {
        const point pt = draw(static_cast<std::uint64_t>(k));
        const float ax = std::fabs(pt.x);
        const long nu = pt.n < 0 ? -pt.n : pt.n;
        ++y.points;
        // C_nu(|x|) / sqrt(2/(pi |x|)) against the bracket.
        mpfr_set_d(xm, ax, MPFR_RNDN);
        oracle_bessel(pt.fn, nu, xm, c);
        mpfr_const_pi(env, MPFR_RNDN);
        mpfr_mul(env, env, xm, MPFR_RNDN);
        mpfr_ui_div(env, 2, env, MPFR_RNDN);
        mpfr_sqrt(env, env, MPFR_RNDN);
        const hankel_bracket b = hankel_bracket_of(pt.fn, static_cast<int>(nu), ax);
        mpfr_div(env, c, env, MPFR_RNDN);
        mpfr_sub_d(env, env, b.hi, MPFR_RNDN);
        mpfr_sub_d(env, env, b.lo, MPFR_RNDN);
        const double ratio = std::fabs(mpfr_get_d(env, MPFR_RNDN)) / b.bound;
        if (ratio > y.worst) {
          y.worst = ratio;
          y.worst_at = pt;
        }
        double lo, hi;
        hankel_enclose(pt.fn, static_cast<int>(nu), ax, lo, hi);
        const bool inside = mpfr_cmp_d(c, lo) >= 0 && mpfr_cmp_d(c, hi) <= 0;
        char buf[200];
        if (ratio > 1 || !inside) {
          y.over += ratio > 1;
          y.outside += !inside;
          std::snprintf(buf, sizeof buf, "%c n=%ld x=%a: error %.3g of the bound%s", pt.fn, pt.n,
                        static_cast<double>(pt.x), ratio, inside ? "" : ", value outside the interval");
          y.notes.push_back(buf);
        }
        const int f = sign_factor(pt.n, pt.x < 0 ? -1 : 1);
        for (int m : o.modes) {
          ++y.checked;
          float want;
          if (!decide(lo, hi, f, m, want)) continue;
          ++y.decided;
          const auto r = besself::oracle::evaluate(pt.fn, static_cast<int>(pt.n), pt.x, kModes[m]);
          if (r && std::bit_cast<std::uint32_t>(r->value) == std::bit_cast<std::uint32_t>(want)) continue;
          ++y.differ;
          std::snprintf(buf, sizeof buf, "%c n=%ld x=%a mode %c: reference %a, oracle %s", pt.fn, pt.n,
                        static_cast<double>(pt.x), kModeName[m], static_cast<double>(want),
                        r ? std::to_string(r->value).c_str() : "undecided");
          y.notes.push_back(buf);
        }
      }
    });
  for (auto& th : pool) th.join();
  tally all;
  for (const tally& y : per) {
    all.points += y.points;
    all.checked += y.checked;
    all.decided += y.decided;
    all.differ += y.differ;
    all.outside += y.outside;
    all.over += y.over;
    if (y.worst > all.worst) {
      all.worst = y.worst;
      all.worst_at = y.worst_at;
    }
    for (const auto& s : y.notes)
      if (all.notes.size() < 50) all.notes.push_back(s);
  }
  std::printf("validate-huge: %ld points (binades %d-%d, %zu orders, fn %s), %ld values in %zu mode(s): %ld decided "
              "by the reference, %ld differing from the oracle; bracket error at most %.3g of its bound (%c n=%ld "
              "x=%a), %ld over it, %ld values outside the interval\n",
              all.points, e0, o.e1 - 1, orders.size(), o.fns.c_str(), all.checked, o.modes.size(), all.decided,
              all.differ, all.worst, all.worst_at.fn, all.worst_at.n, static_cast<double>(all.worst_at.x), all.over,
              all.outside);
  for (const auto& s : all.notes) std::printf("  %s\n", s.c_str());

  // The reference alone, one thread, on 2^20 points of the same draw.
  std::vector<point> pts;
  for (std::uint64_t k = 0; k < (1u << 20); ++k) pts.push_back(draw(k));
  double sink = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (const point& pt : pts) {
    double lo, hi;
    hankel_enclose(pt.fn, static_cast<int>(pt.n < 0 ? -pt.n : pt.n), std::fabs(pt.x), lo, hi);
    sink += lo + hi;
  }
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  std::printf("validate-huge: the reference takes %.1f ns per value (%zu values, checksum %g)\n",
              ns / static_cast<double>(pts.size()), pts.size(), sink);
  const bool enough = all.decided * 100 >= all.checked * 99;
  if (!enough) std::printf("validate-huge: the reference decided under 99%% of the values\n");
  return all.differ || all.over || all.outside || !enough ? 1 : 0;
}

// The tables of one function and order.
struct key_stats {
  char fn;
  long n;
  stat_table t;
};

// One row per function, order, binade and mode swept; written to a
// temporary file renamed at the end, so that a file present is complete.
bool write_csv(const std::string& path, const options& o, const std::vector<key_stats>& keyed) {
  const std::string tmp = path + ".part";
  std::FILE* f = std::fopen(tmp.c_str(), "w");
  if (!f) {
    std::perror(tmp.c_str());
    return false;
  }
  std::fprintf(f, "function,n,binade,mode,values,misrounded,max_ulp,worst_x,mpfr_calls,cpu_seconds\n");
  for (const auto& k : keyed)
    for (int b = 0; b < o.e1 - o.e0; ++b)
      for (int m : o.modes) {
        const stat& s = k.t[b][m];
        if (s.count == 0) continue;
        char worst[64] = "";
        if (s.max_ulp) std::snprintf(worst, sizeof worst, "%a", static_cast<double>(s.worst_x));
        std::fprintf(f, "%c,%ld,%d,%c,%ld,%ld,%lld,%s,%ld,%.3f\n", k.fn, k.n, o.e0 + b, kModeName[m], s.count, s.bad,
                     s.max_ulp, worst, s.oracle, s.cpu_seconds);
      }
  const bool ok = std::fclose(f) == 0 && std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) std::perror(path.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  options o;
  for (int i = 1; i < argc; ++i) {
    auto arg = [&](const char* name) { return !std::strcmp(argv[i], name) && i + 1 < argc; };
    if (arg("--fn")) {
      o.fns = argv[++i];
    } else if (arg("--n")) {
      o.orders = parse_orders(argv[++i]);
    } else if (arg("--binades")) {
      if (std::sscanf(argv[++i], "%d:%d", &o.e0, &o.e1) != 2 || o.e1 <= o.e0) return 2;
    } else if (arg("--modes")) {
      o.modes.clear();
      for (const char* p = argv[++i]; *p; ++p)
        for (int m = 0; m < 4; ++m)
          if (*p == kModeName[m]) o.modes.push_back(m);
    } else if (arg("--threads")) {
      o.threads = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
    } else if (arg("--sample")) {
      o.sample = static_cast<std::uint32_t>(std::max(1, std::atoi(argv[++i])));
    } else if (arg("--validate")) {
      o.validate = std::atol(argv[++i]);
    } else if (arg("--validate-huge")) {
      o.validate_huge = std::atol(argv[++i]);
    } else if (arg("--shard")) {
      char tail;
      if (std::sscanf(argv[++i], "%ld/%ld%c", &o.shard, &o.shards, &tail) != 2 || o.shards < 1 || o.shard < 1 ||
          o.shard > o.shards) {
        std::fprintf(stderr, "--shard K/N needs 1 <= K <= N\n");
        return 2;
      }
    } else if (arg("--csv")) {
      o.csv = argv[++i];
    } else if (!std::strcmp(argv[i], "--flags")) {
      o.flags = true;
    } else if (!std::strcmp(argv[i], "--quiet")) {
      o.quiet = true;
    } else if (arg("--y-signs")) {
      const std::string v = argv[++i];
      if (v != "+" && v != "-" && v != "+-") {
        std::fprintf(stderr, "--y-signs takes +, - or +-\n");
        return 2;
      }
      o.y_signs = v == "+" ? std::vector<int>{1} : v == "-" ? std::vector<int>{-1} : std::vector<int>{1, -1};
    } else {
      std::fprintf(stderr,
                   "usage: besself_sweep [--fn j|y|jy] [--n 0,1,-7 | --n A:B] [--binades E0:E1] [--modes NUDZ]\n"
                   "                     [--threads T] [--sample K] [--validate K] [--shard K/N] [--csv FILE]\n"
                   "                     [--y-signs +|-|+-] [--flags] [--quiet] [--validate-huge K]\n");
      return 2;
    }
  }
  if (o.e0 < -149 || o.e1 > 128) {
    std::fprintf(stderr, "binades must lie in -149:128 (binade e is [2^e, 2^(e+1)))\n");
    return 2;
  }
  if (o.validate > 0) return validate(o);
  if (o.validate_huge > 0) return validate_huge(o);

  const auto cells = make_cells(o);
  shared_state sh;
  const int nb = o.e1 - o.e0;
  std::vector<stat_table> per_thread(o.threads, stat_table(nb, std::vector<stat>(4)));
  // Per (fn, n) tables for the summary.
  std::vector<key_stats> keyed;
  for (char fn : o.fns)
    for (long n : o.orders) keyed.push_back({fn, n, stat_table(nb, std::vector<stat>(4))});
  std::vector<std::vector<key_stats>> per_thread_keyed(o.threads, keyed);

  const auto t0 = std::chrono::steady_clock::now();
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < o.threads; ++t)
    pool.emplace_back([&, t] {
      for (;;) {
        const std::size_t i = sh.next.fetch_add(1);
        if (i >= cells.size()) return;
        const cell& c = cells[i];
        std::size_t k = 0;
        while (per_thread_keyed[t][k].fn != c.fn || per_thread_keyed[t][k].n != c.n) ++k;
        const double start = thread_cpu_seconds();
        run_cell(o, c, per_thread_keyed[t][k].t, sh);
        const double share = (thread_cpu_seconds() - start) / static_cast<double>(o.modes.size());
        for (int m : o.modes) per_thread_keyed[t][k].t[c.e - o.e0][m].cpu_seconds += share;
        sh.cells_done.fetch_add(1);
      }
    });
  std::thread progress([&] {
    if (o.quiet) return;
    while (sh.cells_done.load() < static_cast<long>(cells.size())) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      const long done = sh.cells_done.load();
      const double eta = done ? s * (static_cast<double>(cells.size()) / done - 1) : 0;
      std::fprintf(stderr, "\rcells %ld/%zu  values %ld  misrounded %ld  flag faults %ld  MPFR calls %ld  %.0f values/s  ETA %.0f s   ",
                   done, cells.size(), sh.values.load(), sh.bad.load(), sh.flag_bad.load(), sh.oracle_calls.load(),
                   sh.values.load() / std::max(s, 1e-9), eta);
    }
    std::fprintf(stderr, "\n");
  });
  for (auto& th : pool) th.join();
  progress.join();
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

  for (std::size_t k = 0; k < keyed.size(); ++k)
    for (unsigned t = 0; t < o.threads; ++t)
      for (int b = 0; b < nb; ++b)
        for (int m = 0; m < 4; ++m) keyed[k].t[b][m].merge(per_thread_keyed[t][k].t[b][m]);

  if (!o.csv.empty() && !write_csv(o.csv, o, keyed)) return 2;

  std::printf("Sweep: binades [2^%d, 2^%d), sample 1/%u, shard %ld/%ld, modes ", o.e0, o.e1, o.sample, o.shard,
              o.shards);
  for (int m : o.modes) std::printf("%c", kModeName[m]);
  std::printf(", %u threads, %.0f s, %ld values, %ld MPFR calls", o.threads, secs, sh.values.load(),
              sh.oracle_calls.load());
  if (o.flags) std::printf(", %ld flag faults", sh.flag_bad.load());
  std::printf("\n\n");
  for (const auto& k : keyed) {
    std::printf("%c n=%ld%s\n\n| binade | mode | values | misrounded | max ulp | worst x | MPFR calls |\n"
                "|---|---|---|---|---|---|---|\n",
                k.fn, k.n, k.fn == 'j' ? " (x of both signs)" : "");
    stat total;
    for (int b = 0; b < nb; ++b)
      for (int m : o.modes) {
        const stat& s = k.t[b][m];
        total.merge(s);
        if (s.count == 0) continue;
        char worst[64] = "-";
        if (s.max_ulp) std::snprintf(worst, sizeof worst, "%a", static_cast<double>(s.worst_x));
        std::printf("| [2^%d, 2^%d) | %c | %ld | %ld | %lld | %s | %ld |\n", o.e0 + b, o.e0 + b + 1, kModeName[m],
                    s.count, s.bad, s.max_ulp, worst, s.oracle);
      }
    std::printf("| all | | %ld | %ld | %lld | | %ld |\n\n", total.count, total.bad, total.max_ulp, total.oracle);
  }
  if (!sh.failures.empty()) {
    std::printf("First failures:\n\n");
    for (const auto& f : sh.failures) std::printf("    %s\n", f.c_str());
  }
  return sh.bad.load() || sh.flag_bad.load() ? 1 : 0;
}
