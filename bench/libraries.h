// SPDX-License-Identifier: MIT
// The libraries measured: ours (the exported wrappers and the kernels alone)
// and the peers a user would pick instead.  Each is a pair of plain functions
// float(int n, float x) for J_n(x) and Y_n(x), so that the benchmark calls
// every library the same way (a direct call into another translation unit
// or into the shared library).
#pragma once

#include <span>
#include <string_view>

namespace besself::bench {

// Boost.Math 1.74, cyl_bessel_j / cyl_neumann at float, with a policy that
// turns every error into errno instead of an exception (domain, pole,
// overflow, evaluation and rounding errors: errno_on_error; underflow and
// denormals keep Boost's default, ignore_error).  promote_float<true>
// (Boost's default) evaluates in double; promote_float<false> in float.
float boost_j_promote(int n, float x);
float boost_y_promote(int n, float x);
float boost_j_float(int n, float x);
float boost_y_float(int n, float x);

// GSL 2.7, gsl_sf_bessel_Jn / gsl_sf_bessel_Yn in double, rounded to float,
// with gsl_set_error_handler_off() (call gsl_quiet() once before use).
float gsl_j(int n, float x);
float gsl_y(int n, float x);
void gsl_quiet();

// libstdc++ (GCC 12), std::cyl_bessel_jf / std::cyl_neumannf.  They take a
// non-negative order and argument, so the symmetries J_{-n} = (-1)^n J_n,
// Y_{-n} = (-1)^n Y_n and J_n(-x) = (-1)^n J_n(x) (DLMF 10.4.1, 10.11.1)
// map the rest; a std::domain_error (or any exception) becomes NaN.
float std_j(int n, float x);
float std_y(int n, float x);

struct library {
  std::string_view id;    // short name, used in benchmark names
  std::string_view name;  // for the reports
  float (*j)(int, float);
  float (*y)(int, float);
  bool ours;
  // Cost grows linearly with the order (measured: Boost, about 3 ms per
  // call at n = 10^6): benchmarks at large orders run one pass only.
  bool linear_in_order;
};

// Every library, ours first: the wrappers, then the kernels alone.
std::span<const library> libraries();

}  // namespace besself::bench
