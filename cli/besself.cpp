// besself: J_n(x) and Y_n(x) from the command line.
//
//   besself j N X | y N X     one value; X may be A:B:STEP for a range
//   --mode ieee|svid|xopen|posix|isoc   the error-handling mode (default posix)
//   --hex                     print x and the result as hexadecimal floats
//
// For every value it reports errno and the floating-point flags (other than
// inexact) that the call raised.  Bad input: one line on stderr, exit 2.
#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "besself.h"
#include "besself_mode.h"

namespace {

// Turns the command line into a mode, an order and a list of x values, then calls jnf or ynf once
// per value and prints one line for each. Parsing is complete before the first call, so bad input
// ends the process with no results on stdout. The mode is a process-wide variable that must be set
// before the calls, while errno and the exception flags are cleared ahead of each call and read
// straight after it.
constexpr int kBadInput = 2;
constexpr long kMaxRangeValues = 1000000;

// Exits from wherever it is called, so the parsers need no error return and the code after a
// failed check can rely on that check. Destructors of the caller's locals do not run.
[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "besself: %s\n", message.c_str());
  std::exit(kBadInput);
}

void usage(std::FILE* out) {
  std::fputs(
      "usage: besself [--mode ieee|svid|xopen|posix|isoc] [--hex] (j|y) N X\n"
      "  j N X    J_N(X), the Bessel function of the first kind\n"
      "  y N X    Y_N(X), the Bessel function of the second kind\n"
      "  N        an integer order from -2147483648 to 2147483647\n"
      "  X        a number (decimal or hexadecimal float, inf, nan), or a range A:B:STEP\n",
      out);
}

// Matches exact lower-case names only; nullopt leaves the error message to main.
std::optional<int> parse_mode(std::string_view s) {
  if (s == "ieee") return MERVO_IEEE;
  if (s == "svid") return MERVO_SVID;
  if (s == "xopen") return MERVO_XOPEN;
  if (s == "posix") return MERVO_POSIX;
  if (s == "isoc") return MERVO_ISOC;
  return std::nullopt;
}

int parse_order(const char* s) {
  // strtoll sets errno on overflow but never clears it, so a stale ERANGE would reject a valid
  // order.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s, &end, 10);
  if (end == s || *end != '\0') fail(std::string("order is not an integer: '") + s + "'");
  // Two limits apply: 2147483648 fits long long and is caught by the int bounds, while a number
  // too long for long long is caught by ERANGE.
  if (errno == ERANGE || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    fail(std::string("order out of range (-2147483648 to 2147483647): '") + s + "'");
  return static_cast<int>(v);
}

float parse_float(const std::string& s, const char* what) {
  char* end = nullptr;
  float v = std::strtof(s.c_str(), &end);
  if (s.empty() || end == s.c_str() || *end != '\0')
    fail(std::string("cannot parse ") + what + ": '" + s + "'");
  return v;
}

// No colon gives a single value, which may be infinite or NaN; exactly two colons give a range,
// whose ends and step must be finite.
std::vector<float> parse_arguments(const std::string& s) {
  std::size_t c1 = s.find(':');
  if (c1 == std::string::npos) return {parse_float(s, "x")};
  std::size_t c2 = s.find(':', c1 + 1);
  if (c2 == std::string::npos || s.find(':', c2 + 1) != std::string::npos)
    fail("a range is A:B:STEP: '" + s + "'");
  double a = parse_float(s.substr(0, c1), "range start");
  double b = parse_float(s.substr(c1 + 1, c2 - c1 - 1), "range end");
  double step = parse_float(s.substr(c2 + 1), "range step");
  // Written as !(step > 0.0) so that a NaN step is refused along with zero and negative ones.
  if (!std::isfinite(a) || !std::isfinite(b) || !(step > 0.0) || !std::isfinite(step))
    fail("a range needs finite A and B and a finite STEP > 0: '" + s + "'");
  if (b < a) fail("range end is below its start: '" + s + "'");
  // The end is included when a whole number of steps reaches it: 0:1:0.25 gives floor(4 + 1e-9) +
  // 1 = 5 values. The 1e-9 keeps the last value when the quotient rounds to just under an integer.
  double count = std::floor((b - a) / step + 1e-9) + 1.0;
  // Must come before the cast to long below, which is undefined for a count too big for long.
  if (count > kMaxRangeValues) fail("range has more than 1000000 values: '" + s + "'");
  std::vector<float> xs;
  // Each value is computed from its index in double, so rounding errors do not add up along the
  // range.
  for (long i = 0; i < static_cast<long>(count); ++i) xs.push_back(static_cast<float>(a + i * step));
  return xs;
}

std::string format(float v, bool hex) {
  char buf[64];
  // Nine significant digits are enough to identify any binary32 value, and widening to double for
  // printf is exact.
  std::snprintf(buf, sizeof buf, hex ? "%a" : "%.9g", static_cast<double>(v));
  return buf;
}

// ERANGE with FE_DIVBYZERO gives "errno=ERANGE flags=divbyzero"; a call that raised nothing gives
// an empty string, and main then prints no separator either.
std::string signals(int err, int flags) {
  std::string out;
  if (err != 0) {
    out += "errno=";
    out += err == EDOM ? "EDOM" : err == ERANGE ? "ERANGE" : std::to_string(err);
  }
  const struct {
    int flag;
    const char* name;
  } names[] = {{FE_INVALID, "invalid"}, {FE_DIVBYZERO, "divbyzero"}, {FE_OVERFLOW, "overflow"},
               {FE_UNDERFLOW, "underflow"}};
  std::string raised;
  for (const auto& n : names) {
    if (flags & n.flag) {
      if (!raised.empty()) raised += ",";
      raised += n.name;
    }
  }
  if (!raised.empty()) {
    if (!out.empty()) out += " ";
    out += "flags=" + raised;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // A leading dash can be an option or a negative number: -5, -.5 and -1:1:0.5 stay positional
  // because of their second character, and -inf and -nan by exact spelling.
  int mode = MERVO_POSIX;
  bool hex = false;
  std::vector<const char*> positional;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--help" || a == "-h") {
      usage(stdout);
      return 0;
    } else if (a == "--hex") {
      hex = true;
    } else if (a == "--mode" || a.starts_with("--mode=")) {
      std::string_view value;
      if (a == "--mode") {
        if (i + 1 >= argc) fail("--mode needs a value: ieee, svid, xopen, posix or isoc");
        value = argv[++i];
      } else {
        value = a.substr(7);
      }
      auto m = parse_mode(value);
      if (!m) fail("unknown mode '" + std::string(value) + "' (ieee, svid, xopen, posix, isoc)");
      mode = *m;
    } else if (a.size() > 1 && a[0] == '-' && !(a[1] >= '0' && a[1] <= '9') && a[1] != '.' &&
               a != "-inf" && a != "-nan" && a != "-INF" && a != "-NAN") {
      fail("unknown option '" + std::string(a) + "'");
    } else {
      positional.push_back(argv[i]);
    }
  }
  if (positional.size() != 3) {
    usage(stderr);
    return kBadInput;
  }
  std::string_view fn = positional[0];
  if (fn != "j" && fn != "y") fail("unknown function '" + std::string(fn) + "' (j or y)");
  const int n = parse_order(positional[1]);
  const std::vector<float> xs = parse_arguments(positional[2]);

  _mervo_version = mode;
  for (float x : xs) {
    errno = 0;
    std::feclearexcept(FE_ALL_EXCEPT);
    float r = fn == "j" ? jnf(n, x) : ynf(n, x);
    // Flags and errno are saved before any formatting, since the library calls that build the
    // output may change both.
    int flags = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW);
    int err = errno;
    std::string sig = signals(err, flags);
    std::printf("%s(%d, %s) = %s%s%s\n", fn == "j" ? "jnf" : "ynf", n, format(x, hex).c_str(),
                format(r, hex).c_str(), sig.empty() ? "" : "  ", sig.c_str());
  }
  return 0;
}
