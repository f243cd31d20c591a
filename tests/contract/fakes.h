// SPDX-License-Identifier: MIT
// Recording stand-ins for what the wrapper unit calls.
#pragma once

#include <functional>
#include <vector>

struct call {
  enum kind { jkernel, ykernel, reporter } what;
  int n = 0;           // kernels
  float x = 0.0f;      // kernels
  double dn = 0.0;     // reporter
  double dx = 0.0;     // reporter
  int code = 0;        // reporter
  // What the wrapper handed over for the reporter call (handover.h).
  bool handed_over = false;
  int handed_mode = 0;
  float handed_value = 0.0f;
};

struct fakes {
  std::vector<call> calls;
  float kernel_result = 0x1.5p-3f;                 // what the stand-in kernels return
  double reporter_result = -0x1.8p+1;              // what the stand-in reporter returns
  std::function<void()> during_kernel;             // run inside the kernel call
  void reset() { *this = fakes{}; }
};

extern fakes g_fakes;
