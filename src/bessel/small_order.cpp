// The recurrence methods for orders up to kRecurrenceMaxOrder: binary64
// instances for the fast path, double-double for the slow path
// (bessel/small_order_impl.h).
#include "bessel/methods.h"
#include "bessel/small_order_impl.h"

namespace besself::detail {

namespace {
template <class T>
auto as_approx(const small_order::value<T>& r) noexcept {
  if constexpr (sizeof(T) == sizeof(double)) {
    return approx{r.v, r.err};
  } else {
    return approx_dd{r.v, r.err};
  }
}
}  // namespace

approx j_small_fast(std::uint32_t nu, double x) noexcept { return as_approx(small_order::j_small<double>(nu, x)); }
approx_dd j_small_slow(std::uint32_t nu, double x) noexcept { return as_approx(small_order::j_small<dd>(nu, x)); }
approx y_small_fast(std::uint32_t nu, double x) noexcept { return as_approx(small_order::y_small<double>(nu, x)); }
approx_dd y_small_slow(std::uint32_t nu, double x) noexcept { return as_approx(small_order::y_small<dd>(nu, x)); }

}  // namespace besself::detail
