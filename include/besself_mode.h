// SPDX-License-Identifier: MIT
/* besself error-handling modes and the SVID error handler interface.

   _mervo_version selects what jnf and ynf do with exceptional arguments
   (ynf at zero or below zero, either function beyond the large-argument
   limit):

     MERVO_IEEE   no error handling: the IEEE 754 result is returned;
     MERVO_SVID   System V: matherr is called, errno set, SVID values;
     MERVO_XOPEN  X/Open: as SVID, returning HUGE_VAL where SVID has HUGE;
     MERVO_POSIX  (initial) errno and floating-point flags, POSIX values;
     MERVO_ISOC   as MERVO_POSIX.

   Any other value behaves as MERVO_POSIX.  Set it with
   besself_set_error_mode from any thread; each call of jnf or ynf reads it
   once and follows that one value throughout.  In the SVID and X/Open modes a
   program may define its own matherr, replacing the library's (which
   returns 0): it sees the case in a struct exception, may change retval
   (the value then returned) and, by returning non-zero, keeps errno from
   being set. */
#ifndef BESSELF_MODE_H
#define BESSELF_MODE_H

#define MERVO_IEEE (-1)
#define MERVO_SVID 0
#define MERVO_XOPEN 1
#define MERVO_POSIX 2
#define MERVO_ISOC 3

/* SVID exception types (struct exception's type field). */
#ifndef DOMAIN
#define DOMAIN 1
#endif
#ifndef SING
#define SING 2
#endif
#ifndef OVERFLOW
#define OVERFLOW 3
#endif
#ifndef UNDERFLOW
#define UNDERFLOW 4
#endif
#ifndef TLOSS
#define TLOSS 5
#endif
#ifndef PLOSS
#define PLOSS 6
#endif

#ifdef __cplusplus
extern "C" {
#define BESSELF_MODE_NOEXCEPT noexcept(true)
#else
#define BESSELF_MODE_NOEXCEPT
#endif

extern int _mervo_version;

/* Sets the error-handling mode and returns the previous one, atomically:
   safe while other threads call jnf and ynf (each call then sees either
   mode, never a mixture).  Storing to _mervo_version directly is equivalent
   in a single-threaded program, but a plain store while another thread
   calls is a data race in C and C++. */
int besself_set_error_mode(int mode) BESSELF_MODE_NOEXCEPT;
/* The current error-handling mode, read atomically. */
int besself_get_error_mode(void) BESSELF_MODE_NOEXCEPT;

struct exception {
  int type;     /* DOMAIN, SING, OVERFLOW, UNDERFLOW, TLOSS or PLOSS */
  char *name;   /* "jnf" or "ynf" */
  double arg1;  /* the order n */
  double arg2;  /* the argument x */
  double retval;
};

int matherr(struct exception *exc) BESSELF_MODE_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* BESSELF_MODE_H */
