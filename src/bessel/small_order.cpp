// The recurrence methods for orders up to kRecurrenceMaxOrder: binary64
// instances for the fast path, double-double for the slow path
// (bessel/small_order_impl.h).
#include "bessel/methods.h"
#include "bessel/small_order_impl.h"

namespace besself::detail {

approx j_small_fast(std::uint32_t nu, double x) noexcept {
  small_order::value<double> r = small_order::j_small<double>(nu, x);
  return {r.v, r.err};
}

approx_dd j_small_slow(std::uint32_t nu, double x) noexcept {
  small_order::value<dd> r = small_order::j_small<dd>(nu, x);
  return {r.v, r.err};
}

approx y_small_fast(std::uint32_t nu, double x) noexcept {
  small_order::value<double> r = small_order::y_small<double>(nu, x);
  return {r.v, r.err};
}

approx_dd y_small_slow(std::uint32_t nu, double x) noexcept {
  small_order::value<dd> r = small_order::y_small<dd>(nu, x);
  return {r.v, r.err};
}

}  // namespace besself::detail
