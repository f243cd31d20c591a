#!/usr/bin/env bash
# The shards of a small sweep, run by scripts/sweep_sharded.sh with GNU
# parallel in two sittings (shards 1-3 here, then 4-5 through
# --sshloginfile with this machine as the host, resuming into the same
# directory), check exactly the values of the unsharded sweep: the merged
# rows equal the unsharded run's, and the total is the count of the range.
#
#   test_shards.sh BESSELF_SWEEP WORKDIR
set -euo pipefail
sweep=$1 dir=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
summarize=("/usr/bin/python3" "$root/tools/sweep/summarize.py")
rm -rf "$dir"
mkdir -p "$dir"

work=(--fn jy --n 0,2,-5 --binades -3:1 --modes NZ --sample 256)
# 4 binades of 2^23 values, every 256th; J over both signs and Y: 3 sweeps
# of x per order; 3 orders; 2 modes.
expected=$((4 * (1 << 23) / 256 * 3 * 3 * 2))

fail() { echo "test_shards.sh: $*" >&2; exit 1; }

if bash "$root/scripts/sweep_sharded.sh" --shards 5 --only 1-3 --jobs 3 --sweep "$sweep" --out "$dir/shards" \
    -- "${work[@]}"; then
  fail "a merge of 3 of 5 shards reported success"
fi
[ "$(ls "$dir"/shards/shard-*-of-5.csv | wc -l)" -eq 3 ] || fail "shards 1-3 did not write 3 files"
printf ':\n' > "$dir/hosts"
bash "$root/scripts/sweep_sharded.sh" --shards 5 --only 4-5 --jobs 2 --sshloginfile "$dir/hosts" --sweep "$sweep" \
  --out "$dir/shards" -- "${work[@]}" || fail "shards 4-5 and the merge of all 5 failed"

"$sweep" "${work[@]}" --threads 2 --quiet --csv "$dir/whole.csv" > /dev/null
"${summarize[@]}" --merged "$dir"/shards/shard-*-of-5.csv > "$dir/merged-shards.csv"
"${summarize[@]}" --merged "$dir/whole.csv" > "$dir/merged-whole.csv"
diff "$dir/merged-whole.csv" "$dir/merged-shards.csv" || fail "the shards differ from the unsharded sweep"
total=$(awk -F, 'NR > 1 { s += $5 } END { print s }' "$dir/merged-shards.csv")
[ "$total" -eq "$expected" ] || fail "$total values swept, $expected in the range"
for k in 1 2 3 4 5; do
  rows=$(($(wc -l < "$dir/shards/shard-$k-of-5.csv") - 1))
  [ "$rows" -gt 0 ] || fail "shard $k is empty"
done
grouped=$(/usr/bin/python3 -c "print(f'{$expected:,}'.replace(',', ' '))")
grep -q "^| all | | $grouped | 0 (all modes) |" "$dir/shards/summary.md" || fail "summary.md lacks the total row"

# The summary goes into a document between its markers, twice the same.
printf 'before\n<!-- sweep-summary -->\nold\n<!-- /sweep-summary -->\nafter\n' > "$dir/doc.md"
"${summarize[@]}" --into "$dir/doc.md" "$dir"/shards/shard-*-of-5.csv
"${summarize[@]}" --into "$dir/doc.md" "$dir"/shards/shard-*-of-5.csv
{ head -2 "$dir/doc.md"; "${summarize[@]}" "$dir"/shards/shard-*-of-5.csv; printf '<!-- /sweep-summary -->\nafter\n'; } |
  diff - "$dir/doc.md" || fail "--into did not replace the marked block"
echo "test_shards.sh: 5 shards, $total values, equal to the unsharded sweep"
