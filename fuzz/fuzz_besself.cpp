// SPDX-License-Identifier: MIT
// libFuzzer target for jnf and ynf.  The bytes give n (4 bytes, little
// endian), the bits of x (4), the error mode (1) and the rounding mode (1);
// shorter inputs are padded with zeros.  What is checked needs no oracle:
//  - no crash, no undefined behaviour, no hang (the sanitizers, libFuzzer);
//  - the same bits, flags and errno on a second call;
//  - J_n(x) is not a NaN and |J_n(x)| <= 1 for every non-NaN x, Y_n(x) is
//    not a NaN for x >= 0, NaN in gives NaN out;
//  - the symmetries J_{-n}(x) = J_n(-x) = (-1)^n J_n(x) and
//    Y_{-n}(x) = (-1)^n Y_n(x) bit for bit (a negated value rounds upward
//    where the original rounds downward);
//  - the four rounding modes agree with one real value: down <= nearest <=
//    up, at most one ulp apart, toward zero equal to one of them;
//  - flags: never invalid for a non-NaN x that is in the domain, divide-by-
//    zero only for Y at x = 0 (and there, outside the SVID modes, always),
//    overflow only with a result at the edge of the range, underflow only
//    with a result below the smallest normal;
//  - the kernels' exact flags: none but invalid (a signalling NaN, Y below
//    zero) or divide-by-zero (Y at zero) for the special arguments; for every
//    other one inexact (J_n(x) and Y_n(x) are then never binary32 values),
//    overflow exactly with an infinite result or possibly FLT_MAX (rounded
//    towards zero from 2^128 or above), underflow exactly with a result below
//    2^-126 in magnitude or possibly +-2^-126 (tininess rules differ there);
//  - the reporter called directly with an arbitrary double order (the bits
//    of n and x together): a defined result for every one (UBSan's
//    float-cast-overflow), the pole's infinity for 112, for 138 and 139
//    outside the SVID modes a quiet NaN with nothing signalled unless the
//    order is an int32 value;
//  - in IEEE mode errno untouched, Y_n(x < 0) a NaN, and the exported
//    functions return the kernels' values and flags; in POSIX-like modes
//    they do too, except for ynf at and below zero.
#include <bit>
#include <cerrno>
#include <cfenv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "besself.h"
#include "besself_internal.h"
#include "besself_mode.h"

namespace {

constexpr int kErrorModes[] = {MERVO_IEEE, MERVO_SVID, MERVO_XOPEN, MERVO_POSIX, MERVO_ISOC, 7};
constexpr int kRounding[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
constexpr int kFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW | FE_INEXACT;
constexpr int kSentinelErrno = 5151;

struct fuzz_input {
  int n;
  float x;
  int mode;
  int rounding;
};

const fuzz_input* g_current;

[[noreturn]] void fail(const char* fn, const char* what) {
  const fuzz_input& in = *g_current;
  const char* rounding = in.rounding == FE_TONEAREST ? "nearest"
                         : in.rounding == FE_UPWARD   ? "upward"
                         : in.rounding == FE_DOWNWARD ? "downward"
                                                      : "toward zero";
  std::fprintf(stderr, "besself_fuzz: %s(%d, %a) [x bits 0x%08x, error mode %d, rounding %s]: %s\n", fn, in.n,
               static_cast<double>(in.x), std::bit_cast<std::uint32_t>(in.x), in.mode, rounding, what);
  std::abort();
}

void check(bool ok, const char* fn, const char* what) {
  if (!ok) fail(fn, what);
}

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// Binary32 values in order as integers: -0 and +0 both 0, neighbours differ
// by one, infinities next to the largest finite values.
std::int64_t ordinal(float v) {
  const std::int64_t m = bits(v) & 0x7fffffffu;
  return std::signbit(v) ? -m : m;
}

int mirror(int rounding) {
  return rounding == FE_UPWARD ? FE_DOWNWARD : rounding == FE_DOWNWARD ? FE_UPWARD : rounding;
}

bool is_signalling(float x) { return std::isnan(x) && (bits(x) & 0x00400000u) == 0; }

struct outcome {
  float v;
  int flags;
  int error;
};

using fn_t = float (*)(int, float);

outcome call(fn_t f, int n, float x, int rounding) {
  std::fesetround(rounding);
  errno = kSentinelErrno;
  std::feclearexcept(FE_ALL_EXCEPT);
  const float v = f(n, x);
  const int flags = std::fetestexcept(kFlags);
  const int error = errno;
  std::fesetround(FE_TONEAREST);
  return {v, flags, error};
}

bool same(float a, float b) { return bits(a) == bits(b) || (std::isnan(a) && std::isnan(b)); }

// The kernel in all four rounding modes brackets one real value.
void check_rounding_modes(const char* name, fn_t kernel, int n, float x) {
  const float rn = call(kernel, n, x, FE_TONEAREST).v;
  const float ru = call(kernel, n, x, FE_UPWARD).v;
  const float rd = call(kernel, n, x, FE_DOWNWARD).v;
  const float rz = call(kernel, n, x, FE_TOWARDZERO).v;
  if (std::isnan(rn)) {
    check(std::isnan(ru) && std::isnan(rd) && std::isnan(rz), name, "NaN in one rounding mode only");
    return;
  }
  const std::int64_t d = ordinal(rd), u = ordinal(ru);
  check(u - d == 0 || u - d == 1, name, "upward and downward results not adjacent");
  check(bits(rn) == bits(rd) || bits(rn) == bits(ru), name, "nearest is neither the upward nor the downward result");
  check(bits(rz) == bits(std::signbit(rn) ? ru : rd), name, "toward zero is not the result nearer zero");
}

void check_flags(const char* name, bool is_y, const fuzz_input& in, const outcome& r) {
  const bool svid = in.mode == MERVO_SVID || in.mode == MERVO_XOPEN;
  if (r.flags & FE_INVALID) {
    check(is_signalling(in.x) || (is_y && in.x < 0.0f), name, "invalid raised for an argument in the domain");
  } else if (is_y && in.x < 0.0f && !svid) {
    fail(name, "no invalid for x < 0");
  }
  if (r.flags & FE_DIVBYZERO) {
    check(is_y && in.x == 0.0f, name, "divide-by-zero raised away from the pole");
  } else if (is_y && in.x == 0.0f && !svid) {
    fail(name, "no divide-by-zero at the pole");
  }
  const float a = std::fabs(r.v);
  if (r.flags & FE_OVERFLOW) check(a == FLT_MAX || std::isinf(a), name, "overflow with a result inside the range");
  if (r.flags & FE_UNDERFLOW) check(a <= FLT_MIN, name, "underflow with a normal result");
}

void check_kernel_flags(const char* name, bool is_y, float x, const outcome& k) {
  const bool special = std::isnan(x) || std::isinf(x) || x == 0.0f || (is_y && x < 0.0f);
  if (special) {
    const int want = std::isnan(x) ? (is_signalling(x) ? FE_INVALID : 0)
                     : is_y && x == 0.0f ? FE_DIVBYZERO
                     : is_y && x < 0.0f  ? FE_INVALID
                                         : 0;
    check(k.flags == want, name, "kernel: not the special argument's exact flags");
    return;
  }
  const float a = std::fabs(k.v);
  check((k.flags & FE_INEXACT) != 0, name, "kernel: no inexact for a value that is never a binary32 value");
  check((k.flags & (FE_INVALID | FE_DIVBYZERO)) == 0, name, "kernel: invalid or divide-by-zero inside the domain");
  if (a != FLT_MAX) check(((k.flags & FE_OVERFLOW) != 0) == std::isinf(a), name, "kernel: overflow flag and result disagree");
  if (a != FLT_MIN) check(((k.flags & FE_UNDERFLOW) != 0) == (a < FLT_MIN), name, "kernel: underflow flag and result disagree");
}

void check_function(bool is_y, const fuzz_input& in) {
  const char* name = is_y ? "ynf" : "jnf";
  const fn_t wrapper = is_y ? ynf : jnf;
  const fn_t kernel = is_y ? __ieee754_ynf : __ieee754_jnf;
  const int n = in.n;
  const float x = in.x;

  const outcome r = call(wrapper, n, x, in.rounding);
  const outcome again = call(wrapper, n, x, in.rounding);
  check(bits(r.v) == bits(again.v) && r.flags == again.flags && r.error == again.error, name,
        "a second call differs");

  // Values.
  if (std::isnan(x)) check(std::isnan(r.v), name, "NaN in, no NaN out");
  if (!is_y && !std::isnan(x)) check(!std::isnan(r.v) && std::fabs(r.v) <= 1.0f, name, "|J| > 1 or NaN");
  if (is_y && x >= 0.0f) check(!std::isnan(r.v), name, "NaN for x >= 0");
  check_flags(name, is_y, in, r);

  // The exported function against the kernel, by mode.
  const outcome k = call(kernel, n, x, in.rounding);
  if (in.mode == MERVO_IEEE) {
    check(same(k.v, r.v) && k.flags == r.flags, name, "IEEE mode: not the kernel's value and flags");
    check(r.error == kSentinelErrno, name, "IEEE mode: errno written");
    if (is_y && x < 0.0f) check(std::isnan(r.v), name, "IEEE mode: Y_n(x < 0) not a NaN");
  }
  const bool posix_like = in.mode != MERVO_IEEE && in.mode != MERVO_SVID && in.mode != MERVO_XOPEN;
  if (posix_like && !(is_y && x <= 0.0f)) {
    check(same(k.v, r.v) && k.flags == r.flags, name, "POSIX mode: not the kernel's value and flags");
    check(r.error == kSentinelErrno, name, "POSIX mode: errno written outside the four codes");
  }
  check(k.error == kSentinelErrno, name, "the kernel wrote errno");
  check_kernel_flags(name, is_y, x, k);

  if (std::isnan(x)) return;
  check_rounding_modes(name, kernel, n, x);
  if (std::isinf(x)) return;

  // Symmetries, on the kernels (the SVID modes answer +0 for huge x whatever
  // the sign).
  const bool odd = (n & 1) != 0;
  const int other = odd ? mirror(in.rounding) : in.rounding;
  const std::uint32_t sign = odd ? 0x80000000u : 0u;
  if (n != INT_MIN && (!is_y || x >= 0.0f)) {
    const float neg_n = call(kernel, -n, x, other).v;
    check(bits(neg_n) == (bits(k.v) ^ sign), name, "f_{-n}(x) != (-1)^n f_n(x)");
  }
  if (!is_y) {
    const float neg_x = call(kernel, n, -x, other).v;
    check(bits(neg_x) == (bits(k.v) ^ sign), name, "J_n(-x) != (-1)^n J_n(x)");
  }
}

void check_reporter_order(const fuzz_input& in, double order) {
  const bool svid = in.mode == MERVO_SVID || in.mode == MERVO_XOPEN;
  const bool int32 = order >= -0x1p31 && order < 0x1p31 && order == std::trunc(order);
  for (int code : {112, 113, 138, 139}) {
    const double x = code == 112 ? 0.0 : code == 113 ? -1.0 : 0x1p60;
    std::fesetround(in.rounding);
    errno = kSentinelErrno;
    std::feclearexcept(FE_ALL_EXCEPT);
    const double r = __kernel_standard(order, x, code);
    const int flags = std::fetestexcept(kFlags);
    const int error = errno;
    std::fesetround(FE_TONEAREST);
    if (svid) continue;
    if (code == 112) check(std::isinf(r) && flags == FE_DIVBYZERO, "__kernel_standard", "112: not a pole");
    if ((code == 138 || code == 139) && !int32)
      check(std::isnan(r) && flags == 0 && error == kSentinelErrno, "__kernel_standard",
            "138/139: an order outside int32 not answered by a quiet NaN alone");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t b[10] = {};
  std::memcpy(b, data, size < sizeof b ? size : sizeof b);
  fuzz_input in;
  const std::uint32_t nb = b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
  const std::uint32_t xb = b[4] | b[5] << 8 | b[6] << 16 | static_cast<std::uint32_t>(b[7]) << 24;
  in.n = static_cast<int>(nb);
  in.x = std::bit_cast<float>(xb);
  in.mode = kErrorModes[b[8] % std::size(kErrorModes)];
  in.rounding = kRounding[b[9] % std::size(kRounding)];
  g_current = &in;
  const int saved_mode = _mervo_version;
  _mervo_version = in.mode;
  check_function(false, in);
  check_function(true, in);
  check_reporter_order(in, std::bit_cast<double>(static_cast<std::uint64_t>(nb) << 32 | xb));
  _mervo_version = saved_mode;
  return 0;
}
