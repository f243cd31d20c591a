// SPDX-License-Identifier: MIT
// Reader of the committed table of correctly rounded values
// (tests/data/cr_table.txt): lines "fn n x_bits mode expected_bits", '#'
// comments.  Plain C++ only: it is built for PowerPC too.
#pragma once

#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct table_entry {
  char fn;  // 'j' or 'y'
  int n;
  std::uint32_t x;
  char mode;  // N U D Z
  std::uint32_t expected;
};

inline int fenv_mode(char m) {
  switch (m) {
    case 'U': return FE_UPWARD;
    case 'D': return FE_DOWNWARD;
    case 'Z': return FE_TOWARDZERO;
    default: return FE_TONEAREST;
  }
}

// Returns false (with a message in *error) if the file cannot be read or a
// line does not parse.
inline bool read_table(const std::string& path, std::vector<table_entry>& out, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (!f) {
    *error = "cannot open " + path;
    return false;
  }
  char line[256];
  long lineno = 0;
  while (std::fgets(line, sizeof line, f)) {
    ++lineno;
    if (line[0] == '#' || line[0] == '\n') continue;
    table_entry e;
    char fn, mode;
    unsigned x, y;
    if (std::sscanf(line, " %c %d %x %c %x", &fn, &e.n, &x, &mode, &y) != 5 || (fn != 'j' && fn != 'y') ||
        (mode != 'N' && mode != 'U' && mode != 'D' && mode != 'Z')) {
      *error = path + ":" + std::to_string(lineno) + ": cannot parse: " + line;
      std::fclose(f);
      return false;
    }
    e.fn = fn;
    e.x = x;
    e.mode = mode;
    e.expected = y;
    out.push_back(e);
  }
  std::fclose(f);
  return true;
}

inline bool is_nan_bits(std::uint32_t b) { return (b & 0x7fffffffu) > 0x7f800000u; }

// Bit-for-bit equality, except that any NaN matches a NaN.
inline bool same_result(std::uint32_t got, std::uint32_t expected) {
  return is_nan_bits(expected) ? is_nan_bits(got) : got == expected;
}
