// SPDX-License-Identifier: MIT
// Generates src/bessel/per_order_table.h: per-order binary64 polynomials
// for J_n and Y_n of small orders, each with a rigorous error bound,
// behind bessel/per_order.cpp.
//
//   cmake --build --preset ci --target gen_per_order
//   build/ci/tools/gen_per_order tools/bessel01/fit.sollya build/ci/tools/per_order_work
//     > src/bessel/per_order_table.h
//
// Two kinds of tables, both fitted by Sollya (tools/bessel01/fit.sollya)
// with rigorous supnorms, everything else from Arb balls:
//  - Pieces, orders 2 .. kPieceMaxOrder, 1/2 <= x < 32: the intervals of
//    bessel/bessel01_table.h (eight per octave on [1/2, 4), width 1/2
//    above), one polynomial per function, centred at the function's zero
//    when one lies in the piece widened by half its width on both sides,
//    else at the midpoint.
//  - Windows, orders 0 .. kWindowMaxOrder: [z - r, z + r], r = 1/32, about
//    every zero z < 96 of J_n and of Y_n not covered by a piece (that is,
//    every zero for n > kPieceMaxOrder, and from 32 on for n <= it), so
//    that next to every zero the error is relative to the value.
// Midpoint piece: c is a short binary64 value, d = x - c exact for binary32
// x in the piece; f(c + d) = T(d) + R(d), T the Taylor polynomial of degree
// K = 60 (Arb coefficient balls), R the remainder; p fits T to 2^-48 of
// min(envelope at c, |f| at both ends) -- |f| has no interior minimum on a
// piece without a zero (concave where x > n, monotone below), so that bound
// is relative to the value.
// Zero piece or window: c = c_hi + c_lo (the zero to about 2^-106),
// d = (x - c_hi) - c_lo, x - c_hi exact (Sterbenz: c/2 <= x <= 2c);
// f(c + d) = f(c) + d Q(d), q fits Q to 2^-49 |f'(c)|, p(d) = d q(d).
// Taylor coefficients about c from Bessel's equation (DLMF 10.2.1),
//   c^2 (k+1)(k+2) a_k+2 = -[c (k+1)(2k+1) a_k+1 + (k^2 + c^2 - n^2) a_k
//                            + 2c a_k-1 + a_k-2],
// a_0 = f(c), a_1 = f'(c) = C_n-1(c) - (n/c) C_n(c) (DLMF 10.6.2, with
// C_-1 = -C_1).  Remainder: Cauchy's estimate |a_k| <= M/R^k on the circle
// |w - c| = R, M >= max |f| there:
//   |J_n(w)| <= |w/2|^n e^|Im w| / n!                       (DLMF 10.14.4)
//   |Y_n(w)| <= e^|Im w| + (2/pi) B_n(Re w),  Re w > 0, from DLMF 10.9.7:
//     the first integral's integrand is below cosh(Im w sin t) <= e^|Im w|;
//     the second's, (e^nt + (-1)^n e^-nt) e^(-w sinh t), is below
//     2 e^nt e^(-a sinh t), a = Re w, and sinh t >= (e^t - 1)/2 with
//     s = e^t - 1 gives B_n(a) = int_0^inf (1 + s)^(n-1) e^(-a s/2) ds
//     = sum_{j<n} C(n-1, j) j! (2/a)^(j+1) (n >= 1), decreasing in a;
//     B_0(a) = 1/a (sinh t >= t).
//
// Rounding errors (u = 2^-52: every operation errs by at most u relative in
// any rounding mode, so that the bounds hold in the caller's mode), by
// fitgen::analyse (tools/fit/arb_fit.h) for the runtime's order: Estrin's
// scheme over k_1..k_D (D the padded degree), then k_0 + (k0_lo + d R),
// then the product by m.  Each piece carries
// err = E0 + E1 |d| (E1 = 0 on midpoint pieces):
//   midpoint: E0 = supnorm(p - T) + radii + remainder + max e_0;
//   zero:     E0 = |f(c)|,  E1 (1 - u) = supnorm(q - Q) + radii +
//             remainder/|d| + u max|q + d q'| + (1 + u) e_q
//             + u (1 + u) (max|q| + e_q)
// (the terms: the fit, the Taylor data, the error of d, Horner, the final
// product), rounded up and multiplied by 1 + 2^-50 for the runtime's two
// roundings of E0 + E1 |d|.
#include <arb.h>
#include <arb_hypgeom.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../fit/arb_fit.h"

namespace {

using namespace fitgen;

constexpr int kK = 60;            // Taylor degree handed to Sollya
constexpr int kMaxDeg = 18;       // fits stop here
constexpr double kU = 0x1p-52;    // any rounding mode
// Zero pieces; midpoint pieces one bit less.  The fit then errs by about
// as much as the evaluation's roundings (2^-50 to 2^-49 of the value), so
// the bound stays near 2^-47 of |f|: a rounding test fails about once in
// 2^22 calls, and every degree the target spares is one term less per call
// and 8 bytes less per piece.
constexpr int kTargetBits = 49;
constexpr int kPieceMaxOrder = 5;
constexpr int kWindowMaxOrder = 20;
constexpr double kWindowEnd = 96.0;
constexpr double kRadius = 0x1p-5;
constexpr int kThreads = 4;

// C_n(z), C = J or Y, for an integer n >= -1.
void bessel(arb_t r, int n, bool y, const arb_t z) {
  arb_t nu;
  arb_init(nu);
  arb_set_si(nu, n);
  if (!y) arb_hypgeom_bessel_j(r, nu, z, kPrec);
  else arb_hypgeom_bessel_y(r, nu, z, kPrec);
  arb_clear(nu);
}

int sign_at(int n, bool y, const arf_t x) {
  ball z, r;
  arb_set_arf(z.v, x);
  bessel(r.v, n, y, z.v);
  if (arb_is_positive(r.v)) return 1;
  if (arb_is_negative(r.v)) return -1;
  return 0;
}

struct piece : taylor_piece {
  int n = 0;
  bool y = false;
  bool window = false;
};

// Cauchy bound M(R) for C_n on |w - c| = R (see the header comment).
void cauchy_m(arb_t M, int n, bool y, const arb_t c, const arb_t R) {
  ball t, s, w, term;
  arb_exp(M, R, kPrec);  // e^|Im w| <= e^R
  if (!y) {
    arb_add(t.v, c, R, kPrec);
    arb_mul_2exp_si(t.v, t.v, -1);
    arb_pow_ui(t.v, t.v, n, kPrec);
    arb_mul(M, M, t.v, kPrec);
    arb_fac_ui(t.v, n, kPrec);
    arb_div(M, M, t.v, kPrec);
    return;
  }
  arb_sub(w.v, c, R, kPrec);  // a = Re w >= c - R > 0
  if (n == 0) {
    arb_inv(s.v, w.v, kPrec);
  } else {
    ball two_a;
    arb_set_ui(two_a.v, 2);
    arb_div(two_a.v, two_a.v, w.v, kPrec);
    arb_zero(s.v);
    for (int j = 0; j < n; ++j) {
      arb_bin_uiui(term.v, n - 1, j, kPrec);
      arb_fac_ui(t.v, j, kPrec);
      arb_mul(term.v, term.v, t.v, kPrec);
      arb_pow_ui(t.v, two_a.v, j + 1, kPrec);
      arb_mul(term.v, term.v, t.v, kPrec);
      arb_add(s.v, s.v, term.v, kPrec);
    }
  }
  arb_const_pi(t.v, kPrec);
  arb_div(s.v, s.v, t.v, kPrec);
  arb_mul_2exp_si(s.v, s.v, 1);
  arb_add(M, M, s.v, kPrec);
}

double abs_at(int n, bool y, double x) {
  ball z, r;
  arb_set_d(z.v, x);
  bessel(r.v, n, y, z.v);
  arf_t t;
  arf_init(t);
  arb_get_abs_lbound_arf(t, r.v, 64);
  double d = arf_get_d(t, ARF_RND_DOWN);
  arf_clear(t);
  return d;
}

// Sets the Sollya input of a piece.
void prepare(piece& pc) {
  const int n = pc.n;
  ball c, t, u2;
  arb_set_d(c.v, pc.c_hi);
  arb_set_d(t.v, pc.c_lo);
  arb_add(c.v, c.v, t.v, kPrec);  // exact
  std::vector<ball> a(kK + 3);
  bessel(a[0].v, n, pc.y, c.v);
  bessel(t.v, n - 1, pc.y, c.v);
  arb_div(u2.v, a[0].v, c.v, kPrec);
  arb_mul_si(u2.v, u2.v, n, kPrec);
  arb_sub(a[1].v, t.v, u2.v, kPrec);
  {
    ball other;
    bessel(other.v, n, !pc.y, c.v);
    arb_sqr(t.v, a[0].v, kPrec);
    arb_sqr(u2.v, other.v, kPrec);
    arb_add(t.v, t.v, u2.v, kPrec);
    arb_sqrt(t.v, t.v, kPrec);
    pc.env = arf_get_d(arb_midref(t.v), ARF_RND_NEAR);
  }
  double mid_target = 0;
  if (!pc.zero) {
    const double m = std::fmin(pc.env, std::fmin(abs_at(n, pc.y, pc.a), abs_at(n, pc.y, pc.b)));
    mid_target = std::ldexp(m, 1 - kTargetBits);
  }
  prepare_taylor(
      pc, n, a, kK, [&pc](arb_t M, const arb_t cc, const arb_t R) { cauchy_m(M, pc.n, pc.y, cc, R); }, pc.y,
      mid_target, kTargetBits, kMaxDeg);
}

// The runtime evaluates k_1..k_D (D the table's padded degree) by Estrin's
// scheme.
void finish(piece& pc, int padded) { finish_taylor(pc, kU, padded); }

const char* fname(const piece& pc) { return pc.y ? "Y" : "J"; }

void print_coeffs(const piece& pc, int maxdeg) {
  std::printf("{%a, %a, %a, %a, %a,\n     {", pc.c_hi, pc.c_lo, pc.p0_lo, pc.e0, pc.e1);
  for (int k = 0; k <= maxdeg; ++k) {
    double v = k < static_cast<int>(pc.p.size()) ? pc.p[k] : 0.0;
    std::printf("%s%a", k ? ", " : "", v);
    if (k % 4 == 3 && k < maxdeg) std::printf("\n      ");
  }
  std::printf("}");
}

}  // namespace

int main(int argc, char** argv) {
  std::string fitfile, work;
  if (!fit_arguments(argc, argv, fitfile, work)) return 1;
  const std::vector<std::pair<double, double>> iv = table_intervals();
  std::vector<piece> pieces, windows;
  // zs[n][y]: the zeros below kWindowEnd.
  std::vector<std::vector<std::pair<double, double>>> zs[2];
  for (int y = 0; y < 2; ++y) {
    zs[y].resize(kWindowMaxOrder + 1);
    for (int n = 0; n <= kWindowMaxOrder; ++n)
      zs[y][n] = zeros([n, y](const arf_t x) { return sign_at(n, y != 0, x); }, 0.4, kWindowEnd + 0.1);
  }
  for (int n = 2; n <= kPieceMaxOrder; ++n)
    for (int y = 0; y < 2; ++y)
      for (std::size_t i = 0; i < iv.size(); ++i) {
        piece pc;
        pc.n = n;
        pc.y = y != 0;
        pc.a = iv[i].first;
        pc.b = iv[i].second;
        const double w = pc.b - pc.a;
        pc.c_hi = 0.5 * (pc.a + pc.b);
        for (auto z : zs[y][n])
          if (z.first >= pc.a - w / 2 && z.first <= pc.b + w / 2) {
            pc.zero = true;
            pc.c_hi = z.first;
            pc.c_lo = z.second;
          }
        pieces.push_back(pc);
      }
  for (int n = 0; n <= kWindowMaxOrder; ++n)
    for (int y = 0; y < 2; ++y)
      for (auto z : zs[y][n]) {
        if (z.first >= kWindowEnd) continue;
        if (n <= kPieceMaxOrder && z.first < 32.0) continue;  // pieces (bessel01 for n <= 1)
        piece pc;
        pc.n = n;
        pc.y = y != 0;
        pc.window = true;
        pc.zero = true;
        pc.c_hi = z.first;
        pc.c_lo = z.second;
        pc.a = z.first - kRadius;
        pc.b = z.first + kRadius;
        windows.push_back(pc);
      }
  std::vector<piece*> all;
  for (auto& p : pieces) all.push_back(&p);
  for (auto& p : windows) all.push_back(&p);
  // Fit every piece, then (the padded lengths known) bound the evaluation.
  auto parallel = [&all](auto job) {
    std::mutex mu;
    std::size_t next = 0;
    auto worker = [&]() {
      for (;;) {
        std::size_t k;
        {
          std::lock_guard<std::mutex> g(mu);
          if (next >= all.size()) return;
          k = next++;
        }
        job(k, mu);
      }
    };
    std::vector<std::thread> th;
    for (int i = 0; i < kThreads; ++i) th.emplace_back(worker);
    for (auto& t : th) t.join();
  };
  parallel([&](std::size_t k, std::mutex&) {
    prepare(*all[k]);
    run_fit(*all[k], fitfile, work, static_cast<int>(k), kMaxDeg);
  });
  int pdeg = 0, wdeg = 0;
  for (auto& pc : pieces) pdeg = std::max(pdeg, pc.deg);
  for (auto& pc : windows) wdeg = std::max(wdeg, pc.deg);
  parallel([&](std::size_t k, std::mutex& mu) {
    piece& pc = *all[k];
    finish(pc, pc.window ? wdeg : pdeg);
    std::lock_guard<std::mutex> g(mu);
    std::fprintf(stderr, "%4zu/%zu %s%d [%g, %g) %s deg %2d fit %.3g target %.3g E0 %.3g E1 %.3g env %.3g\n", k,
                 all.size(), fname(pc), pc.n, pc.a, pc.b, pc.window ? "win " : pc.zero ? "zero" : "mid ", pc.deg,
                 pc.fit_err, pc.target, pc.e0, pc.e1, pc.env);
  });

  std::printf("// SPDX-License-Identifier: MIT\n");
  std::printf("// Generated by tools/per_order/gen_per_order.cpp (fits by tools/bessel01/fit.sollya):\n");
  std::printf("//   cmake --build --preset ci --target gen_per_order\n");
  std::printf("//   build/ci/tools/gen_per_order tools/bessel01/fit.sollya build/ci/tools/per_order_work > src/bessel/per_order_table.h\n");
  std::printf("// Do not edit.  The method and the error analysis behind e0 and e1 are in\n");
  std::printf("// the generator's header comment: Sollya's rigorous supnorms of the fits,\n");
  std::printf("// Arb-bounded Taylor data and Cauchy remainders, and the rounding errors of\n");
  std::printf("// the evaluation with u = 2^-52 per operation (any rounding mode).\n");
  std::printf("#pragma once\n\n#include <cstdint>\n\nnamespace besself::detail::per_order_table {\n\n");
  std::printf("inline constexpr int kPieceMaxOrder = %d;\n", kPieceMaxOrder);
  std::printf("inline constexpr int kPieces = %zu;  // per order and function: 24 on [1/2, 4), width 1/2 to 32\n",
              iv.size());
  std::printf("inline constexpr int kPieceDegree = %d;  // k_0..k_kPieceDegree, unused top ones 0\n", pdeg);
  std::printf("inline constexpr int kWindowMaxOrder = %d;\n", kWindowMaxOrder);
  std::printf("inline constexpr int kWindowDegree = %d;\n", wdeg);
  std::printf("inline constexpr double kWindowEnd = %a;  // windows about the zeros below it\n", kWindowEnd);
  std::printf("inline constexpr double kRadius = %a;  // windows: |x - z| <= kRadius\n\n", kRadius);
  std::printf("// f(x) = m (k_0 + d (k_1 + d (k_2 + ...))) with d = (x - c_hi) - c_lo,\n");
  std::printf("// k_0 = k[0] + k0_lo, m = d on pieces centred at a zero of f (at_zero = 1),\n");
  std::printf("// m = 1 elsewhere (at_zero = 0, c_lo = 0, d exact); |f(x) - computed| <=\n");
  std::printf("// e0 + e1 |d|.\n");
  std::printf("struct piece {\n  double c_hi, c_lo, k0_lo, e0, e1;\n  double k[kPieceDegree + 1];\n  double at_zero;\n};\n");
  std::printf("// A window: f(x) = d (k_0 + d (k_1 + ...)), d = (x - z_hi) - z_lo, for\n");
  std::printf("// |x - z_hi| <= kRadius; |f(x) - computed| <= e0 + e1 |d|.\n");
  std::printf("struct window {\n  double z_hi, z_lo, k0_lo, e0, e1;\n  double k[kWindowDegree + 1];\n};\n\n");
  std::printf("// kPiece[n - 2][f][i], f = 0 for J_n, 1 for Y_n.  Per piece: interval,\n");
  std::printf("// centre, fitted degree, Sollya's supnorm of the fit, envelope at the centre.\n");
  std::printf("inline constexpr piece kPiece[kPieceMaxOrder - 1][2][kPieces] = {\n");
  std::size_t idx = 0;
  for (int n = 2; n <= kPieceMaxOrder; ++n) {
    std::printf("  {\n");
    for (int y = 0; y < 2; ++y) {
      std::printf("    {\n");
      for (std::size_t i = 0; i < iv.size(); ++i) {
        const piece& pc = pieces[idx++];
        std::printf("      // %s%d on [%g, %g): %s, degree %d, fit error %.3g, envelope %.4g\n      ", fname(pc),
                    pc.n, pc.a, pc.b, pc.zero ? "centred at its zero" : "centred at the midpoint",
                    pc.deg + (pc.zero ? 1 : 0), pc.fit_err, pc.env);
        print_coeffs(pc, pdeg);
        std::printf(", %s},\n", pc.zero ? "1.0" : "0.0");
      }
      std::printf("    },\n");
    }
    std::printf("  },\n");
  }
  std::printf("};\n\n");
  // Windows, grouped by (n, f) in increasing z; kWindowFirst[n][f] is the
  // first of (n, f), kWindowCell[n][f][i] the one meeting [i, i + 1), or 0xFF.
  std::printf("inline constexpr window kWindow[%zu] = {\n", windows.size());
  for (const piece& pc : windows) {
    std::printf("  // %s%d at %.17g: degree %d, fit error %.3g, |f'| %.4g\n  ", fname(pc), pc.n, pc.c_hi, pc.deg + 1,
                pc.fit_err, std::ldexp(pc.target, kTargetBits));
    print_coeffs(pc, wdeg);
    std::printf("},\n");
  }
  std::printf("};\n\n");
  const int cells = static_cast<int>(kWindowEnd);
  std::printf("inline constexpr std::uint16_t kWindowFirst[kWindowMaxOrder + 1][2] = {\n");
  {
    int k = 0;
    for (int n = 0; n <= kWindowMaxOrder; ++n) {
      std::printf("  {");
      for (int y = 0; y < 2; ++y) {
        std::printf("%s%d", y ? ", " : "", k);
        for (const piece& pc : windows)
          if (pc.n == n && pc.y == (y != 0)) ++k;
      }
      std::printf("},\n");
    }
  }
  std::printf("};\n\n");
  std::printf("inline constexpr std::uint8_t kWindowCell[kWindowMaxOrder + 1][2][%d] = {\n", cells);
  for (int n = 0; n <= kWindowMaxOrder; ++n) {
    std::printf("  {\n");
    for (int y = 0; y < 2; ++y) {
      std::vector<int> cell(cells, 0xFF);
      int k = 0;
      for (std::size_t j = 0; j < windows.size(); ++j) {
        const piece& pc = windows[j];
        if (pc.n != n || pc.y != (y != 0)) continue;
        for (int i = 0; i < cells; ++i)
          if (pc.a < i + 1.0 && pc.b >= i) {
            if (cell[i] != 0xFF) {
              std::fprintf(stderr, "two windows meet cell %d of %s%d\n", i, fname(pc), n);
              return 1;
            }
            cell[i] = k;
          }
        ++k;
      }
      std::printf("    {");
      for (int i = 0; i < cells; ++i) std::printf("%s%d", i ? (i % 24 ? ", " : ",\n     ") : "", cell[i]);
      std::printf("},\n");
    }
    std::printf("  },\n");
  }
  std::printf("};\n\n}  // namespace besself::detail::per_order_table\n");
  return 0;
}
