// J_nu(x) and Y_nu(x) for large orders at a cost independent of nu: Debye's
// expansions away from the turning point, Olver's uniform expansion near it,
// early underflow/overflow returns below it (regions in large_order.h).
//
// Each method is written once over T = double (fast) or dd (slow); eps =
// kEps<T> is one operation's relative error.  Truncation of an asymptotic
// sum is bounded by the magnitude of its last included term once the terms
// decrease by a ratio of 1/3 or less there (checked for the Debye sums: the
// ratio is about k / (2 rho) <= 1/12 at rho >= 120 up to k = 20; about
// nu^-2 for the uniform sums), so this bound carries a safety factor of 3
// or more.
#include <cmath>
#include <cstdint>

#include "bessel/airy.h"
#include "bessel/large_order.h"
#include "bessel/large_order_arith.h"
#include "bessel/methods.h"

namespace besself::detail {
namespace large_order {
namespace {

template <class T>
struct result {
  T v;
  double err;
  double env;  // the local envelope (modulus) the error is judged against
};

template <class T>
inline T to_t(dd a) noexcept {
  if constexpr (std::is_same_v<T, double>) {
    return a.hi + a.lo;
  } else {
    return a;
  }
}
// Relative error of to_t: one rounding in binary64, none in double-double.
template <class T>
inline constexpr double kConv = std::is_same_v<T, double> ? 0x1p-53 : 0.0;

// Terms until the last one is below this fraction of the leading term.
template <class T>
inline constexpr double kTermTol = std::is_same_v<T, double> ? 0x1p-58 : 0x1p-108;

// D_k(y) = sum_i d[k][i] y^i (reversed = false) or sum_i d[k][i] y^(k-i),
// with the absolute sum at |y| as a bound for the rounding analysis.
template <class T>
inline T debye_poly(int k, T y, double ay, bool reversed, double& abs_sum) noexcept {
  const dd* d = kDebyeD + kDebyeOffset[k];
  if (!reversed) {
    T r = from_dd<T>(d[k]);
    double a = std::fabs(d[k].hi);
    for (int i = k; i-- > 0;) {
      r = r * y + from_dd<T>(d[i]);
      a = a * ay + std::fabs(d[i].hi);
    }
    abs_sum = a * (1 + 0x1p-48);
    return r;
  }
  T r = from_dd<T>(d[0]);
  double a = std::fabs(d[0].hi);
  for (int i = 1; i <= k; ++i) {
    r = r * y + from_dd<T>(d[i]);
    a = a * ay + std::fabs(d[i].hi);
  }
  abs_sum = a * (1 + 0x1p-48);
  return r;
}

// Debye 10.19.3, x < nu: with w = 1/(nu t^3) and q = t^2,
//   J = e^-rho / sqrt(2 pi nu t) sum_k w^k D_k(q),
//   Y = -e^rho / sqrt(pi nu t / 2) sum_k (-1)^k w^k D_k(q).
// Term k carries ((3k + 2) eps + k (w_rel + q_rel)) M_k of rounding error,
// M_k = |w|^k sum_i |d_ki| q^i, and the summation (K + 1) eps sum M_k.
template <class T>
bool debye_below(const geometry& g, double nd, bool is_j, result<T>& out) noexcept {
  constexpr double eps = kEps<T>;
  const T q = to_t<T>(g.q);
  const T t = to_t<T>(g.t);
  const T w = 1.0 / ((t * q) * nd);
  const double w_rel = g.t_rel + g.q_rel + 4 * eps + 2 * kConv<T>;
  const double qa = std::fabs(hi_of(q)) * (1 + 0x1p-50);
  const double wa = std::fabs(hi_of(w)) * (1 + 0x1p-50);
  T sum = T(1.0);
  T wk = T(1.0);
  double awk = 1.0, m_prev = 1.0, m = 1.0, m_sum = 1.0, err = 0.0;
  int k = 1;
  for (; k < kDebyeTerms; ++k) {
    m_prev = m;
    wk = wk * w;
    awk *= wa;
    double as;
    T dk = debye_poly<T>(k, q, qa, false, as);
    T term = wk * dk;
    m = awk * as;
    sum = (is_j || (k & 1) == 0) ? sum + term : sum - term;
    m_sum += m;
    err += m * ((3 * k + 2) * eps + k * (w_rel + g.q_rel + kConv<T>));
    if (m > m_prev && k > 1) return false;  // past the smallest term
    if (m <= kTermTol<T>) break;
  }
  if (k == kDebyeTerms) --k;
  if (k > 1 && 3 * m > m_prev) return false;  // the safety factor of 3
  err += (k + 1) * eps * m_sum + m;

  // Prefactor: exp errs by eps_elem plus the absolute error of rho; the
  // square root by half the relative error of its argument plus eps.
  // In binary64, e^(-+rho) = e^(-+rho.hi) (1 -+ rho.lo) to within rho.lo^2
  // < 2^-100: the low part of rho is not lost.
  T ex;
  double rho_abs_err = g.rho_err;
  if constexpr (std::is_same_v<T, double>) {
    ex = is_j ? exp(-g.rho.hi) * (1.0 - g.rho.lo) : exp(g.rho.hi) * (1.0 + g.rho.lo);
    rho_abs_err += 2 * eps + 0x1p-100;
  } else {
    ex = exp(is_j ? -g.rho : g.rho);
  }
  const T pre = is_j ? ex / sqrt_t((t * nd) * from_dd<T>(kPi) * 2.0)
                     : -ex / sqrt_t((t * nd) * from_dd<T>(kPi) * 0.5);
  const double pre_rel = kEpsElem<T> + rho_abs_err + (g.t_rel + kConv<T> + 4 * eps) / 2 + 3 * eps;
  out.v = pre * sum;
  out.env = std::fabs(hi_of(out.v));
  out.err = std::fabs(hi_of(pre)) * (err + std::fabs(hi_of(sum)) * (pre_rel + eps)) * (1 + 0x1p-40);
  return true;
}

// Debye 10.19.6, x > nu: U_k(i cot beta) = i^k V_k with V_k > 0, and
//   V_k / nu^k = (-1)^k w^k D_k(-T^2),  w = 1/(nu T^3)     (T <= 1),
//              = w^k Drev_k(-1/T^2),    w = 1/(nu T)       (T > 1),
// no cancellation inside (all terms of one sign).  With P = sum (-1)^m V_2m,
// Q = sum (-1)^m V_(2m+1) and A = sqrt(2 / (pi nu T)):
//   J = A (P cos xi + Q sin xi),  Y = A (P sin xi - Q cos xi).
template <class T>
bool debye_above(std::uint32_t nu, double x, const geometry& g, bool is_j, result<T>& out) noexcept {
  constexpr double eps = kEps<T>;
  const double nd = nu;
  const T q = to_t<T>(g.q);
  const T t = to_t<T>(g.t);
  const bool rev = g.t.hi > 1.0;
  const T w = rev ? 1.0 / (t * nd) : 1.0 / ((t * q) * nd);
  const T y = rev ? -1.0 / q : -q;
  const double w_rel = g.t_rel + g.q_rel + 4 * eps + 2 * kConv<T>;
  const double y_rel = g.q_rel + eps + kConv<T>;
  const double ya = std::fabs(hi_of(y)) * (1 + 0x1p-50);
  T p = T(1.0), qs = T(0.0), wk = T(1.0);
  double err = 0.0, v_prev = 1.0, v = 1.0, v_sum = 1.0;
  int k = 1;
  for (; k < kDebyeTerms; ++k) {
    v_prev = v;
    wk = wk * w;
    double as;
    T dk = debye_poly<T>(k, y, ya, rev, as);
    T vk = wk * dk;
    if (!rev && (k & 1)) vk = -vk;
    v = std::fabs(hi_of(vk)) * (1 + 0x1p-50) + 0x1p-1000;
    // Signs: (-1)^m for V_2m and V_(2m+1).
    const bool neg = ((k >> 1) & 1) != 0;
    if (k & 1) {
      qs = neg ? qs - vk : qs + vk;
    } else {
      p = neg ? p - vk : p + vk;
    }
    v_sum += v;
    err += v * ((3 * k + 2) * eps + k * (w_rel + y_rel));
    if (v > v_prev && k > 1) return false;
    if (v <= kTermTol<T>) break;
  }
  if (k == kDebyeTerms) --k;
  if (k > 1 && 3 * v > v_prev) return false;  // the safety factor of 3
  err += (k + 1) * eps * v_sum + 2 * v;

  const phase ph = debye_phase(nu, x, g, std::is_same_v<T, double>);
  const T c = to_t<T>(ph.c), s = to_t<T>(ph.s);
  const double ph_err = ph.err + 2 * kConv<T>;
  const T amp = sqrt_t(2.0 / ((t * nd) * from_dd<T>(kPi)));
  const double amp_rel = (g.t_rel + kConv<T> + 4 * eps) / 2 + eps;
  out.v = is_j ? amp * (p * c + qs * s) : amp * (p * s - qs * c);
  const double pq = std::fabs(hi_of(p)) + std::fabs(hi_of(qs));
  const double aa = std::fabs(hi_of(amp));
  out.env = aa * pq;
  out.err = aa * (err + pq * (ph_err + amp_rel + 4 * eps)) * (1 + 0x1p-40);
  return true;
}

// sum_{n<N} c_n z^n with the table c of A_k or B_k; rounding 2N eps of the
// absolute sum (plus eps for binary64 coefficients), the tail 2 |c_N z^N|
// (the coefficients shrink like 2.81^-n and |z| <= 1/2), and the error of
// z through the absolute derivative.
template <class T>
inline T uniform_coef(const dd* c, int N, T z, double z_abs_err, double& err) noexcept {
  constexpr double eps = kEps<T>;
  const double az = std::fabs(hi_of(z)) * (1 + 0x1p-50);
  T r = from_dd<T>(c[N - 1]);
  double a = std::fabs(c[N - 1].hi), da = 0.0;
  for (int n = N - 1; n-- > 0;) {
    r = r * z + from_dd<T>(c[n]);
    da = da * az + a;
    a = a * az + std::fabs(c[n].hi);
  }
  double tail = 2.0 * std::fabs(c[N].hi);
  for (int n = 0; n < N; ++n) tail *= az;
  err = (2 * N + 2) * eps * a + tail + da * z_abs_err;
  return r;
}

template <class T>
inline constexpr int kUniformK = std::is_same_v<T, double> ? 3 : 5;  // A_0..A_{K-1}
template <class T>
inline constexpr int kUniformN = std::is_same_v<T, double> ? 20 : 39;

// Olver 10.20.4-5 with zeta = t_A / nu^(2/3), t_A = +-(3 rho / 2)^(2/3):
//   J =  phi [Ai(t_A) nu^(-1/3) SA + Ai'(t_A) nu^(-5/3) SB],
//   Y = -phi [Bi(t_A) nu^(-1/3) SA + Bi'(t_A) nu^(-5/3) SB],
// SA = sum A_k(zeta) nu^-2k, SB = sum B_k(zeta) nu^-2k, phi = (4 zeta/(1-z^2))^(1/4).
template <class T>
bool uniform(const geometry& g, double nd, bool is_j, result<T>& out) noexcept {
  constexpr double eps = kEps<T>;
  constexpr double cbrt_rel = std::is_same_v<T, double> ? 0x1p-50 : 0x1p-99;
  const T cn = cbrt_t(T(nd));  // nu^(1/3)
  const T n13 = 1.0 / cn;
  const double n_rel = cbrt_rel + eps;
  T ta = T(0.0), zeta = T(0.0), phi = from_dd<T>(kCbrt2);
  double ta_err = 0.0, zeta_err = 0.0, phi_rel = eps;
  if (g.q.hi != 0.0) {
    // t_A carries the phase of the Airy functions on the oscillatory side:
    // an error delta in t_A moves it by |t_A|^(1/2) delta = (3/2) rho times
    // the relative error, so t_A is formed in double-double in both
    // precisions (cube root 2^-99, square 5u^2) and rounded once.
    const double rho_rel = g.rho_err / std::fabs(g.rho.hi);
    const dd cb = cbrt_t(g.rho * 1.5);
    ta = to_t<T>(cb * cb);
    const double ta_rel = (2.0 / 3.0) * rho_rel + 2 * 0x1p-99 + 0x1p-100 + kConv<T>;
    zeta = ta * n13 * n13;
    const double zeta_rel = ta_rel + 2 * n_rel + 2 * eps;
    if (std::fabs(hi_of(zeta)) > kZetaMax) return false;
    // phi^4 = 4 zeta / q (below) or 4 |zeta| / T^2 (above).
    phi = sqrt_t(sqrt_t(zeta * 4.0 / to_t<T>(g.q)));
    phi_rel = (zeta_rel + g.q_rel + kConv<T> + 2 * eps) / 4 + 3 * eps;
    if (!g.below) {
      ta = -ta;
      zeta = -zeta;
    }
    ta_err = std::fabs(hi_of(ta)) * ta_rel;
    zeta_err = std::fabs(hi_of(zeta)) * zeta_rel;
  }
  if (std::fabs(hi_of(ta)) > kAiryMaxArg) return false;
  airy_values<T> ai = airy(ta);
  // The error of t_A enters through y' (values) and y'' = t y (derivatives).
  const int f = is_j ? 0 : 2;
  const T y0 = ai.v[f], y1 = ai.v[f + 1];
  const double ay0 = std::fabs(hi_of(y0)), ay1 = std::fabs(hi_of(y1));
  const double e0 = ai.err[f] + (ay1 + ai.err[f + 1]) * ta_err * 1.01;
  const double e1 = ai.err[f + 1] + (std::fabs(hi_of(ta)) + ta_err) * (ay0 + ai.err[f]) * ta_err * 1.01;

  // SA, SB: nu^-2 <= 2^-16.7, so terms beyond k = 2 (fast) or 4 (slow) are far
  // below the target; the first omitted term, bounded by twice its leading
  // coefficient scale, is the truncation bound.
  constexpr int K = kUniformK<T>;
  constexpr int N = kUniformN<T>;
  const T inv2 = 1.0 / (T(nd) * nd);
  const double ainv2 = std::fabs(hi_of(inv2)) * (1 + 0x1p-50);
  T sa = T(1.0), sb = T(0.0), pw = T(1.0);
  double sa_err = 0.0, sb_err = 0.0, apw = 1.0;
  // Maclaurin terms: up to N, fewer when |zeta|^n nu^-2k has dropped below
  // the target (the coefficients' tail bound is part of uniform_coef).
  const double azeta = std::fabs(hi_of(zeta));
  for (int k = 0; k < K; ++k) {
    double ea, eb;
    int n = 4;
    const double z2 = azeta * azeta;
    for (double p = apw * 0x1p-6 * z2 * z2; n < N && p > kTermTol<T>; ++n) p *= azeta;
    if (k > 0) {
      T a = uniform_coef<T>(kUniformA[k], n, zeta, zeta_err, ea);
      sa = sa + a * pw;
      sa_err += (ea + std::fabs(hi_of(a)) * (4 * k + 2) * eps) * apw;
    }
    T b = uniform_coef<T>(kUniformB[k], n, zeta, zeta_err, eb);
    sb = sb + b * pw;
    sb_err += (eb + std::fabs(hi_of(b)) * (4 * k + 2) * eps) * apw;
    pw = pw * inv2;
    apw *= ainv2;
  }
  {
    double ea, eb;
    T a = uniform_coef<double>(kUniformA[K], 12, hi_of(zeta), 0.0, ea) * 1.0;
    T b = uniform_coef<double>(kUniformB[K], 12, hi_of(zeta), 0.0, eb) * 1.0;
    sa_err += 2 * (std::fabs(hi_of(a)) + ea) * apw;
    sb_err += 2 * (std::fabs(hi_of(b)) + eb) * apw;
  }
  const T n53 = cn * inv2;
  const T r = (y0 * n13 * sa + y1 * n53 * sb) * phi;
  out.v = is_j ? r : -r;
  const double an13 = std::fabs(hi_of(n13)), an53 = std::fabs(hi_of(n53));
  const double asa = std::fabs(hi_of(sa)), asb = std::fabs(hi_of(sb));
  const double aphi = std::fabs(hi_of(phi));
  const double body = an13 * ay0 * asa + an53 * ay1 * asb;
  out.err = aphi *
            (an13 * (ay0 * sa_err + e0 * (asa + sa_err)) + an53 * (ay1 * sb_err + e1 * (asb + sb_err)) +
             body * (phi_rel + n_rel + 3 * eps + 6 * eps)) *
            (1 + 0x1p-40);
  // Envelope: on the oscillatory side the Airy modulus, bounded below by
  // max(|Ai|, |Bi|) >= (|Ai| + |Bi|) / 2.
  double env_airy = ay0;
  if (hi_of(ta) < 0) env_airy = 0.5 * (std::fabs(hi_of(ai.v[0])) + std::fabs(hi_of(ai.v[2])));
  out.env = aphi * an13 * env_airy;
  return true;
}

// A binary64 estimate of rho for x < nu, enough to take the early returns
// without the double-double geometry: for t <= 1/2 it is nu t^3 / 3, a lower
// bound (atanh t - t = t^3/3 + t^5/5 + ...); beyond, nu (log((1 + t) nu/x) - t)
// with a relative error below 2^-40 (cancellation at most 12).  Rounding
// errors stay far below the margin of 1/2 used by the caller.
double rho_estimate_below(double nd, double x) noexcept {
  const double q = ((nd - x) / nd) * ((nd + x) / nd);
  const double t = std::sqrt(q);
  if (t <= 0.5) return nd * t * q * (1.0 / 3.0);
  return nd * (log((1.0 + t) * nd / x) - t) * (1.0 - 0x1p-40);
}

template <class T>
bool early_return(bool is_j, result<T>& out) noexcept {
  // J_nu > 0 and Y_nu < 0 on (0, nu] (no zeros there, DLMF 10.21.3).
  out.v = is_j ? T(0x1p-152) : T(-0x1p131);
  out.err = 0.0;
  out.env = 0.0;
  return true;
}

template <class T>
bool evaluate(std::uint32_t nu, double x, bool is_j, result<T>& out) noexcept {
  const double nd = nu;
  const double rho_cut = is_j ? kRhoUnderflowJ : kRhoOverflowY;
  if (x < nd && rho_estimate_below(nd, x) > rho_cut + 0.5) return early_return<T>(is_j, out);
  geometry g;
  if (!std::is_same_v<T, double> || !make_geometry_fast(nu, x, g)) g = make_geometry(nu, x);
  if (g.below && g.rho.hi > rho_cut) return early_return<T>(is_j, out);
  // The fast methods take Debye's 10.19.3 from rho = kRhoDebyeFast on
  // (three times cheaper than the uniform expansion there): its terms fall
  // like k / (2 rho) and reach 2^-58 within the twenty available.
  // Where Debye's sums decline (their terms stop falling fast enough), the
  // uniform expansion is tried, and the other way round.
  const double rho_debye = std::is_same_v<T, double> && g.below ? kRhoDebyeFast : kRhoDebye;
  const auto debye = [&] {
    return g.below ? debye_below<T>(g, nd, is_j, out) : debye_above<T>(nu, x, g, is_j, out);
  };
  if (g.q.hi != 0.0 && g.rho.hi >= rho_debye && debye()) return true;
  if (uniform<T>(g, nd, is_j, out)) return true;
  return g.q.hi != 0.0 && g.rho.hi < rho_debye && debye();
}

// Below kRecurrenceMaxOrder the recurrences answer when the bound here is
// not useful: for the fast path an error of 2^-36 of the envelope, for the
// slow one 2^-80.  Above it these methods always answer.
bool fast(std::uint32_t nu, double x, bool is_j, approx& out) noexcept {
  result<double> r;
  bool ok = evaluate<double>(nu, x, is_j, r);
  if (nu > kRecurrenceMaxOrder && !ok) {
    // Cannot happen for nu > 1000 (the uniform expansion covers the band);
    // an honest catch-all that sends the kernel to the slow path.
    out = {0.0, 0x1p1000};
    return true;
  }
  if (!ok) return false;
  out = {r.v, r.err};
  return nu > kRecurrenceMaxOrder || r.err <= 0x1p-36 * r.env;
}

bool slow(std::uint32_t nu, double x, bool is_j, approx_dd& out) noexcept {
  result<dd> r;
  if (!evaluate<dd>(nu, x, is_j, r)) return false;
  out = {r.v, r.err};
  return nu > kRecurrenceMaxOrder || r.err <= 0x1p-80 * r.env;
}

}  // namespace
}  // namespace large_order

bool j_large_fast(std::uint32_t nu, double x, approx& out) noexcept {
  return large_order::fast(nu, x, true, out);
}
bool j_large_slow(std::uint32_t nu, double x, approx_dd& out) noexcept {
  return large_order::slow(nu, x, true, out);
}
bool y_large_fast(std::uint32_t nu, double x, approx& out) noexcept {
  return large_order::fast(nu, x, false, out);
}
bool y_large_slow(std::uint32_t nu, double x, approx_dd& out) noexcept {
  return large_order::slow(nu, x, false, out);
}

}  // namespace besself::detail
