// SPDX-License-Identifier: MIT
// besself: J_n(x) and Y_n(x) from the command line, as a test oracle: any
// order and binary32 argument, each error mode and rounding mode, with the
// errno and exception flags of every call.  See --help and besself(1).
#include <cerrno>
#include <cfenv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "besself.h"
#include "besself_mode.h"
#include "numbers.h"
#include "options.h"
#include "output.h"
#include "range.h"

namespace {

using namespace besself_cli;

constexpr int kWriteFailed = 1;
constexpr int kBadInput = 2;

// Standard input could not be read.
struct ReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One call with the rounding mode in force for the call only: parsing and
// printing always run in round to nearest.
Outcome evaluate(char function, int n, float x, int rounding) {
  errno = 0;
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetround(rounding);
  const float r = function == 'j' ? jnf(n, x) : ynf(n, x);
  const int flags = std::fetestexcept(FE_ALL_EXCEPT);
  const int error = errno;
  std::fesetround(FE_TONEAREST);
  return {function, n, x, rounding, r, error, flags};
}

void evaluate_and_print(const Options& o, int n, float x) {
  for (int rounding : o.roundings) print_outcome(evaluate(o.function, n, x, rounding), o.format, o.show_rounding);
}

std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  const char* space = " \t\r";
  for (std::size_t i = line.find_first_not_of(space); i != std::string_view::npos;
       i = line.find_first_not_of(space, i)) {
    std::size_t end = std::min(line.find_first_of(space, i), line.size());
    out.push_back(line.substr(i, end - i));
    i = end;
  }
  return out;
}

// getline's buffer.
struct LineBuffer {
  char* data = nullptr;
  std::size_t capacity = 0;
  LineBuffer() = default;
  LineBuffer(const LineBuffer&) = delete;
  LineBuffer& operator=(const LineBuffer&) = delete;
  ~LineBuffer() { std::free(data); }
};

// N X lines from standard input, each evaluated as it is read.
void evaluate_lines(const Options& o) {
  LineBuffer buffer;
  long number = 0;
  for (;;) {
    errno = 0;
    const ssize_t length = getline(&buffer.data, &buffer.capacity, stdin);
    if (length < 0) break;
    ++number;
    std::string_view line(buffer.data, static_cast<std::size_t>(length));
    if (line.ends_with('\n')) line.remove_suffix(1);
    const auto f = fields(line);
    if (f.empty() || f[0].starts_with("#")) continue;
    try {
      if (f.size() != 2) throw BadInput("expected N X, got " + quoted(line));
      const int n = parse_order(f[0]);
      evaluate_and_print(o, n, parse_binary32(f[1], "x"));
    } catch (const BadInput& e) {
      throw BadInput("standard input, line " + std::to_string(number) + ": " + e.what());
    }
  }
  if (std::ferror(stdin)) throw ReadError(std::string("cannot read standard input: ") + std::strerror(errno));
}

int run(int argc, char** argv) {
  const Options o = parse_options(argc, argv);
  switch (o.action) {
    case Options::Action::help:
      print_help();
      break;
    case Options::Action::version:
      print_text("besself " BESSELF_VERSION_STRING "\n");
      break;
    case Options::Action::usage:
      print_usage(stderr);
      return kBadInput;
    case Options::Action::evaluate: {
      _mervo_version = o.mode;
      if (o.from_stdin) {
        print_header(o.format);
        evaluate_lines(o);
      } else {
        const int n = parse_order(o.order);
        const std::vector<float> xs = argument_values(o.argument);
        print_header(o.format);
        for (float x : xs) evaluate_and_print(o, n, x);
      }
      break;
    }
  }
  finish_output();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const BadInput& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "besself: %s\n", e.what());
    return kBadInput;
  } catch (const std::runtime_error& e) {  // WriteError, ReadError
    std::fprintf(stderr, "besself: %s\n", e.what());
    return kWriteFailed;
  }
}
