#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Condenses besself_sweep outputs into the tables of docs/accuracy-sweep.md:
one row per function and order (misrounded values per rounding mode), one
per binade, and the totals with the thread time per value.

    summarize.py [--into DOC | --merged | --misrounded] RUN [RUN ...]

A RUN is a CSV file (--csv; one per shard) or, from older runs, the
Markdown besself_sweep prints.  Rows of the same function, order, binade and
mode add up, so the shards of one sweep merge into the tables of the whole.
--into DOC writes the tables into DOC between the lines <!-- sweep-summary -->
and <!-- /sweep-summary -->; --merged prints the merged rows as CSV;
--misrounded prints the number of misrounded values.
"""
import csv
import re
import sys
from collections import defaultdict

FIELDS = ["function", "n", "binade", "mode", "values", "misrounded", "max_ulp", "worst_x",
          "mpfr_calls", "cpu_seconds"]
BEGIN, END = "<!-- sweep-summary -->", "<!-- /sweep-summary -->"


def read_markdown(path):
    fn = n = None
    for line in open(path):
        m = re.match(r"([jy]) n=(-?\d+)", line)
        if m:
            fn, n = m.group(1), int(m.group(2))
            continue
        m = re.match(r"\| \[2\^(-?\d+), 2\^(-?\d+)\) \| ([NUDZ]) \| (\d+) \| (\d+) \| (\d+) \| ([^|]*) \| (\d+) \|",
                     line)
        if m and fn:
            worst = m.group(7).strip()
            yield (fn, n, int(m.group(1)), m.group(3), int(m.group(4)), int(m.group(5)), int(m.group(6)),
                   "" if worst == "-" else worst, int(m.group(8)), None)


def read_csv(path):
    with open(path, newline="") as f:
        reader = csv.DictReader(f)
        if reader.fieldnames != FIELDS:
            sys.exit(f"{path}: not a besself_sweep CSV file (columns {reader.fieldnames})")
        for r in reader:
            yield (r["function"], int(r["n"]), int(r["binade"]), r["mode"], int(r["values"]),
                   int(r["misrounded"]), int(r["max_ulp"]), r["worst_x"], int(r["mpfr_calls"]),
                   float(r["cpu_seconds"]))


def merge(paths):
    """{(fn, n, binade, mode): [values, misrounded, max_ulp, worst_x, mpfr_calls, cpu_seconds]}"""
    merged = {}
    for path in paths:
        for fn, n, b, mode, v, bad, mu, worst, mp, secs in (
                read_csv(path) if path.endswith(".csv") else read_markdown(path)):
            a = merged.setdefault((fn, n, b, mode), [0, 0, 0, "", 0, 0.0])
            a[0] += v
            a[1] += bad
            if mu > a[2]:
                a[2], a[3] = mu, worst
            a[4] += mp
            a[5] = None if secs is None or a[5] is None else a[5] + secs
    return merged


def fmt(v):
    return f"{v:,}".replace(",", " ")


def tables(merged, files):
    out = []
    secs = [a[5] for a in merged.values()]
    total = [sum(a[0] for a in merged.values()), sum(a[1] for a in merged.values()),
             max((a[2] for a in merged.values()), default=0), sum(a[4] for a in merged.values())]
    out.append(f"Merged from {files} file(s): {fmt(total[0])} checks, {total[1]} misrounded, "
               f"{fmt(total[3])} MPFR calls")
    if secs and None not in secs:
        cpu = sum(secs)
        out[-1] += f", {fmt(round(cpu))} s of thread time ({1e9 * cpu / max(total[0], 1):.0f} ns per value)"
    out[-1] += "."
    out += ["", "| function | n | checks | misrounded N | U | D | Z | max ulp | MPFR calls |",
            "|---|---|---|---|---|---|---|---|---|"]
    by_order = defaultdict(lambda: [0, {}, 0, 0])
    for (fn, n, b, mode), a in merged.items():
        o = by_order[(fn, n)]
        o[0] += a[0]
        o[1][mode] = o[1].get(mode, 0) + a[1]
        o[2] = max(o[2], a[2])
        o[3] += a[4]
    for k in sorted(by_order, key=lambda k: (k[0], abs(k[1]), k[1])):
        o = by_order[k]
        bad = " | ".join(str(o[1][m]) if m in o[1] else "-" for m in "NUDZ")  # - : mode not run
        out.append(f"| {'J' if k[0] == 'j' else 'Y'} | {k[1]} | {fmt(o[0])} | {bad} | {o[2]} | {o[3]} |")
    out.append(f"| all | | {fmt(total[0])} | {total[1]} (all modes) | | | | {total[2]} | {total[3]} |")
    out += ["", "| binade | values | misrounded | MPFR calls |", "|---|---|---|---|"]
    by_binade = defaultdict(lambda: [0, 0, 0])
    for (fn, n, b, mode), a in merged.items():
        r = by_binade[b]
        r[0] += a[0]
        r[1] += a[1]
        r[2] += a[4]
    for b in sorted(by_binade):
        r = by_binade[b]
        out.append(f"| [2^{b}, 2^{b + 1}) | {fmt(r[0])} | {r[1]} | {r[2]} |")
    return "\n".join(out) + "\n"


def write_into(doc, text):
    content = open(doc).read()
    if content.count(BEGIN) != 1 or content.count(END) != 1:
        sys.exit(f"{doc}: needs one line {BEGIN} and one line {END}")
    head, rest = content.split(BEGIN + "\n", 1)
    _, tail = rest.split(END, 1)
    open(doc, "w").write(head + BEGIN + "\n" + text + END + tail)


def main(argv):
    mode, into = "tables", None
    while argv and argv[0].startswith("--"):
        opt = argv.pop(0)
        if opt == "--into" and argv:
            mode, into = "into", argv.pop(0)
        elif opt in ("--merged", "--misrounded"):
            mode = opt[2:]
        else:
            sys.exit(__doc__)
    if not argv:
        sys.exit(__doc__)
    merged = merge(argv)
    if mode == "merged":
        w = csv.writer(sys.stdout, lineterminator="\n")
        w.writerow(FIELDS[:-1])
        for k in sorted(merged):
            w.writerow(list(k) + merged[k][:5])
    elif mode == "misrounded":
        print(sum(a[1] for a in merged.values()))
    elif mode == "into":
        write_into(into, tables(merged, len(argv)))
    else:
        sys.stdout.write(tables(merged, len(argv)))


if __name__ == "__main__":
    main(sys.argv[1:])
