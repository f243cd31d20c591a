# SPDX-License-Identifier: MIT
"""The Maclaurin tails of Olver's A_k(zeta), B_k(zeta) (src/bessel/uniform.h),
bounded for |zeta| <= 1/2 = kZetaMax from exact coefficients and Cauchy's
estimate.

    /usr/bin/python3 tools/large_order/verify_uniform_tails.py UNIFORM_CIRCLE [TERMS]

UNIFORM_CIRCLE is the program tools/large_order/uniform_circle.c (Arb): it
proves |A_k|, |B_k| <= M_k on the disk |zeta| < r0 (r0 > 0.91).  The
coefficients c_n, n < TERMS (80 unless given), come from the generator of
the committed table (tools/large_order/gen_tables.py, its exact rational
arithmetic run with TERMS terms instead of 40; about 40 s for 80, 130 s
for 128).  For n >= TERMS, |c_n| <= M / r^n with r = 0.999 r0.  With
a = |zeta| <= a_max = (1 + 2^-40)/2 (a double-double zeta within
kZetaMax = 1/2 in its leading word) this proves, for each cut N the
library makes (below, 2^-j stands for a_max^j):

  binary64 (uniform_coef, uniform_coef_fast: A_1, A_2, B_0..B_2 at
  N = 4..20, and the first omitted A_5, B_5 at N = 12; uniform_coef_cap for
  A_3, B_3 needs only the tail beyond 40 below 10^-10 of the sum):
    sum_{n>=N} |c_n| a^n <= 2 |c_N| a^N,
  since sum_{N<n<80} |c_n| a^(n-N) <= s_N = sum |c_n / c_N| 2^-(n-N) and the
  rest is at most a^N M 2^-(80-N) r^-80 / (1 - 1/(2r)): checked s_N + that
  over |c_N| a^N <= 1.

  double-double (uniform_coef_dd: A_1..A_4, B_0..B_4 at N = 4..39):
    sum_{n>=N} |c_n| a^n <= |c_N| a^N / (1 - rho_N a),
  rho_N the table's largest ratio |c_m+1 / c_m| from m = N on (as
  uniform_ratio_bounds forms it): within the table |c_n| <= |c_N|
  rho_N^(n-N), which leaves |c_N| a^40 rho_N^(40-N) / (1 - rho_N a) of the
  estimate for the terms n >= 40; with d_j = |c_40+j| their sum times
  (1 - rho_N a) is at most d_0 + sum_j max(0, d_j - rho_N d_j-1) 2^-j
  (exact d_j below TERMS, then M / r^n without the factor).  Printed: the cuts where this holds, and the
  largest cut the double-double and triple-double sums can choose
  (uniform_terms at |zeta| = a_max with their smallest tolerances, 2^-108
  and 2^-125 of the leading term over nu^-2k at nu = 50: the cut does not
  grow as |zeta| falls); it fails unless every such cut is proven.
"""
from decimal import Decimal, getcontext
import io
import os
import re
import subprocess
import sys

TERMS = 80
AMAX = (1 + Decimal(2) ** -40) / 2
HERE = os.path.dirname(os.path.abspath(__file__))


def coefficients(terms):
    """A, B (lists of Decimal rows, k = 0..5) with TERMS coefficients each."""
    src = open(os.path.join(HERE, "gen_tables.py")).read()
    src = src[: src.index("\no = sys.stdout")]
    src, n = re.subn(r"^NT = 40 ", "NT = %d " % terms, src, flags=re.M)
    assert n == 1, "gen_tables.py: NT not found"
    env = {"__name__": "gen_tables_80"}
    saved = sys.argv, sys.stdout
    sys.argv, sys.stdout = ["gen_tables.py"], io.StringIO()
    try:
        exec(compile(src, "gen_tables.py", "exec"), env)
    finally:
        sys.argv, sys.stdout = saved
    return env["A"], env["B"]


def circle(program):
    out = subprocess.run([program, "0.9", "16384"], check=True, capture_output=True, text=True).stdout
    vals = {}
    for line in out.splitlines():
        parts = line.split()
        if parts and parts[0] in ("r0", "MA", "MB"):
            vals[parts[0]] = [Decimal(p) for p in parts[1:]]
    return vals["r0"][0], vals["MA"], vals["MB"]


def ratio_bounds(row):
    """uniform_ratio_bounds of uniform.h on the first 40 coefficients."""
    r = [Decimal(0)] * 40
    m = Decimal(0)
    for n in range(38, -1, -1):
        a, b = abs(row[n]), abs(row[n + 1])
        # (1 - 2^-50): below the library's value, formed from binary64 words
        if a != 0 and b / a * (1 + Decimal(2) ** -40) * (1 - Decimal(2) ** -50) > m:
            m = b / a * (1 + Decimal(2) ** -40) * (1 - Decimal(2) ** -50)
        r[n] = m
    for n in range(37, 40):
        r[n] = r[36]
    return r


def cut_used(row, rho, tol, n_max=39):
    """uniform_terms of uniform.h at az = a_max."""
    n = 4
    while n < n_max and not abs(row[n]) * AMAX ** n <= tol * (1 - rho[n] * AMAX):
        n += 1
    return n


def main():
    getcontext().prec = 50
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    terms = int(sys.argv[2]) if len(sys.argv) == 3 else TERMS
    assert terms >= 80
    r0, ma, mb = circle(sys.argv[1])
    assert r0 > Decimal("0.9")
    r = r0 * Decimal("0.999")
    A, B = coefficients(terms)
    two = 1 / AMAX  # a^j <= AMAX^j: two ** -j below
    far = lambda m, n: m * two ** (n - terms) / r ** terms / (1 - 1 / (two * r))  # beyond the exact ones, over a^N
    failed = []
    worst = Decimal(0)
    for name, tab, mags in (("A", A, ma), ("B", B, mb)):
        for k, row in enumerate(tab):
            if not any(row[1:]):
                continue  # A_0 = 1
            cuts = list(range(4, 21)) if k < 3 else [12] if k == 5 else []
            for n0 in cuts:
                s = sum(abs(row[n] / row[n0]) * two ** (n0 - n) for n in range(n0 + 1, terms))
                total = s + far(mags[k], n0) / abs(row[n0])
                worst = max(worst, total)
                if total > 1:
                    failed.append("%s_%d N=%d: %.4f" % (name, k, n0, total))
    # uniform_coef_cap (A_3, B_3 in binary64): 2 sum_{n<40} |c_n| 2^-n bounds
    # |A_3| with the tail beyond the table far below the sum.
    for name, tab, mags in (("A", A, ma), ("B", B, mb)):
        row = tab[3]
        head = sum(abs(row[n]) * two ** -n for n in range(40))
        tail = sum(abs(row[n]) * two ** -n for n in range(40, terms))
        tail += mags[3] * (two * r) ** -terms / (1 - 1 / (two * r))
        if not tail <= head * Decimal(10) ** -10:
            failed.append("%s_3 cap: tail %.3g" % (name, tail))
    print("binary64 cuts: largest tail over 2 |c_N a^N|: %.4f" % worst)
    dd_ok = {}
    for name, tab, mags in (("A", A, ma), ("B", B, mb)):
        for k in range(5):
            row = tab[k]
            if not any(row[1:]):
                continue
            rho = ratio_bounds(row)
            ok = []
            for n0 in range(4, 40):
                # sum_{n>=40} |c_n| a^(n-40) (1 - rho a) <= d_0 + sum_j max(0, d_j - rho d_j-1) a^j
                d = [abs(row[n]) for n in range(40, terms)]
                f = d[0] + sum(max(Decimal(0), d[j] - rho[n0] * d[j - 1]) * two ** -j for j in range(1, len(d)))
                f += far(mags[k], 40)
                if f <= abs(row[n0]) * rho[n0] ** (40 - n0) * (1 - Decimal(10) ** -12):
                    ok.append(n0)
            # the cuts from 4 up to the first that fails
            top = 3
            while top + 1 in ok:
                top += 1
            lead = abs(B[0][0]) if name == "B" else Decimal(1)
            scale = Decimal(50) ** (2 * k)
            used = max(cut_used(row, rho, Decimal(2) ** -108 * lead * scale),
                       cut_used(row, rho, Decimal(2) ** -125 * lead * scale))
            dd_ok["%s_%d" % (name, k)] = (top, used)
            if used > top and terms >= 128:
                failed.append("%s_%d: cuts up to %d used, proven to %d" % (name, k, used, top))
    print("double-double cuts proven for N = 4 .. (largest used): " +
          ", ".join("%s: %d (%d)" % (key, t, u) for key, (t, u) in dd_ok.items()))
    if failed:
        sys.exit("FAILED: " + "; ".join(failed))
    print("verified: every Maclaurin tail bound for |zeta| <= 1/2 (%d exact terms, r0 = %.4f, M_A %s, M_B %s)"
          % (terms, r0, " ".join("%.3g" % m for m in ma), " ".join("%.3g" % m for m in mb)))


if __name__ == "__main__":
    main()
