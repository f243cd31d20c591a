// An owned mpfr_t for the generators in tools/elementary/.
#pragma once

#include <mpfr.h>

struct big {
  mpfr_t v;
  explicit big(mpfr_prec_t prec = 2000) { mpfr_init2(v, prec); }
  ~big() { mpfr_clear(v); }
  big(const big&) = delete;
  big& operator=(const big&) = delete;
};
