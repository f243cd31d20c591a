#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the test dependencies, then builds and runs every test suite:
# x86-64 (with the MPFR oracle tier), the Python package, the sanitizer
# build, and 32-bit PowerPC under qemu-ppc, and compares the cross-platform
# digest.
set -euo pipefail
cd "$(dirname "$0")/.."

stage() { printf '\n=== %s (%s)\n' "$1" "$(date -u +%H:%M:%S)"; }

stage "dependencies"
bash scripts/install_deps.sh

stage "x86-64: build and test"
cmake --preset ci
cmake --build --preset ci
ctest --preset ci

stage "Python: NumPy ufuncs, pip install and tests against mpmath"
bash scripts/test_python.sh

stage "sanitizers: build and test"
cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize

if [ -f scripts/test_reliability.sh ]; then
  stage "reliability: thread sanitizer, fuzzing"
  bash scripts/test_reliability.sh
fi

if [ -f scripts/test_ppc.sh ]; then
  stage "PowerPC: cross build, tests under qemu-ppc, digest"
  bash scripts/test_ppc.sh
fi

stage "done"
