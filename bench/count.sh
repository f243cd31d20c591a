#!/bin/sh
# SPDX-License-Identifier: MIT
# Instructions per call of jnf and ynf (callgrind), per region: the noise-free
# companion of the benchmark's times.  Prints "fn region instructions/call".
# Usage: bench/count.sh [BUILD_DIR] [REGION...]
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build/bench}
[ $# -gt 0 ] && shift
regions=${*:-small medium large zeros huge beyond tiny n3 n1e6 early}
exe=$build/bench/besself_count
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for fn in j y; do
  for r in $regions; do
    out=$tmp/$fn.$r
    valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect=jnf --toggle-collect=ynf \
      --toggle-collect=besself_jnf --toggle-collect=besself_ynf \
      "$exe" "$r" "$fn" >"$out.log" 2>&1
    calls=$(sed -n 's/^\([0-9]*\) calls$/\1/p' "$out.log")
    ir=$(sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$out")
    echo "${fn}nf $r $((ir / calls))"
  done
done
