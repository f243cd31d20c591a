#!/usr/bin/env python3
"""Condenses besself_sweep outputs (Markdown on stdout, one file per run)
into the tables of docs/accuracy-sweep.md: one row per function, order and
rounding mode, and one per binade (all modes together).

    summarize.py RUN.md [RUN.md ...]
"""
import re
import sys
from collections import defaultdict

rows = []  # (fn, n, binade, mode, values, bad, maxulp, mpfr)
headers = []
for path in sys.argv[1:]:
    fn = n = None
    for line in open(path):
        if line.startswith("Sweep:"):
            headers.append(line.strip())
        m = re.match(r"([jy]) n=(-?\d+)", line)
        if m:
            fn, n = m.group(1), int(m.group(2))
            continue
        m = re.match(r"\| \[2\^(-?\d+), 2\^(-?\d+)\) \| ([NUDZ]) \| (\d+) \| (\d+) \| (\d+) \| [^|]* \| (\d+) \|", line)
        if m and fn:
            rows.append((fn, n, int(m.group(1)), m.group(3), int(m.group(4)), int(m.group(5)), int(m.group(6)),
                         int(m.group(7))))

def fmt(v):
    return f"{v:,}".replace(",", " ")

print("| function | n | checks | misrounded N | U | D | Z | max ulp | MPFR calls |")
print("|---|---|---|---|---|---|---|---|---|")
agg = defaultdict(lambda: [0, {}, 0, 0])
for fn, n, b, mode, v, bad, mu, mp in rows:
    a = agg[(fn, n)]
    a[0] += v; a[1][mode] = a[1].get(mode, 0) + bad; a[2] = max(a[2], mu); a[3] += mp
for k in sorted(agg, key=lambda k: (k[0], abs(k[1]), k[1])):
    a = agg[k]
    bad = " | ".join(str(a[1][m]) if m in a[1] else "-" for m in "NUDZ")  # - : mode not run
    print(f"| {'J' if k[0] == 'j' else 'Y'} | {k[1]} | {fmt(a[0])} | {bad} | {a[2]} | {a[3]} |")
tot = [sum(r[4] for r in rows), sum(r[5] for r in rows), max((r[6] for r in rows), default=0), sum(r[7] for r in rows)]
print(f"| all | | {fmt(tot[0])} | {tot[1]} (all modes) | | | | {tot[2]} | {tot[3]} |")
print()
print("| binade | values | misrounded | MPFR calls |")
print("|---|---|---|---|")
byb = defaultdict(lambda: [0, 0, 0])
for fn, n, b, mode, v, bad, mu, mp in rows:
    a = byb[b]
    a[0] += v; a[1] += bad; a[2] += mp
for b in sorted(byb):
    a = byb[b]
    print(f"| [2^{b}, 2^{b + 1}) | {fmt(a[0])} | {a[1]} | {a[2]} |")
