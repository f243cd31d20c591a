#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the seed corpus of the fuzz target into fuzz/corpus/: one 10-byte
file per case, n (int32, little endian), the bits of x (little endian), the
error mode index and the rounding mode index (see fuzz_besself.cpp).

The cases are boundary values: the large-argument limit 0x5A490FDB and its
neighbours, signed zeros, subnormals, the ends of the binary32 range,
infinities and NaNs, the extreme orders, powers of two plus and minus one,
and x next to n (and next to the first zero, about n + 1.8557 n^(1/3)) for
large n.  Run by hand after changing the list: python3 fuzz/make_corpus.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus")
INT_MIN, INT_MAX = -2**31, 2**31 - 1


def f2b(v):
    return struct.unpack("<I", struct.pack("<f", v))[0]


def neighbours(b):
    return [b - 1, b, b + 1] if b & 0x7fffffff else [b, b + 1]


X_BITS = set()
for b in (0x5A490FDB, 0x00000001, 0x007FFFFF, 0x00800000, 0x7F7FFFFF, f2b(1.0), f2b(0.5), 0x3FC90FDB):
    for v in neighbours(b):
        X_BITS.update((v, v | 0x80000000))
X_BITS.update((0x00000000, 0x80000000, 0x7F800000, 0xFF800000, 0x7FC00000, 0xFFC00000, 0x7FA00000, 0x00000002))
# The first zeros of J_0, J_1, Y_0, Y_1 (rounded): cancellation territory.
for z in (2.4048255, 5.5200781, 3.8317060, 0.8935770, 2.1971413, 3.6830229):
    X_BITS.update(neighbours(f2b(z)))

ORDERS = [0, 1, -1, 2, -2, 3, 49, 50, 51, 999, 1000, 1001, -1001, INT_MAX, INT_MIN, INT_MIN + 1, -INT_MAX]
for k in (4, 7, 10, 16, 20, 24, 30):
    ORDERS += [2**k - 1, 2**k + 1, -(2**k + 1)]

cases = []
i = 0
for n in (0, 1, -1, 1000, INT_MIN, INT_MAX):
    for xb in sorted(X_BITS):
        cases.append((n, xb, i % 6, (i // 6) % 4))
        i += 1
for n in ORDERS:
    for xb in (f2b(1.0), f2b(10.0), 0x5A490FDB, 0x00000001, 0x80000000, 0x7F7FFFFF):
        cases.append((n, xb, i % 6, i % 4))
        i += 1
# x next to n, and next to the first zero of J_n, for large n.
for n in (1000, 1001, 99999, 2**20 + 1, 2**24 - 1, 2**24 + 1, 123456789, INT_MAX, INT_MIN):
    nu = abs(n)
    for centre in (float(nu), nu + 1.8557 * nu ** (1.0 / 3.0), nu - 1.8557 * nu ** (1.0 / 3.0)):
        for xb in neighbours(f2b(centre)):
            cases.append((n, xb, i % 6, i % 4))
            i += 1

# Results whose enclosure ends can land on the binary32 result (J_1(x) next
# to x/2 for x in [2^-24, 2^-23)), and J_1 next to 2^-126: exact flags.
for n, x in ((-1, "0x1.483be2p-24"), (1, "-0x1.483be2p-24"), (1, "0x1p-125"), (-1, "0x1p-125"), (1, "0x1.fffffep-126")):
    for r in range(4):
        cases.append((n, f2b(float.fromhex(x)), 3, r))

os.makedirs(OUT, exist_ok=True)
for name in os.listdir(OUT):
    os.remove(os.path.join(OUT, name))
for n, xb, mode, rounding in cases:
    data = struct.pack("<iIBB", n, xb & 0xFFFFFFFF, mode, rounding)
    name = "n%d_x%08x_m%d_r%d" % (n, xb & 0xFFFFFFFF, mode, rounding)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
print("%d seed inputs in %s" % (len(cases), OUT))
