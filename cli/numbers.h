// SPDX-License-Identifier: MIT
// Parsing of the program's numbers: orders, binary32 arguments, and the
// quoting of user text in messages.
#ifndef BESSELF_CLI_NUMBERS_H
#define BESSELF_CLI_NUMBERS_H

#include <stdexcept>
#include <string>
#include <string_view>

namespace besself_cli {

// Bad input; what() is a one-line message.  The program prints it and exits
// with status 2.
struct BadInput : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// s between single quotes, safe to print on one line: control characters,
// DEL, bytes above 0x7f, the quote and the backslash become escapes (\n, \t,
// \r, \\, \', \xHH); text longer than 64 bytes is cut, with its length noted.
std::string quoted(std::string_view s);

// Whether an argument that starts with '-' is a negative number (-1, -.5,
// -inf, -Infinity, -nan(...)) rather than an option.
bool looks_like_number(std::string_view s);

// An order: a decimal integer from -2147483648 to 2147483647.
int parse_order(std::string_view s);

// A binary32 argument, decimal or hexadecimal, rounded to nearest.  Refused
// unless the whole text is a number whose rounded value is finite and, for a
// non-zero number, non-zero; infinities and NaNs are accepted when spelled
// (inf, infinity, nan, nan(chars), any case, either sign).  `what` names the
// argument in messages ("x", "range start", ...).
float parse_binary32(std::string_view s, const char* what);

}  // namespace besself_cli

#endif
