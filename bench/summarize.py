#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Turn besself_bench's JSON output into docs/benchmarks.md.

    besself_bench --benchmark_out=bench.json --benchmark_out_format=json
    bench/summarize.py bench.json [--accuracy docs/accuracy.json] > docs/benchmarks.md

Benchmark names are FUNCTION/REGION/LIBRARY/MODE (bench/bench.cpp); one
iteration is one pass over the region's inputs and the counter "calls" is
their number, so the time per call is the iteration time over "calls".  With
--benchmark_repetitions the median is used.  Every ratio compares numbers
from the same run.  With --accuracy (written by besself_compare on the same
inputs) a peer's time is marked where its results are not usable.

The report opens with what a reader asks first: how long a call takes and
how that compares with each peer ("At a glance"); the detailed tables, the
notes and the project's own targets follow.  --glance prints the "At a
glance" table alone, the block that README.md quotes.
"""
import argparse
import json

LIBRARIES = [
    ("besself", "besself (jnf/ynf)"),
    ("kernel", "kernel alone"),
    ("boost_double", "Boost, double"),
    ("boost_float", "Boost, float"),
    ("gsl", "GSL"),
    ("libstdcxx", "libstdc++"),
]
PEERS = [lib for lib, _ in LIBRARIES[2:]]
REGIONS = [
    ("small", "|n| <= 5, x in (0, 30]"),
    ("medium", "n in [10, 200], x log-uniform in [1, 2^12]"),
    ("large", "n log-uniform in [10^3, 10^7], x in [n/2, 2n]"),
    ("zeros", "binary32 neighbours of the first 20 zeros, n <= 20"),
    ("huge", "|n| <= 10, x log-uniform in [2^24, 2^60]"),
    ("beyond", "|n| <= 50, x log-uniform in (0x1.921fb6p+53, 2^60], above the large-argument limit, default POSIX mode"),
    ("tiny", "|n| <= 5, x log-uniform in [2^-40, 2^-10]"),
    ("n3", "n = 3, x in [n/2, 2n]"),
    ("n1e6", "n = 10^6, x in [n/2, 2n]"),
    ("early", "n log-uniform in [10^3, 10^7], x in [2^-10, 1]: J underflows, Y overflows (early returns)"),
]
UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def load(path):
    with open(path) as f:
        data = json.load(f)
    times = {}  # (fn, region, lib, mode) -> ns per call
    medians = set()
    for b in data["benchmarks"]:
        name = b.get("run_name", b["name"])
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") != "median":
                continue
            medians.add(name)
        elif name in medians:
            continue
        parts = name.split("/")
        if len(parts) < 4:
            continue
        key = tuple(parts[:4])
        ns = b["real_time"] * UNIT_NS[b["time_unit"]] / b["calls"]
        if b.get("run_type") == "aggregate" or key not in times:
            times[key] = ns
    return data.get("context", {}), times


def fmt_ns(v):
    if v is None:
        return "-"
    if v >= 1e6:
        return f"{v / 1e6:.3g} ms"
    if v >= 1e3:
        return f"{v / 1e3:.3g} us"
    return f"{v:.3g} ns"


def fmt_ratio(v):
    if v is None:
        return "-"
    return f"{v:.3g}x" if v < 100 else f"{v:.0f}x"


# A peer's time is marked when more than this share of its results in the
# region are NaN or wrong infinities, or when fewer than this share are
# correctly rounded (FEW_CORRECT).
FAILING = 0.05
FEW_CORRECT = 0.5


def marks(accuracy, fn, region, lib):
    a = accuracy.get(f"{fn}/{region}/{lib}")
    if not a or not a["points"]:
        return ""
    if a["failures"] > FAILING * a["points"]:
        return " &dagger;"
    if a["correct"] < FEW_CORRECT * a["points"]:
        return " &Dagger;"
    return ""


def table(times, fn, mode, accuracy):
    out = []
    head = ["region", "besself", "kernel"] + [n for l, n in LIBRARIES[2:]] + ["fastest peer / besself"]
    if accuracy:
        head.append("fastest peer without &dagger; / besself")
    out.append("| " + " | ".join(head) + " |")
    out.append("|" + "---|" * len(head))
    for region, _ in REGIONS:
        ours = times.get((fn, region, "besself", mode))
        if ours is None:
            continue
        row = [region, fmt_ns(ours), fmt_ns(times.get((fn, region, "kernel", mode)))]
        best = None
        usable = None
        for lib in PEERS:
            t = times.get((fn, region, lib, mode))
            m = marks(accuracy, fn, region, lib)
            row.append(f"{fmt_ns(t)} ({fmt_ratio(t / ours)}){m}" if t else "-")
            if t and (best is None or t < best[0]):
                best = (t, lib)
            if t and "&dagger;" not in m and (usable is None or t < usable[0]):
                usable = (t, lib)
        for b in (best, usable) if accuracy else (best,):
            row.append(f"**{fmt_ratio(b[0] / ours)}** ({dict(LIBRARIES)[b[1]]})" if b else "-")
        out.append("| " + " | ".join(row) + " |")
    return out


GLANCE_PEERS = [("boost_double", "Boost.Math default"), ("gsl", "GSL"), ("libstdcxx", "libstdc++")]


def md_cell(text):
    """Table-safe text: the regions' descriptions contain |n|."""
    return text.replace("|", "\\|")


def fmt_ratio2(v):
    """Two significant digits: the glance's precision, within the noise of a run."""
    return f"{float(f'{v:.2g}'):g}x" if v < 100 else f"{float(f'{v:.2g}'):.0f}x"


def glance(times, accuracy):
    """Throughput per call of besself, and each peer's time over ours, per region."""
    head = ["region", "inputs", "jnf", "ynf"] + [f"{name}, jnf / ynf" for _, name in GLANCE_PEERS]
    out = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    for region, desc in REGIONS:
        ours = {fn: times.get((fn, region, "besself", "throughput")) for fn in ("jnf", "ynf")}
        if not any(ours.values()):
            continue
        row = [region, md_cell(desc.split(":")[0]), fmt_ns(ours["jnf"]), fmt_ns(ours["ynf"])]
        for lib, _ in GLANCE_PEERS:
            cells = []
            for fn in ("jnf", "ynf"):
                t = times.get((fn, region, lib, "throughput"))
                cells.append(f"{fmt_ratio2(t / ours[fn])}{marks(accuracy, fn, region, lib)}" if t and ours[fn] else "-")
            row.append(" / ".join(cells))
        out.append("| " + " | ".join(row) + " |")
    return out


def in_short(times, accuracy):
    """One line per peer: where it is faster than besself and where slower,
    over the regions where its results are usable (not marked &dagger;)."""
    out = []
    for lib, name in GLANCE_PEERS:
        parts = []
        for fn in ("jnf", "ynf"):
            ratios = []
            for region, _ in REGIONS:
                ours = times.get((fn, region, "besself", "throughput"))
                t = times.get((fn, region, lib, "throughput"))
                if ours and t and "&dagger;" not in marks(accuracy, fn, region, lib):
                    ratios.append((t / ours, region))
            if not ratios:
                continue
            faster = [r for r in ratios if r[0] < 1]
            slower = [r for r in ratios if r[0] >= 1]
            text = f"{fn}: faster than besself in {len(faster)} of {len(ratios)} regions"
            if faster:
                best = min(faster)
                text += f" (up to {fmt_ratio2(1 / best[0]).rstrip('x')} times, `{best[1]}`)"
            if slower:
                worst = max(slower)
                text += f", slower in {len(slower)} (up to {fmt_ratio2(worst[0]).rstrip('x')} times, `{worst[1]}`)"
            parts.append(text)
        if parts:
            out.append(f"- {name}: " + "; ".join(parts) + ".")
    return out


def targets(times):
    out = []
    out.append("| target | jnf | ynf |")
    out.append("|---|---|---|")
    cells = {"ratio": [], "scale": [], "wrap": []}
    for fn in ("jnf", "ynf"):
        worst = None
        for region, _ in REGIONS:
            ours = times.get((fn, region, "besself", "throughput"))
            peers = [times.get((fn, region, lib, "throughput")) for lib in PEERS]
            peers = [p for p in peers if p]
            if ours and peers:
                r = min(peers) / ours
                if worst is None or r < worst[0]:
                    worst = (r, region)
        cells["ratio"].append(f"{fmt_ratio(worst[0])} (worst region: {worst[1]})" if worst else "-")
        small = times.get((fn, "n3", "besself", "throughput"))
        big = times.get((fn, "n1e6", "besself", "throughput"))
        cells["scale"].append(f"{big / small:.2f}" if small and big else "-")
        # The wrapper's cost is a few instructions: it shows only where the
        # kernel is cheap (the early returns); elsewhere the difference is
        # noise of the order of a percent of the call.
        w = times.get((fn, "early", "besself", "throughput"))
        k = times.get((fn, "early", "kernel", "throughput"))
        wl = times.get((fn, "early", "besself", "latency"))
        kl = times.get((fn, "early", "kernel", "latency"))
        cells["wrap"].append(f"{w - k:+.2f} ns throughput, {wl - kl:+.2f} ns latency (region early)"
                             if w and k and wl and kl else "-")
    out.append("| fastest peer / besself, throughput (goal >= 3 in every region) | " + " | ".join(cells["ratio"]) + " |")
    out.append("| time per call, n = 10^6 over n = 3 (goal <= 3) | " + " | ".join(cells["scale"]) + " |")
    out.append("| wrapper overhead, besself - kernel (goal < 1 ns) | " + " | ".join(cells["wrap"]) + " |")
    return out


PEER_NOTES = """Reproduce: `bench/run_reports.sh` (builds the `bench` preset's targets,
runs `besself_bench` with three repetitions, takes the medians, and
rebuilds this file and docs/accuracy.md).

How the peers are called (bench/libraries.cpp):

- Boost.Math 1.74: `cyl_bessel_j` / `cyl_neumann` with a float order and a
  float argument, policy `errno_on_error` for domain, pole, overflow,
  evaluation and rounding errors (underflow and denormals: Boost's default,
  ignored), so no exceptions; "double" is `promote_float<true>` (Boost's
  default: evaluated in double, rounded to float), "float" is
  `promote_float<false>`.  Boost's cost grows linearly with the order: at
  large orders (`large`, `n1e6`) it runs a single pass over the inputs, and
  so does every peer in `early` (libstdc++'s Y takes milliseconds per call
  there).
- GSL 2.7: `gsl_sf_bessel_Jn` / `gsl_sf_bessel_Yn` in double, rounded to
  float, with `gsl_set_error_handler_off()`.
- libstdc++ (GCC 12): `std::cyl_bessel_jf` / `std::cyl_neumannf` on |n| and
  x, with J_{-n} = (-1)^n J_n, Y_{-n} = (-1)^n Y_n.  It returns NaN for
  orders of a thousand and above (see docs/accuracy.md), so its large-order
  times are those of a failure.
- The peers may use long double or other internal precision as they see
  fit; our code does not.
- besself is called through the shared library (`jnf`, `ynf`), and the
  kernel column calls `__ieee754_jnf` / `__ieee754_ynf` in the same library:
  their difference is the wrapper's cost.  The peers' unit is compiled
  without `-frounding-math`, as their users would compile it."""


def read_columns(path):
    """Lines "FUNCTION REGION VALUE..." (bench/count.sh, besself_slow_count)."""
    rows = {}
    if path:
        with open(path) as f:
            for line in f:
                p = line.split()
                if len(p) >= 3:
                    rows[(p[0], p[1])] = [int(v) for v in p[2:]]
    return rows


def counts_section(instructions, slow):
    """Instructions per call (callgrind) and the share of calls that reach a slow path."""
    if not instructions and not slow:
        return []
    lines = ["## Instructions per call and slow-path rate", "",
             "Instructions per call of jnf/ynf (callgrind, `bench/count.sh`: the shipped shared library, every "
             "input of the region once; noise-free, unlike the times) and the share of calls that go past the fast "
             "path (`besself_slow_count`, the counting build of the same sources).", "",
             "| region | jnf instructions | jnf slow path | ynf instructions | ynf slow path |",
             "|---|---:|---:|---:|---:|"]
    for region, _ in REGIONS:
        cells = []
        for fn in ("jnf", "ynf"):
            i = instructions.get((fn, region))
            cells.append(str(i[0]) if i else "-")
            c = slow.get((fn, region))
            cells.append(f"{c[1]} / {c[0]} ({c[1] / c[0]:.2%})" if c else "-")
        lines.append(f"| {region} | " + " | ".join(cells) + " |")
    return lines


def recurrence_section(path):
    """The share of orders 11-1000 on a fast-path recurrence (besself_recurrence_share)."""
    if not path:
        return []
    lines = ["## Recurrences on the fast path, orders 11-1000", "",
             "Calls of orders 11-1000 whose fast path runs a recurrence (forward or Miller's, whose length grows "
             "with the order), and those that go past the fast path (`besself_recurrence_share`, the counting "
             "build): the medium and large regions' inputs (the large region's orders start at 1000), and a sample "
             "with n log-uniform in [11, 1000] and x/n "
             "log-uniform in [1/64, 64] (`log`).", "",
             "| function | sample | orders | calls | recurrences | slow path |",
             "|---|---|---|---:|---:|---:|"]
    with open(path) as f:
        for line in f:
            p = line.split()
            if len(p) != 6 or p[0] not in ("jnf", "ynf") or int(p[3]) == 0:
                continue
            calls, rec, slow = int(p[3]), int(p[4]), int(p[5])
            lines.append(f"| {p[0]} | {p[1]} | {p[2]} | {calls} | {rec} ({rec / calls:.2%}) | {slow} |")
    return lines


def main():
    ap = argparse.ArgumentParser(description="Benchmark JSON to docs/benchmarks.md")
    ap.add_argument("json")
    ap.add_argument("--note", action="append", default=[], help="a line for the report's preamble")
    ap.add_argument("--accuracy", help="accuracy.json from besself_compare, to mark failing peers")
    ap.add_argument("--glance", action="store_true", help="print only the \"At a glance\" table (for README.md)")
    ap.add_argument("--instructions", help="bench/count.sh output: instructions per call")
    ap.add_argument("--slow", help="besself_slow_count output: calls reaching a slow path")
    ap.add_argument("--recurrences", help="besself_recurrence_share output: fast-path recurrences, orders 11-1000")
    ap.add_argument("--footprint", help="bench/footprint.sh output (Markdown), appended")
    args = ap.parse_args()
    context, times = load(args.json)
    accuracy = {}
    if args.accuracy:
        with open(args.accuracy) as f:
            accuracy = json.load(f)
    if args.glance:
        print("\n".join(glance(times, accuracy)))
        return
    lines = ["<!-- SPDX-License-Identifier: MIT -->", "# Benchmarks", ""]
    lines.append("How long a call to `jnf` and `ynf` takes, and how that compares with the libraries a program "
                 "would call instead: Boost.Math (its default, which evaluates a float call in double, and "
                 "`promote_float<false>`), GSL and libstdc++. Every ratio compares numbers from the same run of "
                 "`besself_bench` (Google Benchmark, generated by `bench/summarize.py`), every library sees the same "
                 "pre-generated inputs per region (`bench/regions.h`).")
    lines.append("")
    host = context.get("host_name", "?")
    cpus = context.get("num_cpus", "?")
    mhz = context.get("mhz_per_cpu", "?")
    lines.append(f"Run: {context.get('date', '?')} on {host} ({cpus} CPUs at {mhz} MHz), "
                 f"load average {context.get('load_avg', '?')} at the start.")
    for note in args.note:
        lines.append("")
        lines.append(note)
    lines += ["", "## At a glance", ""]
    lines.append("Throughput (independent calls): besself's time per call, and each peer's time over besself's "
                 "(below 1: the peer is faster; above 1: besself is).")
    if accuracy:
        lines.append(f"&dagger;: more than {FAILING:.0%} of that peer's results in the region are NaN or wrong "
                     f"infinities; &Dagger;: fewer than {FEW_CORRECT:.0%} are correctly rounded "
                     "(docs/accuracy.md, same inputs). besself's results are correctly rounded in every region.")
    lines.append("")
    lines += glance(times, accuracy)
    lines += ["", "In short" + (", over the regions where the peer's results are usable (no &dagger;):" if accuracy else ":"), ""]
    lines += in_short(times, accuracy)
    lines += ["", "Regions:", ""]
    for region, desc in REGIONS:
        lines.append(f"- `{region}`: {desc}")
    lines.append("")
    if accuracy:
        lines.append("In the tables below, the fastest-peer column does not skip the marked peers; the last column "
                     "skips the peers marked &dagger;.")
    for fn in ("jnf", "ynf"):
        for mode, what in (("throughput", "independent calls over the input array"),
                           ("latency", "each call's argument depends on the previous result")):
            lines.append("")
            lines.append(f"## {fn}, {mode} ({what})")
            lines.append("")
            lines += table(times, fn, mode, accuracy)
    counted = counts_section(read_columns(args.instructions), read_columns(args.slow))
    if counted:
        lines += [""] + counted
    recurrences = recurrence_section(args.recurrences)
    if recurrences:
        lines += [""] + recurrences
    if args.footprint:
        with open(args.footprint) as f:
            lines += [""] + f.read().rstrip("\n").split("\n")
    lines += ["", "## Notes", "", PEER_NOTES]
    lines += ["", "## Project targets", "", "The goals the project set itself, against this run.", ""]
    lines += targets(times)
    print("\n".join(lines))


if __name__ == "__main__":
    main()
