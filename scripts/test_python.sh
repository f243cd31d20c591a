#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Python package: a virtual environment on Debian's own interpreter that
# sees Debian's NumPy, pytest and mpmath; `pip install --no-build-isolation`
# of the repository with no package index (offline); the ufunc tests against
# mpmath.
set -euo pipefail
cd "$(dirname "$0")/.."

python=/usr/bin/python3          # another python3 may come first on PATH
venv=build/python-venv
rm -rf "$venv"
"$python" -m venv --without-pip --system-site-packages "$venv"
# Debian's pip, run by the environment's interpreter, installs into it.
"$venv/bin/python" -m pip install --quiet --no-build-isolation --no-index .
# From build/, so that `import besself` finds the installed package only.
cd build
PYTHONDONTWRITEBYTECODE=1 "python-venv/bin/python" -m pytest -q -p no:cacheprovider ../python/tests
