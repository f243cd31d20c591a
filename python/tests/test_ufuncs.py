# SPDX-License-Identifier: MIT
"""besself.jn and besself.yn as NumPy ufuncs, checked against mpmath."""
import ctypes
import ctypes.util

import mpmath
import numpy as np
import pytest

import besself
from besself import _ufuncs
from reference import ROUNDINGS, correctly_rounded, round_binary32

FUNCTIONS = {"jn": besself.jn, "yn": besself.yn}
FE = {"nearest": _ufuncs.FE_TONEAREST, "up": _ufuncs.FE_UPWARD,
      "down": _ufuncs.FE_DOWNWARD, "zero": _ufuncs.FE_TOWARDZERO}
libm = ctypes.CDLL(ctypes.util.find_library("m"))


def bits(a):
    return np.asarray(a, dtype=np.float32).view(np.uint32)


def f32(*values):
    return np.array(values, dtype=np.float32)


# --- the oracle's rounding, against NumPy's own conversion from double ---

DOUBLES = [1.0, 0.1, -0.1, 1 / 3, 2.0**-126, 2.0**-126 * (1 - 2**-30), 2.0**-149,
           2.0**-150, 2.0**-150 * (1 + 2**-20), -2.0**-150 * (1 + 2**-20), 3 * 2.0**-151,
           1.5 * 2.0**-149, 2.5 * 2.0**-149, 7e-42, -7e-42, 1e-46, 3.4028235e38,
           (2 - 2**-24) * 2.0**127, (2 - 2**-24) * 2.0**127 * (1 - 2**-40), 1e39, -1e39,
           np.nextafter(np.float32(1), np.float32(2)) * (1 + 2**-30)]


@pytest.mark.parametrize("d", DOUBLES)
@np.errstate(over="ignore")
def test_oracle_rounds_like_ieee(d):
    v = mpmath.mpf(d)
    got = {r: round_binary32(v, r) for r in ROUNDINGS}
    assert bits(got["nearest"]) == bits(np.float32(d))
    lo, hi = got["down"], got["up"]
    if np.isfinite(np.float32(d)) and float(np.float32(d)) == d:
        assert lo == hi == np.float32(d)
    else:
        # Adjacent binary32 values around d, FLT_MAX and inf at the top.
        assert float(lo) < d < float(hi)
        assert hi == np.nextafter(lo, np.float32(np.inf))
    assert got["zero"] == (lo if d > 0 else hi)


# --- values in every mode against mpmath ---

def sample_points(function, rng, count):
    """(n, x) pairs over the regions of the library: small and large orders,
    arguments from 2^-40 to 2^24 (negative ones for jn), and next to zeros."""
    ns = np.concatenate([rng.integers(-20, 21, count - 12), [100, -101, 1000, 5, 5, 2] * 2])
    exponents = rng.uniform(-40, 24, count)
    xs = np.float32(np.exp2(exponents))
    if function == "jn":
        xs = np.where(rng.random(count) < 0.3, -xs, xs)
    points = list(zip(ns.tolist(), xs.tolist()))
    zero = mpmath.besseljzero if function == "jn" else mpmath.besselyzero
    for n, k in [(0, 1), (1, 3), (2, 10), (7, 1), (20, 40), (3, 1000)]:
        z = np.float32(float(zero(n, k)))
        points += [(n, z), (n, np.nextafter(z, np.float32(0))), (-n, z)]
    if function == "jn":  # subnormal and just-normal results
        points += [(5, 1e-8), (12, 3e-3), (3, 1e-13), (-3, 1e-13), (1, 2e-38)]
    return points


@pytest.mark.parametrize("function", FUNCTIONS)
def test_values_in_every_mode_match_mpmath(function):
    points = sample_points(function, np.random.default_rng(2026), 120)
    n = np.array([p[0] for p in points], dtype=np.int32)
    x = np.array([p[1] for p in points], dtype=np.float32)
    wrong = []
    with np.errstate(all="ignore"):
        results = {r: FUNCTIONS[function](n, x, rounding=r) for r in ROUNDINGS}
    for i, (ni, xi) in enumerate(zip(n, x)):
        expected = correctly_rounded(function, ni, xi)
        for r in ROUNDINGS:
            got = results[r][i]
            if not (bits(got) == bits(expected[r]) or (got == 0 and expected[r] == 0)):
                wrong.append((function, int(ni), float(xi).hex(), r, float(got), float(expected[r])))
    assert not wrong


# --- broadcasting, ufunc machinery ---

def test_broadcasting_and_ufunc_keywords():
    n = np.arange(-2, 4).reshape(6, 1, 1)
    x = f32(0.5, 1, 7.25, 30).reshape(1, 4) * f32(1, -1, 2).reshape(3, 1)
    z = besself.jn(n, x)
    assert z.shape == (6, 3, 4) and z.dtype == np.float32
    expected = np.vectorize(lambda k, t: besself.jn(int(k), np.float32(t)))(n, x)
    np.testing.assert_array_equal(z, expected)
    out = np.full((6, 3, 4), np.nan, dtype=np.float32)
    assert besself.jn(n, x, out=out, rounding="up") is out
    np.testing.assert_array_equal(out, besself.jn(n, x, rounding="up"))
    out[:] = 7
    besself.jn(n, x, out=out, where=n > 0)
    np.testing.assert_array_equal(out[n[:, 0, 0] <= 0], 7)
    np.testing.assert_array_equal(besself.yn.outer([1, 2], f32(1, 2, 3)),
                                  besself.yn(np.array([[1], [2]]), f32(1, 2, 3)))
    # Strided, non-contiguous operands and empty ones.
    big = np.arange(1, 4001, dtype=np.float32).reshape(40, 100)[::3, ::7] / 8
    np.testing.assert_array_equal(besself.yn(3, big), besself.yn(3, big.copy()))
    assert besself.jn(np.zeros((0, 2), int), f32(1, 2)).shape == (0, 2)
    # Scalars in, a float32 scalar out.
    assert type(besself.jn(3, 2.5)) is np.float32
    assert besself.jn(3, 2.5) == besself.jn(np.int32(3), np.float32(2.5))


def test_each_mode_is_a_numpy_ufunc():
    for f in FUNCTIONS.values():
        for r in ROUNDINGS:
            u = f.ufunc(r)
            assert isinstance(u, np.ufunc) and (u.nin, u.nout) == (2, 1)
            assert u(3, f32(2.5)) == f(3, f32(2.5), rounding=r)
        assert {t[-1] for t in f.types} == {"f"}


# --- dtypes ---

@pytest.mark.parametrize("order_dtype", [np.int8, np.uint8, np.int16, np.uint16, np.int32,
                                         np.uint32, np.int64, np.uint64, np.longlong])
def test_integer_orders_of_any_dtype(order_dtype):
    n = np.array([0, 1, 5, 20, 100], dtype=order_dtype)
    x = f32(0.75, 3, 11.5, 40, 150)
    for f in FUNCTIONS.values():
        z = f(n, x, rounding="down")
        assert z.dtype == np.float32
        np.testing.assert_array_equal(bits(z), bits(f(n.astype(np.int32), x, rounding="down")))


def test_arguments_convert_only_exactly():
    n = np.arange(4)
    h = np.array([0.5, 1.25, 6.0, 1000], dtype=np.float16)
    np.testing.assert_array_equal(besself.jn(n, h), besself.jn(n, h.astype(np.float32)))
    bad = [(n, np.linspace(0, 1, 4)),                  # float64 arguments: would round
           (n, np.arange(4)),                           # int64 arguments: may round
           (n, np.ones(4, np.complex64)),
           (np.ones(4), f32(1, 2, 3, 4)),               # float orders
           (np.array(["1"]), f32(1))]
    for f in FUNCTIONS.values():
        for a, b in bad:
            with pytest.raises(TypeError, match="orders must be integers and arguments float32"):
                f(a, b)


@pytest.mark.parametrize("order", [np.int64(2**31), np.int64(-2**31 - 1), np.uint32(2**32 - 1),
                                   np.uint64(2**63)])
def test_orders_outside_int32_are_refused(order):
    for name, f in FUNCTIONS.items():
        n = np.array([1, order, 3], dtype=order.dtype)
        with pytest.raises(OverflowError, match=f"{name}: order {int(order)} is outside the 32-bit range"):
            f(n, f32(1, 2, 3))
        for big in (int(order), 2**70):
            with pytest.raises(OverflowError, match="outside the 32-bit range"):
                f(big, f32(1))


def test_orders_at_the_ends_of_int32():
    n = np.array([2**31 - 1, -2**31, -2**31 + 1], dtype=np.int64)
    np.testing.assert_array_equal(besself.jn(n, f32(1e3)), besself.jn(n.astype(np.int32), f32(1e3)))
    assert besself.jn(-2**31, np.float32(1e3)) == besself.jn(np.int32(-2**31), np.float32(1e3))


def test_bad_rounding_keyword():
    for bad in ["upward", "NEAREST", None, 0]:
        with pytest.raises(ValueError, match="rounding must be one of nearest, up, down, zero"):
            besself.jn(1, f32(1), rounding=bad)


# --- the dynamic rounding mode ---

def test_mode_is_set_for_the_loop_and_restored():
    n = np.array([3, 0, -5, 11], dtype=np.int64)
    x = f32(2.5, 7.75, 0.1, 30)
    expected = {r: besself.yn(n, x, rounding=r) for r in ROUNDINGS}
    assert len({bits(v).tobytes() for v in expected.values()}) > 2  # the modes differ here
    saved = libm.fegetround()
    try:
        for ambient in ROUNDINGS:
            for r in ROUNDINGS:
                assert libm.fesetround(FE[ambient]) == 0
                got = besself.yn(n, x, rounding=r)
                assert libm.fegetround() == FE[ambient]
                np.testing.assert_array_equal(bits(got), bits(expected[r]))
            # Also when the loop stops on a bad order.
            with pytest.raises(OverflowError):
                besself.jn(np.int64([1, 2**40]), f32(1), rounding="zero")
            assert libm.fegetround() == FE[ambient]
    finally:
        libm.fesetround(saved)


# --- special values and the flags they raise ---

@pytest.mark.parametrize("rounding", ROUNDINGS)
def test_special_values(rounding):
    def call(f, n, x, **errstate):
        with np.errstate(**errstate):
            return f(np.int32(n), np.float32(x), rounding=rounding)

    for n, expected in [(0, -np.inf), (1, -np.inf), (2, -np.inf), (-1, np.inf), (-2, -np.inf),
                        (-7, np.inf)]:
        for zero in (0.0, -0.0):
            assert call(besself.yn, n, zero, divide="ignore") == expected
            with pytest.raises(FloatingPointError, match="divide by zero"):
                call(besself.yn, n, zero, divide="raise")
    for n in (0, 3, -4):
        for x in (-1e-30, -1.0, -np.inf):
            assert np.isnan(call(besself.yn, n, x, invalid="ignore"))
        with pytest.raises(FloatingPointError, match="invalid"):
            call(besself.yn, n, -2.0, invalid="raise")
    for f in FUNCTIONS.values():
        assert np.isnan(call(f, 3, np.nan))
        assert call(f, 4, np.inf) == 0
    assert call(besself.jn, 0, 0.0) == 1 and call(besself.jn, 0, -0.0) == 1
    # J_n is odd in x for odd n and J_-n = (-1)^n J_n, down to the zeros;
    # at either infinity the result is +0.
    for n, x, negative in [(1, -0.0, True), (1, 0.0, False), (2, -0.0, False), (-3, 0.0, True),
                           (-3, -0.0, False), (5, -np.inf, False), (-5, np.inf, False)]:
        z = call(besself.jn, n, x)
        assert z == 0 and np.signbit(z) == negative
    # Y_n(x) beyond the float32 range: overflow, infinite or FLT_MAX by the mode.
    with pytest.raises(FloatingPointError, match="overflow"):
        call(besself.yn, 30, 1e-3, over="raise")


def test_the_documented_example():
    import doctest
    result = doctest.testmod(besself)
    assert result.attempted > 0 and result.failed == 0
