// SPDX-License-Identifier: MIT
/* A verified computation (Arb ball arithmetic) of the two facts the
 * recurrences' error analysis uses past the turning point
 * (src/bessel/miller.h, src/bessel/forward.h), for every real x in
 * [1/2, X) (X = 1000 unless given):
 *   (P)  P_k(x) = (pi x/2) J_k-1(x) |Y_k(x)| <= W(x) = 1.3 max(1, x)^(1/3)
 *        for every k >= floor(x) + 2,
 *   (JY) J_k(x) <= |Y_k(x)|                for every k >= floor(x) + 1.
 * Below x = 1/2 both are proven analytically (src/bessel/recurrence_bounds.h,
 * fact F5).  With m = floor(x), both reduce to four inequalities at the
 * orders m + 1 .. m + 3 (recurrence_bounds.h, F5):
 *   (a) P_m+2(x) <= W(x),            (b) J_m+3(x) / J_m+1(x) <= 1 - 1/W(x),
 *   (c) J_m+1(x) <= |Y_m+1(x)|,      (d) |Y_m+2(x)| >= |Y_m+1(x)|.
 * On [0, nu] J_nu increases and Y_nu < 0 increases (DLMF 10.21.3: nu <=
 * j'_nu,1 < y_nu,1 < y'_nu,1), so on a box [a, b] in [m, m + 1]
 *   P_m+2(x) <= (pi b/2) J_m+1(b) |Y_m+2(a)|,
 *   J_m+3(x) / J_m+1(x) <= J_m+3(b) / J_m+1(a),
 *   J_m+1(x) / |Y_m+1(x)| <= J_m+1(b) / |Y_m+1(b)|,
 *   |Y_m+2(x)| / |Y_m+1(x)| >= |Y_m+2(b)| / |Y_m+1(a)|,
 * and W(x) >= W(a): every box is decided from Arb's balls of J and Y at its
 * two (exact, dyadic) end points.  Each unit interval [m, m + 1] starts as
 * one box and is halved wherever a test is not certain; the program fails
 * if a box would become narrower than 2^-30.  It prints, per order, the
 * number of boxes and the largest upper bounds of the four left-hand sides
 * over the right-hand sides, and at the end "verified" or the failing box.
 *
 *   cmake --build --preset ci --target verify_past_turning
 *   nice -n 19 build/ci/tools/verify_past_turning [X [THREADS [MFIRST [MLAST]]]]
 *
 * The full range (X = 1000: 8003 boxes) takes about 25 s on 4 threads;
 * CTest runs x < 100 (where P is closest to W).
 */
#include <arb_hypgeom.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>

enum { kPrec = 128, kMinWidthLog2 = -30, kMaxOrders = 4096 };

typedef struct {
  arb_t j1, y1, y2, j3; /* J_m+1, Y_m+1, Y_m+2, J_m+3 at one point */
} point_values;

static void point_init(point_values* p) {
  arb_init(p->j1);
  arb_init(p->y1);
  arb_init(p->y2);
  arb_init(p->j3);
}
static void point_clear(point_values* p) {
  arb_clear(p->j1);
  arb_clear(p->y1);
  arb_clear(p->y2);
  arb_clear(p->j3);
}

/* The values at x = m + i 2^e (exact). */
static void evaluate(point_values* p, long m, double x) {
  arb_t ax, nu, tmp;
  arb_init(ax);
  arb_init(nu);
  arb_init(tmp);
  arb_set_d(ax, x);
  for (slong prec = kPrec;; prec *= 2) {
    arb_set_ui(nu, (ulong)m + 1);
    arb_hypgeom_bessel_jy(p->j1, p->y1, nu, ax, prec);
    arb_set_ui(nu, (ulong)m + 2);
    arb_hypgeom_bessel_jy(tmp, p->y2, nu, ax, prec);
    arb_set_ui(nu, (ulong)m + 3);
    arb_hypgeom_bessel_j(p->j3, nu, ax, prec);
    if (arb_rel_accuracy_bits(p->j1) > 60 && arb_rel_accuracy_bits(p->y1) > 60 &&
        arb_rel_accuracy_bits(p->y2) > 60 && arb_rel_accuracy_bits(p->j3) > 60)
      break;
    if (prec > 4096) {
      fprintf(stderr, "no accurate ball at m=%ld x=%.17g\n", m, x);
      exit(2);
    }
  }
  arb_clear(ax);
  arb_clear(nu);
  arb_clear(tmp);
}

/* Largest ratio (upper bound of left side / right side) seen per test. */
typedef struct {
  double worst[4];
  long boxes;
  int failed;
  double fail_a, fail_b;
} order_result;

static double upper(const arb_t v) { return arf_get_d(arb_midref(v), ARF_RND_UP) + mag_get_d(arb_radref(v)); }

/* Decides box [a, b] from the values at its end points; halves it where it
 * cannot.  pa, pb hold the values at a and b. */
static void check_box(long m, double a, double b, const point_values* pa, const point_values* pb, order_result* r) {
  arb_t w, lhs, rhs, t;
  arb_init(w);
  arb_init(lhs);
  arb_init(rhs);
  arb_init(t);
  /* W(a) = 1.3 max(1, a)^(1/3), as a ball. */
  arb_set_d(t, a < 1.0 ? 1.0 : a);
  arb_root_ui(w, t, 3, kPrec);
  arb_mul_ui(w, w, 13, kPrec);
  arb_div_ui(w, w, 10, kPrec);
  int ok = 1;
  double ratio[4];
  /* (a) (pi b/2) J_m+1(b) |Y_m+2(a)| < W(a) */
  arb_const_pi(lhs, kPrec);
  arb_set_d(t, b);
  arb_mul(lhs, lhs, t, kPrec);
  arb_mul_2exp_si(lhs, lhs, -1);
  arb_mul(lhs, lhs, pb->j1, kPrec);
  arb_abs(t, pa->y2);
  arb_mul(lhs, lhs, t, kPrec);
  ok &= arb_lt(lhs, w);
  arb_div(t, lhs, w, kPrec);
  ratio[0] = upper(t);
  /* (b) J_m+3(b) / J_m+1(a) < 1 - 1/W(a) */
  arb_div(lhs, pb->j3, pa->j1, kPrec);
  arb_inv(rhs, w, kPrec);
  arb_sub_ui(rhs, rhs, 1, kPrec);
  arb_neg(rhs, rhs);
  ok &= arb_is_positive(pa->j1) && arb_lt(lhs, rhs);
  arb_div(t, lhs, rhs, kPrec);
  ratio[1] = upper(t);
  /* (c) J_m+1(b) < |Y_m+1(b)|, Y_m+1(b) < 0 */
  arb_neg(t, pb->y1);
  ok &= arb_is_positive(t) && arb_lt(pb->j1, t);
  arb_div(t, pb->j1, t, kPrec);
  ratio[2] = upper(t);
  /* (d) |Y_m+1(a)| < |Y_m+2(b)|, Y_m+2(b) < 0 (so that Y_m+2 < 0 on the box) */
  arb_neg(lhs, pa->y1);
  arb_neg(rhs, pb->y2);
  ok &= arb_is_positive(rhs) && arb_lt(lhs, rhs);
  arb_div(t, lhs, rhs, kPrec);
  ratio[3] = upper(t);
  arb_clear(w);
  arb_clear(lhs);
  arb_clear(rhs);
  arb_clear(t);
  if (ok) {
    ++r->boxes;
    for (int i = 0; i < 4; ++i)
      if (ratio[i] > r->worst[i]) r->worst[i] = ratio[i];
    return;
  }
  const double c = 0.5 * (a + b); /* exact: dyadic end points well above 2^-30 apart */
  if (!(b - a > 0x1p-30) || r->failed) {
    if (!r->failed) {
      r->failed = 1;
      r->fail_a = a;
      r->fail_b = b;
    }
    return;
  }
  point_values pc;
  point_init(&pc);
  evaluate(&pc, m, c);
  check_box(m, a, c, pa, &pc, r);
  check_box(m, c, b, &pc, pb, r);
  point_clear(&pc);
}

/* [max(m, 1/2), min(m + 1, X)] as boxes of width 1/8 to start with. */
static void check_order(long m, double xmax, order_result* r) {
  double lo = m < 1 ? 0.5 : (double)m, hi = (double)m + 1.0;
  if (hi > xmax) hi = xmax;
  r->worst[0] = r->worst[1] = r->worst[2] = r->worst[3] = 0.0;
  r->boxes = 0;
  r->failed = 0;
  point_values pa, pb;
  point_init(&pa);
  point_init(&pb);
  evaluate(&pa, m, lo);
  for (double a = lo; a < hi && !r->failed;) {
    double b = a + 0.125 > hi ? hi : a + 0.125;
    evaluate(&pb, m, b);
    check_box(m, a, b, &pa, &pb, r);
    arb_swap(pa.j1, pb.j1);
    arb_swap(pa.y1, pb.y1);
    arb_swap(pa.y2, pb.y2);
    arb_swap(pa.j3, pb.j3);
    a = b;
  }
  point_clear(&pa);
  point_clear(&pb);
  flint_cleanup();
}

typedef struct {
  long first, last, step, offset;
  double xmax;
  order_result* results;
} job;

static void* run(void* arg) {
  job* jb = (job*)arg;
  for (long m = jb->first + jb->offset; m <= jb->last; m += jb->step) check_order(m, jb->xmax, &jb->results[m]);
  return NULL;
}

int main(int argc, char** argv) {
  const double xmax = argc > 1 ? atof(argv[1]) : 1000.0;
  const int threads = argc > 2 ? atoi(argv[2]) : 4;
  long first = argc > 3 ? atol(argv[3]) : 0;
  long last = argc > 4 ? atol(argv[4]) : (long)(xmax - 1e-9);
  if (xmax < 0.5 || xmax > kMaxOrders || threads < 1 || threads > 64 || first < 0 || last >= kMaxOrders ||
      (double)last >= xmax) {
    fprintf(stderr, "usage: verify_past_turning [X [THREADS [MFIRST [MLAST]]]], 1/2 <= X <= %d\n", kMaxOrders);
    return 2;
  }
  order_result* results = calloc(kMaxOrders, sizeof(order_result));
  pthread_t tid[64];
  job jobs[64];
  for (int t = 0; t < threads; ++t) {
    jobs[t] = (job){first, last, threads, t, xmax, results};
    pthread_create(&tid[t], NULL, run, &jobs[t]);
  }
  for (int t = 0; t < threads; ++t) pthread_join(tid[t], NULL);
  double worst[4] = {0, 0, 0, 0};
  long boxes = 0, wm[4] = {0, 0, 0, 0};
  int failed = 0;
  printf("# m boxes P_m+2/W q_m+3/(1-1/W) J_m+1/|Y_m+1| |Y_m+1|/|Y_m+2|  (upper bounds over x in [m, m+1))\n");
  for (long m = first; m <= last; ++m) {
    const order_result* r = &results[m];
    printf("%ld %ld %.4f %.4f %.4f %.4f\n", m, r->boxes, r->worst[0], r->worst[1], r->worst[2], r->worst[3]);
    boxes += r->boxes;
    for (int i = 0; i < 4; ++i)
      if (r->worst[i] > worst[i]) worst[i] = r->worst[i], wm[i] = m;
    if (r->failed) {
      printf("FAILED m=%ld box [%.17g, %.17g]\n", m, r->fail_a, r->fail_b);
      failed = 1;
    }
  }
  printf("# largest: P/W %.4f (m=%ld), q/(1-1/W) %.4f (m=%ld), J/|Y| %.4f (m=%ld), |Y_m+1/Y_m+2| %.4f (m=%ld)\n",
         worst[0], wm[0], worst[1], wm[1], worst[2], wm[2], worst[3], wm[3]);
  printf("%s: x in [1/2, %g), orders m = %ld..%ld, %ld boxes\n", failed ? "FAILED" : "verified", xmax, first, last,
         boxes);
  free(results);
  return failed;
}
