// mpfr_library.cpp - MPFR, opened only when a value needs it.
//
// The correctly rounded functions (correctly_rounded.h) reach MPFR for the
// rare argument that neither double tier can round (none of the pictures
// measured needs one), yet a program linked against MPFR and GMP would load
// them at every start. So nothing links them: the MPFR functions the engine
// calls are defined here as forwarders to libmpfr.so.6, opened on first use
// (libraries/library_on_demand.h). A value cannot fail to be computed, so a process
// that cannot load MPFR when it needs it stops with the reason.
#include "libraries/library_on_demand.h"

#include <mpfr.h>

namespace {

constinit on_demand_library mpfr{"libmpfr.so.6", "MPFR"};

}  // namespace

// Every MPFR function the engine calls: result, name, parameters, arguments.
#define MPFR_FUNCTIONS(X) \
    X(int, mpfr_atan2, (mpfr_ptr result, mpfr_srcptr y, mpfr_srcptr x, mpfr_rnd_t rounding), \
      (result, y, x, rounding)) \
    X(int, mpfr_cos, (mpfr_ptr result, mpfr_srcptr x, mpfr_rnd_t rounding), (result, x, rounding)) \
    X(void, mpfr_free_cache2, (mpfr_free_cache_t which), (which)) \
    X(double, mpfr_get_d, (mpfr_srcptr x, mpfr_rnd_t rounding), (x, rounding)) \
    X(mpfr_exp_t, mpfr_get_emax, (void), ()) \
    X(mpfr_exp_t, mpfr_get_emin, (void), ()) \
    X(int, mpfr_set_d, (mpfr_ptr result, double x, mpfr_rnd_t rounding), (result, x, rounding)) \
    X(int, mpfr_set_emax, (mpfr_exp_t exponent), (exponent)) \
    X(int, mpfr_set_emin, (mpfr_exp_t exponent), (exponent)) \
    X(int, mpfr_sin, (mpfr_ptr result, mpfr_srcptr x, mpfr_rnd_t rounding), (result, x, rounding)) \
    X(int, mpfr_subnormalize, (mpfr_ptr x, int inexact, mpfr_rnd_t rounding), (x, inexact, rounding))

#define MPFR_FORWARD(...) ON_DEMAND_FORWARD(mpfr, __VA_ARGS__)
MPFR_FUNCTIONS(MPFR_FORWARD)
