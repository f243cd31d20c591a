// SPDX-License-Identifier: MIT
#include "numbers.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace besself_cli {
namespace {

// Strict text-to-number conversion for the command line and standard input, with errors thrown as
// BadInput. Both parsers copy the view into a NUL-terminated string, convert it with the C library
// and demand that the whole text was used; the binary32 parser then looks at the spelling again to
// tell a true infinity or zero from a value that overflowed or underflowed. Messages show the
// offending text through quoted, which keeps them printable and short.
constexpr std::size_t kQuotedMax = 64;

// Only s is folded, so prefix must be given in lower case.
bool starts_with_nocase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

std::string_view unsigned_part(std::string_view s) {
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  return s;
}

bool spells_infinity(std::string_view s) {
  s = unsigned_part(s);
  // The exact lengths matter: a prefix test alone would also accept longer words.
  return (s.size() == 3 && starts_with_nocase(s, "inf")) ||
         (s.size() == 8 && starts_with_nocase(s, "infinity"));
}

// Whether the significand of a number strtof accepted has a non-zero digit.
bool nonzero_significand(std::string_view s) {
  s = unsigned_part(s);
  bool hex = starts_with_nocase(s, "0x");
  if (hex) s.remove_prefix(2);
  for (char c : s) {
    // Exponent digits must not count: 0e5 is a true zero. In hexadecimal, e is a digit and p
    // starts the exponent.
    if (hex ? (c == 'p' || c == 'P') : (c == 'e' || c == 'E')) break;
    if (c >= '1' && c <= '9') return true;
    if (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return true;
  }
  return false;
}

}  // namespace

std::string quoted(std::string_view s) {
  std::string out = "'";
  // A 100-byte text shows its first 60 bytes, then "...' (100 bytes)". The limit counts input
  // bytes, so escapes can make the output longer.
  std::size_t shown = s.size() > kQuotedMax ? kQuotedMax - 4 : s.size();
  for (std::size_t i = 0; i < shown; ++i) {
    // Without the unsigned cast, bytes from 0x80 up could be negative and print as more than two
    // hex digits.
    unsigned char c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      case '\'': out += "\\'"; break;
      default:
        if (c < 0x20 || c >= 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  if (shown < s.size()) out += "...' (" + std::to_string(s.size()) + " bytes)";
  else out += "'";
  return out;
}

// Looks only at the start, so -1:2:1 qualifies as well as -5, -.5 and -INF; a lone dash or --hex
// does not.
bool looks_like_number(std::string_view s) {
  if (s.size() < 2 || s[0] != '-') return false;
  char c = s[1];
  return (c >= '0' && c <= '9') || c == '.' || starts_with_nocase(s.substr(1), "inf") ||
         starts_with_nocase(s.substr(1), "nan");
}

int parse_order(std::string_view s) {
  const std::string text(s);
  char* end = nullptr;
  errno = 0;
  long long v = text.empty() || std::isspace(static_cast<unsigned char>(text[0]))
                    ? 0
                    : std::strtoll(text.c_str(), &end, 10);
  // end is still null when the text was empty or began with white space, which strtoll would have
  // skipped. Comparing with the full size also rejects an embedded NUL.
  if (end == nullptr || end == text.c_str() || end != text.c_str() + text.size())
    throw BadInput("order is not an integer: " + quoted(s));
  if (errno == ERANGE || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    throw BadInput("order out of range (-2147483648 to 2147483647): " + quoted(s));
  return static_cast<int>(v);
}

float parse_binary32(std::string_view s, const char* what) {
  const std::string text(s);
  char* end = nullptr;
  // strtof skips leading white space and stops at an embedded NUL: neither is
  // part of a number here.
  float v = text.empty() || std::isspace(static_cast<unsigned char>(text[0]))
                ? 0.0f
                : std::strtof(text.c_str(), &end);
  if (end == nullptr || end == text.c_str() || end != text.c_str() + text.size())
    throw BadInput(std::string("cannot parse ") + what + ": " + quoted(s));
  // 1e39 becomes infinity and is refused, while inf itself passes.
  if (std::isinf(v) && !spells_infinity(s))
    throw BadInput(std::string(what) + " is too large for binary32 (it rounds to infinity): " +
                   quoted(s));
  // 1e-60 becomes zero and is refused; 0.0 and -0 pass, as do subnormal results, which are not
  // zero.
  if (v == 0.0f && nonzero_significand(s))
    throw BadInput(std::string(what) + " is too small for binary32 (it rounds to zero): " +
                   quoted(s));
  return v;
}

}  // namespace besself_cli
