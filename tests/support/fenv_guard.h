// SPDX-License-Identifier: MIT
// Test helper: runs a scope in a given rounding mode and restores the old one.
#pragma once

#include <cfenv>

class rounding_guard {
 public:
  explicit rounding_guard(int mode) : saved_(std::fegetround()) { std::fesetround(mode); }
  rounding_guard(const rounding_guard&) = delete;
  rounding_guard& operator=(const rounding_guard&) = delete;
  ~rounding_guard() { std::fesetround(saved_); }

 private:
  int saved_;
};

inline constexpr int kRoundingModes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};

inline const char* rounding_name(int mode) {
  switch (mode) {
    case FE_TONEAREST: return "nearest";
    case FE_UPWARD: return "upward";
    case FE_DOWNWARD: return "downward";
    case FE_TOWARDZERO: return "toward-zero";
  }
  return "?";
}
