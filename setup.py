# SPDX-License-Identifier: MIT
# The Python package: NumPy ufuncs built from the library's own sources with
# the library's floating-point flags.  `python3 -m pip install
# --no-build-isolation .` (Debian's python3-numpy, -setuptools and -pip).
import concurrent.futures
import os
import pathlib
import re

import numpy
from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).parent.resolve()


def library_version():
    header = (ROOT / "include" / "besself.h").read_text()
    parts = [re.search(rf"#define BESSELF_VERSION_{p} (\d+)", header).group(1)
             for p in ("MAJOR", "MINOR", "PATCH")]
    return ".".join(parts)


class ParallelBuildExt(build_ext):
    """Compiles the sources of an extension concurrently (distutils runs
    them one after another)."""

    def build_extension(self, ext):
        compiler = self.compiler
        serial_compile = compiler.compile
        jobs = min(4, os.cpu_count() or 1)

        def compile(sources, **kwargs):
            with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
                parts = pool.map(lambda s: serial_compile([s], **kwargs), sources)
                return [obj for objs in parts for obj in objs]

        compiler.compile = compile
        try:
            super().build_extension(ext)
        finally:
            compiler.compile = serial_compile


# Relative to the root: setuptools wants relative source paths.
sources = ["python/besself/_ufuncs.cpp"] + sorted(
    str(p.relative_to(ROOT)) for p in (ROOT / "src").rglob("*.cpp"))

ufuncs = Extension(
    "besself._ufuncs",
    sources=sources,
    include_dirs=["include", "src", numpy.get_include()],
    language="c++",
    # The library's flags: no contraction into FMA, no folding that assumes
    # round to nearest, never -ffast-math.
    extra_compile_args=["-std=c++20", "-O2", "-g0", "-ffp-contract=off", "-frounding-math",
                        "-fno-math-errno", "-fno-exceptions", "-fno-rtti", "-fvisibility=hidden"],
    # Only the module's entry point is exported, so the calls to jnf and ynf
    # bind to the copies inside the module, never to the C library's.
    extra_link_args=["-Wl,--version-script=python/besself/exports.map"],
    # A changed header or the export list rebuilds the module.
    depends=["python/besself/exports.map"] + sorted(
        str(p.relative_to(ROOT)) for d in ("src", "include") for p in (ROOT / d).rglob("*.h")),
)

# setuptools' build products go under build/, next to the CMake trees.
BUILD_BASE = "build/python"
(ROOT / BUILD_BASE).mkdir(parents=True, exist_ok=True)

setup(
    version=library_version(),
    package_dir={"": "python"},
    packages=["besself"],
    options={"build": {"build_base": BUILD_BASE}, "egg_info": {"egg_base": BUILD_BASE}},
    ext_modules=[ufuncs],
    cmdclass={"build_ext": ParallelBuildExt},
)
