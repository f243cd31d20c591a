// jnf and ynf called from several threads, each in its own rounding mode,
// while one more thread keeps changing _mervo_version.  A call sees the mode
// of one moment, so each outcome (value bits, errno, flags) must be one that
// the same call gives single-threaded in one of the modes.  errno and the
// floating-point environment are per thread: a thread sees only what its own
// call did.  Under ThreadSanitizer the run must also be free of reports.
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

void set_mode(int m) { std::atomic_ref<int>(_mervo_version).store(m, std::memory_order_relaxed); }

struct input {
  bool j;
  int n;
  float x;
};

struct outcome {
  std::uint32_t bits;
  int error;
  int flags;
  bool operator==(const outcome&) const = default;
};

outcome call(const input& in) {
  errno = kSentinelErrno;
  std::feclearexcept(FE_ALL_EXCEPT);
  const float v = in.j ? jnf(in.n, in.x) : ynf(in.n, in.x);
  const int flags = std::fetestexcept(kFlags);
  const int error = errno;
  return {std::bit_cast<std::uint32_t>(v), error, flags};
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

}  // namespace
