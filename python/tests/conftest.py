# SPDX-License-Identifier: MIT
import pathlib
import sys

# The oracle module sits next to the tests.
sys.path.insert(0, str(pathlib.Path(__file__).parent))
