#!/bin/sh
# SPDX-License-Identifier: MIT
# Rebuilds the benchmark and accuracy reports in docs/:
#   docs/benchmarks.md          (besself_bench, bench/summarize.py; instructions
#                               per call by bench/count.sh under callgrind, the
#                               slow-path rate by besself_slow_count, the
#                               fast-path recurrences of orders 11-1000 by
#                               besself_recurrence_share, the footprint by
#                               bench/footprint.sh)
#   docs/accuracy.md, docs/accuracy_jnf.png, docs/accuracy_ynf.png
#                               (besself_compare: MPFR/Arb oracle, gnuplot)
# Usage: bench/run_reports.sh [BUILD_DIR] [extra besself_bench options]
# The build directory defaults to build/bench (the bench preset's).  Use a
# quiet machine: the benchmark's numbers are only as good as the load lets
# them be (the report records the load average at the start); a note for
# the report's preamble may be passed in BESSELF_REPORT_NOTE.
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build/bench}
[ $# -gt 0 ] && shift
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBESSELF_BENCH=ON -DBESSELF_COUNT_SLOW=ON >/dev/null
cmake --build "$build" -j2 --target besself_bench besself_compare besself_count besself_slow_count \
  besself_recurrence_share
mkdir -p "$build/reports"
cd "$build/reports"
"$build/bench/besself_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_out=bench.json --benchmark_out_format=json "$@"
"$build/bench/compare/besself_compare" --threads 2 --docs "$src/docs" >/dev/null
"$build/bench/besself_slow_count" >slow.txt
"$build/bench/besself_recurrence_share" >recurrences.txt
"$src/bench/count.sh" "$build" >instructions.txt
"$src/bench/footprint.sh" >footprint.md
python3 "$src/bench/summarize.py" bench.json --accuracy "$src/docs/accuracy.json" \
  --instructions instructions.txt --slow slow.txt --recurrences recurrences.txt --footprint footprint.md \
  ${BESSELF_REPORT_NOTE:+--note "$BESSELF_REPORT_NOTE"} >"$src/docs/benchmarks.md"
python3 "$src/bench/summarize.py" bench.json --accuracy "$src/docs/accuracy.json" --glance >glance.md
echo "wrote $src/docs/benchmarks.md, accuracy.md, accuracy_jnf.png, accuracy_ynf.png"
echo "README.md quotes the \"At a glance\" table: replace it with $build/reports/glance.md"
