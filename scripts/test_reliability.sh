#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Reliability stage: the threads test group under ThreadSanitizer, then the
# libFuzzer target (ASan + UBSan) time-boxed from the committed seed corpus.
# Fails on any TSan report, any test failure, any fuzzer crash, timeout or
# leak.  BESSELF_FUZZ_SECONDS sets the fuzzing time (default 120).
set -euo pipefail
cd "$(dirname "$0")/.."

echo "--- ThreadSanitizer: concurrent calls while the mode changes"
cmake --preset tsan >/dev/null
cmake --build --preset tsan
TSAN_OPTIONS="halt_on_error=1 exitcode=66 ${TSAN_OPTIONS:-}" build/tsan/tests/threads/thread_mode_test

echo "--- libFuzzer: ${BESSELF_FUZZ_SECONDS:-120} s from fuzz/corpus"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
work=build/fuzz/run
rm -rf "$work"
mkdir -p "$work/corpus"
# New inputs go to the first directory; the committed seeds stay as they are.
build/fuzz/fuzz/besself_fuzz "$work/corpus" fuzz/corpus \
  -max_total_time="${BESSELF_FUZZ_SECONDS:-120}" -max_len=10 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$work/" -print_final_stats=1 2>"$work/log" || {
  tail -n 60 "$work/log"
  echo "fuzzing failed: see $work/log and the artifact in $work/" >&2
  exit 1
}
grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$work/log" || true
