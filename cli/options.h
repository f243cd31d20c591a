// SPDX-License-Identifier: MIT
// The command line: options, the function and its operands, and --help.
#ifndef BESSELF_CLI_OPTIONS_H
#define BESSELF_CLI_OPTIONS_H

#include <cstdio>
#include <string>
#include <vector>

#include "output.h"

namespace besself_cli {

struct Options {
  enum class Action { evaluate, help, version, usage } action = Action::evaluate;
  char function = 'j';          // 'j' or 'y'
  bool from_stdin = false;      // the operands are "-": N X lines on standard input
  std::string order, argument;  // as written, when not from standard input
  int mode;                     // the value for _mervo_version
  std::vector<int> roundings;   // the rounding modes to evaluate in
  bool show_rounding = false;   // --rounding given: each line names its mode
  Format format = Format::text;
};

// Throws BadInput for an unknown option or function or a bad option value.
// An argument that starts with "--" is an option, as is -h; "-" and
// negative numbers (-1, -.5, -inf, -Infinity, -nan(...)) are operands; "--"
// ends the options.
Options parse_options(int argc, char** argv);

void print_usage(std::FILE* out);  // the short form, for a wrong operand count
void print_help();                 // --help, on standard output

}  // namespace besself_cli

#endif
