#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Generates src/bessel/turning_table.h: piecewise polynomials in zeta for
Olver's coefficients A_1..A_5, B_0..B_5 of the uniform expansion (DLMF
10.20.4-5) over zeta in [kTurningZetaMin, kTurningZetaMax], where the
Maclaurin series of large_order_tables.h (|zeta| <= 1/2) do not reach: the
turning region of orders from 11 on, |t_A| = nu^(2/3) |zeta| up to 12.8
(rho up to 30.5, where Debye's expansions take over).

Values: DLMF 10.20.10-11 with the Debye polynomials U_k (10.41.9-10) and the
Airy constants u_j, v_j (9.7.2), in mpmath at 150 digits (the explicit
forms cancel like zeta^(-3k-2) next to zeta = 0; no node or check point is
closer to 0 than 2^-12, where the loss stays below 10^50).  For zeta < 0
(z > 1) the square roots zeta^(1/2) = i (-zeta)^(1/2) and (1 - z^2)^(1/2)
= i (z^2 - 1)^(1/2) continue the real forms analytically through z = 1;
the imaginary parts vanish (asserted), and the values agree with the
Maclaurin series of large_order_tables.h at zeta = +-1/4 (asserted to
10^-28).

Fits: on each piece [a, b] (width kTurningWidth, extended by 2^-6 on both
sides so that the index rounding of the caller cannot leave it), the
interpolant at the Chebyshev points of the first kind, written in w = zeta
- c (c the piece's centre) with binary64 coefficients, of the lowest degree
(the largest over the pieces, one degree per function) whose error, checked
at 401 points of the piece against the exact values, is below the target
  A_k: 2^-48 11^(2k),  B_k: 2^-48 11^(2k) / 0.15,
so that at nu = 11 each contributes at most 2^-48 of its sum's scale after
the factor nu^-2k (SB enters J and Y with nu^(-4/3) |Ai'/Ai| <= 0.15 of SA's
weight for nu >= 11, |t_A| <= 12.8).  The stated bound of a fit is its
checked maximum times 1.5; tools/large_order/prove_turning_fits.cpp (a
test) proves the fits' errors over every real zeta of each piece by Arb
Taylor models and checks err_a, err_b and the caps below against them
(the proven sups are within 6% of lower bounds of the true ones, and
the committed err_a, err_b at least 1.4 times those they give).

Per piece the table also holds, for the binary64 evaluation (Horner in w,
|w| <= W = kTurningWidth / 2 + 2^-6, every operation within u = 2^-53):
  err_a = sum_k (1.5 fit_k + (2 d_k + 2) u S_k) 11^(-2(k-1)), k = 1..5,
  err_b = sum_k (the same for B_k) 11^(-2k), k = 0..5,
  der_a, der_b: the same sums of S'_k = sum_m m |c_m| W^(m-1) (bounds of
  |A_k'|, |B_k'| on the piece, for the propagated error of zeta),
with S_k = sum_m |c_m| W^m; for nu >= 11 the caller's error of sum_k A_k
nu^-2k is then at most nu^-2 (err_a + der_a dz), and of sum_k B_k nu^-2k
err_b + der_b dz (S'_k bounds the fit's derivative, so that the error of
p_k at a computed zeta is S'_k dz plus the fit's error at the true one).
The first omitted terms: kTurningCapA6, kTurningCapB6, twice the largest
|A_6|, |B_6| over all check points times 1.1 (at least twice the proven
sups).

Usage: python3 tools/large_order/gen_turning_table.py > src/bessel/turning_table.h
"""
from fractions import Fraction as F
import sys

import mpmath as mp

mp.mp.dps = 150

ZMIN, WIDTH, PIECES = F(-11, 4), F(3, 4), 5  # zeta in [-2.75, 1]
EXT = F(1, 64)
K = 6  # A_0..A_5, B_0..B_5; A_6, B_6 bound the truncation
NCHECK = 401


def debye_polys(kmax):
    """U_k(p) as {exponent: coefficient} (DLMF 10.41.10)."""
    polys = [{0: F(1)}]
    for _ in range(kmax):
        u = polys[-1]
        nxt = {}
        for e, c in u.items():
            if e:
                nxt[e + 1] = nxt.get(e + 1, F(0)) + c * e / 2
                nxt[e + 3] = nxt.get(e + 3, F(0)) - c * e / 2
            nxt[e + 1] = nxt.get(e + 1, F(0)) + c / (8 * (e + 1))
            nxt[e + 3] = nxt.get(e + 3, F(0)) - 5 * c / (8 * (e + 3))
        polys.append({e: c for e, c in nxt.items() if c})
    return polys


U = debye_polys(2 * K + 2)
assert U[1] == {1: F(3, 24), 3: F(-5, 24)}
ua, va = [F(1)], [F(1)]
for k in range(1, 2 * K + 3):
    uk = ua[-1] * (6 * k - 5) * (6 * k - 3) * (6 * k - 1) / ((2 * k - 1) * 216 * k)
    ua.append(uk)
    va.append(-F(6 * k + 1, 6 * k - 1) * uk)


def mpq(f):
    return mp.mpf(f.numerator) / f.denominator


def zeta_of_z(z):
    if z < 1:
        s = mp.sqrt(1 - z * z)
        return (mp.mpf(3) / 2 * (mp.log((1 + s) / z) - s)) ** (mp.mpf(2) / 3)
    s = mp.sqrt(z * z - 1)
    return -(mp.mpf(3) / 2 * (s - mp.asec(z))) ** (mp.mpf(2) / 3)


def z_of_zeta(ze):
    # zeta decreases with z; bisection brackets, then Newton's polish.
    lo, hi = mp.mpf(2) ** -40, mp.mpf(64)
    for _ in range(60):
        mid = (lo + hi) / 2
        if zeta_of_z(mid) > ze:
            lo = mid
        else:
            hi = mid
    return mp.findroot(lambda z: zeta_of_z(z) - ze, (lo + hi) / 2)


def upoly(m, p):
    return sum(mpq(c) * p ** e for e, c in U[m].items())


_cache = {}


def coefficients(ze):
    """[A_0..A_K], [B_0..B_K] at zeta = ze (ze an exact Fraction)."""
    if ze in _cache:
        return _cache[ze]
    z = mp.mpf(ze.numerator) / ze.denominator
    assert abs(z) >= mp.mpf(2) ** -12
    x = z_of_zeta(z)
    if z > 0:
        p, zh = 1 / mp.sqrt(1 - x * x), mp.sqrt(z)
    else:
        p, zh = 1 / (1j * mp.sqrt(x * x - 1)), 1j * mp.sqrt(-z)
    A, B = [], []
    for k in range(K + 1):
        a = sum(mp.mpf(1.5) ** j * mpq(va[j]) * zh ** (-3 * j) * upoly(2 * k - j, p) for j in range(2 * k + 1))
        b = -sum(mp.mpf(1.5) ** j * mpq(ua[j]) * zh ** (-3 * j) * upoly(2 * k - j + 1, p) for j in range(2 * k + 2)) / zh
        assert abs(mp.im(a)) < mp.mpf(10) ** -60 and abs(mp.im(b)) < mp.mpf(10) ** -60
        A.append(mp.re(a))
        B.append(mp.re(b))
    _cache[ze] = (A, B)
    return A, B


# Agreement with the Maclaurin series of large_order_tables.h (exact
# rationals rounded to double-double, 40 terms: at |zeta| = 1/4 their
# truncation is below 10^-40) on both sides of zeta = 0: this checks the
# branches of the continuation and the formulas themselves.
def maclaurin_tables():
    import os
    import re
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "bessel",
                        "large_order_tables.h")
    text = open(path).read()
    out = []
    for name in ("kUniformA", "kUniformB"):
        block = text[text.index(name + "[kUniformTerms][kUniformDegree] = {"):]
        block = block[: block.index("\n};")]
        rows = []
        for part in block.split("// k = ")[1:]:
            pairs = re.findall(r"\{(\S+), (\S+)\}", part)
            rows.append([mp.mpf(float.fromhex(h)) + mp.mpf(float.fromhex(lo)) for h, lo in pairs])
        out.append(rows)
    return out


MAC = maclaurin_tables()
for ze in (F(1, 4), F(-1, 4)):
    vals = coefficients(ze)
    for which in (0, 1):
        for k, row in enumerate(MAC[which]):
            ser = sum(c * mpq(ze) ** n for n, c in enumerate(row))
            assert abs(ser - vals[which][k]) < mp.mpf(10) ** -28, (which, k, ze)

FUNCS = [(0, k) for k in range(1, K)] + [(1, k) for k in range(K)]  # (B?, k)


def target(f):
    which, k = f
    t = mp.mpf(2) ** -48 * mp.mpf(121) ** k
    return t / mp.mpf(0.15) if which else t


def fit(a, b, d, f):
    """Chebyshev interpolant of degree d on [a, b], monomials in w = zeta - c."""
    c = (a + b) / 2
    h = (b - a) / 2
    # Nodes rounded to exact dyadic fractions (2^-30), kept off zeta = 0.
    nodes = []
    for i in range(d + 1):
        w = F(mp.nstr(h * mp.cos(mp.pi * (2 * i + 1) / (2 * (d + 1))), 40))
        w = F(round(w * 2 ** 30), 2 ** 30)
        if abs(c + w) < F(1, 4096):
            w += F(1, 1024)
        nodes.append(w)
    ys = [coefficients(c + w)[f[0]][f[1]] for w in nodes]
    V = mp.matrix([[mpq(w) ** j for j in range(d + 1)] for w in nodes])
    co = mp.lu_solve(V, mp.matrix(ys))
    return [float(co[j]) for j in range(d + 1)]


def check_points(a, b):
    pts = []
    for i in range(NCHECK):
        ze = a + (b - a) * F(2 * i + 1, 2 * NCHECK)
        if abs(ze) < F(1, 4096):
            ze += F(1, 2048)
        pts.append(ze)
    return pts


def poly_at(cf, w):
    r = mp.mpf(0)
    for x in reversed(cf):
        r = r * w + mp.mpf(x)
    return r


def fit_error(cf, a, b, f, every=1):
    """The largest error at the check points (every one, or every k-th)."""
    c = (a + b) / 2
    pts = check_points(a, b)[::every]
    exact = [coefficients(ze)[f[0]][f[1]] for ze in pts]  # at the full precision
    with mp.workdps(40):
        return max(abs(poly_at(cf, mpq(ze - c)) - v) for ze, v in zip(pts, exact))


pieces = [(ZMIN + WIDTH * i - EXT, ZMIN + WIDTH * (i + 1) + EXT) for i in range(PIECES)]
degrees = []
for f in FUNCS:
    # The search screens on every 8th check point; the degree found is then
    # checked on all of them (and raised if needed).
    d = 1
    while not all(fit_error(fit(a, b, d, f), a, b, f, 8) < target(f) for a, b in pieces):
        d += 1
    while not all(fit_error(fit(a, b, d, f), a, b, f) < target(f) for a, b in pieces):
        d += 1
    degrees.append(d)
    sys.stderr.write("%s_%d: degree %d\n" % ("AB"[f[0]], f[1], d))

W = float(WIDTH / 2 + EXT)
u = 2.0 ** -53
rows, bounds = [], []
cap = [mp.mpf(0), mp.mpf(0)]
for a, b in pieces:
    c = (a + b) / 2
    row = []
    ea = eb = da = db = mp.mpf(0)
    for f, d in zip(FUNCS, degrees):
        cf = fit(a, b, d, f)
        fe = fit_error(cf, a, b, f)
        assert fe < target(f)
        S = sum(abs(mp.mpf(x)) * mp.mpf(W) ** m for m, x in enumerate(cf))
        Sd = sum(m * abs(mp.mpf(x)) * mp.mpf(W) ** (m - 1) for m, x in enumerate(cf) if m)
        e = mp.mpf(1.5) * fe + (2 * d + 2) * u * S
        which, k = f
        wgt = mp.mpf(121) ** -(k if which else k - 1)
        if which:
            eb += e * wgt
            db += Sd * wgt
        else:
            ea += e * wgt
            da += Sd * wgt
        row.append(cf)
    for ze in check_points(a, b):
        A, B = coefficients(ze)
        cap[0] = max(cap[0], abs(A[K]))
        cap[1] = max(cap[1], abs(B[K]))
    rows.append((c, row))
    bounds.append([x * (1 + mp.mpf(2) ** -40) for x in (ea, da, eb, db)])


def up(x):
    """A binary64 value >= x."""
    r = float(x)
    return r if mp.mpf(r) >= x else float.fromhex(float.hex(r)) * (1 + 2.0 ** -52)


o = sys.stdout
o.write("// SPDX-License-Identifier: MIT\n")
o.write("// Generated by tools/large_order/gen_turning_table.py; do not edit:\n")
o.write("//   python3 tools/large_order/gen_turning_table.py > src/bessel/turning_table.h\n")
o.write("// Olver's A_1..A_5, B_0..B_5 (DLMF 10.20.10-11) as one polynomial per piece of\n")
o.write("// zeta, in w = zeta - centre, with the bounds described in the generator.\n")
o.write("#pragma once\n\nnamespace besself::detail::large_order {\n\n")
o.write("inline constexpr double kTurningZetaMin = %s;\n" % float(ZMIN).hex())
o.write("inline constexpr double kTurningZetaMax = %s;\n" % float(ZMIN + WIDTH * PIECES).hex())
o.write("inline constexpr double kTurningWidth = %s;\n" % float(WIDTH).hex())
o.write("inline constexpr int kTurningPieces = %d;\n" % PIECES)
o.write("// Degrees of A_1..A_5, then B_0..B_5.\n")
o.write("inline constexpr int kTurningDegA[5] = {%s};\n" % ", ".join(str(d) for d in degrees[:K - 1]))
o.write("inline constexpr int kTurningDegB[6] = {%s};\n" % ", ".join(str(d) for d in degrees[K - 1:]))
ncoef = sum(d + 1 for d in degrees)
o.write("inline constexpr int kTurningCoefs = %d;  // per piece\n" % ncoef)
o.write("// 2 max |A_6|, 2 max |B_6| over the pieces, times 1.1.\n")
o.write("inline constexpr double kTurningCapA6 = %s;\n" % up(2 * cap[0] * mp.mpf(1.1)).hex())
o.write("inline constexpr double kTurningCapB6 = %s;\n" % up(2 * cap[1] * mp.mpf(1.1)).hex())
o.write("struct turning_piece {\n  double centre;\n  double err_a, der_a, err_b, der_b;\n"
        "  double c[kTurningCoefs];  // A_1..A_5, B_0..B_5, each from w^0 up\n};\n")
o.write("inline constexpr turning_piece kTurning[kTurningPieces] = {\n")
for (c, row), bd in zip(rows, bounds):
    o.write("    {%s,\n     %s,\n     {\n" % (float(c).hex(), ", ".join(up(x).hex() for x in bd)))
    for f, cf in zip(FUNCS, row):
        o.write("         %s,  // %s_%d\n" % (", ".join(x.hex() for x in cf), "AB"[f[0]], f[1]))
    o.write("     }},\n")
o.write("};\n\n")


# Where rho = nu (atanh s - s) (below, s = sqrt(1 - z^2)) and rho = nu (T -
# atan T) (above) reach a given value, for the orders 11-49.
def x_at_rho(nu, below, target):
    def rho(x):
        z = x / nu
        if below:
            s = mp.sqrt(1 - z * z)
            return nu * (mp.atanh(s) - s) - target
        s = mp.sqrt(z * z - 1)
        return nu * (s - mp.atan(s)) - target
    return mp.findroot(rho, (mp.mpf(nu) * mp.mpf("0.01"), nu * (1 - mp.mpf(10) ** -30)) if below else
                       (nu * (1 + mp.mpf(10) ** -30), mp.mpf(nu) * 20), solver="anderson")


def float32_outward(x, up_):
    """A binary32 value beyond x (below it for up_ false), as a hex literal."""
    import struct
    f = struct.unpack("<f", struct.pack("<f", float(x)))[0]
    bits = struct.unpack("<I", struct.pack("<f", f))[0]
    bits += 1 if up_ else -1  # one step further out whatever the rounding (x > 0)
    h = float.hex(struct.unpack("<f", struct.pack("<I", bits))[0])
    mant, exp = h.split("p")
    return mant.rstrip("0").rstrip(".") + "p" + exp + "f"


# The method's x-range per order: above x = nu up to rho = 30.5; below it
# down to rho = 30.5 or to the table's end zeta = ZMAX (rho = (2/3) nu
# ZMAX^(3/2)), whichever comes first.
ZMAX = ZMIN + WIDTH * PIECES
o.write("// The x of the method per order nu = 11..49 (index nu - 11), rounded outward\n")
o.write("// to binary32: below x = nu where rho reaches 30.5 or zeta the table's end,\n")
o.write("// above it where rho reaches 30.5.\n")
o.write("inline constexpr float kTurningXRange[39][2] = {\n")
for nu in range(11, 50):
    rho_lo = min(mp.mpf(30.5), mp.mpf(2) / 3 * nu * mpq(ZMAX) ** mp.mpf(1.5))
    o.write("    {%s, %s},\n" % (float32_outward(x_at_rho(nu, True, rho_lo), False),
                                  float32_outward(x_at_rho(nu, False, mp.mpf(30.5)), True)))
o.write("};\n\n}  // namespace besself::detail::large_order\n")
sys.stderr.write("coefficients per piece %d, table %d bytes; caps %.3e %.3e\n" % (
    ncoef, PIECES * 8 * (ncoef + 5), float(cap[0]), float(cap[1])))
