#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs besself_sweep as N disjoint shards with GNU parallel, on this machine
# or on several hosts, and merges the shards' CSV files into one summary
# (the tables of docs/accuracy-sweep.md).
#
#   scripts/sweep_sharded.sh [options] [-- besself_sweep options]
#
#   --shards N          split the sweep into N shards (default 64)
#   --only A-B          run shards A to B only (default 1-N); other machines
#                       or later runs can do the rest into the same directory
#   --jobs J            shards running at once on each host (default 2); a
#                       file name instead of a number: its content, read
#                       again as each shard ends (GNU parallel's procfile),
#                       so a running sweep can be slowed or sped up
#   --sshloginfile F    run on the hosts of F (GNU parallel's format, ':' is
#                       this machine).  Each host runs the same sweep binary
#                       at the same path from the same directory (a shared
#                       file system, or the same checkout built at the same
#                       place); the CSV files are copied back.
#   --sweep PATH        the besself_sweep executable
#                       (default build/ci/tools/besself_sweep)
#   --out DIR           where shard-K-of-N.csv, the job log and summary.md
#                       go (default build/sweep)
#   --doc FILE          also write the summary into FILE, between the lines
#                       <!-- sweep-summary --> and <!-- /sweep-summary -->
#   --no-merge          run the shards only
#
# The besself_sweep options choose the work (default: every binary32 x
# other than zero, infinities and NaN, for |n| <= 20, in round to nearest:
# --fn jy --n -20:20 --binades -149:128 --modes N --y-signs +-); every shard
# gets --threads 1 unless they say otherwise.  A shard whose CSV file
# exists is not run again (checked as the shard starts), so a run that was
# stopped resumes where it left off and several runs may fill one
# directory.  Exit status: 0 when every shard ran and no value was
# misrounded, 1 otherwise.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
caller=$PWD
cd "$root"
# Paths given on the command line are the caller's.
from_caller() { case $1 in /*) printf '%s' "$1" ;; *) printf '%s/%s' "$caller" "$1" ;; esac; }

shards=64 only= jobs=2 sshloginfile= sweep=build/ci/tools/besself_sweep out=build/sweep doc= merge=1
while [ $# -gt 0 ]; do
  case $1 in
    --shards) shards=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --sshloginfile) sshloginfile=$(from_caller "$2"); shift 2 ;;
    --sweep) sweep=$(from_caller "$2"); shift 2 ;;
    --out) out=$(from_caller "$2"); shift 2 ;;
    --doc) doc=$(from_caller "$2"); shift 2 ;;
    --no-merge) merge=; shift ;;
    --) shift; break ;;
    *) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
work=("$@")
[ ${#work[@]} -gt 0 ] || work=(--fn jy --n -20:20 --binades -149:128 --modes N --y-signs +-)
[[ " ${work[*]} " == *" --threads "* ]] || work+=(--threads 1)
first=1 last=$shards
if [ -n "$only" ]; then
  first=${only%-*} last=${only#*-}
fi
if ! [[ $shards =~ ^[0-9]+$ && $first =~ ^[0-9]+$ && $last =~ ^[0-9]+$ ]] ||
   [ "$first" -lt 1 ] || [ "$last" -gt "$shards" ] || [ "$first" -gt "$last" ]; then
  echo "sweep_sharded.sh: need --shards N and --only A-B with 1 <= A <= B <= N" >&2
  exit 2
fi
sweep=$(realpath "$sweep")
mkdir -p "$out"
out=$(realpath "$out")
case $out in "$root"/*) out=${out#"$root"/} ;; esac   # inside the checkout: relative, the same on every host
csv() { printf '%s/shard-%s-of-%s.csv' "$out" "$1" "$shards"; }

todo=()
for k in $(seq "$first" "$last"); do
  [ -f "$(csv "$k")" ] || todo+=("$k")
done
printf 'sweep_sharded.sh: %d of shards %d-%d of %d to run (%s)\n' "${#todo[@]}" "$first" "$last" "$shards" "${work[*]}"

hosts=()
if [ -n "$sshloginfile" ]; then
  hosts=(--sshloginfile "$sshloginfile" --workdir "$root" --return "$(csv '{}')")
fi
status=0
if [ ${#todo[@]} -gt 0 ]; then
  # Each job: the shard's sweep, unless another run has written its file
  # meanwhile; its Markdown summary and messages go to a log next to the CSV
  # file.  The job log records the time of each shard.
  printf '%s\n' "${todo[@]}" |
    nice parallel --will-cite --jobs "$jobs" "${hosts[@]}" --joblog "+$out/joblog-of-$shards" \
      "mkdir -p $out && [ -f $(csv '{}') ] || $sweep ${work[*]} --quiet --shard {}/$shards --csv $(csv '{}') > $out/shard-{}-of-$shards.log 2>&1" ||
    status=1
fi

if [ -n "$merge" ]; then
  files=()
  for k in $(seq 1 "$shards"); do
    if [ -f "$(csv "$k")" ]; then files+=("$(csv "$k")"); fi
  done
  [ "${#files[@]}" -eq "$shards" ] || status=1
  printf 'sweep_sharded.sh: merging %d of %d shards into %s/summary.md\n' "${#files[@]}" "$shards" "$out"
  /usr/bin/python3 tools/sweep/summarize.py "${files[@]}" > "$out/summary.md"
  if [ -n "$doc" ]; then
    /usr/bin/python3 tools/sweep/summarize.py --into "$doc" "${files[@]}"
  fi
  if [ "${#files[@]}" -gt 0 ] && /usr/bin/python3 tools/sweep/summarize.py --misrounded "${files[@]}" | grep -qv '^0$'; then
    status=1
  fi
fi
exit "$status"
