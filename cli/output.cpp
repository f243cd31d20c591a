// SPDX-License-Identifier: MIT
#include "output.h"

#include <cerrno>
#include <cfenv>
#include <cstdio>
#include <cstring>
#include <string>

namespace besself_cli {

// Formats each Outcome as one text line or CSV row and sends it to standard output through
// print_text, which turns a failed write into WriteError. Output is buffered, so a failure may
// first show when finish_output flushes; call it after the last print. The table here supplies the
// rounding names for output as well as for option parsing, and its order is the order of
// --rounding all.
const RoundingName kRoundings[4] = {
    {FE_TONEAREST, "nearest"}, {FE_UPWARD, "up"}, {FE_DOWNWARD, "down"}, {FE_TOWARDZERO, "zero"}};

namespace {

[[noreturn]] void throw_write_error(int error) {
  throw WriteError(std::string("cannot write output: ") + std::strerror(error));
}

// Appends `item` to a list, after `separator` unless the list is empty.
void append(std::string& list, const char* separator, const std::string& item) {
  if (!list.empty()) list += separator;
  list += item;
}

std::string number(float v, bool hex) {
  char buf[48];
  // Nine significant digits tell any two binary32 values apart, and %a is exact; widening to
  // double changes nothing. The longest results, such as -0x1.fffffep+127, fit the buffer easily.
  std::snprintf(buf, sizeof buf, hex ? "%a" : "%.9g", static_cast<double>(v));
  return buf;
}

const char* rounding_name(int mode) {
  for (const auto& r : kRoundings)
    if (r.mode == mode) return r.name;
  return "?";
}

std::string errno_name(int error) {
  if (error == 0) return "";
  if (error == EDOM) return "EDOM";
  if (error == ERANGE) return "ERANGE";
  // Other codes appear as their decimal number.
  return std::to_string(error);
}

std::string flag_names(int flags, bool with_inexact) {
  const struct {
    int flag;
    const char* name;
  } names[] = {{FE_INVALID, "invalid"},     {FE_DIVBYZERO, "divbyzero"}, {FE_OVERFLOW, "overflow"},
               {FE_UNDERFLOW, "underflow"}, {FE_INEXACT, "inexact"}};
  std::string out;
  // Names follow table order, not bit order: overflow with inexact gives "overflow,inexact", or
  // just "overflow" when inexact is left out.
  for (const auto& n : names)
    if ((flags & n.flag) != 0 && (n.flag != FE_INEXACT || with_inexact)) append(out, ",", n.name);
  return out;
}

// A CSV field (RFC 4180): quoted when it holds a comma, a quote or a line
// break, quotes doubled.
std::string csv_field(const std::string& s) {
  // A flag list with several names holds commas and so gets quoted; a"b would become "a""b".
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

const char* function_name(char f) { return f == 'j' ? "jnf" : "ynf"; }

}  // namespace

void print_text(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) == EOF) throw_write_error(errno);
}

void print_header(Format format) {
  if (format == Format::csv) print_text("function,n,x,x_hex,rounding,result,result_hex,errno,flags\n");
}

void print_outcome(const Outcome& o, Format format, bool show_rounding) {
  std::string line;
  if (format == Format::csv) {
    // The fields must keep the column order of the header line in print_header.
    const std::string fields[] = {function_name(o.function), std::to_string(o.n), number(o.x, false),
                                  number(o.x, true),         rounding_name(o.rounding),
                                  number(o.result, false),   number(o.result, true),
                                  errno_name(o.error),       flag_names(o.flags, true)};
    // append skips the separator while the line is empty. The function name comes first and is
    // never empty, so later empty fields keep their commas: no errno and no flags end the row in
    // ",,".
    for (const auto& f : fields) append(line, ",", csv_field(f));
  } else {
    const bool hex = format == Format::hex;
    line = std::string(function_name(o.function)) + "(" + std::to_string(o.n) + ", " + number(o.x, hex) +
           ") = " + number(o.result, hex);
    std::string signals;
    if (show_rounding) signals = std::string("rounding=") + rounding_name(o.rounding);
    if (o.error != 0) append(signals, " ", "errno=" + errno_name(o.error));
    const std::string flags = flag_names(o.flags, false);
    if (!flags.empty()) append(signals, " ", "flags=" + flags);
    // With nothing to report, the line ends at the result, without trailing spaces.
    if (!signals.empty()) line += "  " + signals;
  }
  print_text(line + "\n");
}

void finish_output() {
  // fflush reports data that cannot be written now; ferror also catches a failure left over from
  // an earlier write.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) throw_write_error(errno);
}

}  // namespace besself_cli
