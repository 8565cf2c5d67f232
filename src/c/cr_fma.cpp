// cr_fast.h's fast path with FMA for Dekker's product: p = a b rounded, e =
// fma(a, b, -p) = a b - p exactly in every rounding mode (the error of a
// rounded product of doubles is a double where no partial product
// underflows, and the FMA rounds it once). Compiled with -mfma alone; it
// runs only where CrFma() said yes, and cr_fast.h's functions have internal
// linkage, so no copy of them built here stands in for another file's.
#include "cr_fma.h"

#if defined(MIVOLANE_C_CR_FMA) && defined(__FMA__)

#  include "cr_fast.h"

namespace mivolane_c {

namespace {

// The builtin is the instruction here (this file has FMA): nothing calls libm.
inline void FmaProduct(double a, double b, double &p, double &e) {
    p = a * b;
    e = __builtin_fma(a, b, -p);
}

struct FmaNearestOps : mivolane_cr::NearestOps {
    static void Product(double a, double b, double &p, double &e) { FmaProduct(a, b, p, e); }
};
struct FmaDirectedOps : mivolane_cr::DirectedOps {
    static void Product(double a, double b, double &p, double &e) { FmaProduct(a, b, p, e); }
};

} // namespace

void FmaMapTamePoint(
    bool nearest, const double *m, bool affine, double x, double y, double *X, double *Y, bool *okX, bool *okY) {
    if (nearest)
        mivolane_cr::FastMapTamePoint<FmaNearestOps>(m, affine, x, y, X, Y, okX, okY);
    else
        mivolane_cr::FastMapTamePoint<FmaDirectedOps>(m, affine, x, y, X, Y, okX, okY);
}

bool FmaInverseTamePoint(bool nearest, const double *m, double X, double Y, double *px, double *py) {
    return nearest ? mivolane_cr::FastInverseTamePoint<FmaNearestOps>(m, X, Y, px, py)
                   : mivolane_cr::FastInverseTamePoint<FmaDirectedOps>(m, X, Y, px, py);
}

} // namespace mivolane_c

#elif defined(MIVOLANE_C_CR_FMA)
#  error "cr_fma.cpp must be compiled with -mfma"
#endif
