# SPDX-License-Identifier: MIT
"""Correctly rounded single-precision Bessel functions of integer order.

``jn(n, x)`` = J_n(x) and ``yn(n, x)`` = Y_n(x) for integer orders ``n``
(any integer dtype; values outside the 32-bit range raise OverflowError) and
float32 arguments ``x`` (types that convert to float32 exactly, such as
float16, are converted, and Python numbers rounded to float32 as NumPy does;
float64 arrays are refused with TypeError rather than rounded),
broadcast together as NumPy ufuncs, with float32 results correctly rounded
in the mode chosen by ``rounding=`` ("nearest", "up", "down" or "zero").

    >>> import numpy as np, besself
    >>> besself.jn(np.arange(3)[:, None], np.float32([1.0, 2.5]))
    array([[ 0.7651977 , -0.04838378],
           [ 0.44005057,  0.4970941 ],
           [ 0.11490349,  0.44605905]], dtype=float32)

The rounding mode of the calling thread is set for the loop and restored
afterwards.  The library's floating-point flags reach NumPy's error handling:
``yn`` at zero raises divide-by-zero (a RuntimeWarning by default), below
zero invalid, and overflow where Y_n(x) exceeds the float32 range.
"""
import numpy

from . import _ufuncs

__all__ = ["jn", "yn", "ROUNDINGS", "__version__"]
__version__ = _ufuncs.__version__

ROUNDINGS = ("nearest", "up", "down", "zero")


def _argument(x):
    # A Python number is converted to float32, as NumPy does where one meets
    # a float32 array; alone it would be taken as float64 or int64 and find
    # no loop.
    return numpy.float32(x) if type(x) in (float, int) else x


def _dtype(v):
    return getattr(v, "dtype", None) or numpy.asarray(v).dtype


class RoundedUfunc:
    """A Bessel function as a family of NumPy ufuncs, one per rounding mode.

    Calling it dispatches on ``rounding=`` to the ufunc of that mode and
    passes every other keyword (``out``, ``where``, ``casting``, ...) on;
    ``ufunc(rounding)`` returns the ``numpy.ufunc`` itself, and ``outer``
    works as for any ufunc.  (A ``numpy.ufunc`` takes no keyword of its own,
    which is why the mode selects among four of them.)
    """

    def __init__(self, name, doc):
        self.__name__ = name
        self.__doc__ = doc
        self._ufuncs = {r: getattr(_ufuncs, f"{name}_{r}") for r in ROUNDINGS}

    def ufunc(self, rounding="nearest"):
        try:
            return self._ufuncs[rounding]
        except (KeyError, TypeError):
            raise ValueError(
                f"{self.__name__}: rounding must be one of {', '.join(ROUNDINGS)}; "
                f"got {rounding!r}") from None

    def __call__(self, n, x, /, *args, rounding="nearest", **kwargs):
        return self._apply(self.ufunc(rounding), n, x, args, kwargs)

    def outer(self, n, x, /, *args, rounding="nearest", **kwargs):
        return self._apply(self.ufunc(rounding).outer, n, x, args, kwargs)

    def _apply(self, method, n, x, args, kwargs):
        if type(n) is int and not -2**31 <= n < 2**31:
            raise OverflowError(f"{self.__name__}: order {n} is outside the 32-bit range")
        x = _argument(x)
        try:
            return method(n, x, *args, **kwargs)
        except TypeError as e:
            if "not supported for the input types" not in str(e):
                raise
            raise TypeError(
                f"{self.__name__}: no loop for orders of dtype {_dtype(n)} and arguments of "
                f"dtype {_dtype(x)}: orders must be integers and arguments float32 or a "
                f"type that converts to it exactly (round float64 first: "
                f"x.astype(numpy.float32))") from e

    def __getattr__(self, attr):
        # nin, nout, nargs, types, ntypes, identity: those of every mode's ufunc.
        if attr.startswith("_"):
            raise AttributeError(attr)
        return getattr(self._ufuncs["nearest"], attr)

    def __repr__(self):
        return f"<besself ufunc family {self.__name__!r}>"


jn = RoundedUfunc("jn", "jn(n, x, /, out=None, *, rounding='nearest', **kwargs): "
                  "J_n(x) correctly rounded to float32.")
yn = RoundedUfunc("yn", "yn(n, x, /, out=None, *, rounding='nearest', **kwargs): "
                  "Y_n(x) correctly rounded to float32; -inf at x = 0 (+inf for "
                  "odd negative n) with divide-by-zero, NaN below zero with invalid.")
