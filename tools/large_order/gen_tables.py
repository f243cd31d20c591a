#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Generates src/bessel/large_order_tables.h: the coefficients of the
large-order expansions, computed exactly in rational arithmetic.

Debye polynomials (DLMF 10.41.9-10.41.10): U_0 = 1,
  U_{k+1}(p) = p^2 (1 - p^2) U_k'(p) / 2 + (1/8) int_0^p (1 - 5 t^2) U_k(t) dt.
U_k(p) = sum_j c_{k,j} p^{k+2j} (j = 0..k) is stored as
  U_k(p) = p^{3k} D_k(1/p^2),  D_k(q) = sum_i d_{k,i} q^i,  d_{k,i} = c_{k,k-i},
so that the Debye terms read U_k(p)/nu^k = (p^3/nu)^k D_k(q) with q in (0, 1]
on the side x < nu.

Olver's uniform expansion (DLMF 10.20.4-10.20.5, coefficients 10.20.10-11):
A_k(zeta) and B_k(zeta) are analytic at zeta = 0 (z = 1) but their explicit
forms cancel there (DLMF 10.74(i)).  They are expanded here as Maclaurin series
in zeta: with w = 1 - z and eta = zeta / 2^(1/3), every ingredient is a
rational Laurent series in eta (10.20.2 integrated term by term, then
inverted), the negative powers cancel exactly (asserted below), and the
coefficient of zeta^n is 2^(-n/3) times a rational number.  Radius of
convergence: |zeta| < (3 pi / 2)^(2/3) = 2.81 (the image of z = -1).

Every coefficient is written as a double-double (hi, lo) rounded from a
50-digit decimal value: relative error below 2^-106.

Usage: python3 tools/large_order/gen_tables.py > src/bessel/large_order_tables.h
"""
from fractions import Fraction as F
from math import comb
from decimal import Decimal, getcontext
import sys

getcontext().prec = 60

KD = 20        # Debye polynomials U_0 .. U_KD
KA = 5         # A_0 .. A_KA, B_0 .. B_KA
NT = 40        # Maclaurin terms kept for A_k, B_k (powers zeta^0 .. zeta^(NT-1))
NL = NT + 3 * KA + 8  # working order of the Laurent series in eta


# ---------------------------------------------------------------- Debye U_k
def debye_polys(kmax):
    polys = [{0: F(1)}]
    for k in range(kmax):
        u = polys[-1]
        nxt = {}
        # p^2 (1 - p^2) U' / 2
        for e, c in u.items():
            if e == 0:
                continue
            d = c * e
            nxt[e + 1] = nxt.get(e + 1, F(0)) + d / 2
            nxt[e + 3] = nxt.get(e + 3, F(0)) - d / 2
        # (1/8) int_0^p (1 - 5 t^2) U(t) dt
        for e, c in u.items():
            nxt[e + 1] = nxt.get(e + 1, F(0)) + c / (8 * (e + 1))
            nxt[e + 3] = nxt.get(e + 3, F(0)) - 5 * c / (8 * (e + 3))
        polys.append({e: c for e, c in nxt.items() if c != 0})
    return polys


U = debye_polys(max(KD, 2 * KA + 1))
assert U[1] == {1: F(3, 24), 3: F(-5, 24)}
assert U[2] == {2: F(81, 1152), 4: F(-462, 1152), 6: F(385, 1152)}
assert U[3] == {3: F(30375, 414720), 5: F(-369603, 414720), 7: F(765765, 414720), 9: F(-425425, 414720)}


def debye_d(k):
    return [U[k].get(3 * k - 2 * i, F(0)) for i in range(k + 1)]


# Airy-asymptotic constants (DLMF 9.7.2)
def airy_uv(kmax):
    u, v = [F(1)], [F(1)]
    for k in range(1, kmax + 1):
        uk = u[-1] * (6 * k - 5) * (6 * k - 3) * (6 * k - 1) / ((2 * k - 1) * 216 * k)
        u.append(uk)
        v.append(-F(6 * k + 1, 6 * k - 1) * uk)
    return u, v


ua, va = airy_uv(2 * KA + 2)
assert ua[1] == F(5, 72) and ua[2] == F(385, 10368) and va[1] == F(-7, 72)


# ------------------------------------------------------- truncated series
class L:
    """Laurent series sum c[i] eta^(v+i), known up to (excluding) eta^NL."""

    def __init__(self, v, c):
        self.v, self.c = v, list(c)[: max(0, NL - v)]

    def __mul__(self, o):
        if not isinstance(o, L):
            return L(self.v, [x * o for x in self.c])
        v = self.v + o.v
        n = NL - v
        r = [F(0)] * max(n, 0)
        for i, a in enumerate(self.c):
            if a == 0 or i >= n:
                continue
            for j, b in enumerate(o.c):
                if i + j >= n:
                    break
                r[i + j] += a * b
        return L(v, r)

    def __add__(self, o):
        v = min(self.v, o.v)
        n = NL - v
        r = [F(0)] * n
        for i, a in enumerate(self.c):
            if self.v - v + i < n:
                r[self.v - v + i] += a
        for i, a in enumerate(o.c):
            if o.v - v + i < n:
                r[o.v - v + i] += a
        return L(v, r)

    def coef(self, e):
        i = e - self.v
        return self.c[i] if 0 <= i < len(self.c) else F(0)


def ps_pow(c, alpha, n):
    """(sum c_i x^i)^alpha for c_0 = 1, first n coefficients (J.C.P. Miller)."""
    assert c[0] == 1
    r = [F(1)] + [F(0)] * (n - 1)
    for m in range(1, n):
        s = F(0)
        for k in range(1, min(m, len(c) - 1) + 1):
            s += ((alpha + 1) * k - m) * c[k] * r[m - k]
        r[m] = s / m
    return r


def ps_mul(a, b, n):
    r = [F(0)] * n
    for i, x in enumerate(a[:n]):
        if x:
            for j, y in enumerate(b[: n - i]):
                r[i + j] += x * y
    return r


N = NL + 4
# g(s) = sqrt(1 - s/2) / (1 - s)
sq = ps_pow([F(1), F(-1, 2)], F(1, 2), N)
g = [sum(sq[: i + 1]) for i in range(N)]
# zeta^(3/2) = sqrt(2) w^(3/2) H(w), H = (3/2) sum g_n w^n / (n + 3/2)
H = [F(3, 2) * g[n] / (n + F(3, 2)) for n in range(N)]
assert H[0] == 1
# eta = w * K(w), K = H^(2/3); invert by Lagrange: [eta^n] w = (1/n) [w^(n-1)] K^(-n)
Kinv = ps_pow(H, F(-2, 3), N)
W = [F(0)] * N
P = [F(1)] + [F(0)] * (N - 1)
for n in range(1, N):
    P = ps_mul(P, Kinv, N)
    W[n] = P[n - 1] / n
# Check the inversion: W(eta) * K(W(eta)) = eta.
Kser = ps_pow(H, F(2, 3), N)
comp = [F(0)] * N
Wp = [F(1)] + [F(0)] * (N - 1)
for i in range(N):
    if i:
        Wp = ps_mul(Wp, W, N)
    if Kser[i]:
        comp = [a + Kser[i] * b for a, b in zip(comp, Wp)]
assert ps_mul(W, comp, N)[: N - 2] == [F(0), F(1)] + [F(0)] * (N - 4)

# w / eta as a series with constant term 1
w_over_eta = W[1:] + [F(0)]
# p = (1 - z^2)^(-1/2) = (2w)^(-1/2) (1 - w/2)^(-1/2) = (2 eta)^(-1/2) R(eta)
one_minus_w2 = [F(1)] + [-x / 2 for x in W[1:]]  # 1 - w/2 in eta
R = ps_mul(ps_pow(w_over_eta, F(-1, 2), N), ps_pow(one_minus_w2, F(-1, 2), N), N)
R2 = ps_mul(R, R, N)
# p^2 = (2 eta)^(-1) R^2
p2 = L(-1, [x / 2 for x in R2])


def Rpow(m):
    r = L(0, [F(1)])
    for _ in range(m):
        r = r * L(0, R)
    return r


def u_of_p(m):
    """U_m(p) with the factor (2 eta)^(-m/2) removed: sum_i c_{m,i} p^(2i) R^m."""
    acc = L(0, [F(0)])
    p2pow = L(0, [F(1)])
    cs = [U[m].get(m + 2 * i, F(0)) for i in range(m + 1)]
    for i in range(m + 1):
        if i:
            p2pow = p2pow * p2
        acc = acc + p2pow * cs[i]
    return acc * Rpow(m)


def eta_pow(e):
    return L(e, [F(1)])


def coeff_A(k):
    # zeta^(-3j/2) p^m (m = 2k - j) = 2^(-k) eta^(-(j+k)) R^m [times the p^2 sum]
    acc = L(0, [F(0)])
    for j in range(2 * k + 1):
        m = 2 * k - j
        acc = acc + u_of_p(m) * eta_pow(-(j + k)) * (F(3, 2) ** j * va[j])
    return acc  # A_k = 2^(-k) * acc(eta)


def coeff_B(k):
    acc = L(0, [F(0)])
    for j in range(2 * k + 2):
        m = 2 * k + 1 - j
        acc = acc + u_of_p(m) * eta_pow(-(j + k + 1)) * (F(3, 2) ** j * ua[j])
    return acc  # B_k = -2^(-k-2/3) * acc(eta)


def dec(fr):
    return Decimal(fr.numerator) / Decimal(fr.denominator)


def two_cbrt_pow(e):
    """2^(e/3) as a Decimal."""
    return Decimal(2) ** (Decimal(e) / Decimal(3))


def dd_of(d):
    fr = F(d)
    hi = float(fr)
    lo = float(fr - F(hi))
    return hi, lo


def zeta_coeffs(ser, scale_exp3, sign):
    """Coefficients of zeta^n for the function sign * 2^(scale_exp3/3) * ser(eta)."""
    out = []
    for e in range(ser.v, 0):
        assert ser.coef(e) == 0, "negative power survived"
    for n in range(NT):
        c = dec(ser.coef(n)) * two_cbrt_pow(scale_exp3 - n) * sign
        out.append(c)
    return out


A = [zeta_coeffs(coeff_A(k), -3 * k, 1) for k in range(KA + 1)]
B = [zeta_coeffs(coeff_B(k), -3 * k - 2, -1) for k in range(KA + 1)]
assert A[0][0] == 1 and all(c == 0 for c in A[0][1:])
assert abs(A[1][0] + Decimal(1) / 225) < Decimal(10) ** -40
assert abs(B[0][0] - two_cbrt_pow(1) / 70) < Decimal(10) ** -40


# The library bounds the tail of a series cut at N (sum_{n>=N} c_n zeta^n,
# |zeta| <= kZetaMax = 1/2) by 2 |c_N zeta^N| (uniform_coef): an estimate,
# not a proof (the coefficients beyond the table are not bounded).  Checked
# here on the tabulated ones for every cut the library makes (N = 4..NT-1
# for A_k, B_k with k < KA; N = 12 for A_KA, B_KA, the first omitted terms):
# sum_{N<n<NT} |c_n / c_N| 2^-(n-N) <= 1.  Largest: 0.872 (A_4, N = 5); the
# same with 56 coefficients.
def tail_ratio(row, n0):
    return sum(abs(row[n] / row[n0]) * Decimal(2) ** (n0 - n) for n in range(n0 + 1, NT))


worst_tail = max(tail_ratio(row, n0) for tab in (A, B) for k, row in enumerate(tab) if any(row[1:])
                 for n0 in (range(4, NT) if k < KA else [12]))
assert worst_tail <= 1, "a Maclaurin tail exceeds its estimate"


def hexd(x):
    return float.hex(x) if x != 0 else "0.0"


def emit_dd(d):
    hi, lo = dd_of(d)
    return "{%s, %s}" % (hexd(hi), hexd(lo))


o = sys.stdout
o.write("// SPDX-License-Identifier: MIT\n")
o.write("// Generated by tools/large_order/gen_tables.py; do not edit:\n")
o.write("//   python3 tools/large_order/gen_tables.py > src/bessel/large_order_tables.h\n")
o.write("// Exact rational coefficients rounded to double-double (relative error < 2^-106).\n")
o.write("#pragma once\n\n#include \"fp/dd.h\"\n\nnamespace besself::detail::large_order {\n\n")
o.write("// Debye polynomials U_k(p) = p^(3k) D_k(1/p^2) (DLMF 10.41.10), D_k(q) = sum d[k][i] q^i.\n")
o.write("inline constexpr int kDebyeTerms = %d;  // U_0 .. U_%d\n" % (KD + 1, KD))
o.write("inline constexpr int kDebyeOffset[kDebyeTerms + 1] = {%s};\n" % ", ".join(
    str(k * (k + 1) // 2) for k in range(KD + 2)))
o.write("inline constexpr dd kDebyeD[] = {\n")
for k in range(KD + 1):
    o.write("    // k = %d\n" % k)
    for c in debye_d(k):
        o.write("    %s,\n" % emit_dd(dec(c)))
o.write("};\n")
o.write("// sum_i |d[k][i]|: bounds |D_k(q)| for 0 <= q <= 1 (used for rounding bounds).\n")
o.write("inline constexpr double kDebyeAbsSum[kDebyeTerms] = {\n")
for k in range(KD + 1):
    s = sum(abs(c) for c in debye_d(k))
    o.write("    %s,\n" % hexd(float(s) * (1 + 2.0 ** -50)))
o.write("};\n")
# D_k re-expanded in s = 1 - q = (x/nu)^2: near q = 1 (x << nu) the d[k][i]
# alternate in sign and cancel (|D_k(1)| is below their absolute sum by up to
# 10^24 at k = 20); the e[k][j] have one sign for j >= 1 (e[k][0] = U_k(1)
# may differ), so the absolute sum in s is the value to a few units.
o.write("// The same in s = 1 - q = (x/nu)^2: D_k(1 - s) = E_k(s) = sum e[k][j] s^j, laid out\n")
o.write("// like kDebyeD; e[k][j] = (-1)^j sum_i C(i, j) d[k][i].  Without the cancellation of\n")
o.write("// D_k near q = 1 (x << nu).\n")
o.write("inline constexpr dd kDebyeE[] = {\n")
for k in range(KD + 1):
    o.write("    // k = %d\n" % k)
    d = debye_d(k)
    for j in range(k + 1):
        e = (-1) ** j * sum(d[i] * comb(i, j) for i in range(j, k + 1))
        o.write("    %s,\n" % emit_dd(dec(e)))
o.write("};\n\n")

o.write("// Maclaurin coefficients in zeta of Olver's A_k(zeta), B_k(zeta) (DLMF 10.20.10-11);\n")
o.write("// A_0 = 1.  Radius of convergence (3 pi / 2)^(2/3) = 2.81.\n")
o.write("inline constexpr int kUniformTerms = %d;  // A_0..A_%d, B_0..B_%d\n" % (KA + 1, KA, KA))
o.write("inline constexpr int kUniformDegree = %d;  // zeta^0 .. zeta^%d\n" % (NT, NT - 1))
for name, tab in (("kUniformA", A), ("kUniformB", B)):
    o.write("inline constexpr dd %s[kUniformTerms][kUniformDegree] = {\n" % name)
    for k, row in enumerate(tab):
        o.write("    {  // k = %d\n" % k)
        for c in row:
            o.write("        %s,\n" % emit_dd(c))
        o.write("    },\n")
    o.write("};\n")

# The reciprocal table of the Airy recurrence.
o.write("\n// 1/((k+1)(k+2)), k = 0..47: the Taylor recurrence of Airy's equation.\n")
o.write("inline constexpr dd kRecipPair[48] = {\n")
for k in range(48):
    o.write("    %s,\n" % emit_dd(Decimal(1) / ((k + 1) * (k + 2))))
o.write("};\n")
o.write("\n}  // namespace besself::detail::large_order\n")

# Diagnostics on stderr: growth of the coefficients.
sys.stderr.write("largest Maclaurin tail over its estimate 2 |c_N zeta^N|: %.3f\n" % worst_tail)
for k in range(KA + 1):
    sys.stderr.write("A_%d: c0 %.3e c10 %.3e c20 %.3e c39 %.3e | B_%d: c0 %.3e c20 %.3e c39 %.3e\n" % (
        k, A[k][0], A[k][10], A[k][20], A[k][NT - 1], k, B[k][0], B[k][20], B[k][NT - 1]))
for k in range(1, KD + 1):
    sys.stderr.write("D_%d: leading %.3e abs-sum %.3e\n" % (
        k, float(debye_d(k)[0]), float(sum(abs(c) for c in debye_d(k)))))
