// SPDX-License-Identifier: MIT
// Accuracy of besself and of its peers on the benchmark regions' inputs
// (bench/regions.h), against the MPFR/Arb oracle (tools/oracle).
//
// For every input the oracle gives J_n(x) or Y_n(x) correctly rounded to 64
// bits; each library's binary32 result (round-to-nearest) is measured in
// ulps of the exact value, ulp(v) = 2^(max(e - 24, -149)) for
// 2^(e-1) <= |v| < 2^e, and compared with the correctly rounded binary32
// value.  besself is also run in the three directed rounding modes and
// compared bit for bit with the oracle's value in that mode.  Then a plot:
// the error against x for one order, every library on one picture, rendered
// to PNG by gnuplot.
//
//   besself_compare [--threads N] [--regions small,zeros,...] [--docs DIR]
//                   [--plot-order N] [--plot-max X] [--plot-points K]
//                   [--every REGION=K]      (keep every K-th input)
//
// Writes DIR/accuracy.md, DIR/accuracy.json (the table's numbers, for
// bench/summarize.py), DIR/accuracy_jnf.png, DIR/accuracy_ynf.png (and the
// plot's data files in the current directory).  What follows the marker
// line kHandWrittenMarker in the old accuracy.md is kept at the end.
#include <mpfr.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cfenv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "besself.h"
#include "libraries.h"
#include "oracle.h"
#include "regions.h"

namespace {

constexpr const char* kHandWrittenMarker = "<!-- Written by hand from here on; besself_compare keeps it. -->";

using besself::bench::input;
using besself::bench::library;
using besself::bench::region;
// The oracle's helpers (round_to_binary32, ulp_distance), wherever they live.
using namespace besself::oracle;

constexpr int kModes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
constexpr const char* kModeNames[] = {"to nearest", "upward", "downward", "toward zero"};
constexpr long kExactBits = 64;

struct options {
  unsigned threads = 2;
  std::vector<region> regions{std::begin(besself::bench::all_regions), std::end(besself::bench::all_regions)};
  std::map<region, std::size_t> every;
  std::string docs = "docs";
  int plot_order = 3;
  double plot_max = 100;
  int plot_points = 2000;
};

// The reference for one input: the value to 64 bits and the correctly
// rounded binary32 value in each rounding mode.
struct reference {
  bool ok = false;
  float rounded[4] = {};
  mpfr_t v;
};

// The binary32 value of the 64-bit approximation v in mode m, when that is
// the correct rounding of the exact value: v must not be a binary32 value
// (then the exact value's side of it is unknown) nor, to nearest, a midpoint
// between two of them.  Otherwise the oracle decides.
float correctly_rounded(char fn, int n, float x, const mpfr_t v, int mi) {
  const long e = mpfr_get_exp(v);  // 2^(e-1) <= |v| < 2^e
  // Subnormal, overflowing or underflowing results (fewer than 24 bits, or
  // outside the range): the oracle rounds them itself.
  if (e >= -125 && e <= 128) {
    mpfr_t t;
    mpfr_init2(t, 25);
    const bool at_25 = mpfr_set(t, v, MPFR_RNDN) == 0;
    mpfr_set_prec(t, 24);
    const bool at_24 = mpfr_set(t, v, MPFR_RNDN) == 0;
    mpfr_clear(t);
    if (!(mi == 0 ? (at_25 && !at_24) : at_24)) return round_to_binary32(v, 0, kModes[mi]);
  }
  return fn == 'j' ? oracle_jnf(n, x, kModes[mi]) : oracle_ynf(n, x, kModes[mi]);
}

// Beyond this x, mpfr_jn / mpfr_yn can take minutes or try to allocate
// hundreds of GB for some small orders (measured: MPFR 4.2.0, x around 2^38
// and above), while Arb's asymptotic expansions answer in microseconds.
// Only where the oracle would use MPFR: large orders keep its own method.
constexpr float kArbFromX = 0x1p20f;

// The reference from Arb's balls alone: refined until both ends agree to 64
// bits and round to the same binary32 value in every mode (rounding is
// monotonic, so the exact value rounds there too).
bool reference_from_balls(char fn, const input& in, const mpfr_t xm, reference& ref) {
  for (long prec = 96; prec <= (1L << 14); prec *= 2) {
    mpfr_t lo, hi, a, b;
    mpfr_inits2(prec + 16, lo, hi, nullptr);
    mpfr_inits2(kExactBits, a, b, nullptr);
    enclose(fn, in.n, xm, prec, lo, hi, method::arb);
    bool done = !mpfr_nan_p(lo) && !mpfr_nan_p(hi);
    if (done) {
      mpfr_set(a, lo, MPFR_RNDN);
      mpfr_set(b, hi, MPFR_RNDN);
      done = mpfr_equal_p(a, b) != 0;
      for (int mi = 0; done && mi < 4; ++mi) {
        const float fl = round_to_binary32(lo, 0, kModes[mi]), fh = round_to_binary32(hi, 0, kModes[mi]);
        done = std::bit_cast<std::uint32_t>(fl) == std::bit_cast<std::uint32_t>(fh);
        ref.rounded[mi] = fl;
      }
      if (done) mpfr_set(ref.v, a, MPFR_RNDN);
    }
    mpfr_clears(lo, hi, a, b, nullptr);
    if (done) return true;
  }
  return false;
}

void compute_reference(char fn, const input& in, reference& ref) {
  mpfr_init2(ref.v, kExactBits);
  mpfr_t xm;
  mpfr_init2(xm, 24);
  mpfr_set_flt(xm, in.x, MPFR_RNDN);
  try {
    if (std::fabs(in.x) >= kArbFromX && choose_method(fn, in.n, in.x) == method::mpfr) {
      if (!reference_from_balls(fn, in, xm, ref)) throw oracle_failure("Arb's ball did not shrink enough");
      ref.ok = true;
      mpfr_clear(xm);
      return;
    }
    oracle_bessel(fn, in.n, xm, ref.v);
    if (mpfr_nan_p(ref.v) || mpfr_zero_p(ref.v)) throw oracle_failure("no value");
    for (int mi = 0; mi < 4; ++mi) ref.rounded[mi] = correctly_rounded(fn, in.n, in.x, ref.v, mi);
    ref.ok = true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "\noracle failed for %c_%d(%a): %s\n", fn, in.n, static_cast<double>(in.x), e.what());
  }
  mpfr_clear(xm);
}

// |y - v| in ulps of v; 0 when y is the correctly rounded infinity; +inf
// for a wrong infinity; NaN for NaN.
double ulp_error(float y, const reference& ref) {
  if (std::isnan(y)) return std::numeric_limits<double>::quiet_NaN();
  if (std::isinf(y))
    return std::bit_cast<std::uint32_t>(y) == std::bit_cast<std::uint32_t>(ref.rounded[0])
               ? 0.0
               : std::numeric_limits<double>::infinity();
  mpfr_t d;
  mpfr_init2(d, kExactBits + 160);
  mpfr_set_flt(d, y, MPFR_RNDN);
  mpfr_sub(d, d, ref.v, MPFR_RNDN);  // exact at this precision
  const long e = std::max<long>(mpfr_get_exp(ref.v) - 24, -149);
  mpfr_mul_2si(d, d, -e, MPFR_RNDN);
  const double err = std::fabs(mpfr_get_d(d, MPFR_RNDN));
  mpfr_clear(d);
  return err;
}

struct stats {
  std::size_t points = 0, correct = 0, failures = 0;
  double max_err = 0, sum_err = 0;
  std::size_t finite = 0;
  void add(double err, bool cr) {
    ++points;
    if (cr) ++correct;
    if (!std::isfinite(err)) {
      ++failures;
      return;
    }
    max_err = std::max(max_err, err);
    sum_err += err;
    ++finite;
  }
};

// besself in a directed mode: misrounded count and largest ulp distance.
struct mode_stats {
  std::size_t points = 0, wrong = 0;
  std::int64_t max_dist = 0;
};

float call_in_mode(float (*f)(int, float), int n, float x, int mode) {
  const int saved = std::fegetround();
  std::fesetround(mode);
  const float y = f(n, x);
  std::fesetround(saved);
  return y;
}

// Runs body(i) for i in [0, count) on the threads, with a progress line.
template <class F>
void parallel(std::size_t count, unsigned threads, const std::string& what, F body) {
  std::atomic<std::size_t> next{0}, done{0};
  std::vector<std::thread> pool;
  const auto start = std::chrono::steady_clock::now();
  for (unsigned t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      for (std::size_t i; (i = next++) < count;) {
        body(i);
        ++done;
      }
    });
  while (done < count) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "\r%-14s %zu/%zu  %.0f s ", what.c_str(), done.load(), count, s);
  }
  for (auto& th : pool) th.join();
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr, "\r%-14s %zu/%zu  %.1f s\n", what.c_str(), count, count, s);
}

std::vector<reference> references(char fn, const std::vector<input>& in, unsigned threads, const std::string& what) {
  std::vector<reference> refs(in.size());
  parallel(in.size(), threads, what, [&](std::size_t i) { compute_reference(fn, in[i], refs[i]); });
  return refs;
}

void free_references(std::vector<reference>& refs) {
  for (auto& r : refs) mpfr_clear(r.v);
}

std::string fmt_err(const stats& s) {
  char b[64];
  if (s.finite == 0) return "-";
  std::snprintf(b, sizeof b, s.max_err < 10 ? "%.3f" : "%.3g", s.max_err);
  return b;
}

std::string percent(std::size_t part, std::size_t whole) {
  char b[32];
  if (whole == 0) return "-";
  if (part == whole) return "100%";
  std::snprintf(b, sizeof b, "%.2f%%", 100.0 * static_cast<double>(part) / static_cast<double>(whole));
  return b;
}

struct region_result {
  region r = region::small;
  char fn = 'j';
  std::size_t inputs = 0, used = 0, oracle_failed = 0;
  std::vector<stats> per_library;
  mode_stats modes[4];
};

region_result measure(region r, char fn, const options& opt) {
  region_result res;
  res.r = r;
  res.fn = fn;
  std::vector<input> all = besself::bench::make_inputs(r, fn);
  res.inputs = all.size();
  std::vector<input> in;
  const auto k = opt.every.count(r) ? opt.every.at(r) : std::size_t{1};
  for (std::size_t i = 0; i < all.size(); i += k) in.push_back(all[i]);
  const std::string what = std::string(fn == 'j' ? "jnf/" : "ynf/") + std::string(besself::bench::region_name(r));
  std::vector<reference> refs = references(fn, in, opt.threads, what);
  const auto libs = besself::bench::libraries();
  res.per_library.resize(libs.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (!refs[i].ok) {
      ++res.oracle_failed;
      continue;
    }
    ++res.used;
    for (std::size_t l = 0; l < libs.size(); ++l) {
      const float y = (fn == 'j' ? libs[l].j : libs[l].y)(in[i].n, in[i].x);
      const bool cr = std::bit_cast<std::uint32_t>(y) == std::bit_cast<std::uint32_t>(refs[i].rounded[0]);
      const double err = ulp_error(y, refs[i]);
      if (!std::isfinite(err) && res.per_library[l].failures < 2)
        std::fprintf(stderr, "failure, %s: %c_%d(%a) = %a, correctly rounded %a\n", std::string(libs[l].name).c_str(),
                     fn, in[i].n, static_cast<double>(in[i].x), static_cast<double>(y),
                     static_cast<double>(refs[i].rounded[0]));
      res.per_library[l].add(err, cr);
    }
    for (int mi = 0; mi < 4; ++mi) {
      const float y = call_in_mode(fn == 'j' ? jnf : ynf, in[i].n, in[i].x, kModes[mi]);
      mode_stats& m = res.modes[mi];
      ++m.points;
      if (std::bit_cast<std::uint32_t>(y) != std::bit_cast<std::uint32_t>(refs[i].rounded[mi])) {
        ++m.wrong;
        m.max_dist = std::max(m.max_dist, ulp_distance(y, refs[i].rounded[mi]));
        if (m.wrong <= 3)
          std::fprintf(stderr, "misrounded (%s): %c_%d(%a) = %a, correctly rounded %a\n", kModeNames[mi], fn,
                       in[i].n, static_cast<double>(in[i].x), static_cast<double>(y),
                       static_cast<double>(refs[i].rounded[mi]));
      }
    }
  }
  free_references(refs);
  return res;
}

// The plot for fn: error against x in (0, plot_max] at one order.
void plot(char fn, const options& opt) {
  std::vector<input> in;
  for (int i = 1; i <= opt.plot_points; ++i)
    in.push_back({opt.plot_order, static_cast<float>(opt.plot_max * i / opt.plot_points)});
  // And the binary32 neighbours of the order's zeros in range, where
  // cancellation shows.
  for (const auto& z : besself::bench::zeros_of(fn))
    if (z.n == opt.plot_order && z.above <= opt.plot_max) {
      in.push_back({z.n, z.below});
      in.push_back({z.n, z.above});
    }
  const std::string fname = fn == 'j' ? "jnf" : "ynf";
  std::vector<reference> refs = references(fn, in, opt.threads, fname + "/plot");
  const auto libs = besself::bench::libraries();
  // Errors below the floor (0 included) are drawn on it: log scale.
  const double floor = 1e-3;
  std::ostringstream gp;
  const std::string png = opt.docs + "/accuracy_" + fname + ".png";
  gp << "set terminal pngcairo noenhanced size 1200,750 font ',11'\n"
     << "set output '" << png << "'\n"
     << "set title '" << (fn == 'j' ? "J" : "Y") << "_" << opt.plot_order
     << "(x) in binary32: error against the MPFR/Arb oracle, round to nearest'\n"
     << "set xlabel 'x'\nset ylabel 'error (ulp of the exact value)'\n"
     << "set logscale y\nset yrange [" << floor / 1.5 << ":*]\nset xrange [0:" << opt.plot_max << "]\n"
     << "set key below horizontal\nset grid\n"
     << "set label 'errors below 1e-3 (and 0) drawn at 1e-3' at graph 0.01, graph 0.03 font ',9'\n"
     << "set arrow from graph 0, first 0.5 to graph 1, first 0.5 nohead dt 2 lc rgb 'gray40'\n"
     << "plot ";
  // Per library (same order as libraries()): colour and point type.  Ours
  // are drawn last, opaque, in black filled diamonds larger than the
  // peers' dots; the peers' colours are partly transparent (#AARRGGBB), so
  // a cloud of theirs does not hide ours, and Boost's default, which often
  // agrees with ours point for point, gets open circles around them.
  const char* colours[] = {"#00000000", "#00000000", "#401f77b4", "#6017becf", "#402ca02c", "#609467bd"};
  const int points[] = {13, 13, 6, 7, 7, 7};
  const double sizes[] = {0.6, 0.6, 1.0, 0.35, 0.35, 0.35};
  bool first = true;
  for (std::size_t l = libs.size(); l-- > 0;) {  // ours last, on top
    if (libs[l].id == "kernel") continue;         // same values as the wrapper
    const std::string data = "accuracy_" + fname + "_" + std::string(libs[l].id) + ".dat";
    std::ofstream out(data);
    for (std::size_t i = 0; i < in.size(); ++i) {
      if (!refs[i].ok) continue;
      const float y = (fn == 'j' ? libs[l].j : libs[l].y)(in[i].n, in[i].x);
      double err = ulp_error(y, refs[i]);
      if (std::isnan(err) || std::isinf(err)) err = 1e12;  // off the top: a failure
      out << static_cast<double>(in[i].x) << ' ' << std::max(err, floor) << '\n';
    }
    gp << (first ? "" : ", ") << "'" << data << "' using 1:2 with points pt " << points[l % 6] << " ps "
       << sizes[l % 6] << " lc rgb '" << colours[l % 6]
       << "' title '" << std::string(libs[l].name) << "'";
    first = false;
  }
  gp << "\n";
  free_references(refs);
  const std::string script = "accuracy_" + fname + ".gp";
  std::ofstream(script) << gp.str();
  const std::string cmd = "gnuplot " + script;
  if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "gnuplot failed: %s\n", cmd.c_str());
}

void report(const std::vector<region_result>& results, const options& opt) {
  const auto libs = besself::bench::libraries();
  std::ostringstream md;
  md << "<!-- SPDX-License-Identifier: MIT -->\n# Accuracy\n\n"
     << "Generated by `besself_compare` (tools/compare) on the benchmark regions' inputs (bench/regions.h). "
     << "The reference is the oracle of tools/oracle (MPFR, Arb, and for large orders the contour integrals "
     << "with Arb), correctly rounded to " << kExactBits
     << " bits; errors are in ulps of the exact value, "
     << "so a correctly rounded result errs by at most 0.5 ulp to nearest. "
     << "\"Correctly rounded\" compares the result bit for bit with the oracle's correctly rounded binary32 value. "
     << "\"Failures\" are NaN results, or infinities where the correctly rounded value is finite (or the wrong "
     << "infinity); they are left out of the max and mean columns. Peers run in round-to-nearest only. "
     << "Reproduce: `bench/run_reports.sh`, or `besself_compare --docs docs` in a build with "
     << "BESSELF_BENCH=ON.\n\n";
  for (char fn : {'j', 'y'}) {
    md << "## " << (fn == 'j' ? "jnf" : "ynf") << ", round to nearest\n\n"
       << "| region | points | library | max ulp | mean ulp | correctly rounded | failures |\n"
       << "|---|---|---|---|---|---|---|\n";
    for (const auto& res : results) {
      if (res.fn != fn) continue;
      std::string pts = std::to_string(res.used);
      if (res.used != res.inputs) pts += " of " + std::to_string(res.inputs);
      for (std::size_t l = 0; l < libs.size(); ++l) {
        if (libs[l].id == "kernel") continue;
        const stats& s = res.per_library[l];
        char mean[32];
        std::snprintf(mean, sizeof mean, "%.3g", s.finite ? s.sum_err / static_cast<double>(s.finite) : 0.0);
        md << "| " << (l == 0 ? std::string(besself::bench::region_name(res.r)) : "") << " | "
           << (l == 0 ? pts : "") << " | " << libs[l].name << " | " << fmt_err(s) << " | "
           << (s.finite ? mean : "-") << " | " << percent(s.correct, s.points) << " | " << s.failures << " |\n";
      }
    }
    md << "\n";
  }
  md << "## besself in every rounding mode\n\n"
     << "Misrounded results (bit for bit against the oracle in that mode) and, if any, the largest distance in "
     << "ulps.\n\n| function | region | points |";
  for (const char* m : kModeNames) md << ' ' << m << " |";
  md << "\n|---|---|---|---|---|---|---|\n";
  for (const auto& res : results) {
    md << "| " << (res.fn == 'j' ? "jnf" : "ynf") << " | " << besself::bench::region_name(res.r) << " | "
       << res.used << " |";
    for (const auto& m : res.modes) {
      md << ' ' << m.wrong;
      if (m.wrong) md << " (max " << m.max_dist << " ulp)";
      md << " |";
    }
    md << "\n";
  }
  md << "\nRegions:\n\n";
  for (region r : opt.regions) {
    md << "- `" << besself::bench::region_name(r) << "`: " << besself::bench::region_description(r);
    if (opt.every.count(r))
      md << " (every " << opt.every.at(r) << "th input only: the oracle takes milliseconds per value there)";
    md << "\n";
  }
  std::size_t failed = 0;
  for (const auto& res : results) failed += res.oracle_failed;
  if (failed) md << "\nThe oracle could not decide " << failed << " inputs; they are left out.\n";
  md << "\nHow each result is decided, how rare an undecided rounding is per region, and which error bounds "
        "are proven and which empirical: [correct-rounding.md](correct-rounding.md).\n";
  if (opt.plot_points > 0)
    md << "\n## Plots\n\nError against x for n = " << opt.plot_order << ", " << opt.plot_points
     << " points evenly spaced in (0, " << opt.plot_max
     << "] and the binary32 neighbours of the zeros there (bench/zeros.inc), round to nearest; besself in "
        "black diamonds, drawn last, on top of the peers; the dashed line is 0.5 ulp.\n\n"
     << "![jnf](accuracy_jnf.png)\n\n![ynf](accuracy_ynf.png)\n";
  // The hand-written part of the page (what is proven, what is checked)
  // follows a marker line; it is carried over unchanged.
  {
    std::ifstream old(opt.docs + "/accuracy.md");
    const std::string text((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
    const std::size_t at = text.find(kHandWrittenMarker);
    if (at != std::string::npos) md << '\n' << text.substr(at);
  }
  std::ofstream(opt.docs + "/accuracy.md") << md.str();
  // The same numbers for bench/summarize.py, which marks failing peers.
  std::ostringstream js;
  js << "{\n";
  bool first = true;
  for (const auto& res : results) {
    for (std::size_t l = 0; l < libs.size(); ++l) {
      const stats& s = res.per_library[l];
      js << (first ? "" : ",\n") << "  \"" << (res.fn == 'j' ? "jnf" : "ynf") << '/'
         << besself::bench::region_name(res.r) << '/' << libs[l].id << "\": {\"points\": " << s.points
         << ", \"correct\": " << s.correct << ", \"failures\": " << s.failures << ", \"max_ulp\": " << s.max_err
         << ", \"mean_ulp\": " << (s.finite ? s.sum_err / static_cast<double>(s.finite) : 0.0) << "}";
      first = false;
    }
  }
  js << "\n}\n";
  std::ofstream(opt.docs + "/accuracy.json") << js.str();
  std::fputs(md.str().c_str(), stdout);
}

region parse_region(const std::string& s) {
  for (region r : besself::bench::all_regions)
    if (besself::bench::region_name(r) == s) return r;
  std::fprintf(stderr, "unknown region %s\n", s.c_str());
  std::exit(2);
}

options parse(int argc, char** argv) {
  options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--threads") {
      o.threads = static_cast<unsigned>(std::max(1, std::atoi(value().c_str())));
    } else if (a == "--docs") {
      o.docs = value();
    } else if (a == "--plot-order") {
      o.plot_order = std::atoi(value().c_str());
    } else if (a == "--plot-max") {
      o.plot_max = std::atof(value().c_str());
    } else if (a == "--plot-points") {
      o.plot_points = std::atoi(value().c_str());
    } else if (a == "--regions") {
      o.regions.clear();
      std::stringstream ss(value());
      for (std::string t; std::getline(ss, t, ',');) o.regions.push_back(parse_region(t));
    } else if (a == "--every") {
      const std::string v = value();
      const auto eq = v.find('=');
      if (eq == std::string::npos) {
        std::fprintf(stderr, "--every REGION=K\n");
        std::exit(2);
      }
      o.every[parse_region(v.substr(0, eq))] = static_cast<std::size_t>(std::max(1, std::atoi(v.c_str() + eq + 1)));
    } else {
      std::fprintf(stderr, "unknown option %s\n", a.c_str());
      std::exit(2);
    }
  }
  for (auto it = o.every.begin(); it != o.every.end();) it = it->second == 1 ? o.every.erase(it) : std::next(it);
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const options opt = parse(argc, argv);
  besself::bench::gsl_quiet();
  std::vector<region_result> results;
  for (char fn : {'j', 'y'})
    for (region r : opt.regions) results.push_back(measure(r, fn, opt));
  if (opt.plot_points > 0) {
    plot('j', opt);
    plot('y', opt);
  }
  report(results, opt);
}
