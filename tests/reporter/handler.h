// SPDX-License-Identifier: MIT
// A program-defined SVID error handler that records what it is shown.
#pragma once

#include <string>

#include "besself_mode.h"

struct handler_log {
  int calls = 0;
  struct exception last{};
  std::string name;
  int return_value = 0;        // what matherr returns
  bool override_retval = false;
  double new_retval = 0.0;
  void reset() { *this = handler_log{}; }
};

extern handler_log g_handler;
