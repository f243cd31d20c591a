// SPDX-License-Identifier: MIT
// What the program prints for each evaluated value: text lines or CSV rows.
#ifndef BESSELF_CLI_OUTPUT_H
#define BESSELF_CLI_OUTPUT_H

#include <stdexcept>
#include <string>

namespace besself_cli {

enum class Format { text, hex, csv };

// One call and what it returned and signalled.
struct Outcome {
  char function;  // 'j' or 'y'
  int n;
  float x;
  int rounding;  // FE_TONEAREST, FE_UPWARD, FE_DOWNWARD or FE_TOWARDZERO
  float result;
  int error;  // errno after the call
  int flags;  // the exception flags the call raised
};

// The four rounding modes, in the order --rounding all prints them.
struct RoundingName {
  int mode;
  const char* name;
};
extern const RoundingName kRoundings[4];

// Standard output could not be written; what() says why.
struct WriteError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Printers; each throws WriteError when the output fails.
void print_text(const std::string& text);  // as it is
void print_header(Format format);  // the CSV header line, nothing for text
// Text: jnf(N, X) = R[  rounding=M][ errno=E][ flags=F], with `rounding`
// shown when asked for, errno when set, the flags other than inexact.
// CSV: every column, inexact among the flags.
void print_outcome(const Outcome& o, Format format, bool show_rounding);
void finish_output();  // flushes standard output

}  // namespace besself_cli

#endif
