// SPDX-License-Identifier: MIT
// jnf and ynf called from several threads, each in its own rounding mode,
// while one more thread keeps changing the error mode.  A call sees the mode
// of one moment, so each outcome (value bits, errno, flags, and whether and
// how matherr was called) must be one that the same call gives
// single-threaded in one of the modes.  errno, the floating-point
// environment and the handler's record are per thread: a thread sees only
// what its own call did.  Under ThreadSanitizer the run must also be free of
// reports.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cfenv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

#include "fenv_guard.h"
#include "besself.h"
#include "besself_mode.h"

namespace {

constexpr int kModes[] = {MERVO_IEEE, MERVO_SVID, MERVO_XOPEN, MERVO_POSIX, MERVO_ISOC};
constexpr int kModeCount = static_cast<int>(std::size(kModes));
constexpr int kFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW | FE_INEXACT;
constexpr int kSentinelErrno = 31337;
constexpr float kAboveLimit = 14148476971515904.0f;  // the binary32 value after 0x5A490FDB

void set_mode(int m) { besself_set_error_mode(m); }

// This thread's matherr calls: how many, and the type of the last.
thread_local int t_handler_calls = 0;
thread_local int t_handler_type = 0;

}  // namespace

// Replaces the library's handler (as a program may); returns 0 like it.
extern "C" int matherr(struct exception* e) noexcept {
  ++t_handler_calls;
  t_handler_type = e->type;
  return 0;
}

namespace {

struct input {
  bool j;
  int n;
  float x;
};

struct outcome {
  std::uint32_t bits;
  int error;
  int flags;
  int handler_calls;
  int handler_type;  // 0: matherr not called
  bool operator==(const outcome&) const = default;
};

outcome call(const input& in) {
  errno = kSentinelErrno;
  t_handler_calls = 0;
  t_handler_type = 0;
  std::feclearexcept(FE_ALL_EXCEPT);
  const float v = in.j ? jnf(in.n, in.x) : ynf(in.n, in.x);
  const int flags = std::fetestexcept(kFlags);
  const int error = errno;
  return {std::bit_cast<std::uint32_t>(v), error, flags, t_handler_calls, t_handler_type};
}

std::uint64_t splitmix(std::uint64_t& s) {
  std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A mix in which about a third of the calls are exceptional (ynf at or below
// zero, either function beyond the large-argument limit) and so depend on
// the mode; the others must not.
std::vector<input> make_inputs(std::uint64_t seed, int count) {
  std::vector<input> v;
  for (int i = 0; i < count; ++i) {
    const std::uint64_t r = splitmix(seed);
    const bool j = (r & 1) != 0;
    int n = static_cast<int>((r >> 1) % 81) - 40;
    if ((r >> 8) % 16 == 0) n = static_cast<int>(r >> 32);
    // Positive, up to about 1e4: the ordinary range.
    float x = std::bit_cast<float>(0x30000000u + static_cast<std::uint32_t>((r >> 12) % 0x16000000u));
    switch ((r >> 40) % 12) {
      case 0: x = (r >> 50) & 1 ? 0.0f : -0.0f; break;
      case 1: x = -x; break;
      case 2: x = kAboveLimit * static_cast<float>(1 + ((r >> 50) % 1000)); break;
      case 3: x = -kAboveLimit; break;
      case 4: x = (r >> 50) & 1 ? std::numeric_limits<float>::infinity() : std::numeric_limits<float>::quiet_NaN(); break;
      default: break;
    }
    v.push_back({j, n, x});
  }
  return v;
}

struct worker {
  int rounding;
  std::vector<input> inputs;
  std::vector<std::array<outcome, kModeCount>> expected;  // per input, per mode
  std::vector<std::pair<std::size_t, outcome>> mismatches;
  std::uint64_t mode_dependent_calls = 0;
  std::array<std::uint64_t, kModeCount> seen{};  // mode-dependent calls matching each mode
};

TEST(Threads, ConcurrentCallsWhileTheModeChanges) {
  constexpr int kWorkers = 4;
  constexpr int kInputsPerWorker = 300;
  constexpr int kPasses = 40;
  const int saved_mode = _mervo_version;

  std::vector<worker> workers(kWorkers);
  for (int w = 0; w < kWorkers; ++w) {
    worker& wk = workers[w];
    wk.rounding = kRoundingModes[w % 4];
    wk.inputs = make_inputs(0xB55E1F00ull + w, kInputsPerWorker);
    rounding_guard g(wk.rounding);
    for (const input& in : wk.inputs) {
      std::array<outcome, kModeCount> e;
      for (int m = 0; m < kModeCount; ++m) {
        set_mode(kModes[m]);
        e[m] = call(in);
      }
      wk.expected.push_back(e);
    }
  }

  std::atomic<int> running{kWorkers};
  std::thread switcher([&] {
    for (unsigned k = 0; running.load(std::memory_order_acquire) > 0; ++k) {
      set_mode(kModes[k % kModeCount]);
      if (k % 8 == 0) std::this_thread::yield();
    }
  });
  std::vector<std::thread> threads;
  for (worker& wk : workers) {
    threads.emplace_back([&wk, &running] {
      std::fesetround(wk.rounding);
      for (int pass = 0; pass < kPasses; ++pass) {
        for (std::size_t i = 0; i < wk.inputs.size(); ++i) {
          const outcome got = call(wk.inputs[i]);
          const auto& e = wk.expected[i];
          bool ok = false, dependent = false;
          for (const outcome& o : e) ok = ok || got == o;
          for (const outcome& o : e) dependent = dependent || !(o == e[0]);
          if (!ok) wk.mismatches.push_back({i, got});
          if (!dependent) continue;
          ++wk.mode_dependent_calls;
          for (int m = 0; m < kModeCount; ++m) wk.seen[m] += got == e[m];
        }
      }
      running.fetch_sub(1, std::memory_order_release);
    });
  }
  for (std::thread& t : threads) t.join();
  switcher.join();
  set_mode(saved_mode);

  // How the calls met the switching (depends on scheduling: shown, not checked).
  for (const worker& wk : workers) {
    std::printf("%-11s %llu mode-dependent calls; outcomes of IEEE, SVID, X/Open, POSIX, ISO C:",
                rounding_name(wk.rounding), static_cast<unsigned long long>(wk.mode_dependent_calls));
    for (std::uint64_t c : wk.seen) std::printf(" %llu", static_cast<unsigned long long>(c));
    std::printf("\n");
  }
  for (const worker& wk : workers) {
    EXPECT_GT(wk.mode_dependent_calls, 0u);
    for (const auto& [i, got] : wk.mismatches) {
      const input& in = wk.inputs[i];
      ADD_FAILURE() << (in.j ? "jnf(" : "ynf(") << in.n << ", " << std::hexfloat << in.x << ") in "
                    << rounding_name(wk.rounding) << ": bits 0x" << std::hex << got.bits << std::dec
                    << ", errno " << got.error << ", flags 0x" << std::hex << got.flags
                    << ": the outcome of no single mode";
    }
  }
}

// The setter returns the previous mode; the getter and the variable agree.
TEST(Threads, SetterAndGetter) {
  const int saved = besself_get_error_mode();
  EXPECT_EQ(saved, _mervo_version);
  EXPECT_EQ(besself_set_error_mode(MERVO_SVID), saved);
  EXPECT_EQ(besself_get_error_mode(), MERVO_SVID);
  EXPECT_EQ(_mervo_version, MERVO_SVID);
  EXPECT_EQ(besself_set_error_mode(12345), MERVO_SVID);  // any value, as for the variable
  EXPECT_EQ(besself_set_error_mode(saved), 12345);
}

// A writer toggling between two modes, one of them IEEE (no reporting) and
// the other an SVID mode: a call that took the mode once in the wrapper and
// again in the reporter could mix them into the POSIX outcome (for ynf(2, 0):
// -inf, ERANGE, divide-by-zero, no matherr), which is neither.  The inputs
// are the four exceptional cases, the cheapest first, so that many calls
// meet the switching.
TEST(Threads, TwoModesEachCallOneOfThem) {
  const input inputs[] = {{false, 2, 0.0f}, {false, -3, -0.0f}, {false, 2, -1.0f},
                          {true, 3, kAboveLimit}, {false, 1, 1e30f}};
  constexpr int kWorkers = 4;
  const int saved_mode = besself_get_error_mode();
  for (const auto& [a, b] : {std::pair{MERVO_SVID, MERVO_IEEE}, std::pair{MERVO_XOPEN, MERVO_IEEE}}) {
    std::vector<std::array<outcome, 2>> expected;
    for (const input& in : inputs) {
      set_mode(a);
      const outcome oa = call(in);
      set_mode(b);
      expected.push_back({oa, call(in)});
      EXPECT_FALSE(expected.back()[0] == expected.back()[1]);
    }
    std::atomic<int> running{kWorkers};
    std::thread writer([&] {
      for (unsigned k = 0; running.load(std::memory_order_acquire) > 0; ++k) set_mode(k & 1 ? b : a);
    });
    std::vector<std::thread> threads;
    std::vector<long> bad(kWorkers), seen_a(kWorkers), seen_b(kWorkers);
    for (int w = 0; w < kWorkers; ++w) {
      threads.emplace_back([&, w] {
        for (int pass = 0; pass < 100000; ++pass) {
          const std::size_t i = pass % 8 < 6 ? pass % 3 : 3 + pass % 2;  // mostly the cheap cases
          const outcome got = call(inputs[i]);
          seen_a[w] += got == expected[i][0];
          seen_b[w] += got == expected[i][1];
          bad[w] += !(got == expected[i][0]) && !(got == expected[i][1]);
        }
        running.fetch_sub(1, std::memory_order_release);
      });
    }
    for (std::thread& t : threads) t.join();
    writer.join();
    for (int w = 0; w < kWorkers; ++w) {
      std::printf("modes %d/%d, worker %d: %ld and %ld calls with each mode's outcome\n", a, b, w, seen_a[w],
                  seen_b[w]);
      EXPECT_EQ(bad[w], 0) << "calls whose outcome is neither mode's (modes " << a << ", " << b << ")";
    }
  }
  set_mode(saved_mode);
}

}  // namespace
