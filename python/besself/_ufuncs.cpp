// SPDX-License-Identifier: MIT
// NumPy ufuncs over jnf and ynf: one ufunc per function and rounding mode.
// The inner loop switches the dynamic rounding mode for its run and restores
// the caller's mode before it returns; the library rounds in whatever mode is
// current, so that is all a directed result needs.  Floating-point flags the
// library raises (divide-by-zero for ynf at zero, invalid below zero,
// overflow) reach NumPy's error handling (np.errstate) unchanged.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
#include <numpy/arrayobject.h>
#include <numpy/ufuncobject.h>

#include <cfenv>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "besself.h"
#include "besself_mode.h"

namespace {

using Kernel = float (*)(int, float);

struct Function {
  const char *name;
  Kernel kernel;
};

// What one ufunc's loops need: the function and the fe_* mode to run in.
struct LoopData {
  const Function *function;
  int mode;
};

constexpr Function functions[] = {{"jn", jnf}, {"yn", ynf}};

struct Rounding {
  const char *name;
  int mode;
};
constexpr Rounding roundings[] = {
    {"nearest", FE_TONEAREST}, {"up", FE_UPWARD}, {"down", FE_DOWNWARD}, {"zero", FE_TOWARDZERO}};

constexpr int n_functions = sizeof functions / sizeof functions[0];
constexpr int n_roundings = sizeof roundings / sizeof roundings[0];

LoopData loop_data[n_functions][n_roundings];

template <class Order>
bool fits_int(Order n) {
  if constexpr (std::is_signed_v<Order>)
    return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
  else
    return n <= static_cast<Order>(std::numeric_limits<int>::max());
}

// Orders of a wider integer type than int are accepted value by value: an
// order outside int's range stops the loop with OverflowError rather than
// wrapping around to another order.
template <class Order>
void loop(char **args, npy_intp const *dimensions, npy_intp const *steps, void *data) {
  const auto &d = *static_cast<const LoopData *>(data);
  const Kernel f = d.function->kernel;
  const char *pn = args[0];
  const char *px = args[1];
  char *pz = args[2];
  const npy_intp count = dimensions[0];

  const int saved = std::fegetround();
  std::fesetround(d.mode);
  npy_intp i = 0;
  for (; i < count; ++i, pn += steps[0], px += steps[1], pz += steps[2]) {
    const Order n = *reinterpret_cast<const Order *>(pn);
    if constexpr (!std::is_same_v<Order, int>) {
      if (!fits_int(n)) break;
    }
    *reinterpret_cast<float *>(pz) = f(static_cast<int>(n), *reinterpret_cast<const float *>(px));
  }
  std::fesetround(saved);

  if (i < count) {
    const Order n = *reinterpret_cast<const Order *>(pn);
    NPY_ALLOW_C_API_DEF
    NPY_ALLOW_C_API
    if constexpr (std::is_signed_v<Order>)
      PyErr_Format(PyExc_OverflowError, "%s: order %lld is outside the 32-bit range", d.function->name,
                   static_cast<long long>(n));
    else
      PyErr_Format(PyExc_OverflowError, "%s: order %llu is outside the 32-bit range", d.function->name,
                   static_cast<unsigned long long>(n));
    NPY_DISABLE_C_API
  }
}

static_assert(sizeof(int) == 4, "the order loops assume a 32-bit int");

// Loops in the order NumPy tries them: int32 orders (smaller integer types
// convert to it safely), then int64 (which uint32 converts to) and uint64.
PyUFuncGenericFunction loops[] = {loop<npy_int32>, loop<npy_int64>, loop<npy_uint64>};
constexpr int n_loops = sizeof loops / sizeof loops[0];
char loop_types[] = {NPY_INT32, NPY_FLOAT32, NPY_FLOAT32,  //
                     NPY_INT64, NPY_FLOAT32, NPY_FLOAT32,  //
                     NPY_UINT64, NPY_FLOAT32, NPY_FLOAT32};
static_assert(sizeof loop_types == 3 * n_loops);

void *loop_data_pointers[n_functions][n_roundings][n_loops];

const char *const docs[n_functions] = {
    "jn(n, x) in one rounding mode: J_n(x) correctly rounded to float32.",
    "yn(n, x) in one rounding mode: Y_n(x) correctly rounded to float32."};

PyModuleDef module_def = {PyModuleDef_HEAD_INIT, "_ufuncs",
                          "NumPy ufuncs over besself's jnf and ynf, one per rounding mode.", -1};

}  // namespace

PyMODINIT_FUNC PyInit__ufuncs(void) {
  PyObject *module = PyModule_Create(&module_def);
  if (module == nullptr) return nullptr;
  import_array();
  import_umath();

  // NumPy reports the library's exceptional cases through the flags; errno
  // and matherr have no place here.
  _mervo_version = MERVO_IEEE;

  for (int f = 0; f < n_functions; ++f) {
    for (int r = 0; r < n_roundings; ++r) {
      loop_data[f][r] = {&functions[f], roundings[r].mode};
      for (int l = 0; l < n_loops; ++l) loop_data_pointers[f][r][l] = &loop_data[f][r];
      PyObject *ufunc = PyUFunc_FromFuncAndData(loops, loop_data_pointers[f][r], loop_types, n_loops, 2, 1,
                                                PyUFunc_None, functions[f].name, docs[f], 0);
      if (ufunc == nullptr) {
        Py_DECREF(module);
        return nullptr;
      }
      PyObject *key = PyUnicode_FromFormat("%s_%s", functions[f].name, roundings[r].name);
      const int failed = key == nullptr || PyModule_AddObjectRef(module, PyUnicode_AsUTF8(key), ufunc) < 0;
      Py_XDECREF(key);
      Py_DECREF(ufunc);
      if (failed) {
        Py_DECREF(module);
        return nullptr;
      }
    }
  }
  if (PyModule_AddStringConstant(module, "__version__", BESSELF_VERSION_STRING) < 0 ||
      PyModule_AddIntConstant(module, "FE_TONEAREST", FE_TONEAREST) < 0 ||
      PyModule_AddIntConstant(module, "FE_UPWARD", FE_UPWARD) < 0 ||
      PyModule_AddIntConstant(module, "FE_DOWNWARD", FE_DOWNWARD) < 0 ||
      PyModule_AddIntConstant(module, "FE_TOWARDZERO", FE_TOWARDZERO) < 0) {
    Py_DECREF(module);
    return nullptr;
  }
  return module;
}
