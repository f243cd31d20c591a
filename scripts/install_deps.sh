#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian packages the build, the tests, the tools and the benchmarks need.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  build-essential cmake pkg-config groff-base \
  googletest libgtest-dev libbenchmark-dev \
  libmpfr-dev libgmp-dev libflint-dev libflint-arb-dev \
  g++-powerpc-linux-gnu qemu-user \
  libboost-math-dev libgsl-dev gnuplot-nox \
  clang libclang-rt-14-dev valgrind \
  python3-numpy python3-setuptools python3-pip python3-pytest python3-mpmath python3-dev \
  python3-venv parallel >/dev/null
