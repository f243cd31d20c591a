# SPDX-License-Identifier: MIT
"""The normalisation of Debye's expansion of J below the turning point
(DLMF 10.19.3; debye_below_j_remainder in src/bessel/debye.h), in exact
rational arithmetic.

J_nu(nu sech alpha) = A (sum_{s<n} U_s(p)/nu^s + eps_n) / (G(nu) S_n(nu)),
A = e^(nu (tanh alpha - alpha)) / sqrt(2 pi nu tanh alpha), p = coth alpha,
where eps_n is the Liouville-Green error normalised at x = 0 (p = 1),
S_n(nu) = sum_{s<n} U_s(1)/nu^s and G(nu) = Gamma(nu + 1) / ((nu/e)^nu
sqrt(2 pi nu)) (the limit x -> 0, where J_nu(x) ~ (x/2)^nu / Gamma(nu + 1)).
This proves, for every nu >= NU_MIN (50 unless given) and 1 <= n <= 20,

    |G(nu) S_n(nu) - 1| <= C |U_n(1)| / nu^n,

and prints C.  Steps, with t = 1/nu:
  - Stirling (DLMF 5.11.1, 5.11(ii)): ln G = P(t) + R, P(t) = sum_{j<12}
    b_j t^(2j-1), b_j = B_2j / (2j (2j-1)), and R has the sign of b_12 t^23
    and at most its size (nu real and positive).
  - Q(t) = exp(P(t)) S_n(t) - 1 is entire; its Maclaurin coefficients q_i
    are computed exactly for i < 60.  That q_i = 0 for i < n (so that the
    U_s(1) are the coefficients of 1/G) is checked, not assumed.
  - Beyond: Cauchy's estimate on |t| = 1, |q_i| <= M = exp(sum |p_i|)
    sum |U_s(1)| + 1, so the tail is at most M t^60 / (1 - t).
  - G S_n - 1 = e^R Q + (e^R - 1), and every piece over t^n increases with
    t: its largest value is at t = 1/NU_MIN.

    /usr/bin/python3 tools/large_order/verify_debye_normalisation.py [C_USED [NU_MIN]]

With C_USED (the constant debye.h's bound rests on: 3.3224 for nu >= 50,
13.481 for nu >= 11) it fails unless C <= C_USED.
"""
from fractions import Fraction as F
import math
import sys

NU_MIN = int(sys.argv[2]) if len(sys.argv) > 2 else 50  # kAsymptoticMinOrder
N_MAX = 20    # kDebyeTerms - 1
ORDER = 60    # exact Maclaurin coefficients of Q
J_STIRLING = 12


def debye_u(kmax):
    """U_k(p) as {exponent: coefficient} (DLMF 10.41.9)."""
    polys = [{0: F(1)}]
    for _ in range(kmax):
        u, nxt = polys[-1], {}
        for e, c in u.items():
            if e:  # p^2 (1 - p^2) U' / 2
                nxt[e + 1] = nxt.get(e + 1, F(0)) + c * e / 2
                nxt[e + 3] = nxt.get(e + 3, F(0)) - c * e / 2
            # (1/8) int_0^p (1 - 5 t^2) U(t) dt
            nxt[e + 1] = nxt.get(e + 1, F(0)) + c / (8 * (e + 1))
            nxt[e + 3] = nxt.get(e + 3, F(0)) - 5 * c / (8 * (e + 3))
        polys.append(nxt)
    return polys


def bernoulli(m):
    """B_0 .. B_m (B_1 = -1/2)."""
    b = [F(0)] * (m + 1)
    b[0] = F(1)
    for n in range(1, m + 1):
        b[n] = -sum(math.comb(n + 1, k) * b[k] for k in range(n)) / (n + 1)
    return b


def exp_series(p, order):
    """exp of a power series p with p[0] = 0, to t^(order-1): e' = p' e."""
    e = [F(0)] * order
    e[0] = F(1)
    for n in range(1, order):
        e[n] = sum(i * p[i] * e[n - i] for i in range(1, min(n, len(p) - 1) + 1)) / n
    return e


def exp_up(x):
    """A rational upper bound of e^x for rational x >= 0."""
    return F(3) ** math.ceil(x)


def main():
    u = debye_u(N_MAX)
    u1 = [sum(poly.values()) for poly in u]  # U_s(1)
    assert u1[1] == F(-1, 12) and u1[2] == F(1, 288)
    bern = bernoulli(2 * J_STIRLING)
    b = [None] + [bern[2 * j] / (2 * j * (2 * j - 1)) for j in range(1, J_STIRLING + 1)]
    p = [F(0)] * (2 * J_STIRLING)
    for j in range(1, J_STIRLING):
        p[2 * j - 1] = b[j]
    e = exp_series(p, ORDER)
    t0 = F(1, NU_MIN)
    r_max = abs(b[J_STIRLING]) * t0 ** (2 * J_STIRLING - 1)  # |R| at t0
    assert r_max < 1
    exp_r = 1 + 2 * r_max  # e^y <= 1 + 2y for 0 <= y <= 1
    worst = F(0)
    print("# n  U_n(1)  C_n = sup over nu >= %d of |G S_n - 1| nu^n / |U_n(1)|" % NU_MIN)
    for n in range(1, N_MAX + 1):
        s = u1[:n] + [F(0)] * (ORDER - n)
        q = [sum(e[i] * s[j - i] for i in range(j + 1)) for j in range(ORDER)]
        q[0] -= 1
        if any(q[i] != 0 for i in range(n)):
            sys.exit("the U_s(1) are not the coefficients of 1/G below order %d" % n)
        assert q[n] == -u1[n]
        m = exp_up(sum(abs(c) for c in p)) * sum(abs(c) for c in u1[:n]) + 1
        head = sum(abs(q[i]) * t0 ** i for i in range(n, ORDER))
        tail = m * t0 ** ORDER / (1 - t0)
        bound = (exp_r * (head + tail) + (exp_r - 1)) / t0 ** n
        c = bound / abs(u1[n])
        worst = max(worst, c)
        print("%2d %12.5e %.6f" % (n, float(u1[n]), float(c)))
    if len(sys.argv) > 1 and worst > F(sys.argv[1]):
        sys.exit("FAILED: C = %.6f exceeds %s" % (float(worst), sys.argv[1]))
    print("verified: |G(nu) S_n(nu) - 1| <= %.6f |U_n(1)| / nu^n for nu >= %d, n = 1..%d"
          % (float(worst), NU_MIN, N_MAX))


if __name__ == "__main__":
    main()
