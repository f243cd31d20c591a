// SPDX-License-Identifier: MIT
// Ranges in exact decimal arithmetic: each number as written is an integer
// times a power of ten (a hexadecimal significand times 2^P is one too, as
// 2^-P = 5^P / 10^P), so A + k*STEP is exact and its nearest binary32 value
// comes from strtof, which rounds correctly.
#include "range.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "numbers.h"

namespace besself_cli {
namespace {

// Range parts are short: exact sums cost a digit per character.
constexpr std::size_t kMaxPartLength = 100;

// (-1)^negative * digits * 10^exponent; digits in decimal without leading
// zeros, "" for zero (never negative).
struct Exact {
  bool negative = false;
  std::string digits;
  long exponent = 0;
};

void strip_leading_zeros(std::string& d) { d.erase(0, std::min(d.find_first_not_of('0'), d.size())); }

void multiply_add(std::string& d, unsigned factor, unsigned addend) {
  unsigned carry = addend;
  for (auto it = d.rbegin(); it != d.rend(); ++it) {
    unsigned v = static_cast<unsigned>(*it - '0') * factor + carry;
    *it = static_cast<char>('0' + v % 10);
    carry = v / 10;
  }
  for (; carry != 0; carry /= 10) d.insert(d.begin(), static_cast<char>('0' + carry % 10));
  strip_leading_zeros(d);
}

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// s has already been accepted by parse_binary32 as a finite number.
Exact exact_value(std::string_view s) {
  Exact e;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    e.negative = s[0] == '-';
    s.remove_prefix(1);
  }
  const bool hex = s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  if (hex) s.remove_prefix(2);
  const unsigned base = hex ? 16 : 10;
  long fraction_digits = 0;
  bool in_fraction = false;
  std::size_t i = 0;
  for (; i < s.size(); ++i) {
    if (s[i] == '.') {
      in_fraction = true;
      continue;
    }
    int d = digit_value(s[i]);
    if (d < 0 || static_cast<unsigned>(d) >= base) break;
    multiply_add(e.digits, base, static_cast<unsigned>(d));
    if (in_fraction) ++fraction_digits;
  }
  long written_exponent = i < s.size() ? std::strtol(std::string(s.substr(i + 1)).c_str(), nullptr, 10) : 0;
  if (e.digits.empty()) return Exact{};
  if (!hex) {
    e.exponent = written_exponent - fraction_digits;
    return e;
  }
  long p = written_exponent - 4 * fraction_digits;  // value = digits * 2^p
  for (; p > 0; --p) multiply_add(e.digits, 2, 0);
  for (; p < 0; ++p) {
    multiply_add(e.digits, 5, 0);
    --e.exponent;
  }
  return e;
}

void align(Exact& e, long exponent) {
  if (!e.digits.empty()) e.digits.append(static_cast<std::size_t>(e.exponent - exponent), '0');
  e.exponent = exponent;
}

int compare_magnitudes(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
}

// a + b or a - b (a >= b) on digit strings.
std::string add_magnitudes(const std::string& a, const std::string& b, bool subtract) {
  std::string out(std::max(a.size(), b.size()) + 1, '0');
  int carry = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    int da = i < a.size() ? a[a.size() - 1 - i] - '0' : 0;
    int db = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
    int v = subtract ? da - db - carry : da + db + carry;
    carry = subtract ? (v < 0) : v / 10;
    out[out.size() - 1 - i] = static_cast<char>('0' + (v + 10) % 10);
  }
  strip_leading_zeros(out);
  return out;
}

// a + b, both at the same exponent.
Exact sum(const Exact& a, const Exact& b) {
  Exact r;
  r.exponent = a.exponent;
  if (a.negative == b.negative) {
    r.digits = add_magnitudes(a.digits, b.digits, false);
    r.negative = a.negative;
  } else if (compare_magnitudes(a.digits, b.digits) >= 0) {
    r.digits = add_magnitudes(a.digits, b.digits, true);
    r.negative = a.negative;
  } else {
    r.digits = add_magnitudes(b.digits, a.digits, true);
    r.negative = b.negative;
  }
  if (r.digits.empty()) r.negative = false;
  return r;
}

// Sign of a - b, both at the same exponent.
int compare(const Exact& a, const Exact& b) {
  Exact minus_b = b;
  minus_b.negative = !b.negative && !b.digits.empty();
  Exact d = sum(a, minus_b);
  return d.digits.empty() ? 0 : d.negative ? -1 : 1;
}

float nearest_binary32(const Exact& e) {
  std::string text = (e.negative ? "-" : "") + (e.digits.empty() ? std::string("0") : e.digits) + "e" +
                     std::to_string(e.exponent);
  return std::strtof(text.c_str(), nullptr);
}

std::vector<float> range_values(std::string_view whole, std::string_view a_text, std::string_view b_text,
                                std::string_view step_text) {
  const std::string_view parts[] = {a_text, b_text, step_text};
  const char* names[] = {"range start", "range end", "range step"};
  float rounded[3];
  for (int i = 0; i < 3; ++i) {
    if (parts[i].size() > kMaxPartLength)
      throw BadInput(std::string(names[i]) + " is longer than 100 characters: " + quoted(parts[i]));
    rounded[i] = parse_binary32(parts[i], names[i]);
  }
  if (!std::isfinite(rounded[0]) || !std::isfinite(rounded[1]) || !std::isfinite(rounded[2]) ||
      !(rounded[2] > 0.0f))
    throw BadInput("a range needs finite A and B and a finite STEP > 0: " + quoted(whole));
  Exact a = exact_value(a_text), b = exact_value(b_text), step = exact_value(step_text);
  // One digit more than the finest of the three, so that STEP/2 is exact.
  const long exponent = std::min({a.exponent, b.exponent, step.exponent}) - 1;
  for (Exact* e : {&a, &b, &step}) align(*e, exponent);
  if (compare(b, a) < 0) throw BadInput("range end is below its start: " + quoted(whole));
  Exact half_step = step;
  multiply_add(half_step.digits, 5, 0);
  half_step.digits.pop_back();
  const Exact limit = sum(b, half_step);

  std::vector<float> xs;
  for (Exact x = a; compare(x, limit) < 0; x = sum(x, step)) {
    if (static_cast<long>(xs.size()) == kMaxRangeValues)
      throw BadInput("range has more than 1000000 values: " + quoted(whole));
    float v = nearest_binary32(x);
    if (std::isinf(v)) throw BadInput("range goes beyond the largest binary32 value: " + quoted(whole));
    if (!xs.empty() && v == xs.back())
      throw BadInput("range step does not move x (x_" + std::to_string(xs.size() - 1) + " and x_" +
                     std::to_string(xs.size()) + " are the same binary32 value): " + quoted(whole));
    xs.push_back(v);
  }
  return xs;
}

}  // namespace

std::vector<float> argument_values(std::string_view s) {
  std::size_t c1 = s.find(':');
  if (c1 == std::string_view::npos) return {parse_binary32(s, "x")};
  std::size_t c2 = s.find(':', c1 + 1);
  if (c2 == std::string_view::npos || s.find(':', c2 + 1) != std::string_view::npos)
    throw BadInput("a range is A:B:STEP: " + quoted(s));
  return range_values(s, s.substr(0, c1), s.substr(c1 + 1, c2 - c1 - 1), s.substr(c2 + 1));
}

}  // namespace besself_cli
