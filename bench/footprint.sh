#!/bin/sh
# SPDX-License-Identifier: MIT
# The library's footprint for docs/benchmarks.md: size(1) text + data of
# libbesself.so in the Release build on x86-64 and on 32-bit PowerPC, and
# every table (read-only or writable data object) of at least 1 KiB, from
# the symbol table.  Builds both into build/footprint-* (library only).
# Prints a Markdown section on stdout.
# Usage: bench/footprint.sh
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
x86=$src/build/footprint-x86-64
ppc=$src/build/footprint-ppc
cmake -S "$src" -B "$x86" -DCMAKE_BUILD_TYPE=Release -DBESSELF_TESTS=OFF -DBESSELF_ORACLE_TESTS=OFF >/dev/null
cmake --build "$x86" -j2 --target besself >/dev/null
cmake -S "$src" -B "$ppc" -DCMAKE_BUILD_TYPE=Release -DBESSELF_TESTS=OFF -DBESSELF_ORACLE_TESTS=OFF \
  -DCMAKE_TOOLCHAIN_FILE="$src/cmake/powerpc-linux-gnu.cmake" >/dev/null
cmake --build "$ppc" -j2 --target besself >/dev/null

echo "## Footprint"
echo
echo "size(1) of the shared library in the Release build (text + data; bss apart), the budget being 512 KiB:"
echo
echo "| target | text | data | bss | text + data |"
echo "|---|---:|---:|---:|---:|"
row() {
  # $1 name, $2 size command, $3 library
  $2 "$3" | awk -v name="$1" 'NR == 2 { printf "| %s | %d | %d | %d | %d (%.1f KiB) |\n", name, $1, $2, $3, $1 + $2, ($1 + $2) / 1024 }'
}
row "x86-64" size "$x86/libbesself.so"
row "PowerPC (32-bit)" powerpc-linux-gnu-size "$ppc/libbesself.so"
echo
echo "Tables of 1 KiB or more (bytes, x86-64 / PowerPC):"
echo
echo "| table | x86-64 | PowerPC |"
echo "|---|---:|---:|"
/usr/bin/python3 - "$x86/libbesself.so" "$ppc/libbesself.so" <<'PY'
import subprocess, sys
def tables(nm, lib):
    out = subprocess.run([nm, "-C", "--size-sort", "-S", lib], capture_output=True, text=True, check=True).stdout
    t = {}
    for line in out.splitlines():
        f = line.split(None, 3)
        if len(f) == 4 and f[2] in "rRdD" and int(f[1], 16) >= 1024:
            t[f[3]] = t.get(f[3], 0) + int(f[1], 16)
    return t
a, b = tables("nm", sys.argv[1]), tables("powerpc-linux-gnu-nm", sys.argv[2])
for name in sorted(set(a) | set(b), key=lambda n: (-max(a.get(n, 0), b.get(n, 0)), n)):
    print(f"| `{name}` | {a.get(name, '-')} | {b.get(name, '-')} |")
PY
