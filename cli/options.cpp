// SPDX-License-Identifier: MIT
#include "options.h"

#include <cfenv>
#include <optional>
#include <string_view>

#include "besself_mode.h"
#include "numbers.h"

namespace besself_cli {
namespace {

// Reads argv once, left to right, into an Options value, gathering operands apart from options and
// checking their count and the function name only after the loop. Mode and rounding names are
// looked up in tables, and an unknown one throws BadInput. The order and argument stay as text,
// while help, version and a wrong operand count are reported through the action field for the
// caller to act on. The usage and help texts repeat the parser's names and defaults, so they
// change together.
const struct {
  const char* name;
  int value;
} kModes[] = {{"ieee", MERVO_IEEE}, {"svid", MERVO_SVID}, {"xopen", MERVO_XOPEN}, {"posix", MERVO_POSIX},
              {"isoc", MERVO_ISOC}};

const char kUsage[] =
    "usage: besself [--mode MODE] [--rounding ROUNDING] [--hex | --csv] (j|y) N X\n"
    "       besself [OPTIONS] (j|y) -          N X lines from standard input\n"
    "       besself --help | --version\n";

// Printed directly after kUsage, hence the leading empty line. The limit of 1000000 values repeats
// kMaxRangeValues, and the default mode and rounding repeat what parse_options sets first.
const char kHelp[] =
    "\n"
    "Evaluates J_N(X) (j, the function jnf) or Y_N(X) (y, ynf) in binary32.\n"
    "\n"
    "  N    an integer order from -2147483648 to 2147483647\n"
    "  X    a number, decimal or hexadecimal (0x1.8p+1), rounded to the nearest\n"
    "       binary32 value; inf, infinity, nan and nan(CHARS) in any case, with\n"
    "       either sign.  A number that rounds to infinity, or a non-zero number\n"
    "       that rounds to zero, is refused.\n"
    "  X    or a range A:B:STEP, STEP > 0: x_k is the binary32 value nearest to\n"
    "       A + k*STEP, computed exactly from the numbers as written, for\n"
    "       k = 0, 1, ... while A + k*STEP < B + STEP/2: the end point B is\n"
    "       included when the steps reach it within half a step (the last x\n"
    "       may exceed B by less than STEP/2).  A step that leaves x unchanged\n"
    "       is refused; at most 1000000 values.\n"
    "  -    in place of N X: read lines \"N X\" (X a number) from standard input;\n"
    "       blank lines and lines starting with # are skipped.\n"
    "\n"
    "Options:\n"
    "  --mode ieee|svid|xopen|posix|isoc\n"
    "                 the error-handling mode, _mervo_version (default posix)\n"
    "  --rounding nearest|up|down|zero|all\n"
    "                 the rounding mode in force during the call (default\n"
    "                 nearest); all evaluates in each of the four\n"
    "  --hex          print x and the result as hexadecimal floats\n"
    "  --csv          print CSV (see Output)\n"
    "  --version      print the version and exit\n"
    "  -h, --help     print this help and exit\n"
    "  --             end of options\n"
    "\n"
    "Output: one line per value and rounding mode,\n"
    "  jnf(N, X) = RESULT  rounding=MODE errno=EDOM|ERANGE flags=FLAGS\n"
    "with X and RESULT to 9 significant digits (exact in hexadecimal with\n"
    "--hex); after two spaces, only the fields that apply: rounding= when\n"
    "--rounding is given, errno= when the call set errno, flags= the\n"
    "exception flags the call raised other than inexact (invalid, divbyzero,\n"
    "overflow, underflow).  With --csv: the header line\n"
    "  function,n,x,x_hex,rounding,result,result_hex,errno,flags\n"
    "then one row per value; errno and flags are empty when none, flags include\n"
    "inexact and are quoted when there are several.\n"
    "\n"
    "Exit status:\n"
    "  0  every value was evaluated and printed\n"
    "  1  the output could not be written, or standard input could not be read\n"
    "  2  bad command line or bad input line: a one-line message on standard\n"
    "     error (for standard input, naming the line; lines before it have been\n"
    "     evaluated)\n";

// --name VALUE or --name=VALUE; nullopt when `arg` is not this option.
std::optional<std::string_view> option_value(std::string_view arg, std::string_view name, int argc, char** argv,
                                             int& i) {
  // The separate form takes the next argument whatever it looks like, even one starting with '-'.
  // Advancing the caller's loop index through the reference keeps the value from being read again
  // as an operand.
  if (arg == name) {
    if (i + 1 >= argc) throw BadInput(std::string(name) + " needs a value");
    return std::string_view(argv[++i]);
  }
  // The size test keeps arg[name.size()] inside the view. "--mode=ieee" yields "ieee" and
  // "--mode=" an empty value, which the parsers then refuse; "--modes" does not match and ends as
  // an unknown option.
  if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=')
    return arg.substr(name.size() + 1);
  return std::nullopt;
}

int parse_mode(std::string_view s) {
  for (const auto& m : kModes)
    if (s == m.name) return m.value;
  // The names in the message are written by hand, so a new row in kModes needs adding here and in
  // kHelp.
  throw BadInput("unknown mode " + quoted(s) + " (ieee, svid, xopen, posix, isoc)");
}

std::vector<int> parse_rounding(std::string_view s) {
  // Table order becomes evaluation order: nearest, up, down, zero. A single name gives a vector of
  // one.
  if (s == "all") return {kRoundings[0].mode, kRoundings[1].mode, kRoundings[2].mode, kRoundings[3].mode};
  for (const auto& r : kRoundings)
    if (s == r.name) return {r.mode};
  throw BadInput("unknown rounding " + quoted(s) + " (nearest, up, down, zero, all)");
}

}  // namespace

Options parse_options(int argc, char** argv) {
  Options o;
  // Options gives mode no initializer and leaves roundings empty, so both defaults must be set
  // before any return.
  o.mode = MERVO_POSIX;
  o.roundings = {FE_TONEAREST};
  std::vector<std::string_view> operands;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Operands are recognised before options, so "-1" and "-" never reach the unknown-option
    // branch. Once "--" has been seen, everything is an operand, including a second "--".
    if (options_done || a == "-" || !a.starts_with("-") || looks_like_number(a)) {
      operands.push_back(a);
    } else if (a == "--") {
      options_done = true;
    } else if (a == "--help" || a == "-h") {
      // Returns at once: arguments after --help are not looked at, but a bad option before it has
      // already thrown.
      o.action = Options::Action::help;
      return o;
    } else if (a == "--version") {
      o.action = Options::Action::version;
      return o;
    } else if (a == "--hex") {
      // CSV wins in either order: --hex leaves it alone, and --csv overwrites hex. CSV rows carry
      // both notations anyway.
      if (o.format != Format::csv) o.format = Format::hex;
    } else if (a == "--csv") {
      o.format = Format::csv;
    } else if (auto m = option_value(a, "--mode", argc, argv, i)) {
      // A repeated option replaces the earlier value, so the last one counts.
      o.mode = parse_mode(*m);
    } else if (auto r = option_value(a, "--rounding", argc, argv, i)) {
      o.roundings = parse_rounding(*r);
      o.show_rounding = true;
    } else {
      throw BadInput("unknown option " + quoted(a));
    }
  }
  // Only "j -" or "y -" selects standard input; in "j 0 -" there are three operands and "-" is
  // kept as the text of the argument.
  const bool batch = operands.size() == 2 && operands[1] == "-";
  // The count is tested before the function name, so "q 1" asks for the usage text while "q 1 2"
  // throws BadInput.
  if (operands.size() != 3 && !batch) {
    o.action = Options::Action::usage;
    return o;
  }
  if (operands[0] != "j" && operands[0] != "y")
    throw BadInput("unknown function " + quoted(operands[0]) + " (j or y)");
  // The comparison above accepts only one-letter names, so the first character is the whole name.
  o.function = operands[0][0];
  o.from_stdin = batch;
  if (!batch) {
    o.order = operands[1];
    o.argument = operands[2];
  }
  return o;
}

void print_usage(std::FILE* out) { std::fputs(kUsage, out); }

void print_help() { print_text(std::string(kUsage) + kHelp); }

}  // namespace besself_cli
