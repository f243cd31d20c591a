// SPDX-License-Identifier: MIT
// Prints src/fp/constants.h: every mathematical constant of the library,
// each rounded from a 2000-bit MPFR value and printed with its decoded
// value, the rounded bounds the error budgets use (each checked against the
// constant here), and the small tables of exact constants of the
// elementary functions.
//
//   cmake --build --preset ci --target gen_constants
//   build/ci/tools/gen_constants > src/fp/constants.h
#include <mpfr.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "mpfr_number.h"

namespace {

constexpr mpfr_prec_t kPrec = 2000;

using big = besself::testing::mpfr_at<kPrec>;

// "= 3.14159...", 40 significant digits.
void print_decoded(const char* what, const mpfr_t x) {
  mpfr_printf("// %s = %.40Rg\n", what, x);
}

// x as n binary64 words, each rounded to nearest from the remainder; the
// first `lead` words get only `bits0` significant bits (so that their
// products with small integers are exact), the others 53.
void print_split(const char* name, const char* what, const mpfr_t x, int n, int bits0, int lead,
                 const char* comment) {
  big rest;
  mpfr_set(rest.v, x, MPFR_RNDN);
  print_decoded(what, x);
  std::printf("// %s\n", comment);
  std::printf("inline constexpr double %s[%d] = {", name, n);
  for (int i = 0; i < n; ++i) {
    const mpfr_prec_t p = (i < lead && bits0 > 0) ? bits0 : 53;
    mpfr_t t;
    mpfr_init2(t, p);
    mpfr_set(t, rest.v, MPFR_RNDN);
    const double d = mpfr_get_d(t, MPFR_RNDN);  // exact: t has <= 53 bits
    mpfr_clear(t);
    mpfr_sub_d(rest.v, rest.v, d, MPFR_RNDN);
    std::printf("%s%a", i ? ", " : "", d);
  }
  std::printf("};\n");
}

// hi = x rounded to nearest, lo = the remainder rounded to nearest.
void split_dd(const mpfr_t x, double& hi, double& lo) {
  big r;
  hi = mpfr_get_d(x, MPFR_RNDN);
  mpfr_sub_d(r.v, x, hi, MPFR_RNDN);
  lo = mpfr_get_d(r.v, MPFR_RNDN);
}

void print_dd(const char* name, const char* what, const mpfr_t x) {
  double hi, lo;
  split_dd(x, hi, lo);
  print_decoded(what, x);
  std::printf("inline constexpr dd %s{%a, %a};\n", name, hi, lo);
}

// A decimal upper bound of a constant, as the binary64 value the budgets
// use; the generator stops if it is not one.
void print_upper(const char* name, const char* decimal, const char* what, const mpfr_t x) {
  const double d = std::strtod(decimal, nullptr);
  if (mpfr_cmp_d(x, d) > 0) {
    std::fprintf(stderr, "gen_constants: %s = %s is below %s\n", name, decimal, what);
    std::exit(1);
  }
  std::printf("// %s >= %s\ninline constexpr double %s = %a;  // %s\n", decimal, what, name, d, decimal);
}

void print_dd_table(const char* name, int n, const char* comment, void (*f)(mpfr_t, int)) {
  big x;
  std::printf("// %s\n", comment);
  std::printf("inline constexpr dd %s[%d] = {\n", name, n);
  for (int i = 0; i < n; ++i) {
    f(x.v, i);
    double hi, lo;
    split_dd(x.v, hi, lo);
    std::printf("    {%a, %a},\n", hi, lo);
  }
  std::printf("};\n");
}

void inv_factorial(mpfr_t x, int i) {
  mpfr_fac_ui(x, static_cast<unsigned long>(i), MPFR_RNDN);
  mpfr_ui_div(x, 1, x, MPFR_RNDN);
}
void inv_odd(mpfr_t x, int i) {
  mpfr_set_ui(x, static_cast<unsigned long>(2 * i + 1), MPFR_RNDN);
  mpfr_ui_div(x, 1, x, MPFR_RNDN);
}
void atan_eighths(mpfr_t x, int i) {
  mpfr_set_ui(x, static_cast<unsigned long>(i), MPFR_RNDN);
  mpfr_div_ui(x, x, 8, MPFR_RNDN);
  mpfr_atan(x, x, MPFR_RNDN);
}
void atan_64ths(mpfr_t x, int i) {
  mpfr_set_ui(x, static_cast<unsigned long>(i), MPFR_RNDN);
  mpfr_div_ui(x, x, 64, MPFR_RNDN);
  mpfr_atan(x, x, MPFR_RNDN);
}
// pi/2 - atan(i/64) = atan(64/i) (pi/2 at i = 0).
void atan_64ths_complement(mpfr_t x, int i) {
  big h;
  mpfr_const_pi(h.v, MPFR_RNDN);
  mpfr_div_2ui(h.v, h.v, 1, MPFR_RNDN);
  atan_64ths(x, i);
  mpfr_sub(x, h.v, x, MPFR_RNDN);
}

// Bits of 2/pi: word j holds bits 32j+1 .. 32j+32 after the binary point,
// most significant first.  1280 bits cover the reduction of every finite
// binary64 value (bits up to 971 + 256 are read) with room to spare.
void print_two_over_pi_bits(const mpfr_t two_over_pi) {
  constexpr int kWords = 40;
  big x;
  mpfr_set(x.v, two_over_pi, MPFR_RNDN);
  std::printf("// 2/pi = sum_j kTwoOverPiBits[j] 2^(-32(j+1)), truncated after %d bits (Payne-Hanek).\n",
              32 * kWords);
  std::printf("inline constexpr std::uint32_t kTwoOverPiBits[%d] = {", kWords);
  for (int j = 0; j < kWords; ++j) {
    mpfr_mul_2ui(x.v, x.v, 32, MPFR_RNDN);  // exact
    const unsigned long w = mpfr_get_ui(x.v, MPFR_RNDZ);
    mpfr_sub_ui(x.v, x.v, w, MPFR_RNDN);  // exact
    std::printf("%s0x%08lx", j == 0 ? "\n    " : j % 6 ? ", " : ",\n    ", w);
  }
  std::printf("};\n");
}

// floor(pi/2 2^126) in two 64-bit words, most significant first.
void print_pio2_fixed(const mpfr_t pio2) {
  big t;
  mpfr_mul_2ui(t.v, pio2, 126 - 64, MPFR_RNDN);
  unsigned long long w[2];
  for (auto& v : w) {
    mpfr_t i;
    mpfr_init2(i, 64);
    mpfr_floor(i, t.v);
    mpz_t z;
    mpz_init(z);
    mpfr_get_z(z, i, MPFR_RNDN);
    v = 0;
    for (int b = 63; b >= 0; --b) v = (v << 1) | static_cast<unsigned long long>(mpz_tstbit(z, b));
    mpz_clear(z);
    mpfr_sub(t.v, t.v, i, MPFR_RNDN);
    mpfr_mul_2ui(t.v, t.v, 64, MPFR_RNDN);
    mpfr_clear(i);
  }
  std::printf("// floor(pi/2 2^126) = kPiOver2Fixed[0] 2^64 + kPiOver2Fixed[1] (relative error < 2^-126).\n");
  std::printf("inline constexpr std::uint64_t kPiOver2Fixed[2] = {0x%016llx, 0x%016llx};\n", w[0], w[1]);
}

}  // namespace

int main() {
  big pi, x;
  mpfr_const_pi(pi.v, MPFR_RNDN);
  std::printf(
      "// SPDX-License-Identifier: MIT\n"
      "// Generated by tools/constants/gen_constants.cpp (MPFR, 2000-bit values):\n"
      "//   cmake --build --preset ci --target gen_constants\n"
      "//   build/ci/tools/gen_constants > src/fp/constants.h\n"
      "// Do not edit by hand.  Double-doubles {hi, lo}: hi the constant rounded to\n"
      "// nearest, lo the remainder rounded to nearest (relative error < 2^-106);\n"
      "// hi alone is within half an ulp.  Split constants: the words sum to the\n"
      "// constant with an error below half an ulp of the last word.\n"
      "#pragma once\n\n#include <cstdint>\n\n#include \"fp/dd.h\"\n\n"
      "namespace besself::detail {\n\n");

  print_dd("kPi", "pi", pi.v);
  mpfr_div_2ui(x.v, pi.v, 1, MPFR_RNDN);
  print_dd("kPiOver2", "pi/2", x.v);
  print_split("kPiOver2Td", "pi/2", x.v, 3, 0, 0, "Three words (a normalised triple-double, fp/td.h), within 2^-158 relative.");
  print_split("kPiOver2CodyWaite", "pi/2", x.v, 4, 33, 3,
              "For Cody-Waite: 33 + 33 + 33 + 53 bits; k * kPiOver2CodyWaite[0..2] are exact for |k| < 2^20.");
  print_split("kPiOver2CodyWaite32", "pi/2", x.v, 4, 21, 3,
              "For Cody-Waite with quotients below 2^32: 21 + 21 + 21 + 53 bits; k * kPiOver2CodyWaite32[0..2]\n"
              "// are exact for 0 <= k < 2^32, and the four words miss pi/2 by less than 2^-115.");
  print_pio2_fixed(x.v);
  print_upper("kPiOver2Up", "1.5707963267948967", "pi/2", x.v);
  mpfr_div_2ui(x.v, pi.v, 2, MPFR_RNDN);
  print_dd("kPiOver4", "pi/4", x.v);
  mpfr_ui_div(x.v, 1, pi.v, MPFR_RNDN);
  print_dd("kInvPi", "1/pi", x.v);
  print_split("kInvPiTd", "1/pi", x.v, 3, 0, 0, "Three words, within 2^-158 relative.");
  mpfr_ui_div(x.v, 2, pi.v, MPFR_RNDN);
  print_dd("kTwoOverPi", "2/pi", x.v);
  print_split("kTwoOverPiTd", "2/pi", x.v, 3, 0, 0, "Three words, within 2^-158 relative.");
  print_upper("kTwoOverPiUp", "0.6367", "2/pi", x.v);
  print_two_over_pi_bits(x.v);
  std::printf("\n");

  mpfr_sqrt_ui(x.v, 2, MPFR_RNDN);
  print_upper("kSqrt2Up", "1.4143", "sqrt 2", x.v);
  mpfr_div_2ui(x.v, x.v, 1, MPFR_RNDN);
  print_dd("kSqrtHalf", "1/sqrt 2", x.v);
  mpfr_set_ui(x.v, 2, MPFR_RNDN);
  mpfr_cbrt(x.v, x.v, MPFR_RNDN);
  print_dd("kCbrt2", "2^(1/3)", x.v);
  mpfr_const_euler(x.v, MPFR_RNDN);
  print_dd("kEulerGamma", "Euler's constant gamma", x.v);
  print_split("kEulerGammaTd", "Euler's constant gamma", x.v, 3, 0, 0, "Three words, within 2^-158 relative.");
  std::printf("\n");

  mpfr_const_log2(x.v, MPFR_RNDN);
  print_dd("kLn2", "ln 2", x.v);
  print_split("kLn2Split", "ln 2", x.v, 3, 42, 1, "As 42 + 53 + 53 bits; k * kLn2Split[0] is exact for |k| < 2^11.");
  mpfr_ui_div(x.v, 1, x.v, MPFR_RNDN);
  print_decoded("1/ln 2", x.v);
  std::printf("inline constexpr double kInvLn2 = %a;\n\n", mpfr_get_d(x.v, MPFR_RNDN));

  print_dd_table("kInvFactorial", 32, "1/n! for n = 0 .. 31.", inv_factorial);
  print_dd_table("kInvOdd", 32, "1/(2k+1) for k = 0 .. 31.", inv_odd);
  print_dd_table("kAtanEighths", 9, "atan(k/8) for k = 0 .. 8.", atan_eighths);
  print_dd_table("kAtan64ths", 65, "atan(k/64) for k = 0 .. 64.", atan_64ths);
  print_dd_table("kAtan64thsComplement", 65, "pi/2 - atan(k/64) for k = 0 .. 64.", atan_64ths_complement);

  std::printf("\n}  // namespace besself::detail\n");
  return 0;
}
