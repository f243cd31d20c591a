# SPDX-License-Identifier: MIT
"""The oracle for the ufunc tests: J_n(x) and Y_n(x) from mpmath, rounded to
binary32 in each rounding mode."""
import mpmath
import numpy as np
from mpmath import mp

FLT_MAX = mpmath.ldexp(2**24 - 1, 104)  # (2 - 2^-23) 2^127

# Rounding of an exact integer part: mode -> (y -> integer nearest y that way).
def _nearest_even(y):
    f = mpmath.floor(y)
    d = y - f
    return f + 1 if d > 0.5 or (d == 0.5 and int(f) % 2) else f


_TO_INTEGER = {
    "nearest": _nearest_even,
    "up": mpmath.ceil,
    "down": mpmath.floor,
    "zero": lambda y: mpmath.floor(y) if y >= 0 else mpmath.ceil(y),
}


def _away_from_zero(rounding, negative):
    return rounding == "nearest" or rounding == ("down" if negative else "up")


def round_binary32(v, rounding):
    """v (an mpf, taken as exact) rounded to binary32 as IEEE 754 does with
    the binary32 exponent range: 24 significant bits, a fixed quantum 2^-149
    below 2^-126 (subnormals), and overflow to infinity or to FLT_MAX by the
    mode.  Must run at a working precision that holds v exactly."""
    if v == 0:
        return np.float32(0)
    _, e = mpmath.frexp(v)              # 2^(e-1) <= |v| < 2^e
    q = max(e - 24, -149)               # the quantum of binary32 next to v
    r = mpmath.ldexp(_TO_INTEGER[rounding](mpmath.ldexp(v, -q)), q)
    if abs(r) > FLT_MAX:
        big = mpmath.inf if _away_from_zero(rounding, v < 0) else FLT_MAX
        r = -big if v < 0 else big
    return np.float32(float(r))         # r is a binary32 value: exact


ROUNDINGS = ("nearest", "up", "down", "zero")
_FUNCTIONS = {"jn": mpmath.besselj, "yn": mpmath.bessely}


def correctly_rounded(function, n, x, precisions=(96, 192, 384, 768)):
    """{rounding: binary32} for function(n, x) (x a binary32 value, finite,
    and positive for yn): the roundings of evaluations at increasing
    precision until two successive ones agree in every mode."""
    f = _FUNCTIONS[function]
    previous = None
    for prec in precisions:
        with mp.workprec(prec):
            v = f(int(n), mpmath.mpf(float(x)))
            rounded = {r: round_binary32(v, r) for r in ROUNDINGS}
        bits = {r: v.view(np.uint32) for r, v in rounded.items()}
        if bits == previous:
            return rounded
        previous = bits
    raise ArithmeticError(f"{function}({n}, {float(x).hex()}): no agreement up to {prec} bits")
