// SPDX-License-Identifier: MIT
#include "handler.h"

handler_log g_handler;

extern "C" int matherr(struct exception* exc) noexcept {
  ++g_handler.calls;
  // Copied before any override, so last.retval keeps the answer the caller proposed.
  g_handler.last = *exc;
  // A std::string must not be assigned from null.
  g_handler.name = exc->name ? exc->name : "";
  if (g_handler.override_retval) exc->retval = g_handler.new_retval;
  return g_handler.return_value;
}
