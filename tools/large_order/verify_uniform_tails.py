# SPDX-License-Identifier: MIT
"""The Maclaurin tails of Olver's A_k(zeta), B_k(zeta) (src/bessel/uniform.h),
bounded for |zeta| <= 1/2 = kZetaMax from exact coefficients and Cauchy's
estimate.

    /usr/bin/python3 tools/large_order/verify_uniform_tails.py UNIFORM_CIRCLE

UNIFORM_CIRCLE is the program tools/large_order/uniform_circle.c (Arb): it
proves |A_k|, |B_k| <= M_k on the disk |zeta| < r0 (r0 > 0.91).  The
coefficients c_n, n < 80, come from the generator of the committed table
(tools/large_order/gen_tables.py, its exact rational arithmetic run with 80
terms instead of 40; about 40 s).  For n >= 80, |c_n| <= M / r^n with
r = 0.999 r0.  With a = |zeta| <= 1/2 this proves, for each cut N the
library makes:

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
  rho_N^(n-N), which leaves |c_N| a^40 rho_N^(40-N) of the estimate for the
  terms n >= 40, at most a^40 (sum_{40<=n<80} |c_n| 2^-(n-40) + M 2^-40
  r^-80 / (1 - 1/(2r))).  Printed: the cuts where this holds.
"""
from decimal import Decimal, getcontext
import io
import os
import re
import subprocess
import sys

TERMS = 80
HERE = os.path.dirname(os.path.abspath(__file__))


def coefficients():
    """A, B (lists of Decimal rows, k = 0..5) with TERMS coefficients each."""
    src = open(os.path.join(HERE, "gen_tables.py")).read()
    src = src[: src.index("\no = sys.stdout")]
    src, n = re.subn(r"^NT = 40 ", "NT = %d " % TERMS, src, flags=re.M)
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
        if a != 0 and b / a * (1 + Decimal(2) ** -40) > m:
            m = b / a * (1 + Decimal(2) ** -40)
        r[n] = m
    r[39] = r[38]
    return r


def main():
    getcontext().prec = 50
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    r0, ma, mb = circle(sys.argv[1])
    assert r0 > Decimal("0.9")
    r = r0 * Decimal("0.999")
    A, B = coefficients()
    two = Decimal(2)
    far = lambda m, n: m * two ** (n - TERMS) / r ** TERMS / (1 - 1 / (2 * r))  # beyond 80, over a^N
    failed = []
    worst = Decimal(0)
    for name, tab, mags in (("A", A, ma), ("B", B, mb)):
        for k, row in enumerate(tab):
            if not any(row[1:]):
                continue  # A_0 = 1
            cuts = list(range(4, 21)) if k < 3 else [12] if k == 5 else []
            for n0 in cuts:
                s = sum(abs(row[n] / row[n0]) * two ** (n0 - n) for n in range(n0 + 1, TERMS))
                total = s + far(mags[k], n0) / abs(row[n0])
                worst = max(worst, total)
                if total > 1:
                    failed.append("%s_%d N=%d: %.4f" % (name, k, n0, total))
    # uniform_coef_cap (A_3, B_3 in binary64): 2 sum_{n<40} |c_n| 2^-n bounds
    # |A_3| with the tail beyond the table far below the sum.
    for name, tab, mags in (("A", A, ma), ("B", B, mb)):
        row = tab[3]
        head = sum(abs(row[n]) * two ** -n for n in range(40))
        tail = sum(abs(row[n]) * two ** -n for n in range(40, TERMS))
        tail += mags[3] * (2 * r) ** -TERMS / (1 - 1 / (2 * r))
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
            t40 = sum(abs(row[n]) * two ** (40 - n) for n in range(40, TERMS)) + far(mags[k], 40)
            ok = [n0 for n0 in range(4, 40) if t40 <= abs(row[n0]) * rho[n0] ** (40 - n0) * (1 - Decimal(10) ** -12)]
            # the cuts from 4 up to the first that fails
            top = 3
            while top + 1 in ok:
                top += 1
            dd_ok["%s_%d" % (name, k)] = top
    print("double-double cuts proven for N = 4 .. " + ", ".join("%s: %d" % kv for kv in dd_ok.items()))
    if failed:
        sys.exit("FAILED: " + "; ".join(failed))
    print("verified: the binary64 Maclaurin tails for |zeta| <= 1/2 (r0 = %.4f, M_A %s, M_B %s)"
          % (r0, " ".join("%.3g" % m for m in ma), " ".join("%.3g" % m for m in mb)))


if __name__ == "__main__":
    main()
