#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# 32-bit big-endian PowerPC: cross build (preset ppc), every non-MPFR test
# under qemu-ppc, then the cross-platform digest: besself_digest built
# natively (preset ci) and for PowerPC must print the same thing.
# Prints the time of each part.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=2
sysroot=/usr/powerpc-linux-gnu
declare -a report=()

# part <name> <command...>: runs the command, records and prints its time.
part() {
  local name=$1
  shift
  printf -- '--- %s\n' "$name"
  local start=$SECONDS
  "$@"
  local took=$((SECONDS - start))
  report+=("$(printf '%-34s %5d s' "$name" "$took")")
  printf -- '--- %s: %d s\n' "$name" "$took"
}

# The path of a built executable, by target name, below a build directory.
executable() {
  local path
  path=$(find "$1" -type f -name "$2" -perm -u+x -not -path '*/CMakeFiles/*' | head -n 1)
  if [ -z "$path" ]; then
    echo "test_ppc.sh: no executable $2 below $1" >&2
    return 1
  fi
  printf '%s\n' "$path"
}

part "PowerPC configure" cmake --preset ppc
part "PowerPC build" cmake --build --preset ppc
part "PowerPC tests (qemu-ppc)" ctest --preset ppc --parallel "$jobs"

# Same emulator command as CTest's (cmake/powerpc-linux-gnu.cmake).
qemu=(qemu-ppc -L "$sysroot" -E "LD_PRELOAD=$PWD/build/ppc/qemu/libqemu_ppc_fenv.so")

native_digest() {
  cmake --preset ci >/dev/null
  cmake --build --preset ci --target besself_digest
  "$(executable build/ci besself_digest)" >build/ci/digest.txt
}
ppc_digest() {
  cmake --build --preset ppc --target besself_digest
  "${qemu[@]}" "$(executable build/ppc besself_digest)" >build/ppc/digest.txt
}
part "digest, x86-64" native_digest
part "digest, PowerPC (qemu-ppc)" ppc_digest

printf '\nx86-64:  %s\nPowerPC: %s\n' "$(tail -n 1 build/ci/digest.txt)" "$(tail -n 1 build/ppc/digest.txt)"
printf '\nTimes:\n'
printf '  %s\n' "${report[@]}"
if ! diff -u build/ci/digest.txt build/ppc/digest.txt; then
  echo "test_ppc.sh: the digests differ between x86-64 and PowerPC" >&2
  exit 1
fi
echo "digests identical"
