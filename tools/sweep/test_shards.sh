#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The shards of small sweeps, run by scripts/sweep_sharded.sh with GNU
# parallel, check exactly the values of the unsharded sweep: the merged rows
# equal the unsharded run's, and the total is the count of the range.  The
# first sweep runs in two sittings (shards 1-3 here, then 4-5 through
# --sshloginfile with this machine as the host, resuming into the same
# directory); the others cover the subnormal binades and the top ones, and
# Y below zero.
#
#   test_shards.sh BESSELF_SWEEP WORKDIR
set -euo pipefail
sweep=$1 dir=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
sharded=("bash" "$root/scripts/sweep_sharded.sh" --sweep "$sweep")
summarize=("/usr/bin/python3" "$root/tools/sweep/summarize.py")
rm -rf "$dir"
mkdir -p "$dir"

fail() { echo "test_shards.sh: $*" >&2; exit 1; }

# compare NAME SHARDS EXPECTED WORK...: the shards in $dir/NAME against an
# unsharded run of WORK, and the total against EXPECTED.
compare() {
  local name=$1 shards=$2 expected=$3
  shift 3
  "$sweep" "$@" --threads 2 --quiet --csv "$dir/$name-whole.csv" > /dev/null
  "${summarize[@]}" --merged "$dir/$name"/shard-*-of-"$shards".csv > "$dir/$name-merged-shards.csv"
  "${summarize[@]}" --merged "$dir/$name-whole.csv" > "$dir/$name-merged-whole.csv"
  diff "$dir/$name-merged-whole.csv" "$dir/$name-merged-shards.csv" || fail "$name: the shards differ from the whole"
  local total k rows grouped
  total=$(awk -F, 'NR > 1 { s += $5 } END { print s }' "$dir/$name-merged-shards.csv")
  [ "$total" -eq "$expected" ] || fail "$name: $total values swept, $expected in the range"
  for k in $(seq 1 "$shards"); do
    rows=$(($(wc -l < "$dir/$name/shard-$k-of-$shards.csv") - 1))
    [ "$rows" -gt 0 ] || fail "$name: shard $k is empty"
  done
  grouped=$(/usr/bin/python3 -c "print(f'{$expected:,}'.replace(',', ' '))")
  grep -q "^| all | | $grouped | 0 (all modes) |" "$dir/$name/summary.md" || fail "$name: summary.md lacks the total"
  echo "test_shards.sh: $name: $shards shards, $total values, equal to the unsharded sweep"
}

# 4 binades of 2^23 values, every 256th; J over both signs and Y: 3 sweeps
# of x per order; 3 orders; 2 modes.
normal=(--fn jy --n 0,2,-5 --binades -3:1 --modes NZ --sample 256)
if "${sharded[@]}" --shards 5 --only 1-3 --jobs 3 --out "$dir/normal" -- "${normal[@]}"; then
  fail "a merge of 3 of 5 shards reported success"
fi
[ "$(ls "$dir"/normal/shard-*-of-5.csv | wc -l)" -eq 3 ] || fail "shards 1-3 did not write 3 files"
printf ':\n' > "$dir/hosts"
"${sharded[@]}" --shards 5 --only 4-5 --jobs 2 --sshloginfile "$dir/hosts" --out "$dir/normal" -- "${normal[@]}" ||
  fail "shards 4-5 and the merge of all 5 failed"
compare normal 5 $((4 * (1 << 23) / 256 * 3 * 3 * 2)) "${normal[@]}"

# Subnormal x: binades -149 to -139 hold 2^11 - 1 values; 4 sweeps of x
# (both signs, both functions), 2 orders, 2 modes.
subnormal=(--fn jy --n 3,-4 --binades -149:-138 --modes ND --y-signs +-)
"${sharded[@]}" --shards 3 --jobs 3 --out "$dir/subnormal" -- "${subnormal[@]}" || fail "subnormal shards failed"
compare subnormal 3 $(( ((1 << 11) - 1) * 4 * 2 * 2 )) "${subnormal[@]}"

# The top binades, every 2^20-th value (8 per binade), decided by the oracle.
top=(--fn jy --n 3 --binades 125:128 --modes N --sample 1048576 --y-signs +-)
"${sharded[@]}" --shards 3 --jobs 3 --out "$dir/top" -- "${top[@]}" || fail "top shards failed"
compare top 3 $((3 * 8 * 4)) "${top[@]}"

# Y below zero only (its result must be NaN): 2 binades, every 64th value.
negative=(--fn y --n 5 --binades -2:0 --modes N --sample 64 --y-signs -)
"${sharded[@]}" --shards 2 --jobs 2 --out "$dir/negative" -- "${negative[@]}" || fail "negative shards failed"
compare negative 2 $((2 * (1 << 23) / 64)) "${negative[@]}"

# The summary goes into a document between its markers, twice the same.
printf 'before\n<!-- sweep-summary -->\nold\n<!-- /sweep-summary -->\nafter\n' > "$dir/doc.md"
"${summarize[@]}" --into "$dir/doc.md" "$dir"/normal/shard-*-of-5.csv
"${summarize[@]}" --into "$dir/doc.md" "$dir"/normal/shard-*-of-5.csv
{ head -2 "$dir/doc.md"; "${summarize[@]}" "$dir"/normal/shard-*-of-5.csv; printf '<!-- /sweep-summary -->\nafter\n'; } |
  diff - "$dir/doc.md" || fail "--into did not replace the marked block"
